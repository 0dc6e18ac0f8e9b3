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

namespace {

// The grid's pixels as they are, and as a repaint of the whole grid draws them.
class DemoRepaints : public DemoForm {
protected:
    std::vector<uint32_t> GridPixels()
    {
        int32_t w = 0, h = 0;
        return Driver.ReadPixels(Grid->Handle(), w, h);
    }
    // Where the shown pixels differ from a full repaint: the first differing point.
    ::testing::AssertionResult LikeAFullRepaint()
    {
        int32_t w = 0, h = 0;
        const std::vector<uint32_t> shown = Driver.ReadPixels(Grid->Handle(), w, h);
        Grid->Invalidate();
        Driver.RunUntilIdle();
        const std::vector<uint32_t> full = GridPixels();
        for (size_t i = 0; i < shown.size() && i < full.size(); ++i)
            if (shown[i] != full[i])
                return ::testing::AssertionFailure()
                       << "stale pixel at " << int32_t(i) % w << ", " << int32_t(i) / w << " (row "
                       << Grid->CellAtPoint(int32_t(i) % w, int32_t(i) / w).Row << ")";
        return ::testing::AssertionSuccess();
    }
    TPoint NamePoint(int32_t id)
    {
        const TRect r = Grid->CellBounds(1, Form->Tree->VisibleIndex(Node(id)) + Grid->FixedRows());
        return GridPoint(r.Right - 20, (r.Top + r.Bottom) / 2);
    }
    TPoint MarkingPoint(int32_t id)
    {
        const TRect r = Grid->CellBounds(0, Form->Tree->VisibleIndex(Node(id)) + Grid->FixedRows());
        return GridPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
};

// The drag unmarks items 1 to 8: item 5 loses its last marked child on the way, and its glyph
// must show that without a repaint of the whole grid. The pointer goes down the marking
// column, or strays over the names, with the auto-scroll timer running in between.
TEST_F(DemoRepaints, AMarkingDragOverAFullyMarkedTreeRedrawsTheFoldersItChanged)
{
    for (bool overNames : {false, true}) {
        SCOPED_TRACE(overNames ? "over the names" : "down the marking column");
        SelectRowOf(RootItemId);
        Click(Form->Button1);  // Mark Subtree on the root: everything below it marked
        ASSERT_TRUE(LikeAFullRepaint());
        const auto at = [&](int32_t id) { return overNames && id != 1 ? NamePoint(id) : MarkingPoint(id); };
        Driver.MouseMove(at(1));
        Driver.MouseDown(at(1));
        for (int32_t id : {2, 3, 4, 5, 6, 7, 8}) {
            Driver.MouseMove(at(id));
            Driver.Advance(120);
        }
        Driver.MouseUp(at(8));
        ASSERT_FALSE(Node(5)->Marked());
        ASSERT_FALSE(Node(5)->HasMarked());
        ASSERT_TRUE(Node(9)->Marked());
        EXPECT_TRUE(LikeAFullRepaint());
    }
}

}  // namespace
