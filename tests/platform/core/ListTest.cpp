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
    EXPECT_THROW(list.Insert(2, &a), EListError);
    EXPECT_EQ(list.Count(), 1);
}
