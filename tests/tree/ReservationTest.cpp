// The stores of a tree reserve their address space up front. Where a process may have less
// (ulimit -v), they take what they get and the tree still works.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "TreeFixtures.h"
#include "tree/Reservation.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

size_t AddressSpaceInUse()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) return size_t(std::stoull(line.substr(7))) << 10;
    return 0;
}

// Limits the process's address space to what it has and extra bytes more; exits 2 if it cannot.
void LimitAddressSpace(size_t extra)
{
    const rlim_t limit = AddressSpaceInUse() + extra;
    const rlimit lim{limit, limit};
    if (setrlimit(RLIMIT_AS, &lim) != 0) std::_Exit(2);
}

// 1 GiB more than the process has: a tree's stores alone ask for over 20 GiB, and each of
// three trees must find room for its own.
void BuildTreesUnderALimit()
{
    LimitAddressSpace(size_t(1) << 30);
    TTestManager manager;
    TTestTree first(manager), second(manager), third(manager);
    for (int32_t id = 1; id <= 20000; ++id) manager.Add(id, id <= 10 ? RootItemId : id / 10, 1);
    bool ok = true;
    for (TTestTree* tree : {&first, &second, &third}) {
        tree->FindNode(1)->OpenSubtree();
        ok = ok && tree->NodeCount() == 20001 && tree->FindNode(19999)->Parent() == tree->FindNode(1999);
    }
    std::_Exit(ok ? 0 : 1);
}

void ReserveUnderALimit()
{
    LimitAddressSpace(size_t(256) << 20);
    detail::TReservation space;
    space.Reserve(size_t(64) << 30, size_t(16) << 20);
    const bool less = space.Size() >= (size_t(16) << 20) && space.Size() < (size_t(256) << 20);
    space.Commit(space.Size());
    space.Base()[space.Size() - 1] = std::byte{1};
    bool refused = false;
    try {
        detail::TReservation more;
        more.Reserve(size_t(64) << 30, size_t(1) << 30);
    } catch (const std::bad_alloc&) {
        refused = true;
    }
    std::_Exit(less && refused ? 0 : 1);
}

// The sanitizer's shadow needs far more address space than any limit leaves.
TEST(Reservation, TreesWorkWhereTheAddressSpaceIsLimited)
{
    if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer needs unlimited address space";
    EXPECT_EXIT(BuildTreesUnderALimit(), testing::ExitedWithCode(0), "");
}

TEST(Reservation, ReservesLessDownToTheLeastAndNoFurther)
{
    if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer needs unlimited address space";
    EXPECT_EXIT(ReserveUnderALimit(), testing::ExitedWithCode(0), "");
}

}  // namespace
