#include "app/BlockPool.h"

#include <algorithm>
#include <cstdio>

namespace {
// A few steps of small pages for a program with few blocks; a pool that outgrows them goes on
// at the next huge page's boundary, so that a big one is not half a thousand page faults
// slower. The rest of the first huge page stays untouched.
constexpr size_t kSmallSteps = size_t(256) << 10;
constexpr size_t kHugePage = detail::kHugePageBytes;
}  // namespace

EBlockPoolFull::EBlockPoolFull(const char* what, size_t poolBytes)
{
    const bool mebibytes = poolBytes >= (size_t(1) << 20);
    std::snprintf(FMessage, sizeof FMessage, "The pool of %s is full: its %zu %s are used up", what,
                  mebibytes ? poolBytes >> 20 : poolBytes >> 10, mebibytes ? "MiB" : "KiB");
}

TBlockPool::TBlockPool(const char* what, size_t bytes) : FWhat(what)
{
    FSpace.Reserve(std::min((std::max(bytes, size_t(1)) + kReservationUnit - 1) / kReservationUnit * kReservationUnit, kLargestReservation),
                   kReservationUnit);
}

void TBlockPool::Grow(size_t bytes)
{
    if (FUsed < kHugePage && FUsed + bytes > kSmallSteps && FSpace.Size() > kHugePage) FUsed = kHugePage;
    if (FSpace.Size() - FUsed < bytes) throw EBlockPoolFull(FWhat, FSpace.Size());
    FSpace.Commit(FUsed + bytes);
}
