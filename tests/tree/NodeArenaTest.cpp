// The node arena: addresses that never move, slots reused after Destroy, constructors and
// destructors run exactly once.
#include <gtest/gtest.h>

#include <new>
#include <set>
#include <stdexcept>
#include <vector>

#include "tree/NodeArena.h"

namespace {

struct TCounted {
    static int Alive;
    explicit TCounted(int value) : Value(value)
    {
        if (value < 0) throw std::runtime_error("refused");
        ++Alive;
    }
    ~TCounted() { --Alive; }
    int Value;
};
int TCounted::Alive = 0;

TEST(TNodeArena, AddressesStayAndSlotsAreReused)
{
    detail::TNodeArena<TCounted> arena;
    std::vector<TCounted*> made;
    for (int i = 0; i < 10000; ++i) made.push_back(arena.Make(i));
    EXPECT_EQ(TCounted::Alive, 10000);
    // Growing by whole chunks never moves what was made before.
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(made[size_t(i)]->Value, i);
    EXPECT_EQ(std::set<TCounted*>(made.begin(), made.end()).size(), made.size());

    arena.Destroy(made[17]);
    arena.Destroy(made[9000]);
    EXPECT_EQ(TCounted::Alive, 9998);
    TCounted* again = arena.Make(0);
    EXPECT_TRUE(again == made[17] || again == made[9000]);
    // A constructor that throws gives its slot back.
    EXPECT_THROW(arena.Make(-1), std::runtime_error);
    TCounted* other = arena.Make(5);
    EXPECT_TRUE(other == made[17] || other == made[9000]);
    EXPECT_NE(other, again);
    EXPECT_EQ(TCounted::Alive, 10000);

    for (TCounted* p : made)
        if (p != made[17] && p != made[9000]) arena.Destroy(p);
    arena.Destroy(again);
    arena.Destroy(other);
    EXPECT_EQ(TCounted::Alive, 0);
    arena.Clear();
    EXPECT_EQ(arena.Make(3)->Value, 3);
    EXPECT_EQ(TCounted::Alive, 1);
}

// The arena reserves room for its most nodes once: that many can live, one more is refused,
// and a slot given back can be had again. What it takes from the system grows with its use.
TEST(TNodeArena, HoldsItsMostNodesAndNoMore)
{
    const int alive = TCounted::Alive;
    {
        detail::TNodeArena<TCounted> arena(nullptr, 5000);
        EXPECT_EQ(arena.Bytes(), 0u);
        std::vector<TCounted*> made;
        for (int i = 0; i < 5000; ++i) made.push_back(arena.Make(i));
        const size_t full = arena.Bytes();
        EXPECT_GE(full, 5000 * sizeof(TCounted));
        EXPECT_THROW(arena.Make(1), std::bad_alloc);
        arena.Destroy(made[42]);
        EXPECT_EQ(arena.Make(7), made[42]);
        EXPECT_EQ(made[42]->Value, 7);
        for (TCounted* p : made) arena.Destroy(p);
    }
    EXPECT_EQ(TCounted::Alive, alive);
}

// Nodes of two arenas, from the first block to many huge pages, each find their own arena's
// owner from their address, and their references are distinct, never 0, and lead back to them.
TEST(TNodeArena, EveryNodeFindsItsOwnerAndSlot)
{
    int ownerA = 0, ownerB = 0;
    const int alive = TCounted::Alive;
    detail::TNodeArena<TCounted> a(&ownerA), b(&ownerB);
    std::vector<TCounted*> madeA, madeB;
    for (int i = 0; i < 600000; ++i) {
        madeA.push_back(a.Make(i));
        if (i % 3 == 0) madeB.push_back(b.Make(i));
    }
    for (TCounted* p : madeA) ASSERT_EQ(detail::BlockOwner(p), &ownerA);
    for (TCounted* p : madeB) ASSERT_EQ(detail::BlockOwner(p), &ownerB);
    std::set<uint32_t> refs;
    for (TCounted* p : madeA) {
        const uint32_t ref = detail::TNodeArena<TCounted>::RefOf(p);
        ASSERT_NE(ref, 0u);
        ASSERT_EQ(a.At(ref), p);
        refs.insert(ref);
    }
    EXPECT_EQ(refs.size(), madeA.size());
    for (TCounted* p : madeB) ASSERT_EQ(b.At(detail::TNodeArena<TCounted>::RefOf(p)), p);
    for (int i = 0; i < 600000; ++i) ASSERT_EQ(madeA[size_t(i)]->Value, i);
    for (TCounted* p : madeA) a.Destroy(p);
    for (TCounted* p : madeB) b.Destroy(p);
    EXPECT_EQ(TCounted::Alive, alive);
}

}  // namespace
