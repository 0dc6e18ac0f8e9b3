// Sorting the main window's tree by a click on an attribute column's header.
#include <gtest/gtest.h>

#include "grid/CellInplaceEdit.h"
#include "tests/app/DemoFormFixture.h"

namespace {

class DemoSort : public DemoForm {
protected:
    // The display column that shows attribute attr.
    int32_t AttrCol(int32_t attr) const
    {
        for (int32_t c = 0; c < Grid->ColCount(); ++c)
            if (Grid->AttrIndexOfColumn(c) == attr) return c;
        return -1;
    }
    void ClickHeader(int32_t attr)
    {
        const TRect r = Grid->CellBounds(AttrCol(attr), 0);
        Driver.Click(GridPoint((r.Left + r.Right) / 2 - 10, (r.Top + r.Bottom) / 2));
        // Two clicks in a row must not be one double click.
        Driver.Advance(1000);
    }
    // Whether the header of attr shows the arrow's point on top (1), at the bottom (-1) or no
    // arrow (0), read from the dark rows of the cell's right 16 pixels: a point is one pixel,
    // the base seven.
    int32_t Arrow(int32_t attr)
    {
        TRect r = Grid->CellBounds(AttrCol(attr), 0);
        r.Right = std::min(r.Right, Grid->GridClientWidth());
        const TColor ink = ColorToRGB(clBtnText);
        std::vector<int32_t> widths;
        for (int32_t y = r.Top; y < r.Bottom; ++y) {
            int32_t n = 0;
            for (int32_t x = r.Right - 16; x < r.Right; ++x) n += Driver.Pixel(Grid->Handle(), x, y) == ink ? 1 : 0;
            if (n > 0) widths.push_back(n);
        }
        if (widths == std::vector<int32_t>{1, 3, 5, 7}) return 1;
        if (widths == std::vector<int32_t>{7, 5, 3, 1}) return -1;
        EXPECT_TRUE(widths.empty()) << "not an arrow: " << widths.size() << " dark rows";
        return 0;
    }
};

}  // namespace

// A sorted column cut by the grid's right edge shows its arrow in the part that shows.
TEST_F(DemoSort, TheArrowOfAColumnCutAtTheRightEdgeStaysInView)
{
    const int32_t col = AttrCol(1);
    const TRect cell = Grid->CellBounds(col, 0);
    ASSERT_FALSE(IsRectEmpty(cell));
    // 9 pixels of the column cut off: most of its arrow's place with them.
    Grid->SetWidth(Grid->Width() - (Grid->GridClientWidth() - (cell.Left + Grid->ColWidths(col) - 9)));
    Driver.RunUntilIdle();
    ASSERT_LT(Grid->GridClientWidth(), cell.Left + Grid->ColWidths(col));
    ClickHeader(1);
    EXPECT_EQ(Arrow(1), 1);
}

// Texts sort in natural order: "Item No 2" comes before "Item No 123".
TEST_F(DemoSort, AHeaderClickCyclesAscendingDescendingAndTheArrangedOrder)
{
    using TIds = std::vector<int32_t>;
    SelectRowOf(2);
    const struct {
        TIds Children;  // of item 1
        int32_t Arrow;
        bool Arranged;
    } steps[] = {
        {{2, 123, 244}, 1, false},
        {{244, 123, 2}, -1, false},
        {{2, 123, 244}, 0, true},
        {{2, 123, 244}, 1, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Arrow);
        ClickHeader(0);
        EXPECT_EQ(ChildIds(1), s.Children);
        EXPECT_EQ(Form->Tree->UseArrangedOrder(), s.Arranged);
        EXPECT_EQ(Arrow(0), s.Arrow);
        EXPECT_EQ(Arrow(1), 0);
        if (s.Arrow == -1) Snapshot("sorted_descending");
        EXPECT_EQ(CurrentId(), 2);  // the current item stays, wherever its row went
        // The rows follow the order: item 1's first child is the row below it.
        const int32_t row1 = Form->Tree->VisibleIndex(Node(1)) + Grid->FixedRows();
        EXPECT_EQ(Grid->ItemIdAtRow(row1 + 1), s.Children[0]);
    }
    // Another column starts ascending there; the first loses its arrow.
    ClickHeader(1);
    EXPECT_EQ(Form->SortAttr(), 1);
    EXPECT_EQ(Arrow(1), 1);
    EXPECT_EQ(Arrow(0), 0);
    // The marking column sorts nothing; the tree column sorts by the names.
    ClickHeader(-1);
    EXPECT_EQ(Form->SortAttr(), 1);
    const TRect names = Grid->CellBounds(1, 0);
    Driver.Click(GridPoint(names.Left + 20, (names.Top + names.Bottom) / 2));
    Driver.Advance(1000);
    EXPECT_EQ(Grid->SortColumn(), Grid->TreeColumn());
    EXPECT_EQ(Form->SortAttr(), Grid->AttrsCount());
}

TEST_F(DemoSort, DraggingAHeaderStillMovesTheColumnAndSortsNothing)
{
    const TRect from = Grid->CellBounds(AttrCol(0), 0);
    const TRect to = Grid->CellBounds(AttrCol(1), 0);
    const int32_t y = (from.Top + from.Bottom) / 2;
    Driver.MouseDown(GridPoint(from.Left + 20, y));
    Driver.MouseMove(GridPoint(to.Left + 20, y));
    Driver.MouseUp(GridPoint(to.Left + 20, y));
    EXPECT_EQ(Form->SortAttr(), TDemoTree::kNoSort);
    EXPECT_TRUE(Form->Tree->UseArrangedOrder());
    EXPECT_EQ(AttrCol(0), 3);  // moved right of Numeric
    Driver.Advance(1000);
    // The arrow moves with its column.
    ClickHeader(0);
    EXPECT_EQ(Arrow(0), 1);
}

TEST_F(DemoSort, MovingAnItemFirstShowsTheArrangedOrderAgain)
{
    ClickHeader(0);  // item 1's children: 2, 123, 244
    SelectRowOf(123);
    Click(Form->Button6);  // Move Item Down, in the arranged order 2, 123, 244
    EXPECT_TRUE(Form->Tree->UseArrangedOrder());
    EXPECT_EQ(Form->SortAttr(), TDemoTree::kNoSort);
    EXPECT_EQ(ChildIds(1), (std::vector<int32_t>{2, 244, 123}));
    EXPECT_EQ(CurrentId(), 123);
    EXPECT_EQ(Arrow(0), 0);
    ClickHeader(0);
    SelectRowOf(244);
    Click(Form->Button5);  // Move Item Up
    EXPECT_EQ(ChildIds(1), (std::vector<int32_t>{244, 2, 123}));
}

// A sorted tree stays sorted when a value is edited (the node moves, and so do the ancestors
// whose sums changed) or an item arrives.
TEST_F(DemoSort, EditsAndNewItemsKeepTheSortedOrder)
{
    auto edit = [this](int32_t id, int32_t attr, const std::string& text) {
        Grid->SetFocus();
        Grid->MoveCurrentCell(AttrCol(attr), Form->Tree->VisibleIndex(Node(id)) + Grid->FixedRows(), true, true);
        Driver.RunUntilIdle();
        Driver.KeyPress(VK_F2);
        Driver.TypeText(text);
        Driver.KeyPress(VK_RETURN);
        ASSERT_EQ(Grid->InplaceEditor() == nullptr || !IsWindowVisible(Grid->InplaceEditor()->Handle()), true);
    };
    ClickHeader(0);
    ClickHeader(0);  // descending: 244, 2, 123
    edit(123, 0, "Zebra");
    EXPECT_EQ(static_cast<TDemoTreeItem*>(Node(123)->Item())->StringAttr, "Zebra");
    EXPECT_EQ(ChildIds(1), (std::vector<int32_t>{123, 244, 2}));
    SelectRowOf(1);
    Click(Form->Button3);  // Add Item: "New Item No 1093"
    EXPECT_EQ(ChildIds(1), (std::vector<int32_t>{123, 1093, 244, 2}));

    // By Numeric, descending: a leaf deep below 2 makes 2 and its ancestors the largest.
    ClickHeader(1);
    ClickHeader(1);
    TVellTreeNode* leaf = Node(2);
    while (leaf->HasChildren()) leaf = leaf->ChildAt(leaf->ChildCount() - 1);
    const int32_t leafId = leaf->Item()->GetId();
    edit(leafId, 1, "5");
    EXPECT_EQ(static_cast<TDemoTreeItem*>(Node(1)->Item())->NumericAttr, 5);
    EXPECT_EQ(ChildIds(1)[0], 2);
    EXPECT_EQ(ChildIds(RootItemId)[0], 1);
    EXPECT_EQ(ChildIds(Node(leafId)->Parent()->Item()->GetId())[0], leafId);
}

TEST(DemoTreeSort, AnAttributeOutsideTheRangeIsRefused)
{
    TDemoTreeManager manager;
    TDemoTree tree(manager);
    for (int32_t attr : {-2, 5}) {
        try {
            tree.SortBy(attr, false);
            ADD_FAILURE() << attr;
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.Message()).find("0 to 4"), std::string::npos) << e.Message();
        }
    }
    EXPECT_EQ(tree.SortAttr(), TDemoTree::kNoSort);
}

namespace {

// Folder sums pass the 32-bit range: the Numeric order compares them whole.
TEST_F(DemoSort, NumericSumsBeyondThirtyTwoBitsSortInTheirOrder)
{
    auto item = [&](int32_t id) -> TDemoTreeItem& { return dynamic_cast<TDemoTreeItem&>(*Node(id)->Item()); };
    // Below item 1: item 2 sums 2 * 2147483647 (-2 when cut to 32 bits), item 123 sums -1,
    // item 244 sums 0.
    for (int32_t id : {6, 7}) item(id).NumericAttr = 2147483647;
    item(127).NumericAttr = -1;
    Form->Tree->RecalcAll();
    ASSERT_EQ(item(2).NumericAttr, 2 * int64_t(2147483647));
    ClickHeader(1);
    EXPECT_EQ(ChildIds(1), (std::vector<int32_t>{123, 244, 2}));
    ClickHeader(1);
    EXPECT_EQ(ChildIds(1), (std::vector<int32_t>{2, 244, 123}));
}

}  // namespace
