// The child array store: arrays never overlap while in use, whatever their sizes, keep what
// was written into them, and a released array is handed out again for the same size.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "tree/SlotArrays.h"

namespace {

TEST(TSlotArrays, ArraysDoNotOverlapAndAreReused)
{
    detail::TSlotArrays<int*> store;
    EXPECT_EQ(store.CapacityFor(0), 4u);
    EXPECT_EQ(store.CapacityFor(5), 8u);
    EXPECT_EQ(store.CapacityFor(64), 64u);
    EXPECT_EQ(store.CapacityFor(65), 128u);

    struct TLive {
        int** Array;
        size_t Capacity;
        int Tag;
    };
    std::vector<int> tags(4000);
    std::vector<TLive> live;
    std::mt19937 rng(5);
    for (int step = 0; step < 4000; ++step) {
        if (live.empty() || rng() % 3 != 0) {
            const size_t capacity = store.CapacityFor(1 + rng() % 200);
            int** array = store.Allocate(capacity);
            // Filled to the last slot: an overlap with another array shows as a changed slot.
            for (size_t i = 0; i < capacity; ++i) array[i] = &tags[size_t(step)];
            live.push_back({array, capacity, step});
        } else {
            const size_t k = rng() % live.size();
            const TLive gone = live[k];
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
            store.Release(gone.Array, gone.Capacity);
            if (gone.Capacity <= 64) {
                // The next array of that size is the one just released.
                int** again = store.Allocate(gone.Capacity);
                EXPECT_EQ(again, gone.Array);
                for (size_t i = 0; i < gone.Capacity; ++i) again[i] = &tags[size_t(step)];
                live.push_back({again, gone.Capacity, step});
            }
        }
    }
    for (const TLive& a : live)
        for (size_t i = 0; i < a.Capacity; ++i) ASSERT_EQ(a.Array[i], &tags[size_t(a.Tag)]) << a.Tag;
    for (const TLive& a : live) store.Release(a.Array, a.Capacity);
    store.Clear();
}

}  // namespace
