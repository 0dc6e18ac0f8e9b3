#include "tree/Reservation.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>


namespace detail {

namespace {
constexpr size_t kPageBytes = 4096;

size_t RoundUp(size_t bytes, size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}
}  // namespace

void TReservation::Reserve(size_t bytes)
{
    Release();
    const size_t size = RoundUp(std::max(bytes, size_t(1)), kPageBytes);
    // One huge page more than needed, to cut an aligned range out of it.
    void* mapped = mmap(nullptr, size + kHugePageBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    auto* base = static_cast<std::byte*>(mapped);
    const size_t lead = (kHugePageBytes - reinterpret_cast<uintptr_t>(base) % kHugePageBytes) % kHugePageBytes;
    if (lead > 0) munmap(base, lead);
    munmap(base + lead + size, kHugePageBytes - lead);
    FBase = base + lead;
    FSize = size;
    FCommitted = 0;
}

void TReservation::Commit(size_t bytes)
{
    if (bytes <= FCommitted) return;
    if (bytes > FSize) throw std::bad_alloc();
    size_t target = FCommitted;
    while (target < bytes)
        target = target < kHugePageBytes ? std::max(kPageBytes, 2 * target) : target + kHugePageBytes;
    target = std::min(target, FSize);
    std::byte* from = FBase + FCommitted;
    const size_t step = target - FCommitted;
    if (mprotect(from, step, PROT_READ | PROT_WRITE) != 0) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    if (step >= kHugePageBytes) madvise(from, step, MADV_HUGEPAGE);
#endif
    FCommitted = target;
}

void TReservation::Release()
{
    if (FBase != nullptr) munmap(FBase, FSize);
    FBase = nullptr;
    FSize = FCommitted = 0;
}

}  // namespace detail
