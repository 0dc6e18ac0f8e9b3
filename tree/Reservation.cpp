#include "tree/Reservation.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>

namespace detail {

namespace {
constexpr size_t kPageBytes = 4096;

size_t RoundUp(size_t bytes, size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

// The address space the process's limit (ulimit -v) leaves it, 0 without a limit.
size_t AddressSpaceLeft()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
    size_t pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%zu", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    const size_t used = pages * size_t(sysconf(_SC_PAGESIZE));
    return limit.rlim_cur > used ? size_t(limit.rlim_cur) - used : 0;
}
}  // namespace

void TReservation::Reserve(size_t bytes, size_t least)
{
    Release();
    least = RoundUp(std::max(std::min(least, bytes), size_t(1)), kPageBytes);
    size_t size = RoundUp(std::max(bytes, size_t(1)), kPageBytes);
    // One huge page more than needed, to cut an aligned range out of it.
    void* mapped;
    while ((mapped = mmap(nullptr, size + kHugePageBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)) ==
           MAP_FAILED) {
        if (size <= least) throw std::bad_alloc();
        // Under a limit, an eighth of what it leaves, so that the stores made after this one
        // find room too; else half as much.
        const size_t left = AddressSpaceLeft();
        const size_t next = left > 0 && left / 8 < size ? left / 8 : size / 2;
        size = std::max(least, RoundUp(next, kPageBytes));
    }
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
