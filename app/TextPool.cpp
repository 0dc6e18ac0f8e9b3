#include "app/TextPool.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdio>

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
// Steps double up to this, then stay: a machine that charges what is usable (no overcommit)
// pays for at most this much unused.
constexpr size_t kLargestStep = size_t(32) << 20;
// A few steps of small pages for a program with few texts; a pool that outgrows them goes on
// at the next huge page's boundary in steps of whole huge pages, so that a big one is not
// half a thousand page faults slower. The rest of the first huge page stays unusable.
constexpr size_t kSmallSteps = size_t(256) << 10;
}  // namespace

ETextPoolFull::ETextPoolFull(size_t poolBytes)
{
    const bool mebibytes = poolBytes >= (size_t(1) << 20);
    std::snprintf(FMessage, sizeof FMessage, "The pool of short texts is full: its %zu %s are used up",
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

void TTextPool::Grow(size_t bytes)
{
    if (FUsable == kSmallSteps && FReserved > kHugePage) FUsed = FUsable = kHugePage;
    if (FReserved - FUsed < bytes) throw ETextPoolFull(FReserved);
    const size_t step = std::min(std::clamp(FUsable, kFirstStep, kLargestStep), FReserved - FUsable);
    std::byte* start = FBase + FUsable;
    if (mprotect(start, step, PROT_READ | PROT_WRITE) != 0) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    if (step >= kHugePage) madvise(start, step, MADV_HUGEPAGE);
#endif
    FUsable += step;
}
