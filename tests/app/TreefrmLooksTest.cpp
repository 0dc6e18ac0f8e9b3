// The main window's look in the states a user meets first: at start, scrolled to the middle,
// with the old-style signs and with hidden items concealed. Each state is checked where the
// pixels decide it; TDG_APP_SCREENSHOTS=<folder> also writes the pictures for a person to judge.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/app/DemoFormFixture.h"

namespace {

class DemoLooks : public DemoForm {
protected:
    // The pixels of a grid cell, inside its lines.
    std::vector<TColor> CellPixels(int32_t col, int32_t row)
    {
        std::vector<TColor> px;
        const TRect r = Grid->CellBounds(col, row);
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x) px.push_back(Driver.Pixel(Grid->Handle(), x, y));
        return px;
    }
};

TEST_F(DemoLooks, StartScrolledOldStyleAndConcealed)
{
    Snapshot("demo_start");
    // Something is drawn in the tree cells, and the root looks unlike a folder.
    const std::vector<TColor> rootCell = CellPixels(1, 1);
    ASSERT_FALSE(rootCell.empty());
    EXPECT_NE(std::count(rootCell.begin(), rootCell.end(), ColorToRGB(clWindowText)), 0);
    EXPECT_NE(rootCell, CellPixels(1, 2));

    // Scrolled to the middle: other rows, another picture of the tree cells.
    Grid->SelectItem(546);
    Driver.RunUntilIdle();
    EXPECT_GT(Grid->FirstScrollRow(), 400);
    Snapshot("demo_middle");
    const std::vector<TColor> middleFirst = CellPixels(1, Grid->FirstScrollRow());

    // Old-style signs: the tree cells change, the rows do not.
    Click(Form->NewStyleCheckBox);
    Driver.RunUntilIdle();
    Snapshot("demo_old_style");
    EXPECT_NE(CellPixels(1, Grid->FirstScrollRow()), middleFirst);

    // Concealed hidden items: fewer rows, none of them hidden.
    Click(Form->NewStyleCheckBox);
    Click(Form->CheckBox2);
    Grid->SelectItem(RootItemId);
    Driver.RunUntilIdle();
    Snapshot("demo_concealed");
    EXPECT_LT(Grid->RowCount(), 1094);
    EXPECT_EQ(Grid->ItemIdAtRow(2), 365);
}

}  // namespace
