// The texts and swatches the main window puts into the grid's cells.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/DateTime.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "tests/app/DemoFormFixture.h"

namespace {

TDemoTreeItem& ItemOf(TVellTreeNode* node) { return dynamic_cast<TDemoTreeItem&>(*node->Item()); }

class DemoCells : public DemoForm {
protected:
    std::vector<std::string> RowTexts(int32_t row)
    {
        std::vector<std::string> texts;
        for (int32_t col = 0; col < Grid->ColCount(); ++col) texts.push_back(Form->CellText(Grid->NodeAtRow(row), col, row));
        return texts;
    }
    std::vector<TColor> CellPixels(int32_t col, int32_t row)
    {
        std::vector<TColor> px;
        const TRect r = Grid->CellBounds(col, row);
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x) px.push_back(Driver.Pixel(Grid->Handle(), x, y));
        return px;
    }
    // Every pixel of a cell (inside its grid lines) in one colour.
    bool CellIsFilledWith(int32_t col, int32_t row, TColor colour)
    {
        const TRect r = Grid->CellBounds(col, row);
        if (r.Width() <= 0 || r.Height() <= 0) return false;  // not on the screen
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x)
                if (Driver.Pixel(Grid->Handle(), x, y) != ColorToRGB(colour)) return false;
        return true;
    }
};

TEST_F(DemoCells, HeaderAndDataRowsReadAsTheirColumns)
{
    const std::string today = DateToStr(std::floor(Driver.VirtualClock().Now()));
    ASSERT_EQ(today.find(':'), std::string::npos);
    using Row = std::vector<std::string>;
    EXPECT_EQ(RowTexts(0), (Row{"", "Tree", "String", "Numeric", "Logical", "Date", "Colour"}));
    EXPECT_EQ(RowTexts(1), (Row{"", "Root Item", "", "0", "Yes", today, ""}));
    EXPECT_EQ(RowTexts(3), (Row{"", "Item No 2", "Item No 2", "0", "Yes", today, ""}));

    // A leaf's own values; a folder shows the sum of its children.
    ItemOf(Node(1092)).NumericAttr = -42;
    ItemOf(Node(1092)).LogicalAttr = false;
    for (auto [id, value] : {std::pair{6, 3}, {7, 4}, {8, -2}}) ItemOf(Node(id)).NumericAttr = value;
    Form->Tree->RecalcAll();
    EXPECT_EQ(Form->CellText(Node(1092), 3, 1093), "-42");
    EXPECT_EQ(Form->CellText(Node(1092), 4, 1093), "No");
    EXPECT_EQ(Form->CellText(Node(5), 3, 6), "5");
    EXPECT_EQ(Form->CellText(Node(4), 3, 5), "5");
}

TEST_F(DemoCells, TextsMoveWithAMovedColumn)
{
    // Drag the "Logical" header onto the place of "String".
    const TRect from = Grid->CellBounds(4, 0), to = Grid->CellBounds(2, 0);
    ASSERT_GT(from.Width(), 20);
    Driver.MouseDown(GridPoint((from.Left + from.Right) / 2, 8));
    Driver.MouseMove(GridPoint((from.Left + from.Right) / 2 - 10, 8));
    Driver.MouseMove(GridPoint(to.Left + 10, 8));
    Driver.MouseUp(GridPoint(to.Left + 10, 8));
    ASSERT_EQ(Grid->ColIndex(2), 4);
    using Row = std::vector<std::string>;
    EXPECT_EQ(RowTexts(0), (Row{"", "Tree", "Logical", "String", "Numeric", "Date", "Colour"}));
    EXPECT_EQ(RowTexts(3), (Row{"", "Item No 2", "Yes", "Item No 2", "0", RowTexts(3)[5], ""}));
}

TEST_F(DemoCells, SwatchesFillTheirCellsAndTextStartsTwoPixelsDown)
{
    Grid->SelectItem(7);  // the current row away from the rows looked at
    ItemOf(Node(2)).ColourAttr = 0x0000FF;
    ItemOf(Node(3)).StringAttr = "A&B\tC";
    Grid->Invalidate();
    Driver.RunUntilIdle();
    // The String cell shows exactly its text drawn from 2 pixels below the top, with the
    // ampersand as itself and the tab expanded.
    const TRect cell = Grid->CellBounds(2, 4);
    std::vector<TColor> shown;
    for (int32_t y = 0; y < cell.Height(); ++y)
        for (int32_t x = 0; x < cell.Width(); ++x) shown.push_back(Driver.Pixel(Grid->Handle(), cell.Left + x, cell.Top + y));
    EXPECT_TRUE(CellIsFilledWith(2, 1, clWindow));  // the root's empty String
    // Marking cells carry no text: two unmarked ones look alike.
    EXPECT_EQ(CellPixels(0, 3), CellPixels(0, 4));

    // Scrolled right, the Colour column comes into view.
    Grid->MakeCellVisible(TGridCell{6, 3});
    Driver.RunUntilIdle();

    EXPECT_TRUE(CellIsFilledWith(6, 3, 0x0000FF));   // edge to edge, no text
    EXPECT_TRUE(CellIsFilledWith(6, 2, 0xFFFFFF));   // a sample's white
    EXPECT_FALSE(CellIsFilledWith(6, 0, clBtnFace));  // the header says "Colour"

    ASSERT_GT(cell.Width(), 0);
    TBitmap expected(cell.Width(), cell.Height(), pf32bit);
    TCanvas& c = expected.Canvas();
    c.Brush().SetColor(clWindow);
    c.FillRect(TRect{0, 0, cell.Width(), cell.Height()});
    c.Font().Assign(Grid->Font());
    c.Font().SetColor(clWindowText);
    TRect text{0, 2, cell.Width(), cell.Height()};
    c.DrawText("A&B\tC", text, DT_NOPREFIX | DT_EXPANDTABS);
    int32_t differing = 0, inked = 0;
    for (int32_t y = 0; y < cell.Height(); ++y)
        for (int32_t x = 0; x < cell.Width(); ++x) {
            const TColor want = c.Pixels(x, y);
            differing += shown[size_t(y * cell.Width() + x)] != want ? 1 : 0;
            inked += want != ColorToRGB(clWindow) ? 1 : 0;
        }
    EXPECT_GT(inked, 20);
    EXPECT_EQ(differing, 0);
}

}  // namespace
