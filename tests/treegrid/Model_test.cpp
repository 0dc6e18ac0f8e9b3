// Rows, columns, the row height and the item operations of the tree grid.
#include <string>

#include "platform/components/Streaming.h"
#include "tests/treegrid/TreeGridFixture.h"

namespace {
// Checks which attribute a display column holds, how grid rows map to tree nodes, and what the
// item operations change. Tests that need nodes add items and attach Tree to Grid; the column
// tests work on Grid's setters alone. Row 0 is the fixed header, row 1 the root, and the shown
// nodes follow depth first, so five open items give seven rows. Tree changes reach the row count
// when AttachTree, SyncRowCount or RefreshTree runs, so the order of these calls matters.
class TreeGridModel : public TreeGridFixture {
protected:
    // root -1: 1 (children 2, 3; 3 has child 4), 5.
    void SmallTree() { AddItems({{1, -1}, {2, 1}, {3, 1}, {4, 3}, {5, -1}}); }
};
}  // namespace

TEST_F(TreeGridModel, CreationState)
{
    // Three attribute columns plus the tree column and the marking column.
    EXPECT_EQ(Grid->ColCount(), 5);
    EXPECT_EQ(Grid->AttrsCount(), 3);
    // With no tree attached there are still two rows, the header and one below it.
    EXPECT_EQ(Grid->RowCount(), 2);
    EXPECT_EQ(Grid->FixedRows(), 1);
    EXPECT_EQ(Grid->SelFixedRows(), 0);
    EXPECT_EQ(Grid->FixedCols(), 1);
    EXPECT_EQ(Grid->DefaultRowHeight(), 19);
    EXPECT_EQ(Grid->TreeColumn(), 0);
    // The tree and marking columns both start at 0 although marking is on; they are moved apart
    // once a setter writes one of them.
    EXPECT_EQ(Grid->MarkingColumn(), 0);
    EXPECT_EQ(Grid->TreeLevelMargin(), 10);
    EXPECT_TRUE(Grid->Marking());
    EXPECT_TRUE(Grid->NewStyleSigns());
    EXPECT_EQ(Grid->MarkedColor(), clRed);
    EXPECT_EQ(Grid->FolderGlyphDepth(), -1);
    // Every glyph is loaded; the signs are smaller than the others.
    for (int g = 0; g < kTreeGlyphCount; ++g) {
        const bool sign = g == tgTreePlus || g == tgTreeMinus;
        EXPECT_EQ(Grid->Glyph(TTreeGlyph(g)).Width(), sign ? 12 : 16) << g;
        EXPECT_EQ(Grid->Glyph(TTreeGlyph(g)).Height(), sign ? 11 : 16) << g;
    }
    EXPECT_EQ(Grid->Glyph(tgNewFolder).BitsPerPixel(), 8);
}

// The tree and marking columns give -1 and the rest count up from the left. With tree 3 and
// marking 1, column 0 is attribute 0, column 2 is attribute 1 and column 4 is attribute 2. With
// marking off, the stored marking column is an ordinary attribute column, so column 0 maps to 0 in
// the last case.
TEST_F(TreeGridModel, AttributeIndexOfColumns)
{
    struct Case {
        bool marking;
        int32_t tree, mark;
        std::vector<int32_t> expected;  // per display column
    };
    const Case cases[] = {
        {true, 1, 0, {-1, -1, 0, 1, 2, 3, 4}},
        {true, 0, 1, {-1, -1, 0, 1, 2, 3, 4}},
        {true, 3, 1, {0, -1, 1, -1, 2, 3, 4}},
        {true, 6, 5, {0, 1, 2, 3, 4, -1, -1}},
        {false, 2, 0, {0, 1, -1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        Grid->SetMarking(c.marking);
        Grid->SetAttrsCount(5);
        // The tree column is written last because a clashing write moves the other column. In the
        // second case writing marking 1 pushes the tree from 1 to 2, and the next line then puts
        // it at 0.
        Grid->SetMarkingColumn(c.mark);
        Grid->SetTreeColumn(c.tree);
        // A fatal check, since the loop below indexes expected by column and would read past its
        // end if the counts differed.
        ASSERT_EQ(Grid->ColCount(), int32_t(c.expected.size()));
        for (int32_t col = 0; col < Grid->ColCount(); ++col)
            EXPECT_EQ(Grid->AttrIndexOfColumn(col), c.expected[size_t(col)])
                << "marking " << c.marking << " tree " << c.tree << " col " << col;
    }
}

// The column being written keeps its clamped value and the other one gives way by one place. It
// goes right, or left when the clash is on the last column: tree 6 against marking 6 leaves
// marking at 5.
TEST_F(TreeGridModel, TreeAndMarkingColumnSettersKeepApart)
{
    struct Case {
        int32_t tree, mark;  // before, written through the setters in this order
        bool writeTree;      // then write this one
        int32_t value;
        int32_t tree2, mark2;
    };
    // Seven columns (AttrsCount 5 with marking).
    const Case cases[] = {
        {1, 0, true, 0, 0, 1},    // the marking column moves right
        {1, 0, true, 6, 6, 0},    // no clash
        {1, 6, true, 6, 6, 5},    // on the last column it moves left
        {1, 0, false, 1, 2, 1},   // the tree column moves right
        {6, 0, false, 6, 5, 6},   // ... or left from the last column
        {1, 0, true, 99, 6, 0},   // clamped
        {1, 0, false, -5, 1, 0},  // clamped to 0, no clash
        {0, 1, true, -5, 0, 1},
    };
    for (const Case& c : cases) {
        Grid->SetAttrsCount(5);
        Grid->SetMarkingColumn(c.mark);
        Grid->SetTreeColumn(c.tree);
        // Confirms the starting layout, so that a wrong result below can be blamed on the single
        // write under test.
        ASSERT_EQ(Grid->TreeColumn(), c.tree);
        ASSERT_EQ(Grid->MarkingColumn(), c.mark);
        if (c.writeTree)
            Grid->SetTreeColumn(c.value);
        else
            Grid->SetMarkingColumn(c.value);
        EXPECT_EQ(Grid->TreeColumn(), c.tree2) << "write " << c.value;
        EXPECT_EQ(Grid->MarkingColumn(), c.mark2) << "write " << c.value;
    }
    // Without marking the two may coincide.
    Grid->SetMarking(false);
    // Both columns are written with the same value and the tree is read back, because with marking
    // on the second write would have pushed it to 3.
    Grid->SetTreeColumn(2);
    Grid->SetMarkingColumn(2);
    EXPECT_EQ(Grid->TreeColumn(), 2);
}

TEST_F(TreeGridModel, AttrsCountWithAndWithoutMarking)
{
    Grid->SetAttrsCount(5);
    EXPECT_EQ(Grid->ColCount(), 7);
    Grid->SetMarking(false);
    // Switching marking off drops one column and keeps the five attributes, leaving them and the
    // tree column.
    EXPECT_EQ(Grid->ColCount(), 6);
    EXPECT_EQ(Grid->AttrsCount(), 5);
    Grid->SetMarking(true);
    EXPECT_EQ(Grid->ColCount(), 7);
    EXPECT_EQ(Grid->AttrsCount(), 5);

    Grid->SetAttrsCount(-3);
    // A negative count is taken as 0, which leaves just the tree and marking columns.
    EXPECT_EQ(Grid->AttrsCount(), 0);
    EXPECT_EQ(Grid->ColCount(), 2);

    // Shrinking puts a tree or marking column beyond the end back, without the setters' swap.
    Grid->SetAttrsCount(5);
    Grid->SetMarkingColumn(5);
    Grid->SetTreeColumn(6);
    Grid->SetAttrsCount(2);
    EXPECT_EQ(Grid->ColCount(), 4);
    // Four columns remain, 0 to 3, so 5 and 6 are both out of range. They return to the front,
    // tree 1 and marking 0, rather than being clamped to the last column.
    EXPECT_EQ(Grid->TreeColumn(), 1);
    EXPECT_EQ(Grid->MarkingColumn(), 0);
    Grid->SetMarking(false);
    Grid->SetTreeColumn(5);
    Grid->SetAttrsCount(1);
    // Without marking, the front position for the tree is 0, as no marking column needs a place
    // before it.
    EXPECT_EQ(Grid->TreeColumn(), 0);

    // The pseudo column is not an attribute; a positive count switches it off.
    Grid->SetAttrsCount(3);
    Grid->SetIsPseudoCol(true);
    ASSERT_TRUE(Grid->IsPseudoCol());
    // Marking is off here, so the two columns that are not attributes are the tree and the pseudo
    // column.
    EXPECT_EQ(Grid->AttrsCount(), Grid->ColCount() - 2);
    Grid->SetAttrsCount(4);
    EXPECT_FALSE(Grid->IsPseudoCol());
    // Four attributes and the tree column; a pseudo column still in place would make six.
    EXPECT_EQ(Grid->ColCount(), 5);
}

// Removing the marking column must also shrink the band it stood in, or a neighbouring column
// would slide into that band. Marking at 0 takes FixedCols from 1 to 0, marking at 1 takes
// SelFixedCols from 1 to 0, and marking at 3 changes neither.
TEST_F(TreeGridModel, SwitchingMarkingOffLeavesItsBand)
{
    struct Case {
        int32_t fixed, selFixed, mark;
        int32_t fixed2, selFixed2;
    };
    const Case cases[] = {
        {1, 1, 0, 0, 1},  // in the fixed band
        {1, 1, 1, 1, 0},  // in the fixed-selectable band
        {1, 1, 3, 1, 1},  // scrolling
    };
    for (const Case& c : cases) {
        // The previous round ended with marking off, so it is switched on again before the layout
        // is built.
        Grid->SetMarking(true);
        Grid->SetAttrsCount(5);
        Grid->SetFixedCols(c.fixed);
        Grid->SetSelFixedCols(c.selFixed);
        Grid->SetMarkingColumn(c.mark);
        // The tree is placed to the right of the marking column in all three cases, which is why
        // it is expected to move left by exactly one.
        Grid->SetTreeColumn(c.mark == 0 ? 2 : 4);
        const int32_t tree = Grid->TreeColumn();
        Grid->SetMarking(false);
        EXPECT_EQ(Grid->FixedCols(), c.fixed2) << c.mark;
        EXPECT_EQ(Grid->SelFixedCols(), c.selFixed2) << c.mark;
        EXPECT_EQ(Grid->TreeColumn(), tree - 1);
        EXPECT_EQ(Grid->ColCount(), 6);
    }
    // Switching on again clamps the remembered marking column and keeps it off the tree.
    Grid->SetMarkingColumn(3);
    Grid->SetTreeColumn(3);
    Grid->SetMarking(true);
    EXPECT_EQ(Grid->MarkingColumn(), 3);
    // Both columns were stored as 3 while marking was off. Marking keeps its place when it returns
    // and the tree moves right.
    EXPECT_EQ(Grid->TreeColumn(), 4);
}

// Worked example: height -16 is size 12, so 5 + 32 - 12 gives 25. Height -8 is size 6 and gives
// 15, which the minimum raises to 16.
TEST_F(TreeGridModel, RowHeightFollowsTheFont)
{
    struct Case {
        int32_t height;
        int32_t rowHeight;
    };
    // 5 - 2 * height - size, at least 16 (sizes at 96 pixels per inch).
    const Case cases[] = {{-11, 19}, {-2, 16}, {-16, 25}, {-8, 16}, {-20, 30}};
    for (const Case& c : cases) {
        TFont f;
        f.Assign(Grid->Font());
        f.SetHeight(c.height);
        Grid->SetFont(f);
        EXPECT_EQ(Grid->DefaultRowHeight(), c.rowHeight) << "height " << c.height << " size " << Grid->Font().Size();
    }
    TFont f;
    f.SetHeight(-11);
    ASSERT_EQ(f.Size(), 8);
    Grid->SetFont(f);
    EXPECT_EQ(Grid->DefaultRowHeight(), 19);
    // An existing row must follow the new default too, not just the default value itself.
    EXPECT_EQ(Grid->RowHeights(1), 19);
}

TEST_F(TreeGridModel, AttachSyncsRowsAndRepaintsOnce)
{
    AddItems({{1, -1}, {2, 1}, {3, -1}});
    // Handles pending paints before the counter is installed, so that just the repaint caused by
    // attaching is counted.
    Run();
    int32_t paints = 0;
    // Counts a single header cell, column 1 of row 0, so one pass over the grid adds one however
    // many cells it draws.
    Grid->OnDrawCell = [&](TObject*, int32_t c, int32_t r, int32_t, int32_t, TRect, TFixSelGridDrawState, TColor,
                           TVellTreeNode*) { paints += c == 1 && r == 0; };
    Grid->AttachTree(Tree.get());
    EXPECT_EQ(Grid->RowCount(), 5);
    TRect r;
    ASSERT_TRUE(GetUpdateRect(Grid->Handle(), &r));
    EXPECT_EQ(r.Left, 0);
    EXPECT_EQ(r.Top, 0);
    // The pending update must cover the whole client area, because attaching can change what any
    // row shows.
    EXPECT_EQ(r.Right, Grid->GridClientWidth());
    EXPECT_EQ(r.Bottom, Grid->GridClientHeight());
    Run();
    EXPECT_EQ(paints, 1);

    // SyncRowCount changes the count without asking for any paint.
    AddItems({{4, 3}, {5, 3}});
    // Adding items to an attached tree leaves the row count alone until the grid is told to sync.
    ASSERT_EQ(Grid->RowCount(), 5);
    Grid->SyncRowCount();
    EXPECT_EQ(Grid->RowCount(), 7);
    EXPECT_FALSE(GetUpdateRect(Grid->Handle(), &r));
    // Invalidation must be enabled again after the sync, or later changes would not be painted.
    EXPECT_TRUE(Grid->EnableInvalidate());

    // Detached: the rows stay, no row has a node.
    Grid->AttachTree(nullptr);
    EXPECT_EQ(Grid->RowCount(), 7);
    // -2 means that the row has no node; it differs from -1, the id of the root.
    EXPECT_EQ(Grid->ItemIdAtRow(1), -2);
}

TEST_F(TreeGridModel, NodesAndIdsOfRows)
{
    EXPECT_EQ(Grid->ItemIdAtRow(1), -2);  // no tree
    EXPECT_EQ(Grid->NodeAtRow(1), nullptr);
    SmallTree();
    Grid->AttachTree(Tree.get());
    struct Case {
        int32_t row, id;
    };
    // Covers a negative row, the header, the six nodes and rows past the end. Item 4 comes before
    // 5 because the children of 3 are listed before the next top-level item.
    const Case cases[] = {{-1, -2}, {0, -2}, {1, RootItemId}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, -2}, {1000, -2}};
    for (const Case& c : cases) {
        EXPECT_EQ(Grid->ItemIdAtRow(c.row), c.id) << "row " << c.row;
        TVellTreeNode* n = Grid->NodeAtRow(c.row);
        EXPECT_EQ(n == nullptr ? -2 : n->Item()->GetId(), c.id);
    }
    // Closing 1 takes 2, 3 and 4 out of the rows at the refresh. The header, the root, 1 and 5
    // remain, so 5 moves up to row 3.
    Tree->FindNode(1)->CloseNode();
    Grid->RefreshTree();
    EXPECT_EQ(Grid->RowCount(), 4);
    EXPECT_EQ(Grid->ItemIdAtRow(3), 5);
    EXPECT_EQ(Grid->ItemIdAtRow(4), -2);
}

TEST_F(TreeGridModel, MarkAndUnmarkSubtrees)
{
    SmallTree();
    Grid->AttachTree(Tree.get());
    // One digit per node in the order root, 1, 2, 3, 4, 5, so "000110" means that 3 and its child
    // 4 are marked.
    auto marked = [&] {
        std::string s;
        for (int32_t id : {-1, 1, 2, 3, 4, 5}) s += Node(id).Marked() ? '1' : '0';
        return s;
    };
    Grid->MarkItemSubtree(3);
    EXPECT_EQ(marked(), "000110");
    Grid->MarkItemSubtree(RootItemId);
    EXPECT_EQ(marked(), "011111");  // not the root itself
    Grid->UnmarkItemSubtree(1);
    EXPECT_EQ(marked(), "000001");
    Grid->UnmarkItemSubtree(RootItemId);
    EXPECT_EQ(marked(), "000000");
    // The root marked alone is unmarked too.
    Node(RootItemId).SetMarked(true);
    Node(4).SetMarked(true);
    // Unmarking includes the root while marking leaves it out, so a root marked directly can still
    // be cleared this way.
    Grid->UnmarkItemSubtree(RootItemId);
    EXPECT_EQ(marked(), "000000");

    // Only shown nodes are marked: a concealed hidden subtree stays as it was.
    Node(3).SetHidden(true);
    Tree->SetShowHidden(false);
    Grid->MarkItemSubtree(1);
    // Item 3 is hidden, so it and its child 4 are skipped, while 1 and 2 are marked.
    EXPECT_EQ(marked(), "011000");

    // Unknown ids and a detached grid do nothing.
    Grid->MarkItemSubtree(77);
    Grid->AttachTree(nullptr);
    Grid->MarkItemSubtree(5);
    Grid->HideItem(5);
    Grid->SelectItem(5);
    EXPECT_EQ(marked(), "011000");
    // HideItem had no attached tree to act on, so the node in Tree keeps its state.
    EXPECT_FALSE(Node(5).Hidden());
}

// Hiding sets the node's flag at once, but rows and painting stay as they were until RefreshTree,
// so several items can be changed before one refresh.
TEST_F(TreeGridModel, HideAndUnhideWaitForRefresh)
{
    SmallTree();
    Grid->AttachTree(Tree.get());
    Tree->SetShowHidden(false);
    Grid->RefreshTree();
    ASSERT_EQ(Grid->RowCount(), 7);
    // Clears the paint requests left by attaching and refreshing; otherwise the empty update check
    // after HideItem could not hold.
    Run();

    Grid->HideItem(3);
    EXPECT_TRUE(Node(3).Hidden());
    EXPECT_EQ(Grid->RowCount(), 7);
    TRect r;
    EXPECT_FALSE(GetUpdateRect(Grid->Handle(), &r));
    Grid->RefreshTree();
    EXPECT_EQ(Grid->RowCount(), 5);  // 3 and its child 4 are gone
    EXPECT_EQ(Grid->ItemIdAtRow(4), 5);

    Grid->UnhideItem(3);
    EXPECT_EQ(Grid->RowCount(), 5);
    Grid->RefreshTree();
    EXPECT_EQ(Grid->RowCount(), 7);

    // With hidden items shown a hidden node keeps its row.
    Tree->SetShowHidden(true);
    Grid->HideItem(3);
    Grid->RefreshTree();
    EXPECT_EQ(Grid->RowCount(), 7);

    try {
        Grid->HideItem(RootItemId);
        // Reached when no exception came; without it the test would pass silently.
        ADD_FAILURE() << "the root was hidden";
    } catch (const ETVellTreeError& e) {
        EXPECT_EQ(e.Message(), "You cannot hide the Root folder");
    }
}

// Selecting an item moves the selection to its row but keeps the selected columns, here 2 to 3,
// and scrolls the row into view. Sixty items are used so that the target lies well below the first
// rows.
TEST_F(TreeGridModel, SelectItemMovesTheRowAndScrolls)
{
    AddItems({{1, -1}});
    for (int32_t id = 2; id <= 60; ++id) {
        auto* item = new TDemoTreeItem;
        item->SetItemId(id);
        item->ParentId = 1;
        ASSERT_GE(Manager->AddItem(item), 0);
    }
    Grid->AttachTree(Tree.get());
    Grid->SetAttrsCount(3);
    Grid->SetSelection({2, 1, 3, 1});
    Grid->SelectItem(50);
    EXPECT_EQ(Grid->Row(), RowOf(50));
    const TGridArea s = Grid->Selection();
    EXPECT_EQ(s.Left, 2);
    EXPECT_EQ(s.Right, 3);
    EXPECT_EQ(s.Top, RowOf(50));
    EXPECT_EQ(s.Bottom, RowOf(50));
    EXPECT_EQ(Grid->Col(), 3);
    // The single fixed row makes 1 the unscrolled position, so a larger value shows that the grid
    // scrolled.
    EXPECT_GT(Grid->FirstScrollRow(), 1);
    EXPECT_LE(Grid->FirstScrollRow(), RowOf(50));
    EXPECT_GE(Grid->FirstScrollRow() + Grid->ShownRowCount(), RowOf(50));

    // A node inside a closed subtree has no row: nothing changes.
    Grid->SelectItem(1);
    Node(1).CloseNode();
    Grid->RefreshTree();
    Grid->SelectItem(50);
    EXPECT_EQ(Grid->Row(), RowOf(1));
    EXPECT_EQ(Grid->Selection().Top, RowOf(1));
}

TEST_F(TreeGridModel, StoredFormRoundTrip)
{
    Grid->SetName("Grid1");
    Grid->SetAttrsCount(5);
    Grid->SetMarkingColumn(0);
    Grid->SetTreeColumn(1);
    Grid->SetSelFixedCols(1);
    Grid->SetTreeLevelMargin(15);
    Grid->SetShowTreeLines(false);
    Grid->SetMarkedColor(clBlue);
    Grid->SetColWidths(1, 192);
    const std::string text = SaveFormDescription(*Form);
    for (const char* name : {"AttrsCount", "MarkingColumn", "TreeColumn", "FolderGlyph", "HiddenGlyph", "Marking"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
    // The row count comes from the tree and is not written with the form.
    EXPECT_EQ(text.find("RowCount"), std::string::npos);
    EXPECT_EQ(text.find("FixedRows"), std::string::npos);
    // Properties are applied in the order of the text, so the count must come first: a column of 6
    // read while the grid still has its initial five columns would be clamped to 4.
    EXPECT_LT(text.find("AttrsCount"), text.find("MarkingColumn"));
    EXPECT_LT(text.find("MarkingColumn"), text.find("TreeColumn"));

    TForm* loaded = new TForm(nullptr);
    LoadFormDescription(*loaded, text, "round trip", nullptr);
    auto* g = dynamic_cast<TTreeDrawGrid*>(loaded->FindComponent("Grid1"));
    // The cast gives null when the component is missing or of another class, so this must stop the
    // test before g is used.
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->ColCount(), 7);
    EXPECT_EQ(g->AttrsCount(), 5);
    EXPECT_EQ(g->MarkingColumn(), 0);
    EXPECT_EQ(g->TreeColumn(), 1);
    EXPECT_EQ(g->SelFixedCols(), 1);
    EXPECT_EQ(g->TreeLevelMargin(), 15);
    EXPECT_FALSE(g->ShowTreeLines());
    EXPECT_EQ(g->MarkedColor(), clBlue);
    EXPECT_EQ(g->ColWidths(1), 192);
    // Compares the pixels themselves, to show that the image data survived being written as text
    // and read back.
    EXPECT_EQ(g->Glyph(tgFolder).PixelData(), Grid->Glyph(tgFolder).PixelData());
    // The form was created without an owner, so the test has to free it; g belongs to the form and
    // must not be used afterwards.
    loaded->Free();
}
