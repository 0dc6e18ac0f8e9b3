/*
 * The size, and on the heap the alignment, picks how a chunk is obtained, and nothing records the
 * choice: FreeChunk repeats AllocateChunk's tests on the same arguments to find the matching
 * release.
 */
#include "tree/HugeChunks.h"

#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace detail {

namespace {
size_t RoundUp(size_t bytes)
{
    return (bytes + kHugeChunkBytes - 1) / kHugeChunkBytes * kHugeChunkBytes;
}
}  // namespace

void* AllocateChunk(size_t bytes, size_t alignment)
{
#if defined(__linux__)
    if (bytes > kHugeChunkBytes / 2) {
        const size_t size = RoundUp(bytes);
        // One huge page more than needed, to cut an aligned block out of it.
        void* mapped = mmap(nullptr, size + kHugeChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        auto* base = static_cast<std::byte*>(mapped);
        // A base at 3 MiB gives a lead of 1 MiB: the block starts at 4 MiB and 1 MiB is cut behind
        // it. The outer modulo makes an aligned base give 0, not 2 MiB.
        const size_t lead = (kHugeChunkBytes - reinterpret_cast<uintptr_t>(base) % kHugeChunkBytes) % kHugeChunkBytes;
        if (lead > 0) munmap(base, lead);
        if (kHugeChunkBytes - lead > 0) munmap(base + lead + size, kHugeChunkBytes - lead);
        // Only a hint: if refused, the block still works with ordinary pages.
        madvise(base + lead, size, MADV_HUGEPAGE);
        return base + lead;
    }
#endif
    if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__) return ::operator new(bytes, std::align_val_t(alignment));
    return ::operator new(bytes);
}

void FreeChunk(void* chunk, size_t bytes, size_t alignment)
{
    if (chunk == nullptr) return;
#if defined(__linux__)
    if (bytes > kHugeChunkBytes / 2) {
        // The length still mapped is the rounded size, not bytes.
        munmap(chunk, RoundUp(bytes));
        return;
    }
#endif
    if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
        ::operator delete(chunk, std::align_val_t(alignment));
        return;
    }
    ::operator delete(chunk);
}

}  // namespace detail
