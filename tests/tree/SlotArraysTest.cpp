// The child array store: arrays never overlap while in use, whatever their sizes, keep what
// was written into them and their count, and a released array is handed out again for the
// same size.
#include <gtest/gtest.h>

#include <new>
#include <random>
#include <vector>

#include "tree/SlotArrays.h"

namespace {

using detail::TSlotArrays;

TEST(TSlotArrays, SizesAreExactWhenSmallThenGrowGeometrically)
{
    // count -> slots of the smallest array that holds it
    const std::pair<uint32_t, uint32_t> sizes[] = {{1, 1}, {3, 3}, {7, 7}, {8, 15}, {15, 15}, {16, 31},
                                                   {1000, 1023}, {TSlotArrays::kMostSlots, TSlotArrays::kMostSlots}};
    for (const auto& [count, slots] : sizes) {
        const int sizeClass = TSlotArrays::ClassFor(count);
        EXPECT_LT(sizeClass, TSlotArrays::kSizeClasses) << count;
        EXPECT_EQ(TSlotArrays::CapacityOf(sizeClass), slots) << count;
    }
    // A folder of 3 children takes a header word and 3 slots.
    TSlotArrays store;
    const uint32_t a = store.Allocate(TSlotArrays::ClassFor(3));
    const uint32_t b = store.Allocate(TSlotArrays::ClassFor(3));
    EXPECT_NE(a, 0u);
    EXPECT_EQ(b - a, 4u);
}

TEST(TSlotArrays, ArraysDoNotOverlapAndAreReused)
{
    TSlotArrays store;
    struct TLive {
        uint32_t Array;
        uint32_t Tag;
    };
    std::vector<TLive> live;
    std::mt19937 rng(5);
    auto fill = [&store](uint32_t array, uint32_t count, uint32_t tag) {
        // Filled to the last slot: an overlap with another array shows as a changed slot.
        for (uint32_t i = 0; i < store.Capacity(array); ++i) store.Slots(array)[i] = tag;
        store.SetCount(array, count);
    };
    for (uint32_t step = 1; step <= 4000; ++step) {
        if (live.empty() || rng() % 3 != 0) {
            const uint32_t count = 1 + rng() % 200;
            const uint32_t array = store.Allocate(TSlotArrays::ClassFor(count));
            EXPECT_EQ(store.Count(array), 0u);
            EXPECT_GE(store.Capacity(array), count);
            fill(array, count, step);
            live.push_back({array, step});
        } else {
            const size_t k = rng() % live.size();
            const TLive gone = live[k];
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
            const int sizeClass = store.SizeClassOf(gone.Array);
            store.Release(gone.Array);
            // The next array of that size is the one just released.
            const uint32_t again = store.Allocate(sizeClass);
            EXPECT_EQ(again, gone.Array);
            fill(again, 1, step);
            live.push_back({again, step});
        }
    }
    for (const TLive& a : live)
        for (uint32_t i = 0; i < store.Capacity(a.Array); ++i) ASSERT_EQ(store.Slots(a.Array)[i], a.Tag) << a.Tag;
    for (const TLive& a : live) store.Release(a.Array);
    store.Clear();
}

TEST(TSlotArrays, RefusesBeyondItsReservation)
{
    TSlotArrays store(64);
    // 7 arrays of 8 words after the first 4, which are no array's.
    for (int i = 0; i < 7; ++i) store.Allocate(TSlotArrays::ClassFor(7));
    EXPECT_THROW(store.Allocate(TSlotArrays::ClassFor(7)), std::bad_alloc);
    EXPECT_THROW(store.Allocate(TSlotArrays::ClassFor(4)), std::bad_alloc);
    const uint32_t small = store.Allocate(TSlotArrays::ClassFor(3));  // the last 4 words
    EXPECT_EQ(small + 4, 64u);
}

}  // namespace
