// The tree grid as assistive technology reads it: cells as the model says, made only for the
// rows on the screen and dropped when scrolled away, the actions opening, closing and marking
// rows in the model, and the watcher's events following the keys.
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "TreeGridFixture.h"
#include "grid/GridAccessible.h"
#include "platform/controls/Accessible.h"
#include "grid/CellInplaceEdit.h"

namespace {

// Records what a bridge would hear.
class TRecorder : public TAccessibleListener {
public:
    // The recorder listens for as long as it lives. The tests declare it ahead of their watcher,
    // so the watcher is destroyed first, while the listener is still in place.
    TRecorder() { SetAccessibleListener(this); }
    ~TRecorder() override { SetAccessibleListener(nullptr); }
    // The text change is copied because the pointer may be null and is only at hand during the
    // call; an event without one gets an empty record. The object is kept as a bare address.
    void Notify(TAccessible& object, TAccessibleEvent event, uint32_t detail, const TAccessibleTextChange* text) override
    {
        Events.push_back({&object, event, detail, text != nullptr ? *text : TAccessibleTextChange{}});
    }
    // The address is only compared later, never followed, as the object behind it is going away.
    // The tests clear Events between steps but leave Gone to accumulate.
    void Destroyed(TAccessible& object) override { Gone.insert(&object); }
    // Counts over all objects, so a test that cares who sent an event has to look at Object as
    // well.
    int Count(TAccessibleEvent e) const
    {
        return int(std::count_if(Events.begin(), Events.end(), [&](const TEvent& x) { return x.Event == e; }));
    }
    struct TEvent {
        TAccessible* Object;
        TAccessibleEvent Event;
        // What it holds depends on the event: the child's index for ChildAdded and ChildRemoved, a
        // mask of state bits for StateChanged.
        uint32_t Detail;
        TAccessibleTextChange Text;
    };
    std::vector<TEvent> Events;
    std::set<TAccessible*> Gone;
};

// Marking column 0, tree column 1, two attributes, over root -1: 1 (2 (3, 4)), 5, 10 ... 69;
// cells named "<id>" in the tree column, "a<id>" in the attribute columns.
class TreeGridAccessible : public TreeGridFixture {
protected:
    // Leaves four columns and row 1 closed, so the visible rows are -1, 1, 5 and 10 to 69, 63 in
    // all. Tests count on that order: the row under 1 is 5 until 1 is opened.
    void SetUp() override
    {
        TreeGridFixture::SetUp();
        AddItems({{1, -1}, {2, 1}, {3, 2}, {4, 2}, {5, -1}});
        for (int32_t id = 10; id < 70; ++id) AddItems({{id, -1}});
        Grid->SetAttrsCount(2);
        Grid->SetMarkingColumn(0);
        Grid->SetTreeColumn(1);
        Grid->SetMarking(true);
        Grid->AttachTree(Tree.get());
        Grid->OnGetCopyText = [this](TObject*, int32_t col, int32_t row, std::string& text) {
            TVellTreeNode* node = Grid->NodeAtRow(row);
            // The event passes a column position, while the texts go by logical column, hence the
            // translation.
            const int32_t logical = Grid->ColIndex(col);
            // No node means the header row: logical column 2 gives "Attr0" there, and "a5" in the
            // row of item 5. The marking column has an empty header and its cells' text is left
            // untouched.
            if (node == nullptr) text = logical == 1 ? "Tree" : logical >= 2 ? "Attr" + std::to_string(logical - 2) : "";
            else if (logical == 1) text = std::to_string(Grid->ItemIdAtRow(row));
            else if (logical >= 2) text = "a" + std::to_string(Grid->ItemIdAtRow(row));
        };
        Grid->CloseItem(1);
        Form->SetActiveControl(Grid);
        Run();
        Access = Grid->Accessible();
        Table = Access->TableView();
        // A fatal failure in SetUp keeps the test body from running, so the tests use Table
        // without checking it.
        ASSERT_NE(Table, nullptr);
    }
    // Table rows are counted from below the header, grid rows from the header on; with one fixed
    // row, grid row 1 is table row 0.
    TAccessible& CellOf(int32_t id, int32_t col) { return *Table->CellAt(RowOf(id) - Grid->FixedRows(), col); }
    // Does the action of that name on the object, as a bridge does from the loop.
    bool Act(TAccessible& o, const std::string& name)
    {
        // The index is -1 when the object does not offer the action, and Act then returns false
        // without doing anything.
        const int32_t i = FindAccessibleAction(o, name);
        return i >= 0 && o.DoAction(i);
    }

    TAccessible* Access = nullptr;
    TAccessibleTable* Table = nullptr;
};

}  // namespace

TEST_F(TreeGridAccessible, CellsAreWhatTheModelSays)
{
    EXPECT_EQ(Access->Role(), TAccessibleRole::TreeTable);
    EXPECT_EQ(Table->ColumnCount(), 4);
    // Every visible node counts, on the screen or not, and the header row does not.
    EXPECT_EQ(Table->RowCount(), Tree->VisibleCount());
    const std::vector<std::string> headers = {"", "Tree", "Attr0", "Attr1"};
    for (int32_t c = 0; c < 4; ++c) {
        ASSERT_NE(Table->ColumnHeader(c), nullptr);
        EXPECT_EQ(Table->ColumnHeader(c)->Role(), TAccessibleRole::ColumnHeader);
        EXPECT_EQ(Table->ColumnHeader(c)->Name(), headers[size_t(c)]);
    }
    // Both levels have to be open, or item 3 would have no row to look at.
    Grid->OpenItem(1);
    Grid->OpenItem(2);
    Run();
    // The level is the depth below the root: 3 lies in 2, which lies in 1, so it is at "3", while
    // the root itself is at "0".
    struct {
        int32_t Id;
        std::string Level;
        bool Expandable, Expanded;
    } rows[] = {{-1, "0", true, true}, {1, "1", true, true}, {2, "2", true, true}, {3, "3", false, false}, {5, "1", false, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Id);
        TAccessible& tree = CellOf(r.Id, 1);
        EXPECT_EQ(tree.Role(), TAccessibleRole::TableCell);
        EXPECT_EQ(tree.Name(), std::to_string(r.Id));
        EXPECT_EQ((tree.States() & asExpandable) != 0, r.Expandable);
        EXPECT_EQ((tree.States() & asExpanded) != 0, r.Expanded);
        EXPECT_EQ(tree.Attributes(), (std::vector<std::pair<std::string, std::string>>{{"level", r.Level}}));
        EXPECT_EQ(CellOf(r.Id, 2).Name(), "a" + std::to_string(r.Id));
        EXPECT_EQ(tree.TableCellView()->RowIndex(), RowOf(r.Id) - Grid->FixedRows());
        EXPECT_EQ(tree.TableCellView()->Table(), Access);
        EXPECT_EQ(tree.Parent(), Access);
        const auto relations = tree.Relations();
        if (r.Id == -1) {
            EXPECT_TRUE(relations.empty()) << "the root has no parent row";
        } else {
            ASSERT_EQ(relations.size(), 1u);
            EXPECT_EQ(relations[0].Relation, TAccessibleRelation::NodeChildOf);
            // Compares addresses, so asking for the same cell twice must give the same object.
            EXPECT_EQ(relations[0].Target, &CellOf(Node(r.Id).Parent()->Item()->GetId(), 1));
        }
    }
    // The marking column's cell is a checkable one, checked while marked.
    TAccessible& mark = CellOf(5, 0);
    // Masking with both bits and expecting one of them checks two things: the cell can be checked,
    // and it is not checked yet.
    EXPECT_EQ(mark.States() & (asCheckable | asChecked), asCheckable);
    ASSERT_TRUE(Act(mark, "toggle"));
    EXPECT_TRUE(Node(5).Marked());
    // Read through the same reference with no Run in between: the cell takes its state from the
    // model at the time of the call.
    EXPECT_NE(mark.States() & asChecked, 0u);
}

TEST_F(TreeGridAccessible, ActionsOpenAndCloseRowsInTheModel)
{
    TAccessible& item = CellOf(1, 1);
    EXPECT_EQ(FindAccessibleAction(CellOf(5, 1), "expand"), -1) << "a leaf has nothing to open";
    ASSERT_TRUE(Act(item, "expand"));
    // Lets the grid take up the opened row before its rows are counted and looked up.
    Run();
    EXPECT_TRUE(Node(1).Opened());
    EXPECT_EQ(Table->RowCount(), Tree->VisibleCount());
    EXPECT_EQ(CellOf(2, 1).Name(), "2");
    ASSERT_TRUE(Act(CellOf(1, 1), "collapse"));
    Run();
    EXPECT_FALSE(Node(1).Opened());
    ASSERT_TRUE(Act(CellOf(1, 1), "expand or contract"));
    EXPECT_TRUE(Node(1).Opened());
    // "activate" edits the cell, as F2 does there.
    Grid->SetOptions(Grid->Options() | GridOpt(goEditing));
    ASSERT_TRUE(Act(CellOf(5, 2), "activate"));
    Run();
    EXPECT_EQ(Grid->Row(), RowOf(5));
    EXPECT_EQ(Grid->Col(), 2);
    ASSERT_TRUE(Grid->EditingOn());
    // The open editor is a child of the grid, after the cells, and says it is there.
    bool editorIsChild = false;
    // The cells fill the indexes below CellChildCount, so the search for the editor starts right
    // behind them.
    for (int32_t i = static_cast<TGridAccessible*>(Access)->CellChildCount(); i < Access->ChildCount(); ++i) {
        TAccessible* child = Access->Child(i);
        if (child->Control() != Grid->InplaceEditor()) continue;
        editorIsChild = true;
        EXPECT_EQ(child->Parent(), Access);
        // Child and IndexInParent must be inverses for the editor too, not just for cells.
        EXPECT_EQ(child->IndexInParent(), i);
    }
    EXPECT_TRUE(editorIsChild);
}

TEST_F(TreeGridAccessible, OnlyShownRowsHaveCellsAndScrolledOnesGo)
{
    TRecorder recorder;
    TAccessibleWatcher watcher;
    // The first sample gives the watcher the state that later ones are compared with.
    watcher.Sample();
    const int32_t shown = Grid->ShownRowCount();
    // The test needs a screen that holds several rows but not all of them; otherwise nothing would
    // leave it on scrolling.
    ASSERT_GT(shown, 3);
    ASSERT_LT(shown, Table->RowCount());
    EXPECT_EQ(static_cast<TGridAccessible*>(Access)->CellChildCount(), 4 * (1 + shown)) << "the header row and the shown rows";
    // Children run row by row, four to a row: 0 to 3 are the header, so 4 is the first cell of the
    // first data row. With 10 rows shown the last would be 43.
    TAccessible* top = Access->Child(4);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->TableCellView()->RowIndex(), 0);
    EXPECT_EQ(top->IndexInParent(), 4);
    TAccessible* last = Access->Child(4 * (1 + shown) - 1);
    EXPECT_EQ(last->TableCellView()->RowIndex(), shown - 1);
    // Far down: the cells of the rows that left go, the new ones are the children.
    Grid->SetFocus();
    Grid->MoveCurrentCell(1, Grid->RowCount() - 1, true, true);
    Run();
    // Drops what was heard up to here, so that the count below covers only the sample after the
    // scroll.
    recorder.Events.clear();
    watcher.Sample();
    EXPECT_EQ(recorder.Gone.count(top), 1u);
    EXPECT_EQ(recorder.Gone.count(last), 1u);
    EXPECT_GE(recorder.Count(TAccessibleEvent::VisibleDataChanged), 1);
    TAccessible* first = Access->Child(4);
    // Index 4 still means the first data row on the screen, which is now the row scrolled to.
    EXPECT_EQ(first->TableCellView()->RowIndex(), Grid->FirstScrollRow() - Grid->FixedRows());
    EXPECT_EQ(Table->ActiveDescendant(), Table->CellAt(Grid->RowCount() - 1 - Grid->FixedRows(), 1));
}

// A client keeps its own list of the table's children from the children-changed events alone;
// after each change it must match what the table has.
TEST_F(TreeGridAccessible, ChildEventsKeepAClientsListOfTheShownCells)
{
    TRecorder recorder;
    TAccessibleWatcher watcher;
    auto* grid = static_cast<TGridAccessible*>(Access);
    // Identifies a cell by its column and row rather than its address, so the lists can be
    // compared after cells were dropped and made anew.
    const auto where = [&](int32_t index) {
        const auto* cell = static_cast<TGridCellAccessible*>(Access->Child(index));
        return std::pair(cell->Col(), cell->Row());
    };
    const auto children = [&] {
        std::vector<std::pair<int32_t, int32_t>> list;
        for (int32_t i = 0; i < grid->CellChildCount(); ++i) list.push_back(where(i));
        return list;
    };
    Grid->SetFocus();
    Run();
    watcher.Sample();
    // Filled from the table just this once; from here on only events change it, and an error in
    // one step carries into the next.
    std::vector<std::pair<int32_t, int32_t>> mirror = children();
    struct Step {
        const char* What;
        std::function<void()> Change;
        bool ChildrenChange;
    };
    // The steps build on each other. With rows 1 to 10 shown, the first moves to row 11, just out
    // of sight; the third leaves only -1, 1 and 5, so the opening and closing after it happen
    // without scrolling.
    const Step steps[] = {
        {"one row past the bottom", [&] { Grid->MoveCurrentCell(1, Grid->FirstScrollRow() + Grid->ShownRowCount(), true, true); }, true},
        {"to the end", [&] { Grid->MoveCurrentCell(1, Grid->RowCount() - 1, true, true); }, true},
        {"fewer rows than the screen holds", [&] { for (int32_t id = 10; id < 70; ++id) Manager->DeleteItem(id);
             Grid->RefreshTree(); }, true},
        {"a row opened", [&] { Grid->OpenItem(1); }, true},
        {"a row closed", [&] { Grid->CloseItem(1); }, true},
        {"another column", [&] { Grid->SetAttrsCount(3); }, true},
        {"nothing", [] {}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.What);
        recorder.Events.clear();
        step.Change();
        Run();
        watcher.Sample();
        int told = 0;
        for (const auto& e : recorder.Events) {
            // An index means something only in the list of the object that sent it.
            if (e.Object != Access) continue;
            if (e.Event == TAccessibleEvent::ChildRemoved) {
                ASSERT_LT(e.Detail, mirror.size());
                mirror.erase(mirror.begin() + e.Detail);
                ++told;
            } else if (e.Event == TAccessibleEvent::ChildAdded) {
                // Unlike a removal, an insertion may name the index one past the end, which
                // appends.
                ASSERT_LE(e.Detail, mirror.size());
                // The event carries just the index, so the cell is read from the table as it
                // stands after the whole change. Events must therefore be applied in the order
                // they came.
                mirror.insert(mirror.begin() + e.Detail, where(int32_t(e.Detail)));
                ++told;
            }
        }
        // Guards both ways: a change that goes untold fails, and so does an event when nothing
        // changed.
        EXPECT_EQ(told > 0, step.ChildrenChange);
        EXPECT_EQ(mirror, children());
    }
}

TEST_F(TreeGridAccessible, FixedColumnsHeadTheRows)
{
    Grid->SetFixedCols(0);
    EXPECT_EQ(Table->RowHeaderColumns(), 0);
    Grid->SetFixedCols(2);
    Run();
    EXPECT_EQ(Table->RowHeaderColumns(), 2);
    // Being a row header does not alter the cell's name.
    EXPECT_EQ(Table->CellAt(RowOf(5) - Grid->FixedRows(), 1)->Name(), "5") << "the tree column heads its row";
}

TEST_F(TreeGridAccessible, TheWatcherFollowsKeysWithFocusAndActiveDescendant)
{
    TRecorder recorder;
    TAccessibleWatcher watcher;
    Grid->SetFocus();
    Grid->MoveCurrentCell(1, RowOf(1), true, true);
    Run();
    watcher.Sample();
    ASSERT_GE(recorder.Count(TAccessibleEvent::Focus), 1);
    EXPECT_EQ(recorder.Events.back().Object, Access);
    recorder.Events.clear();
    // A second sample with no change in between must stay silent, or clients would hear the same
    // focus again and again.
    watcher.Sample();
    EXPECT_TRUE(recorder.Events.empty()) << "nothing changed, nothing said";

    Driver().KeyPress(VK_DOWN);
    Run();
    watcher.Sample();
    ASSERT_EQ(recorder.Count(TAccessibleEvent::ActiveDescendantChanged), 1);
    TAccessible* cell = Table->ActiveDescendant();
    // Row 1 is closed, so one step down from it lands on 5, not on its child 2.
    EXPECT_EQ(cell->Name(), "5");
    EXPECT_NE(cell->States() & asFocused, 0u);
    EXPECT_NE(cell->States() & asSelected, 0u);

    // Opening by key: the current cell's state changes, the rows below change.
    Driver().KeyPress(VK_UP);
    Run();
    watcher.Sample();
    // The events of moving back up to row 1 are dropped, leaving only those of the opening.
    recorder.Events.clear();
    Driver().KeyPress(VK_ADD);
    Run();
    watcher.Sample();
    auto expanded = std::find_if(recorder.Events.begin(), recorder.Events.end(), [&](const auto& e) {
        // For a state change the detail tells which bits changed, so this finds the one about
        // being expanded among others.
        return e.Event == TAccessibleEvent::StateChanged && (e.Detail & asExpanded) != 0;
    });
    ASSERT_NE(expanded, recorder.Events.end());
    EXPECT_EQ(expanded->Object, &CellOf(1, 1));
    EXPECT_GE(recorder.Count(TAccessibleEvent::VisibleDataChanged), 1);
}
