// The texts the tree grid draws by itself: captions in the header, OnGetCellText's texts in
// the cells, placed by each column's alignment, before OnDrawCell runs.
#include <map>
#include <string>

#include "tests/treegrid/TreeGridFixture.h"

namespace {
// Tree column 0 (200 pixels), attribute columns 1 and 2 (150 pixels each), no marking, over
// root -1: 1 (2).
class TreeGridCellText : public TreeGridFixture {
protected:
    void SetUp() override
    {
        TreeGridFixture::SetUp();
        AddItems({{1, -1}, {2, 1}});
        Grid->SetMarking(false);
        Grid->SetAttrsCount(2);
        Grid->SetTreeColumn(0);
        Grid->SetColWidths(0, 200);
        Grid->SetColWidths(1, 150);
        Grid->SetColWidths(2, 150);
        Grid->AttachTree(Tree.get());
        Grid->SetSelection({0, 1, 0, 1});  // the current cell away from the attribute columns
    }
    // Dark pixels (text) in the left, middle and right thirds of a cell.
    struct Thirds {
        int32_t Left = 0, Middle = 0, Right = 0;
    };
    Thirds DarkIn(int32_t col, int32_t row)
    {
        const TRect r = Grid->CellBounds(col, row);
        const int32_t w = r.Width() / 3;
        Thirds t;
        for (int32_t y = r.Top + 1; y < r.Bottom - 1; ++y)
            for (int32_t x = r.Left + 1; x < r.Right - 1; ++x) {
                const uint32_t p = Px(x, y);
                if (((p >> 16) & 0xFF) > 0x60 || ((p >> 8) & 0xFF) > 0x60 || (p & 0xFF) > 0x60) continue;
                (x < r.Left + w ? t.Left : x < r.Left + 2 * w ? t.Middle : t.Right)++;
            }
        return t;
    }
};
}  // namespace

TEST_F(TreeGridCellText, TextsSitByTheColumnsAlignment)
{
    std::map<std::pair<int32_t, int32_t>, TVellTreeNode*> asked;
    Grid->OnGetCellText = [&](TObject* sender, int32_t col, int32_t row, TVellTreeNode* node, std::string& text) {
        EXPECT_EQ(sender, Grid);
        EXPECT_TRUE(text.empty());
        asked[{col, row}] = node;
        if (row > 0 && col > 0) text = "123";
    };
    Grid->SetColumnAlignment(2, taRightJustify);
    Repaint();
    const int32_t row = RowOf(1);
    // The question names the logical cell and its node; the header row has none.
    EXPECT_EQ(asked.at({1, 0}), nullptr);
    EXPECT_EQ(asked.at({1, row}), &Node(1));
    EXPECT_EQ(asked.at({0, RowOf(2)}), &Node(2));

    const Thirds left = DarkIn(1, row), right = DarkIn(2, row);
    EXPECT_GT(left.Left, 10);
    EXPECT_EQ(left.Middle + left.Right, 0);
    EXPECT_GT(right.Right, 10);
    EXPECT_EQ(right.Left + right.Middle, 0);

    Grid->SetColumnAlignment(1, taCenter);
    Repaint();
    const Thirds centred = DarkIn(1, row);
    EXPECT_GT(centred.Middle, 10);
    EXPECT_EQ(centred.Left + centred.Right, 0);
}

TEST_F(TreeGridCellText, CaptionsFillTheHeaderUnlessTheEventGivesText)
{
    Repaint();
    EXPECT_EQ(DarkIn(1, 0).Left, 0);  // nothing to draw: the header stays empty
    Grid->SetColumnCaption(1, "Size");
    Grid->SetColumnCaption(2, "Kind");
    EXPECT_EQ(Grid->ColumnCaption(1), "Size");
    EXPECT_EQ(Grid->ColumnCaption(0), "");
    Repaint();
    EXPECT_GT(DarkIn(1, 0).Left, 10);
    EXPECT_GT(DarkIn(2, 0).Left, 10);

    // The event's text wins; an empty answer leaves the caption.
    Grid->SetColumnAlignment(1, taRightJustify);
    Grid->OnGetCellText = [](TObject*, int32_t col, int32_t row, TVellTreeNode*, std::string& text) {
        if (row == 0 && col == 2) text = "Other";
    };
    Repaint();
    EXPECT_GT(DarkIn(1, 0).Right, 10);
    EXPECT_EQ(DarkIn(1, 0).Left, 0);
    EXPECT_GT(DarkIn(2, 0).Left, 10);
}

TEST_F(TreeGridCellText, OnDrawCellPaintsOverTheText)
{
    Grid->OnGetCellText = [](TObject*, int32_t, int32_t row, TVellTreeNode*, std::string& text) {
        if (row > 0) text = "hidden below";
    };
    Grid->OnDrawCell = [this](TObject*, int32_t col, int32_t, int32_t, int32_t, TRect rect, TFixSelGridDrawState,
                              TColor, TVellTreeNode* node) {
        if (col == 1 && node != nullptr) {
            Grid->Canvas().Brush().SetColor(clWindow);
            Grid->Canvas().FillRect(rect);
        }
    };
    Repaint();
    const Thirds covered = DarkIn(1, RowOf(1));
    EXPECT_EQ(covered.Left + covered.Middle + covered.Right, 0);
    EXPECT_GT(DarkIn(2, RowOf(1)).Left, 10);
}

TEST_F(TreeGridCellText, AColumnOutsideTheGridIsRefused)
{
    Grid->SetColumnCaption(1, "Size");
    for (int32_t col : {-1, 3}) {
        EXPECT_THROW(Grid->SetColumnCaption(col, "x"), EInvalidGridOperation) << col;
        EXPECT_THROW(Grid->SetColumnAlignment(col, taCenter), EInvalidGridOperation) << col;
    }
    EXPECT_EQ(Grid->ColumnCaption(1), "Size");
    EXPECT_EQ(Grid->ColumnAlignment(3), taLeftJustify);
}
