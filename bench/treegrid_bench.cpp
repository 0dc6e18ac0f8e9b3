// Painting the demo's main-window grid as the program starts it, and a 1920 x 1080 tree grid
// over the 797,160-item sample tree (twelve levels of three): a full frame, a frame after a page
// down, closing and opening the root with the repaint that follows, the keystrokes of find
// and of typing a row's first letters, sorting every folder by the names, filtering, and a
// paste into the demo's window. Reported per frame, per cell drawn, and as heap allocations per frame (every
// operator new of the process is counted), which must not grow with the cells drawn.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "app/Treefrm.h"
#include "bench/AllocationCounter.h"
#include "platform/core/Utf8.h"
#include "platform/widgets/Edit.h"
#include "platform/backend/atk/AtkEvents.h"
#include "platform/backend/atk/AtkObjects.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Accessible.h"
#include "platform/controls/Forms.h"
#include "treegrid/TreeGrd.h"


namespace {
struct TBenchTreeGrid {
    THeadlessDriver driver;
    std::unique_ptr<TDemoTreeManager> manager;
    std::unique_ptr<TDemoTree> tree;
    TForm* form = nullptr;
    TTreeDrawGrid* grid = nullptr;
    int64_t cells = 0;

    TBenchTreeGrid()
    {
        manager = std::make_unique<TDemoTreeManager>();
        tree = std::make_unique<TDemoTree>(*manager);
        tree->SetUseArrangedOrder(true);
        ItemCounter = 0;  // the same names in every run of a benchmark: "Item No 1" and on
        GenerateItems(*manager, 11, 0, RootItemId);
        for (int32_t i = 0; i < tree->NodeCount(); ++i)
            if (i % 3 == 1) tree->NodeAt(i)->SetHidden(true);
        form = new TForm(nullptr);
        form->SetBounds(0, 0, 1920, 1080);
        grid = new TTreeDrawGrid(form);
        grid->SetParent(form);
        grid->SetAttrsCount(5);
        grid->SetMarkingColumn(0);
        grid->SetTreeColumn(1);
        grid->SetSelFixedCols(1);
        grid->SetColWidths(1, 400);
        grid->SetTreeLevelMargin(15);
        grid->SetBounds(0, 0, form->ClientWidth(), form->ClientHeight());
        // The texts as an application draws them: the name right of the glyph, a number beside.
        grid->OnDrawCell = [this](TObject*, int32_t c, int32_t, int32_t, int32_t, TRect r, TFixSelGridDrawState,
                                  TColor, TVellTreeNode* node) {
            ++cells;
            if (node == nullptr) return;
            auto* item = static_cast<TDemoTreeItem*>(node->Item());
            if (c == 1) grid->Canvas().TextRect(r, r.Left + 2, r.Top + 2, item->Name);
            if (c == 3) grid->Canvas().TextRect(r, r.Left + 2, r.Top + 2, item->StringAttr);
        };
        grid->OnGetNodeText = [](TObject*, TVellTreeNode* node, std::string& text) {
            text = static_cast<TDemoTreeItem*>(node->Item())->Name;
        };
        grid->AttachTree(tree.get());
        for (int32_t i = 0; i < 30; ++i) tree->VisibleNode(i * 7)->SetMarked(true);
        form->Show();
        form->SetActiveControl(grid);
        grid->SetFocus();
        driver.RunUntilIdle();
    }
    ~TBenchTreeGrid()
    {
        form->Free();
        tree.reset();
        manager.reset();
    }
    void Frame()
    {
        grid->Invalidate();
        driver.RunUntilIdle();
    }
};

void Report(benchmark::State& state, const TBenchTreeGrid& b, uint64_t allocations)
{
    const double frames = double(state.iterations());
    state.counters["cells/frame"] = double(b.cells) / frames;
    state.counters["allocs/frame"] = double(allocations) / frames;
    state.counters["ns/cell"] =
        benchmark::Counter(double(b.cells), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rows"] = double(b.grid->RowCount());
}
}  // namespace

static void BM_TreeGridFullFrame(benchmark::State& state)
{
    TBenchTreeGrid b;
    b.Frame();  // masks cached, text glyphs rendered
    b.cells = 0;
    const uint64_t a0 = gAllocations.load();
    for (auto _ : state) b.Frame();
    Report(state, b, gAllocations.load() - a0);
}
BENCHMARK(BM_TreeGridFullFrame)->Unit(benchmark::kMillisecond);

static void BM_TreeGridPageDown(benchmark::State& state)
{
    TBenchTreeGrid b;
    b.grid->ScrollTo(2, b.grid->RowCount() / 2);
    b.Frame();
    b.cells = 0;
    int32_t code = scPageDown;
    const uint64_t a0 = gAllocations.load();
    for (auto _ : state) {
        b.grid->ScrollByCode(sbVertical, code, 0);
        b.driver.RunUntilIdle();
        code = code == scPageDown ? scPageUp : scPageDown;
    }
    Report(state, b, gAllocations.load() - a0);
}
BENCHMARK(BM_TreeGridPageDown)->Unit(benchmark::kMillisecond);

// Closing the root closes every node below it and leaves one row; opening it shows the root's
// children. Between iterations, untimed, the whole tree is opened again.
static void BM_TreeGridCloseOpenRoot(benchmark::State& state)
{
    TBenchTreeGrid b;
    b.Frame();
    b.cells = 0;
    TVellTreeNode* root = b.tree->RootNode();
    uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        root->OpenSubtree();
        b.grid->RefreshTree();
        b.driver.RunUntilIdle();
        const uint64_t a0 = gAllocations.load();
        state.ResumeTiming();
        root->CloseNode();
        b.grid->RefreshTree();
        b.driver.RunUntilIdle();
        root->OpenNode();
        b.grid->RefreshTree();
        b.driver.RunUntilIdle();
        allocations += gAllocations.load() - a0;
    }
    Report(state, b, allocations);
}
BENCHMARK(BM_TreeGridCloseOpenRoot)->Unit(benchmark::kMillisecond);

// Find in the whole tree, one keystroke (F3 in the search field) each, over the 797,160
// nodes: with no match anywhere (every node compared, then the beep), and with the only match
// the last node in the current order (every node compared, then its path opened, the row
// selected, scrolled to and painted).
static void BM_FindKeystrokeNoMatch(benchmark::State& state)
{
    TBenchTreeGrid b;
    b.driver.KeyPress('F', kmCtrl);
    b.driver.TypeText("no such name");
    const int beeps = b.driver.Backend().BeepCount();
    for (auto _ : state) b.driver.KeyPress(VK_F3);
    if (b.driver.Backend().BeepCount() - beeps != int(state.iterations())) state.SkipWithError("a search found something");
    state.counters["nodes"] = double(b.tree->NodeCount());
}
BENCHMARK(BM_FindKeystrokeNoMatch)->Unit(benchmark::kMillisecond);

// F3 with 11,111 matches ("item no 12" in 797,160 names): the walk counts them all for the
// field's "N of M" and goes to the next one.
static void BM_FindKeystrokeCountsMatches(benchmark::State& state)
{
    TBenchTreeGrid b;
    b.driver.KeyPress('F', kmCtrl);
    b.driver.TypeText("item no 12");
    for (auto _ : state) b.driver.KeyPress(VK_F3);
    state.counters["matches"] = double(b.grid->FindMatchCount());
    state.counters["nodes"] = double(b.tree->NodeCount());
}
BENCHMARK(BM_FindKeystrokeCountsMatches)->Unit(benchmark::kMillisecond);

// The same with a Greek needle over the Latin names, which no ASCII character can start.
static void BM_FindKeystrokeNoMatchGreek(benchmark::State& state)
{
    TBenchTreeGrid b;
    b.driver.KeyPress('F', kmCtrl);
    b.driver.TypeText("ΩΜΈΓΑ");
    const int beeps = b.driver.Backend().BeepCount();
    for (auto _ : state) b.driver.KeyPress(VK_F3);
    if (b.driver.Backend().BeepCount() - beeps != int(state.iterations())) state.SkipWithError("a search found something");
    state.counters["nodes"] = double(b.tree->NodeCount());
}
BENCHMARK(BM_FindKeystrokeNoMatchGreek)->Unit(benchmark::kMillisecond);

// F3 towards the only match, the last node in the current order, searched from the root; before
// each keystroke, untimed, close(root, last) closes what the path to it runs through.
template <class TClose>
void FindLastNode(benchmark::State& state, TClose close)
{
    TBenchTreeGrid b;
    TVellTreeNode* root = b.tree->RootNode();
    TVellTreeNode* last = root;
    while (last->HasChildren()) last = last->ChildAt(last->ChildCount() - 1);
    const int32_t lastId = last->Item()->GetId();
    b.driver.KeyPress('F', kmCtrl);
    b.grid->FindField()->SetText(static_cast<TDemoTreeItem*>(last->Item())->Name);
    for (auto _ : state) {
        state.PauseTiming();
        close(root, last);
        b.grid->RefreshTree();
        b.grid->SelectItem(RootItemId);
        b.driver.RunUntilIdle();
        state.ResumeTiming();
        b.driver.KeyPress(VK_F3);
    }
    if (b.grid->ItemIdAtRow(b.grid->Row()) != lastId) state.SkipWithError("the last node was not found");
    state.counters["rows"] = double(b.grid->RowCount());
}

// Only the root open: eleven closed folders open on the way.
static void BM_FindKeystrokeLastNodeInClosedTree(benchmark::State& state)
{
    FindLastNode(state, [](TVellTreeNode* root, TVellTreeNode*) {
        root->CloseNode();
        root->OpenNode();
    });
}
BENCHMARK(BM_FindKeystrokeLastNodeInClosedTree)->Unit(benchmark::kMillisecond);

// The match inside the only closed folder of an otherwise open tree: its folder opens and the
// model refills its visible list of all 797,160 rows within the keystroke.
static void BM_FindKeystrokeIntoClosedFolderOfOpenTree(benchmark::State& state)
{
    FindLastNode(state, [](TVellTreeNode*, TVellTreeNode* last) { last->Parent()->CloseNode(); });
}
BENCHMARK(BM_FindKeystrokeIntoClosedFolderOfOpenTree)->Unit(benchmark::kMillisecond);

// Sorting every folder's children by the tree column (the names, natural order: "Item No 2"
// before "Item No 10") over the 797,160 nodes, with the visible list of the open tree refilled
// after it (what the next paint would do). In order: the names already are in natural order,
// so every folder is compared and nothing moves (as in the peers' sort_name). Reversing: each
// keystroke turns the order round (ascending, descending, ...), so every folder's children move.
static void SortByName(benchmark::State& state, bool reversing)
{
    TBenchTreeGrid b;
    b.tree->VisibleCount();
    bool descending = false;
    for (auto _ : state) {
        if (!reversing) {
            state.PauseTiming();
            b.grid->SortByColumn(-1, false);
            b.tree->VisibleCount();
            state.ResumeTiming();
        }
        b.grid->SortByColumn(1, descending);
        b.tree->VisibleCount();
        if (reversing) descending = !descending;
    }
    // The root's children as sorted: each one's name in natural order after the one before.
    TVellTreeNode* root = b.tree->RootNode();
    const auto name = [&](int32_t i) { return std::string_view(static_cast<TDemoTreeItem*>(root->ChildAt(i)->Item())->Name); };
    for (int32_t i = 1; i < root->ChildCount(); ++i)
        if (Utf8CompareNatural(name(i - 1), name(i)) * (descending == reversing ? 1 : -1) > 0)
            state.SkipWithError("not in natural order");
    state.counters["nodes"] = double(b.tree->NodeCount());
    state.counters["rows"] = double(b.tree->VisibleCount());
}
static void BM_SortEveryFolderByNameInOrder(benchmark::State& state) { SortByName(state, false); }
BENCHMARK(BM_SortEveryFolderByNameInOrder)->Unit(benchmark::kMillisecond);
static void BM_SortEveryFolderByNameReversing(benchmark::State& state) { SortByName(state, true); }
BENCHMARK(BM_SortEveryFolderByNameReversing)->Unit(benchmark::kMillisecond);

// One folder of 100,000 leaves sorted by a column whose texts come from OnGetCellText, as an
// application gives them: Numeric (a number, parsed as one) and String ("Item No <n>", natural
// order), each time from the order of the other column, which has nothing to do with it (the
// arranged order would not do: the data order stays sorted behind it). Reported with the
// events asked per node.
static void SortBigFolder(benchmark::State& state, int32_t col, int32_t other)
{
    constexpr int32_t kChildren = 100000;
    THeadlessDriver driver;
    auto manager = std::make_unique<TDemoTreeManager>();
    auto tree = std::make_unique<TDemoTree>(*manager);
    tree->SetUseArrangedOrder(true);
    manager->BeginUpdate();
    uint32_t seed = 12345;
    for (int32_t i = 1; i <= kChildren; ++i) {
        seed = seed * 1103515245u + 12345u;
        auto* item = new TDemoTreeItem;
        item->SetItemId(i);
        item->ParentId = RootItemId;
        item->NumericAttr = int64_t(seed >> 8) % 1000000 - 500000;
        item->StringAttr = "Item No " + std::to_string((seed >> 4) % 50000);
        manager->AddItem(item);
    }
    manager->EndUpdate();
    auto* form = new TForm(nullptr);
    form->SetBounds(0, 0, 800, 600);
    auto* grid = new TTreeDrawGrid(form);
    grid->SetParent(form);
    grid->SetAttrsCount(2);
    grid->SetTreeColumn(1);
    grid->SetBounds(0, 0, form->ClientWidth(), form->ClientHeight());
    int64_t events = 0;
    grid->OnGetCellText = [&](TObject*, int32_t c, int32_t, TVellTreeNode* node, std::string& text) {
        ++events;
        if (node == nullptr) return;
        auto* item = static_cast<TDemoTreeItem*>(node->Item());
        if (c == 2) text = std::to_string(item->NumericAttr);
        if (c == 3) text = item->StringAttr;
    };
    grid->AttachTree(tree.get());
    form->Show();
    driver.RunUntilIdle();
    int64_t sorted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        grid->SortByColumn(other, false);
        const int64_t before = events;
        state.ResumeTiming();
        grid->SortByColumn(col, false);
        state.PauseTiming();
        sorted += events - before;
        state.ResumeTiming();
    }
    TVellTreeNode* root = tree->RootNode();
    for (int32_t i = 1; i < root->ChildCount(); ++i)
        if (grid->CompareNodes(col, root->ChildAt(i - 1), root->ChildAt(i)) > 0) state.SkipWithError("not sorted");
    state.counters["events/node"] = double(sorted) / double(state.iterations()) / kChildren;
    form->Free();
}
static void BM_SortBigFolderByNumeric(benchmark::State& state) { SortBigFolder(state, 2, 3); }
BENCHMARK(BM_SortBigFolderByNumeric)->Unit(benchmark::kMillisecond);
static void BM_SortBigFolderByString(benchmark::State& state) { SortBigFolder(state, 3, 2); }
BENCHMARK(BM_SortBigFolderByString)->Unit(benchmark::kMillisecond);

// A filter keystroke over the 797,160 nodes, as the peers' filter_keystroke: from "item no 12"
// (11,111 matches and their folders) to "item no 123" (1,111 matches), and on to
// "item no 123z" (none); every node's shown state computed again, then the visible rows.
static void FilterKeystroke(benchmark::State& state, const char* from, const char* to)
{
    TBenchTreeGrid b;
    for (auto _ : state) {
        state.PauseTiming();
        b.grid->SetFilterText(from);
        b.tree->VisibleCount();
        state.ResumeTiming();
        b.grid->SetFilterText(to);
        b.tree->VisibleCount();
    }
    state.counters["rows"] = double(b.tree->VisibleCount());
    state.counters["nodes"] = double(b.tree->NodeCount());
}
static void BM_FilterKeystroke(benchmark::State& state) { FilterKeystroke(state, "item no 12", "item no 123"); }
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond);
static void BM_FilterKeystrokeNoMatch(benchmark::State& state) { FilterKeystroke(state, "item no 123", "item no 123z"); }
BENCHMARK(BM_FilterKeystrokeNoMatch)->Unit(benchmark::kMillisecond);

// Typing a row's first letters (goEditing off) with no row that fits: all 797,160 rows open,
// every one compared, after a pause, so that each keystroke starts a new prefix.
static void BM_TypeAheadNoMatch(benchmark::State& state)
{
    TBenchTreeGrid b;
    b.grid->SetOptions(b.grid->Options() & TGridOptions(~GridOpt(goEditing)));
    for (auto _ : state) {
        state.PauseTiming();
        b.driver.Advance(1100);
        b.tree->VisibleCount();
        state.ResumeTiming();
        b.driver.KeyPress('Z');
    }
    state.counters["rows"] = double(b.grid->RowCount());
}
BENCHMARK(BM_TypeAheadNoMatch)->Unit(benchmark::kMillisecond);

// The main window as the program creates it (1093 items, every third hidden), its grid
// repainted whole; the demo draws its five attribute columns in OnDrawCell.
static void BM_MainWindowGrid(benchmark::State& state)
{
    THeadlessDriver driver;
    ItemCounter = 0;
    auto app = std::make_unique<TApplication>(nullptr);
    TForm1* form = nullptr;
    app->CreateForm(form);
    form->Show();
    driver.RunUntilIdle();
    TTreeDrawGrid* grid = form->TreeDrawGrid1;
    grid->Invalidate();
    driver.RunUntilIdle();  // masks cached, text glyphs rendered
    const uint64_t a0 = gAllocations.load();
    for (auto _ : state) {
        grid->Invalidate();
        driver.RunUntilIdle();
    }
    state.counters["allocs/frame"] = double(gAllocations.load() - a0) / double(state.iterations());
    state.counters["rows"] = double(grid->RowCount());
    app.reset();
}
BENCHMARK(BM_MainWindowGrid)->Unit(benchmark::kMicrosecond);

// Ctrl+V of a column of 1,000 Numeric values into the demo's main window, its tree nine
// levels deep (88,572 items) and open throughout, from the first leaf on: the rows run on until
// 1,000 of them are leaves (the folders' sums take no value), each value checked and stored as
// an edit of its own item, then the sums and the rows brought up to date.
static void BM_DemoPasteNumericColumn(benchmark::State& state)
{
    THeadlessDriver driver;
    ItemCounter = 0;
    const int32_t oldLevels = DemoStartOptions.Levels;
    DemoStartOptions.Levels = 9;
    auto app = std::make_unique<TApplication>(nullptr);
    TForm1* form = nullptr;
    app->CreateForm(form);
    form->Show();
    driver.RunUntilIdle();
    TTreeDrawGrid* grid = form->TreeDrawGrid1;
    grid->ExpandItemSubtree(RootItemId);
    int32_t first = grid->FixedRows();
    while (grid->NodeAtRow(first)->HasChildren()) ++first;
    std::string text;
    int32_t leaves = 0;
    for (int32_t r = first; leaves < 1000; ++r) {
        leaves += grid->NodeAtRow(r)->HasChildren() ? 0 : 1;
        text += std::to_string(r) + "\n";
    }
    constexpr int32_t kNumericCol = 3;
    grid->MoveCurrentCell(kNumericCol, first, true, true);
    driver.RunUntilIdle();
    // An error box would mean a refused value: it ends the run with its text.
    driver.OnModal([&](HWND wnd) {
        auto* box = dynamic_cast<TCustomForm*>(TWinControl::FindControl(wnd));
        auto* message = box != nullptr ? dynamic_cast<TControl*>(box->FindComponent("Message")) : nullptr;
        std::fprintf(stderr, "box: %s\n", message != nullptr ? message->Caption().c_str() : "?");
        std::abort();
    });
    for (auto _ : state) grid->PasteText(text);
    if (static_cast<TDemoTreeItem*>(grid->NodeAtRow(first)->Item())->NumericAttr != first)
        state.SkipWithError("the first value was not stored in its row");
    state.counters["cells"] = leaves;
    state.counters["nodes"] = double(form->Tree->NodeCount());
    app.reset();
    DemoStartOptions.Levels = oldLevels;
}
BENCHMARK(BM_DemoPasteNumericColumn)->Unit(benchmark::kMillisecond);

// What keeping the current cell, the anchor and the first row on their items costs. Expanding
// the whole tree from its closed root, and a refresh after a change (the visible list refilled,
// no paint), each through the grid as it is, bookkeeping included; and the bookkeeping alone
// as one sync does it, with the three places on items at the deepest level: each place's row
// found again, then each item remembered anew with its neighbours.
static void BM_PlacesExpandAll(benchmark::State& state)
{
    TBenchTreeGrid b;
    for (auto _ : state) {
        state.PauseTiming();
        b.grid->CloseItem(RootItemId);
        state.ResumeTiming();
        b.grid->ExpandItemSubtree(RootItemId);
    }
    state.counters["rows"] = double(b.grid->RowCount());
}
BENCHMARK(BM_PlacesExpandAll)->Unit(benchmark::kMillisecond);

static void BM_PlacesRefresh(benchmark::State& state)
{
    TBenchTreeGrid b;
    b.tree->RootNode()->OpenSubtree();
    b.grid->RefreshTree();
    b.grid->SelectItem(b.tree->VisibleNode(b.tree->VisibleCount() / 2)->NodeId());
    for (auto _ : state) {
        b.tree->ResetVisible();
        b.grid->RefreshTree();
    }
    state.counters["rows"] = double(b.grid->RowCount());
}
BENCHMARK(BM_PlacesRefresh)->Unit(benchmark::kMillisecond);

static void BM_PlacesBookkeeping(benchmark::State& state)
{
    TBenchTreeGrid b;
    b.tree->RootNode()->OpenSubtree();
    b.grid->RefreshTree();
    const int32_t n = b.tree->VisibleCount();
    TVellTreeNode* deep[3] = {b.tree->VisibleNode(n / 4), b.tree->VisibleNode(n / 2), b.tree->VisibleNode(n - 1)};
    TTreeItemPlace places[3];
    for (int i = 0; i < 3; ++i) places[i].Remember(deep[i]);
    int64_t rows = 0;
    for (auto _ : state) {
        for (TTreeItemPlace& p : places) rows += b.tree->VisibleIndex(p.Find(*b.tree));
        for (int i = 0; i < 3; ++i) places[i].Remember(deep[i]);
    }
    benchmark::DoNotOptimize(rows);
    state.counters["level"] = double(deep[2]->NodeLevel());
}
BENCHMARK(BM_PlacesBookkeeping)->Unit(benchmark::kMicrosecond);

// A key press that moves the current cell over the 797,160 rows (all open), with assistive
// technology listening (argument 1) and without (0): while listening, the watcher samples the
// focused grid after the key and the listener asks the active descendant for what a screen
// reader reads (name, states, level, row), as the AT-SPI bridge does for its events. Without a
// listener nothing accessible is ever made. Argument 2: the ATK side of the bridge instead, its
// objects made and its signals (focus state, active descendant, children, visible data) sent to
// emission hooks that read what atk-bridge reads for each event (the object's and its data's
// name, role and states); what atk-bridge then writes to D-Bus is not in the figure.
namespace {
class TReadingListener : public TAccessibleListener {
public:
    void Notify(TAccessible& object, TAccessibleEvent, uint32_t, const TAccessibleTextChange*) override
    {
        TAccessible* read = &object;
        if (TAccessibleTable* table = object.TableView())
            if (TAccessible* cell = table->ActiveDescendant()) read = cell;
        Bytes += read->Name().size() + read->Attributes().size();
        States ^= read->States();
        if (TAccessibleTableCell* cell = read->TableCellView()) States ^= uint32_t(cell->RowIndex());
    }
    void Destroyed(TAccessible&) override { ++Gone; }
    size_t Bytes = 0;
    uint32_t States = 0;
    int64_t Gone = 0;
};
// Reads an event's source and object argument as atk-bridge does before it sends the event.
gboolean ReadAtkEvent(GSignalInvocationHint*, guint count, const GValue* values, gpointer data)
{
    auto* bytes = static_cast<size_t*>(data);
    for (guint i = 0; i < count; ++i) {
        if (!G_VALUE_HOLDS_OBJECT(&values[i]) && !G_VALUE_HOLDS_POINTER(&values[i])) continue;
        gpointer p = G_VALUE_HOLDS_OBJECT(&values[i]) ? g_value_get_object(&values[i]) : g_value_get_pointer(&values[i]);
        if (p == nullptr || !ATK_IS_OBJECT(p)) continue;
        AtkObject* o = ATK_OBJECT(p);
        const gchar* name = atk_object_get_name(o);
        *bytes += (name != nullptr ? strlen(name) : 0) + size_t(atk_object_get_role(o));
        AtkStateSet* set = atk_object_ref_state_set(o);
        *bytes += atk_state_set_contains_state(set, ATK_STATE_FOCUSED) ? 1 : 0;
        g_object_unref(set);
    }
    return TRUE;
}

// Emission hooks on the signals a key press sends, as atk-bridge installs them; removed again.
class TAtkReader {
public:
    TAtkReader()
    {
        g_type_class_unref(g_type_class_ref(ATK_TYPE_OBJECT));
        for (const char* signal : {"state-change", "active-descendant-changed", "children-changed", "visible-data-changed"}) {
            const guint id = g_signal_lookup(signal, ATK_TYPE_OBJECT);
            FHooks.push_back({id, g_signal_add_emission_hook(id, 0, ReadAtkEvent, &Bytes, nullptr)});
        }
    }
    ~TAtkReader()
    {
        for (auto [id, hook] : FHooks) g_signal_remove_emission_hook(id, hook);
    }
    size_t Bytes = 0;

private:
    std::vector<std::pair<guint, gulong>> FHooks;
};
}  // namespace

static void BM_KeyMovesCurrentCell(benchmark::State& state)
{
    TBenchTreeGrid b;
    b.grid->ExpandItemSubtree(RootItemId);
    b.grid->MoveCurrentCell(1, b.grid->RowCount() / 2, true, true);
    b.driver.RunUntilIdle();
    const bool listening = state.range(0) != 0, atk = state.range(0) == 2;
    TReadingListener listener;
    atkbridge::TAtkEventListener atkListener;
    std::unique_ptr<TAtkReader> reader;
    std::unique_ptr<TAccessibleWatcher> watcher;
    if (atk) reader = std::make_unique<TAtkReader>();
    if (listening) {
        SetAccessibleListener(atk ? static_cast<TAccessibleListener*>(&atkListener) : &listener);
        watcher = std::make_unique<TAccessibleWatcher>();
        watcher->Sample();
    }
    uint16_t key = VK_DOWN;
    int32_t steps = 0;
    for (auto _ : state) {
        b.driver.KeyPress(key);
        b.driver.RunUntilIdle();
        if (watcher) watcher->Sample();
        if (++steps == 100) key = key == VK_DOWN ? VK_UP : VK_DOWN, steps = 0;  // past the screen: scrolls
    }
    state.counters["rows"] = double(b.grid->RowCount());
    if (listening && !atk) state.counters["cells dropped/key"] = double(listener.Gone) / double(state.iterations());
    if (reader) state.counters["ATK bytes read/key"] = double(reader->Bytes) / double(state.iterations());
    benchmark::DoNotOptimize(listener.Bytes + listener.States);
    watcher.reset();
    SetAccessibleListener(nullptr);
}
BENCHMARK(BM_KeyMovesCurrentCell)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
