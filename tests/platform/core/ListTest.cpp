/*
 * Checks that TList reports a bad index by its number and keeps the order of its pointers when
 * elements are moved, packed or removed.
 */
#include <gtest/gtest.h>

#include "platform/core/Exception.h"
#include "platform/core/List.h"

TEST(TList, IndexErrorsNameTheIndex)
{
    TList list;
    int a = 1;
    list.Add(&a);
    for (int32_t bad : {-1, 1, 7}) {
        try {
            list.Get(bad);
            FAIL() << "no error for " << bad;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), Format("List index out of bounds (%d)", bad));
        }
    }
    // Inserting at 2 into a list of one would leave a gap, and the refused call must not change
    // the count.
    EXPECT_THROW(list.Insert(2, &a), EListError);
    EXPECT_EQ(list.Count(), 1);
}

TEST(TList, MoveKeepsTheOtherElementsInOrder)
{
    int v[5];
    TList list;
    for (int& x : v) list.Add(&x);
    list.Move(0, 3);  // 1 2 3 0 4
    list.Move(4, 1);  // 1 4 2 3 0
    const int expected[] = {1, 4, 2, 3, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list[i], &v[expected[i]]) << i;
    // 1 4 2 3 0 becomes 1 4 null 3 0, and Pack closes the gap to 1 4 3 0, so v[3] is removed from
    // index 2.
    list.Put(2, nullptr);
    list.Pack();
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Remove(&v[3]), 2);
    EXPECT_EQ(list.IndexOf(&v[3]), -1);
}
