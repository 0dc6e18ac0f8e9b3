// The tip of a clipped cell under real pointer moves: it shows after a rest on a cell whose
// text does not fit, with the whole text, and goes on a move to another cell, a press or a key.
#include <string>

#include "tests/treegrid/TreeGridFixture.h"

namespace {
// root -1: 1 "a name far too long for its column", 2 "short"
class TreeGridHint : public TreeGridFixture {
protected:
    void SetUp() override
    {
        TreeGridFixture::SetUp();
        AddItems({{1, -1}, {2, -1}});
        Grid->SetAttrsCount(1);
        Grid->SetMarkingColumn(0);
        Grid->SetTreeColumn(1);
        Grid->SetColWidths(1, 120);
        Grid->OnGetCellText = [](TObject*, int32_t col, int32_t row, TVellTreeNode* node, std::string& text) {
            if (node == nullptr || row == 0) return;
            const int32_t id = node->Item()->GetId();
            if (col == 1) text = id == 1 ? "a name far too long for its column" : id == 2 ? "short" : "Root";
        };
        Grid->SetCellHints(true);
        Grid->AttachTree(Tree.get());
        Run();
    }
    TPoint On(int32_t id)
    {
        const TRect r = Grid->CellBounds(1, RowOf(id));
        return Driver().ScreenPoint(Grid->Handle(), {r.Right - 20, (r.Top + r.Bottom) / 2});
    }
};
}  // namespace

TEST_F(TreeGridHint, AClippedCellShowsItsWholeTextAfterARest)
{
    Driver().MouseMove(On(1));
    Driver().Advance(400);
    EXPECT_FALSE(Grid->CellHintShown());
    Driver().Advance(200);
    ASSERT_TRUE(Grid->CellHintShown());
    EXPECT_EQ(Grid->CellHintText(), "a name far too long for its column");
    // The tip is a window of its own below the pointer, on the tip colour.
    int32_t w = 0, h = 0;
    HWND tip = nullptr;
    for (HWND top : GetTopLevelWindows())
        if (top != Form->Handle() && IsWindowVisible(top)) tip = top;
    ASSERT_NE(tip, nullptr);
    EXPECT_GT(GetWindowRect(tip).Top, On(1).Y);
    const std::vector<uint32_t> pixels = Driver().ReadPixels(tip, w, h);
    EXPECT_EQ(pixels[size_t(h - 2) * size_t(w) + 2], Rgb(clInfoBk));
    // Another cell takes it away; a text that fits brings none.
    Driver().MouseMove(On(2));
    EXPECT_FALSE(Grid->CellHintShown());
    Driver().Advance(800);
    EXPECT_FALSE(Grid->CellHintShown());
    // Back, then a press takes it away.
    Driver().MouseMove(On(1));
    Driver().Advance(600);
    ASSERT_TRUE(Grid->CellHintShown());
    Driver().Click(On(1));
    EXPECT_FALSE(Grid->CellHintShown());
    // Off, there is no tip at all.
    Grid->SetCellHints(false);
    Driver().MouseMove(On(2));
    Driver().MouseMove(On(1));
    Driver().Advance(800);
    EXPECT_FALSE(Grid->CellHintShown());
}

// A text that fits the cell but not the part that shows (the column cut at the grid's right
// edge) counts as clipped.
TEST_F(TreeGridHint, AColumnCutAtTheRightEdgeClipsItsText)
{
    Driver().MouseMove(On(2));
    Driver().Advance(600);
    EXPECT_FALSE(Grid->CellHintShown());
    const TRect cell = Grid->CellBounds(1, RowOf(2));
    Grid->SetWidth(Grid->Width() - (Grid->GridClientWidth() - (cell.Left + 40)));
    Run();
    const TPoint p = Driver().ScreenPoint(Grid->Handle(), {cell.Left + 35, (cell.Top + cell.Bottom) / 2});
    Driver().MouseMove(p);
    Driver().Advance(600);
    EXPECT_TRUE(Grid->CellHintShown());
    EXPECT_EQ(Grid->CellHintText(), "short");
}
