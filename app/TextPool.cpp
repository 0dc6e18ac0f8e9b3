#include "app/TextPool.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdio>

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
// Steps double up to this, then stay: a machine that charges what is usable (no overcommit)
// pays for at most this much unused.
constexpr size_t kLargestStep = size_t(32) << 20;

size_t ClassOf(size_t bytes)
{
    return (bytes + TTextPool::kGrain - 1) / TTextPool::kGrain - 1;
}
}  // namespace

ETextPoolFull::ETextPoolFull(size_t poolBytes)
{
    const bool mebibytes = poolBytes >= (size_t(1) << 20);
    std::snprintf(FMessage, sizeof FMessage, "The pool of short texts is full: all its %zu %s are taken",
                  mebibytes ? poolBytes >> 20 : poolBytes >> 10, mebibytes ? "MiB" : "KiB");
}

TTextPool::TTextPool(size_t bytes)
{
    FReserved = std::min((std::max(bytes, size_t(1)) + kFirstStep - 1) / kFirstStep * kFirstStep, kLargestReservation);
    // A huge page more than needed, to start on a huge page's boundary; nothing is charged
    // for an inaccessible mapping.
    FMappingBytes = FReserved + kHugePage;
    FMapping = mmap(nullptr, FMappingBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (FMapping == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(FMapping);
    FBase = static_cast<std::byte*>(FMapping) + (kHugePage - start % kHugePage) % kHugePage;
}

TTextPool::~TTextPool()
{
    munmap(FMapping, FMappingBytes);
}

uint32_t TTextPool::Take(size_t bytes)
{
    const size_t cls = ClassOf(bytes);
    uint32_t& free = FFree[cls];
    if (free != 0) {
        const uint32_t block = free;
        free = *reinterpret_cast<uint32_t*>(FBase + size_t(block) * kGrain);
        return block;
    }
    const size_t size = (cls + 1) * kGrain;
    if (FUsed + size > FUsable) Grow(size);
    const auto block = static_cast<uint32_t>(FUsed / kGrain);
    FUsed += size;
    return block;
}

void TTextPool::Give(uint32_t block, size_t bytes) noexcept
{
    uint32_t& free = FFree[ClassOf(bytes)];
    *reinterpret_cast<uint32_t*>(FBase + size_t(block) * kGrain) = free;
    free = block;
}

void TTextPool::Grow(size_t bytes)
{
    if (FReserved - FUsed < bytes) throw ETextPoolFull(FReserved);
    const size_t step = std::min(std::clamp(FUsable, kFirstStep, kLargestStep), FReserved - FUsable);
    std::byte* start = FBase + FUsable;
    if (mprotect(start, step, PROT_READ | PROT_WRITE) != 0) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Steps from here on are whole huge pages on their boundaries.
    if (step >= kHugePage) madvise(start, step, MADV_HUGEPAGE);
#endif
    FUsable += step;
}
