// Moving items by dragging them in the tree grid under real mouse input: into a folder, before
// and after a row, refused into the item's own subtree, cancelled by Escape, a closed folder
// opening after a rest, the grid scrolling near its edge, the mark of where the item would go.
#include <string>
#include <vector>

#include "tests/treegrid/TreeGridFixture.h"

namespace {
// root -1: 1 (2, 3), 4 (5) closed, 6; items 1 and 4 are folders.
class TreeGridDrag : public TreeGridFixture {
protected:
    void SetUp() override
    {
        TreeGridFixture::SetUp();
        AddItems({{1, -1}, {2, 1}, {3, 1}, {4, -1}, {5, 4}, {6, -1}});
        Node(4).CloseNode();
        Grid->SetAttrsCount(1);
        Grid->SetMarkingColumn(0);
        Grid->SetTreeColumn(1);
        Grid->SetColWidths(1, 200);
        Grid->SetItemDragging(true);
        Grid->AttachTree(Tree.get());
        Form->SetActiveControl(Grid);
        Grid->SetFocus();
        Run();
    }
    // A point in an item's row, on its name (right of sign and glyph): at fraction f of the
    // row's height.
    TPoint On(int32_t id, double f = 0.5)
    {
        const TRect r = Grid->CellBounds(1, RowOf(id));
        return Driver().ScreenPoint(Grid->Handle(), {r.Right - 30, r.Top + int32_t((r.Bottom - r.Top) * f)});
    }
    void Drag(int32_t id, TPoint to, bool release = true)
    {
        const TPoint from = On(id);
        Driver().MouseDown(from);
        Driver().MouseMove({from.X, from.Y + 8});
        Driver().MouseMove(to);
        if (release) Driver().MouseUp(to);
        Driver().Advance(600);  // no double click with the next press
    }
    std::vector<int32_t> Children(int32_t id)
    {
        std::vector<int32_t> ids;
        for (const TVellTreeNode* c : Node(id).ArrangedChildren()) ids.push_back(c->Item()->GetId());
        return ids;
    }
    using TIds = std::vector<int32_t>;
};
}  // namespace

TEST_F(TreeGridDrag, ADropOnAFolderMovesTheItemIntoItInEveryTree)
{
    TDemoTree other(*Manager);  // a second view of the same items
    Node(6).SetMarked(true);
    Drag(6, On(1));
    EXPECT_EQ(Children(1), (TIds{2, 3, 6}));
    EXPECT_EQ(Children(-1), (TIds{1, 4}));
    EXPECT_EQ(other.FindNode(6)->Parent()->Item()->GetId(), 1);
    EXPECT_TRUE(Node(6).Marked());  // the node keeps its states
    EXPECT_EQ(Grid->ItemIdAtRow(Grid->Row()), 6);
    EXPECT_FALSE(Grid->ItemDragActive());
    EXPECT_EQ(Grid->Selection().Top, Grid->Selection().Bottom);  // no range selected on the way
}

TEST_F(TreeGridDrag, BetweenRowsTheItemGoesBeforeOrAfterWithALineWhereItWillGo)
{
    Drag(3, On(2, 0.1), false);  // the upper part of row 2: before it
    ASSERT_TRUE(Grid->ItemDragActive());
    Snap();
    const TRect r = Grid->CellBounds(1, RowOf(2));
    EXPECT_EQ(Px(r.Left + 20, r.Top), Rgb(clHighlight));
    EXPECT_EQ(Px(r.Left + 20, r.Bottom - 1), Rgb(clWindow));
    Driver().MouseUp(On(2, 0.1));
    EXPECT_EQ(Children(1), (TIds{3, 2}));
    Driver().Advance(600);
    Drag(3, On(6, 0.9));  // the lower part of the last row: after it, at the root
    EXPECT_EQ(Children(-1), (TIds{1, 4, 6, 3}));
    Drag(6, On(1, 0.1));  // before the first top-level row
    EXPECT_EQ(Children(-1), (TIds{6, 1, 4, 3}));
}

TEST_F(TreeGridDrag, NothingGoesIntoItsOwnSubtreeAndEscapeCancels)
{
    Drag(1, On(2), false);  // folder 1 over its own child
    ASSERT_TRUE(Grid->ItemDragActive());
    EXPECT_EQ(GetCursor(), GetScreenCursor(crNoDrop));
    Driver().MouseUp(On(2));
    EXPECT_EQ(Children(1), (TIds{2, 3}));
    EXPECT_EQ(Children(-1), (TIds{1, 4, 6}));
    Driver().Advance(600);
    Drag(6, On(1), false);
    EXPECT_EQ(GetCursor(), GetScreenCursor(crDrag));
    Driver().KeyPress(VK_ESCAPE);
    EXPECT_FALSE(Grid->ItemDragActive());
    Driver().MouseUp(On(1));
    EXPECT_EQ(Children(-1), (TIds{1, 4, 6}));
}

TEST_F(TreeGridDrag, AClosedFolderOpensAfterARestAndTheGridScrollsNearItsEdge)
{
    Drag(6, On(4), false);
    EXPECT_FALSE(Node(4).Opened());
    Driver().Advance(800);
    EXPECT_TRUE(Node(4).Opened());
    Driver().MouseUp(On(4));
    EXPECT_EQ(Children(4), (TIds{5, 6}));
    Driver().Advance(600);
    // Enough rows to scroll: the pointer at the bottom edge scrolls a row a tick.
    for (int32_t id = 10; id < 60; ++id) AddItems({{id, -1}});
    Grid->RefreshTree();
    Run();
    const int32_t first = Grid->FirstScrollRow();
    const TPoint bottom = Driver().ScreenPoint(Grid->Handle(), {150, Grid->GridClientHeight() - 3});
    Drag(2, bottom, false);
    Driver().Advance(300);
    EXPECT_GT(Grid->FirstScrollRow(), first);
    Driver().KeyPress(VK_ESCAPE);
    Driver().MouseUp(bottom);
}

// With the automatic drag between grids the press is that drag's, as before.
TEST_F(TreeGridDrag, TheAutomaticDragBetweenGridsKeepsItsPresses)
{
    Grid->SetExtDragMode(dmAutomatic);
    Drag(6, On(1), false);
    EXPECT_FALSE(Grid->ItemDragActive());
    EXPECT_EQ(TFixSelCustomGrid::ExtDragSource(), Grid);
    Driver().MouseUp(On(1));
    EXPECT_EQ(Children(-1), (TIds{1, 4, 6}));
}
