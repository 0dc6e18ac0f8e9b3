#include "app/TextPool.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
// A few steps of small pages for a program with few texts; a pool that outgrows them goes on
// at the next huge page's boundary, so that a big one is not half a thousand page faults
// slower. The rest of the first huge page stays untouched.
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
    FSpace.Reserve(std::min((std::max(bytes, size_t(1)) + kFirstStep - 1) / kFirstStep * kFirstStep, kLargestReservation));
}

void TTextPool::Grow(size_t bytes)
{
    if (FUsed < kHugePage && FUsed + bytes > kSmallSteps && FSpace.Size() > kHugePage) FUsed = kHugePage;
    if (FSpace.Size() - FUsed < bytes) throw ETextPoolFull(FSpace.Size());
    FSpace.Commit(FUsed + bytes);
}
