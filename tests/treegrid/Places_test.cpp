// The current cell, the anchor, the first row and an open editor stay with their items while
// the tree changes under the grid; rows follow the visible list when opening fails; find and
// typing compare the tree column's text. Ends with a randomized sequence of changes and moves.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "grid/CellInplaceEdit.h"
#include "tests/treegrid/TreeGridFixture.h"

namespace {
class TreeGridPlaces : public TreeGridFixture {
protected:
    // root -1: 1 (2, 3 (4, 5), 6), 7 (8), 9; names are "n<id>".
    void SmallTree()
    {
        AddItems({{1, -1}, {2, 1}, {3, 1}, {4, 3}, {5, 3}, {6, 1}, {7, -1}, {8, 7}, {9, -1}});
        Name();
        Grid->AttachTree(Tree.get());
        Form->SetActiveControl(Grid);
        Grid->SetFocus();
        Run();
    }
    void Name()
    {
        for (int32_t i = 0; i < Tree->NodeCount(); ++i) {
            auto* item = static_cast<TDemoTreeItem*>(Tree->NodeAt(i)->Item());
            if (item->ItemId() != RootItemId) item->Name = item->StringAttr = "n" + std::to_string(item->ItemId());
        }
    }
    void Select(int32_t id)
    {
        Grid->SelectItem(id);
        Run();
        ASSERT_EQ(Current(), id);
    }
    int32_t Current() { return Grid->ItemIdAtRow(Grid->Row()); }
    int32_t Anchor() { return Grid->ItemIdAtRow(Grid->SelAnchor().Row); }
    int32_t Top() { return Grid->ItemIdAtRow(Grid->FirstScrollRow()); }
    void Add(int32_t id, int32_t parent)
    {
        auto* item = new TDemoTreeItem;
        item->SetItemId(id);
        item->ParentId = parent;
        item->Name = item->StringAttr = "n" + std::to_string(id);
        item->NumericAttr = id;
        ASSERT_GE(Manager->AddItem(item), 0);
    }
    // The rows equal the visible list.
    void ExpectRowsFollowTheList()
    {
        EXPECT_EQ(Grid->RowCount(), Tree->VisibleCount() + Grid->FixedRows());
    }
    int32_t Beeps() { return Driver().Backend().BeepCount(); }
};

TEST_F(TreeGridPlaces, TheCurrentItemStaysOrPassesToTheItemThatTakesItsPlace)
{
    struct Case {
        const char* what;
        int32_t current;
        std::function<void()> change;
        int32_t expected;
    };
    const Case cases[] = {
        {"an item added above", 6, [this] { Add(10, 2); }, 6},
        {"an item removed above", 6, [this] { Manager->DeleteItem(2); }, 6},
        {"removed: the next sibling", 4, [this] { Manager->DeleteItem(4); }, 5},
        {"removed last: the previous sibling", 6, [this] { Manager->DeleteItem(6); }, 3},
        {"removed only child: the parent", 8, [this] { Manager->DeleteItem(8); }, 7},
        {"its parent removed: the parent's next sibling", 4, [this] { Manager->DeleteItem(3); }, 6},
        {"its ancestor closed: the ancestor", 4, [this] { Node(1).CloseNode(); }, 1},
        {"moved in the arranged order", 2, [this] { TVellTreeNode::MoveNode(&Node(2), &Node(6)); }, 2},
        {"sorted descending", 2, [this] { Tree->SortBy(0, true); }, 2},
        {"moved under another parent", 3, [this] { Manager->ReparentItem(3, 7, 8); }, 3},
        {"hidden while hidden items are concealed", 4,
         [this] {
             Tree->SetShowHidden(false);
             Node(4).SetHidden(true);
         },
         3},
        {"Show Hidden Items off under a hidden parent: the nearest shown ancestor", 4,
         [this] {
             Node(3).SetHidden(true);
             Tree->SetShowHidden(false);
         },
         1},
        {"Show Hidden Items off on the last row", 9,
         [this] {
             Node(9).SetHidden(true);
             Tree->SetShowHidden(false);
         },
         RootItemId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Grid->AttachTree(nullptr);
        Tree.reset();
        Manager = std::make_unique<TDemoTreeManager>();
        Tree = std::make_unique<TDemoTree>(*Manager);
        Tree->SetUseArrangedOrder(true);
        SmallTree();
        Select(c.current);
        c.change();
        Grid->RefreshTree();
        Run();
        EXPECT_EQ(Current(), c.expected);
        ExpectRowsFollowTheList();
        // The place is remembered anew: a second refresh keeps it.
        Grid->RefreshTree();
        EXPECT_EQ(Current(), c.expected);
    }
}

TEST_F(TreeGridPlaces, AReparentedItemStaysCurrentAndKeepsItsMark)
{
    SmallTree();
    // Anchor on 3, current on its child 4; 3 marked.
    Select(3);
    Driver().KeyPress(VK_DOWN, kmShift);
    ASSERT_EQ(Anchor(), 3);
    ASSERT_EQ(Current(), 4);
    Node(3).SetMarked(true);
    // 3 moves, with 4, under 7 before 8.
    Manager->ReparentItem(3, 7, 8);
    Grid->RefreshTree();
    Run();
    EXPECT_EQ(Node(3).Parent(), &Node(7));
    EXPECT_EQ(Anchor(), 3);
    EXPECT_EQ(Current(), 4);
    EXPECT_TRUE(Node(3).Marked());
    ExpectRowsFollowTheList();
    EXPECT_EQ(Grid->Selection().Top, RowOf(3));
    EXPECT_EQ(Grid->Selection().Bottom, RowOf(4));
}

TEST_F(TreeGridPlaces, TheAnchorAndTheFirstRowKeepTheirItems)
{
    // 100 leaves under 1, so that the grid scrolls.
    AddItems({{1, -1}});
    for (int32_t id = 2; id < 102; ++id) Add(id, 1);
    Grid->AttachTree(Tree.get());
    Form->SetActiveControl(Grid);
    Grid->SetFocus();
    Run();
    Select(20);
    Driver().KeyPress(VK_DOWN, kmShift);
    Driver().KeyPress(VK_DOWN, kmShift);
    ASSERT_EQ(Anchor(), 20);
    ASSERT_EQ(Current(), 22);
    Grid->SetFirstScrollRow(RowOf(60));
    Run();
    ASSERT_EQ(Top(), 60);
    // Three items above go and the order turns round: each place keeps its item.
    for (int32_t id : {3, 5, 7}) Manager->DeleteItem(id);
    Tree->SortBy(1, true);
    Grid->RefreshTree();
    Run();
    EXPECT_EQ(Anchor(), 20);
    EXPECT_EQ(Current(), 22);
    EXPECT_EQ(Top(), 60);
    ExpectRowsFollowTheList();
    // The selection still spans the items between them, now in the other order.
    EXPECT_EQ(Grid->Selection().Top, RowOf(22));
    EXPECT_EQ(Grid->Selection().Bottom, RowOf(20));
}

// Ctrl+A's far corner is remembered by its item too: a refresh keeps every row selected.
TEST_F(TreeGridPlaces, SelectingEveryCellSurvivesARefresh)
{
    AddItems({{1, -1}});
    for (int32_t id = 2; id < 40; ++id) Add(id, 1);
    Grid->AttachTree(Tree.get());
    Form->SetActiveControl(Grid);
    Grid->SetFocus();
    Run();
    Driver().KeyPress('A', kmCtrl);
    Run();
    ASSERT_EQ(Grid->Selection().Bottom, Grid->RowCount() - 1);
    Grid->RefreshTree();
    Run();
    EXPECT_EQ(Anchor(), 39);
    EXPECT_EQ(Grid->Selection().Top, Grid->FixedRows());
    EXPECT_EQ(Grid->Selection().Bottom, Grid->RowCount() - 1);
}

TEST_F(TreeGridPlaces, AnOpenEditorGoesWithItsItem)
{
    Grid->SetOptions(Grid->Options() | GridOpt(goEditing));
    SmallTree();
    // The editor edits names, as an application stores them: into the item of the row it is
    // told. Every item but the ones edited keeps its name.
    const auto item = [this](int32_t id) { return static_cast<TDemoTreeItem*>(Node(id).Item()); };
    Grid->OnGetEditText = [this](TObject*, int32_t, int32_t ARow, std::string& Value) {
        if (TVellTreeNode* n = Grid->NodeAtRow(ARow)) Value = static_cast<TDemoTreeItem*>(n->Item())->Name.View();
    };
    Grid->OnEditorStop = [&](TObject*, int32_t, int32_t ARow, const std::string& Value, bool Confirmed, bool& Valid) {
        Valid = true;
        if (TVellTreeNode* n = Grid->NodeAtRow(ARow); n != nullptr && Confirmed)
            static_cast<TDemoTreeItem*>(n->Item())->Name = Value;
    };
    const auto expectNamesUntouchedBut = [&](int32_t edited, const std::string& name) {
        for (int32_t id : {1, 2, 3, 5, 6, 7, 8, 9})
            EXPECT_EQ(std::string(item(id)->Name.View()), id == edited ? name : "n" + std::to_string(id)) << id;
    };
    // Typed into item 2's cell; the rows turn round under the editor.
    Select(2);
    Driver().KeyPress(VK_F2);
    Driver().TypeText("typed");
    ASSERT_TRUE(Grid->EditingOn());
    Tree->SortBy(0, true);
    Grid->RefreshTree();
    Run();
    EXPECT_FALSE(Grid->EditingOn());
    EXPECT_EQ(Current(), 2);
    expectNamesUntouchedBut(2, "typed");
    item(2)->Name = "n2";

    // An editor whose item goes is cancelled: its text reaches no other item.
    Select(4);
    Driver().KeyPress(VK_F2);
    Driver().TypeText("lost");
    ASSERT_TRUE(Grid->EditingOn());
    Manager->DeleteItem(4);
    Grid->RefreshTree();
    Run();
    EXPECT_FALSE(Grid->EditingOn());
    EXPECT_EQ(Current(), 5);
    expectNamesUntouchedBut(-1, "");

    // A header click ends the edit before the application's sort runs.
    Select(6);
    Driver().KeyPress(VK_F2);
    Driver().TypeText("header");
    int32_t editingAtClick = -1;
    Grid->OnFixedCellClick = [&](TObject*, int32_t, int32_t) {
        editingAtClick = Grid->EditingOn();
        Tree->SortBy(0, false);
        Grid->RefreshTree();
    };
    const TRect header = Grid->CellBounds(2, 0);
    Driver().Click(Grid->ClientToScreen(TPoint{(header.Left + header.Right) / 2, (header.Top + header.Bottom) / 2}));
    Run();
    EXPECT_EQ(editingAtClick, 0);
    EXPECT_EQ(Current(), 6);
    expectNamesUntouchedBut(6, "header");
    item(6)->Name = "n6";

    // Find moves the current cell to a shown row: the edit ends in its own item first.
    Grid->OnGetNodeText = [](TObject*, TVellTreeNode* node, std::string& text) {
        text = static_cast<TDemoTreeItem*>(node->Item())->Name.View();
    };
    Select(7);
    Driver().KeyPress(VK_F2);
    Driver().TypeText("before find");
    ASSERT_TRUE(Grid->EditingOn());
    EXPECT_TRUE(Grid->FindText("n9", true, false));
    EXPECT_FALSE(Grid->EditingOn());
    EXPECT_EQ(Current(), 9);
    expectNamesUntouchedBut(7, "before find");
}

// A paste into a sorted tree whose every stored value moves its item (stored, re-sorted and
// refreshed at once, as an application without bulk updates does): each value still reaches
// the item its row showed when the paste began, and the paste is one bulk update of the tree.
TEST_F(TreeGridPlaces, APastedValueGoesIntoTheItemItsRowShowedWhenThePasteBegan)
{
    Grid->SetOptions(Grid->Options() | GridOpt(goEditing));
    SmallTree();
    Tree->SortBy(0, false);  // by String: n1 .. n9
    Grid->RefreshTree();
    bool updating = false;
    Grid->OnEditorStop = [&](TObject*, int32_t, int32_t ARow, const std::string& Value, bool Confirmed, bool& Valid) {
        Valid = true;
        updating = updating || Manager->Updating();
        TVellTreeNode* n = Grid->NodeAtRow(ARow);
        if (n == nullptr || !Confirmed) return;
        static_cast<TDemoTreeItem*>(n->Item())->StringAttr = Value;
        n->ResortInParent();
        Grid->RefreshTree();
    };
    Select(4);
    Grid->PasteText("z1\nz2\nz3");  // rows of 4, 5 and 6; "z" sorts each one last
    Run();
    EXPECT_TRUE(updating);
    EXPECT_FALSE(Manager->Updating());
    const auto text = [this](int32_t id) { return std::string(static_cast<TDemoTreeItem*>(Node(id).Item())->StringAttr.View()); };
    EXPECT_EQ(text(4), "z1");
    EXPECT_EQ(text(5), "z2");
    EXPECT_EQ(text(6), "z3");
    for (int32_t id : {1, 2, 3, 7, 8, 9}) EXPECT_EQ(text(id), "n" + std::to_string(id)) << id;
    ExpectRowsFollowTheList();
    EXPECT_EQ(Current(), 4);
}

TEST_F(TreeGridPlaces, AFixedColumnNeverBecomesCurrent)
{
    SmallTree();
    // The marking column (fixed column 0) wider than the grid: no scrolling cell can be shown,
    // and the tree column, the first scrolling one, is current on the last row.
    Grid->SetColWidths(0, Grid->ClientWidth() + 50);
    Grid->SetSelection({1, RowOf(9), 1, RowOf(9)});
    Run();
    ASSERT_EQ(Grid->FixedCols(), 1);
    // The last row goes.
    Node(9).SetHidden(true);
    Tree->SetShowHidden(false);
    Grid->RefreshTree();
    Run();
    EXPECT_EQ(Grid->Col(), 1);
    EXPECT_EQ(Current(), RootItemId);
    // Keys keep to the column too.
    Driver().KeyPress(VK_DOWN);
    EXPECT_EQ(Grid->Col(), 1);
    EXPECT_EQ(Current(), 1);
}

TEST_F(TreeGridPlaces, RowsFollowTheListWhenABeforeOpenHandlerRaises)
{
    SmallTree();
    for (int32_t id : {1, 3, 7}) Node(id).CloseNode();
    Grid->SelectItem(9);
    Grid->RefreshTree();
    int32_t opened = 0;
    Tree->OnBeforeOpen = [&](TObject*, TVellTreeNode*) {
        if (++opened == 2) throw Exception("refused");
    };
    // "*" on the root: the second opening raises half-way.
    EXPECT_THROW(Grid->ExpandItemSubtree(RootItemId), Exception);
    ExpectRowsFollowTheList();
    EXPECT_EQ(Current(), 9);

    // Find: a match inside a folder that will not open is no match, and the row stays.
    for (int32_t id : {1, 3, 7}) Node(id).CloseNode();
    Grid->RefreshTree();
    Tree->OnBeforeOpen = [](TObject*, TVellTreeNode* node) {
        if (node->NodeId() == 3) throw Exception("refused");
    };
    Grid->OnGetNodeText = [](TObject*, TVellTreeNode* node, std::string& text) {
        text = static_cast<TDemoTreeItem*>(node->Item())->Name.View();
    };
    const int32_t beeps = Beeps();
    EXPECT_FALSE(Grid->FindText("n5", true, false));
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(Current(), 9);
    ExpectRowsFollowTheList();
    // One that opens is found.
    EXPECT_TRUE(Grid->FindText("n8", true, false));
    EXPECT_EQ(Current(), 8);
}

TEST_F(TreeGridPlaces, FindAndTypingCompareTheTreeColumnsText)
{
    SmallTree();
    Node(3).CloseNode();
    Grid->RefreshTree();
    Grid->OnGetCellText = [this](TObject*, int32_t AColIndex, int32_t, TVellTreeNode* node, std::string& text) {
        if (node != nullptr && AColIndex == Grid->TreeColumn())
            text = "shown " + std::string(static_cast<TDemoTreeItem*>(node->Item())->Name.View());
    };
    // No OnGetNodeText: the names the tree column shows are found, also in a closed folder.
    EXPECT_TRUE(Grid->FindText("shown n5", true, false));
    EXPECT_EQ(Current(), 5);
    // Typing a row's first letters (goEditing off) compares the same text.
    Select(RootItemId);
    Driver().TypeText("shown n7");
    EXPECT_EQ(Current(), 7);
}

// A random sequence of changes of the tree and moves of the current cell and the anchor; after
// every step each of them is on its item, or on the item the rule gives, and the rows equal the
// visible list.
TEST_F(TreeGridPlaces, RandomSequencesKeepThePlacesOnTheirItems)
{
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Grid->AttachTree(nullptr);
        Tree.reset();
        Manager = std::make_unique<TDemoTreeManager>();
        Tree = std::make_unique<TDemoTree>(*Manager);
        Tree->SetUseArrangedOrder(true);
        std::mt19937 rng(seed);
        const auto pick = [&](int32_t n) { return int32_t(rng() % uint32_t(n)); };
        int32_t nextId = 1;
        std::vector<int32_t> ids{RootItemId};
        for (; nextId < 40; ++nextId) {
            Add(nextId, ids[size_t(pick(int32_t(ids.size())))]);
            ids.push_back(nextId);
        }
        Grid->AttachTree(Tree.get());
        Form->SetActiveControl(Grid);
        Grid->SetFocus();
        Run();
        const auto node = [&](int32_t id) { return Tree->FindNode(id); };
        const auto randomNode = [&]() -> TVellTreeNode* { return node(ids[size_t(pick(int32_t(ids.size())))]); };
        const auto visible = [&](TVellTreeNode* n) { return n != nullptr && Tree->VisibleIndex(n) >= 0; };
        const auto nearestVisible = [&](TVellTreeNode* n) {
            while (n != nullptr && !visible(n)) n = n->Parent();
            return n == nullptr ? RootItemId : n->NodeId();
        };
        // Where the rule sends an item's place when `gone` (the item or an ancestor) is removed.
        const auto successor = [&](TVellTreeNode* gone) {
            TVellTreeNode* parent = gone->Parent();
            const int32_t at = parent->PositionOfChild(gone);
            int32_t i = parent->NextVisibleSibling(at);
            if (i < 0) i = parent->PrevVisibleSibling(at);
            return i >= 0 ? parent->ChildAt(i)->NodeId() : parent->NodeId();
        };
        for (int step = 0; step < 200; ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            const int32_t was[2] = {Current(), Anchor()};
            // The items each place may end on: itself, or where a removal sends it.
            int32_t expected[2] = {was[0], was[1]};
            bool keyMove = false;
            switch (pick(12)) {
            case 0: {  // add
                TVellTreeNode* parent = randomNode();
                if (parent == nullptr || !visible(parent)) break;
                Add(nextId, parent->NodeId());
                ids.push_back(nextId++);
                break;
            }
            case 1: {  // remove an item other than the root
                TVellTreeNode* n = randomNode();
                if (n == nullptr || n->IsRoot() || n->Parent() == nullptr || !visible(n)) break;
                for (int k = 0; k < 2; ++k)
                    for (TVellTreeNode* a = node(was[k]); a != nullptr; a = a->Parent())
                        if (a == n) {
                            expected[k] = successor(n);
                            break;
                        }
                Manager->DeleteItem(n->NodeId());
                break;
            }
            case 2: {  // change an item's String
                TVellTreeNode* n = randomNode();
                if (n == nullptr || n->IsRoot()) break;
                // As the demo stores an edited value.
                static_cast<TDemoTreeItem*>(n->Item())->StringAttr = "s" + std::to_string(pick(100));
                if (n->Parent() != nullptr) n->ResortInParent();
                break;
            }
            case 3: {  // move among siblings
                TVellTreeNode* n = randomNode();
                if (n == nullptr || n->Parent() == nullptr || n->Parent()->ChildCount() < 2) break;
                TVellTreeNode* p = n->Parent();
                TVellTreeNode::MoveNode(n, pick(2) ? p : p->ChildAt(pick(p->ChildCount())));
                break;
            }
            case 4: Tree->SortBy(pick(3) - 1, pick(2) != 0); break;
            case 10: {  // under another shown parent, when the model allows it
                TVellTreeNode* n = randomNode();
                TVellTreeNode* to = randomNode();
                if (n == nullptr || !visible(to) || n->IsRoot()) break;
                try {
                    Manager->ReparentItem(n->NodeId(), to->NodeId());
                } catch (const ETVellTreeError&) {
                }
                break;
            }
            case 5: {  // hide or unhide
                TVellTreeNode* n = randomNode();
                if (n != nullptr && !n->IsRoot()) n->SetHidden(!n->Hidden());
                break;
            }
            case 6: Tree->SetShowHidden(!Tree->ShowHidden()); break;
            case 7: {  // open or close
                TVellTreeNode* n = randomNode();
                if (n == nullptr || !visible(n)) break;
                if (n->Opened())
                    n->CloseNode();
                else
                    n->OpenNode();
                break;
            }
            case 8:
                keyMove = true;
                Driver().KeyPress(pick(2) ? VK_DOWN : VK_UP, pick(3) == 0 ? kmShift : kmNone);
                break;
            case 9:
                keyMove = true;
                Driver().KeyPress(pick(2) ? VK_NEXT : VK_PRIOR);
                break;
            default: break;  // a refresh alone
            }
            Grid->RefreshTree();
            Run();
            ExpectRowsFollowTheList();
            // A key moves the places on purpose; after a change of the tree each is on its
            // item, or on the nearest visible ancestor of the item the rule sent it to.
            if (keyMove) continue;
            EXPECT_EQ(Current(), nearestVisible(node(expected[0]))) << "current was " << was[0];
            EXPECT_EQ(Anchor(), nearestVisible(node(expected[1]))) << "anchor was " << was[1];
        }
    }
}
}  // namespace
