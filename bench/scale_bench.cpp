// The tree model and the tree grid at scale, measured the way ../shared/peers/ measures Qt's and
// GTK's tree views on the same sample tree (3 children per item, maxLevel 5 / 9 / 11), so that
// the figures can be set side by side:
//
//   scale_bench [--runs R] [--no-thp] [LEVEL...]   R processes per level (default 3), median printed
//   scale_bench --child LEVEL [items-first]        one configuration in this process
//
// --no-thp turns transparent huge pages off for the measuring processes (PR_SET_THP_DISABLE),
// as on the many machines that do not back fresh memory with them. The first lines say the
// compiler flags the program was built with and whether huge pages were allowed;
// scripts/scale-bench builds it at a distribution's flags and at the project's default.
//
// Output: "tdg.L<level>.<measurement> value unit" lines, comments start with '#'. Every
// configuration runs in a process of its own, so that its peak resident memory is its own.
//
// What each figure includes (see the peers' README for theirs):
//   populate          new manager and tree, GenerateItems (sums included), attach to a TTreeDrawGrid
//                     with the peers' column widths; every node is open (the model's default),
//                     so the grid's row count asks for the whole visible list
//   populate_items_first  the same in the other order, in a process of its own: GenerateItems
//                     into the manager alone, then the tree built over the items, then attached
//   expand_all        from only the root's children shown: OpenSubtree of the root, row sync
//   first_paint_WxH   the grid's first WM_PAINT (header, rows, bars); at 439x233 the first of
//                     the process, fonts included
//   paint_WxH         median of 10 more repaints; scroll_paint_WxH: page down + repaint, mean
//                     of 100 frames from the top
//   collapse_root     CloseNode of the root (closes every open descendant) + row sync;
//   expand_root       OpenSubtree of the root + row sync; *_then_paint adds the repaint
//   mark_all          MarkSubtree of the root (every shown node, tri-state counts) + invalidate
//   single changes    AddItem of a leaf, DeleteItem of a mid-range leaf, SetHidden on and off,
//                     MoveNode, each the median of many calls on the same tree
//   rss_*             VmHWM / VmRSS from /proc/self/status; allocations counted by operator new
//   *_bytes_per_item  after populate: what the tree's stores and the manager's index reserved
//                     (chunks whole); items_and_rest is bytes_per_item less those: the items
//                     with their texts and whatever else the process took meanwhile
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/DemoTree.h"
#include "app/Treefrm.h"
#include "bench/AllocationCounter.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Forms.h"
#include "platform/core/Convert.h"
#include "platform/core/DateTime.h"
#include "platform/graphics/Canvas.h"
#include "treegrid/TreeGrd.h"


namespace {

using TClockType = std::chrono::steady_clock;

template <class F>
double TimeMs(F&& f)
{
    const auto t0 = TClockType::now();
    f();
    return std::chrono::duration<double, std::milli>(TClockType::now() - t0).count();
}

double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

double ProcStatusMiB(const char* key)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    const size_t len = std::strlen(key);
    while (std::getline(f, line))
        if (line.compare(0, len, key) == 0 && line.size() > len && line[len] == ':')
            return std::stod(line.substr(len + 1)) / 1024.0;
    return -1;
}

std::string gPrefix;
void Report(const char* name, double value, const char* unit)
{
    std::printf("%s.%s %.3f %s\n", gPrefix.c_str(), name, value, unit);
    std::fflush(stdout);
}

// The demo's cell texts: name in the tree column, the attributes beside it, a colour swatch.
void DrawDemoCell(TTreeDrawGrid& grid, int32_t col, TRect r, TVellTreeNode* node)
{
    if (node == nullptr) return;
    const auto& item = static_cast<const TDemoTreeItem&>(*node->Item());
    TCanvas& canvas = grid.Canvas();
    const int32_t attr = grid.AttrIndexOfColumn(col);
    if (attr == 4) {
        canvas.Brush().SetColor(TColor(item.ColourAttr));
        canvas.FillRect(r);
        return;
    }
    std::string text;
    if (grid.ColIndex(col) == grid.TreeColumn()) text = item.Name;
    else if (attr == 0) text = item.StringAttr;
    else if (attr == 1) text = IntToStr(item.NumericAttr);
    else if (attr == 2) text = item.LogicalAttr ? "Yes" : "No";
    else if (attr == 3) text = DateToStr(item.DateAttr);
    if (text.empty()) return;
    r.Top += 2;
    canvas.DrawText(text, r, DT_NOPREFIX | DT_EXPANDTABS);
}

struct TScaleRun {
    THeadlessDriver Driver{THeadlessConfig{TSize{2200, 1300}}};
    std::unique_ptr<TDemoTreeManager> Manager;
    std::unique_ptr<TDemoTree> Tree;
    TForm* Form = nullptr;
    TTreeDrawGrid* Grid = nullptr;

    ~TScaleRun()
    {
        if (Form != nullptr) Form->Free();
        Tree.reset();
        Manager.reset();
    }

    void MakeGrid()
    {
        Form = new TForm(nullptr);
        Form->SetClientSize(439, 233);
        Grid = new TTreeDrawGrid(Form);
        Grid->SetParent(Form);
        Grid->SetAttrsCount(5);
        Grid->SetMarkingColumn(0);
        Grid->SetTreeColumn(1);
        const int32_t widths[] = {420, 110, 70, 60, 90, 60};
        Grid->SetColWidths(0, Grid->RowHeights(0));
        for (int32_t c = 0; c < 6; ++c) Grid->SetColWidths(c + 1, widths[c]);
        Grid->SetBounds(0, 0, 439, 233);
        Grid->OnDrawCell = [this](TObject*, int32_t c, int32_t, int32_t, int32_t, TRect r, TFixSelGridDrawState, TColor,
                                  TVellTreeNode* node) { DrawDemoCell(*Grid, c, r, node); };
    }

    void Paint()
    {
        Grid->Invalidate();
        Driver.RunUntilIdle();
    }

    void Sync()
    {
        Grid->RefreshTree();
    }

    void PaintSize(int32_t w, int32_t h, bool firstShow)
    {
        const std::string tag = std::to_string(w) + "x" + std::to_string(h);
        // The form is the grid's size: the figure is the grid's, as the peers render the view alone.
        Form->SetClientSize(w, h);
        Grid->SetBounds(0, 0, w, h);
        Grid->ScrollTo(Grid->FirstScrollCol(), 0);
        double first = 0;
        if (firstShow) {
            first = TimeMs([&] {
                Form->Show();
                Driver.RunUntilIdle();
            });
        } else {
            first = TimeMs([&] { Paint(); });
        }
        Report(("first_paint_" + tag).c_str(), first, "ms");
        std::vector<double> warm;
        for (int i = 0; i < 10; ++i) warm.push_back(TimeMs([&] { Paint(); }));
        Report(("paint_" + tag).c_str(), Median(warm), "ms");
        constexpr int kFrames = 100;
        int wraps = 0;
        const double scroll = TimeMs([&] {
            for (int f = 0; f < kFrames; ++f) {
                const int32_t before = Grid->FirstScrollRow();
                Grid->ScrollByCode(sbVertical, scPageDown, 0);
                if (Grid->FirstScrollRow() == before) {
                    Grid->ScrollTo(Grid->FirstScrollCol(), 0);
                    ++wraps;
                }
                Driver.RunUntilIdle();
            }
        });
        Report(("scroll_paint_" + tag).c_str(), scroll / kFrames, "ms/frame");
        std::printf("# %s wraps=%d\n", tag.c_str(), wraps);
        Grid->ScrollTo(Grid->FirstScrollCol(), 0);
        Driver.RunUntilIdle();
    }
};

// Folders whose children are leaves, in id order.
std::vector<TVellTreeNode*> LastFolders(TVellTree& tree)
{
    std::vector<TVellTreeNode*> folders;
    for (int32_t i = 0; i < tree.NodeCount(); ++i) {
        TVellTreeNode* n = tree.NodeAt(i);
        if (n->HasChildren() && !n->ChildAt(0)->HasChildren()) folders.push_back(n);
    }
    return folders;
}

TDemoTreeItem* NewLeaf(int32_t id, int32_t parentId)
{
    auto* item = new TDemoTreeItem;
    item->SetItemId(id);
    item->ParentId = parentId;
    return item;
}

// Median microseconds of op over calls spread across the tree.
template <class Op>
double MedianUs(int calls, Op&& op)
{
    std::vector<double> t;
    t.reserve(size_t(calls));
    for (int i = 0; i < calls; ++i) t.push_back(1000.0 * TimeMs([&] { op(i); }));
    return Median(t);
}

void SingleChanges(TScaleRun& run)
{
    TDemoTreeManager& manager = *run.Manager;
    TDemoTree& tree = *run.Tree;
    const std::vector<TVellTreeNode*> folders = LastFolders(tree);
    const int calls = 200;
    const size_t stride = std::max<size_t>(1, folders.size() / calls);
    // Leaves spread over the id range: the last child of every stride-th last-level folder.
    std::vector<std::pair<int32_t, int32_t>> leaves;
    for (size_t i = 0; i < folders.size() && leaves.size() < size_t(calls); i += stride) {
        const TVellTreeNode* leaf = folders[i]->ChildAt(folders[i]->ChildCount() - 1);
        leaves.emplace_back(leaf->Item()->GetId(), folders[i]->Item()->GetId());
    }
    const int n = int(leaves.size());
    const int32_t firstNew = 100000000;
    Report("add_leaf", MedianUs(n, [&](int i) { manager.AddItem(NewLeaf(firstNew + i, leaves[size_t(i)].second)); }),
           "us");
    for (int i = 0; i < n; ++i) manager.DeleteItem(firstNew + i);
    Report("delete_mid_leaf", MedianUs(n, [&](int i) { manager.DeleteItem(leaves[size_t(i)].first); }), "us");
    for (auto [id, parent] : leaves) manager.AddItem(NewLeaf(id, parent));
    Report("set_hidden", MedianUs(n, [&](int i) {
               TVellTreeNode* node = tree.FindNode(leaves[size_t(i)].first);
               node->SetHidden(true);
               node->SetHidden(false);
           }) / 2,
           "us");
    // The first child of a folder moves after its last sibling and back to the front.
    Report("move_node", MedianUs(n, [&](int i) {
               TVellTreeNode* folder = tree.FindNode(leaves[size_t(i)].second);
               TVellTreeNode* leaf = tree.FindNode(leaves[size_t(i)].first);
               TVellTreeNode::MoveNode(leaf, folder);
               TVellTreeNode::MoveNode(leaf, folder->ChildAt(folder->ChildCount() - 1));
           }) / 2,
           "us");
    // Every node visible again, for the tree's teardown only.
    run.Sync();
}

// The build order of a program that reads its items before it makes its views.
int RunItemsFirstChild(int32_t level)
{
    TScaleRun run;
    run.MakeGrid();
    double items = 0;
    const double populate = TimeMs([&] {
        ItemCounter = 0;
        run.Manager = std::make_unique<TDemoTreeManager>();
        GenerateItems(*run.Manager, level, 0, RootItemId);
        items = run.Manager->ItemCount();
        run.Tree = std::make_unique<TDemoTree>(*run.Manager);
        run.Tree->SetUseArrangedOrder(true);
        run.Grid->AttachTree(run.Tree.get());
    });
    Report("populate_items_first", populate, "ms");
    Report("populate_items_first_per_item", populate * 1e6 / items, "ns");
    std::fflush(stdout);
    std::_Exit(0);
}

int RunChild(int32_t level)
{
    TScaleRun run;
    run.MakeGrid();
    const double rssBefore = ProcStatusMiB("VmRSS");
    const uint64_t allocsBefore = gAllocations.load();
    Report("rss_hwm_before_populate", ProcStatusMiB("VmHWM"), "MiB");
    const double populate = TimeMs([&] {
        ItemCounter = 0;
        run.Manager = std::make_unique<TDemoTreeManager>();
        run.Tree = std::make_unique<TDemoTree>(*run.Manager);
        run.Tree->SetUseArrangedOrder(true);
        GenerateItems(*run.Manager, level, 0, RootItemId);
        run.Grid->AttachTree(run.Tree.get());
    });
    const double allocs = double(gAllocations.load() - allocsBefore);
    const double items = run.Manager->ItemCount();
    Report("populate", populate, "ms");
    Report("rss_hwm_after_populate", ProcStatusMiB("VmHWM"), "MiB");
    const double rssAfter = ProcStatusMiB("VmRSS");
    Report("rss_after_populate", rssAfter, "MiB");
    std::printf("# items=%.0f (incl. root) rows=%d\n", items, run.Grid->RowCount());
    Report("populate_per_item", populate * 1e6 / items, "ns");
    const double bytesPerItem = (rssAfter - rssBefore) * 1048576.0 / items;
    Report("bytes_per_item", bytesPerItem, "B");
    const TVellTree::TStorageBytes stores = run.Tree->StorageBytes();
    const double itemIndex = double(run.Manager->IndexBytes());
    Report("node_bytes_per_item", double(stores.Nodes) / items, "B");
    Report("child_array_bytes_per_item", double(stores.ChildArrays) / items, "B");
    Report("node_index_bytes_per_item", double(stores.Index) / items, "B");
    Report("item_index_bytes_per_item", itemIndex / items, "B");
    Report("visible_list_bytes_per_item", double(stores.VisibleList) / items, "B");
    const double model = double(stores.Nodes + stores.ChildArrays + stores.Index + stores.VisibleList) + itemIndex;
    Report("items_and_rest_bytes_per_item", bytesPerItem - model / items, "B");
    Report("allocs_per_item", allocs / items, "allocs");

    TVellTreeNode* root = run.Tree->RootNode();
    root->CloseNode();
    root->OpenNode();
    run.Sync();
    const double expandAll = TimeMs([&] {
        root->OpenSubtree();
        run.Sync();
    });
    Report("expand_all", expandAll, "ms");
    Report("expand_all_per_item", expandAll * 1e6 / items, "ns");

    run.PaintSize(439, 233, true);
    run.PaintSize(1920, 1080, false);

    std::vector<double> tc, tcp, te, tep;
    for (int r = 0; r < 5; ++r) {
        tc.push_back(TimeMs([&] {
            root->CloseNode();
            run.Sync();
        }));
        tcp.push_back(TimeMs([&] { run.Driver.RunUntilIdle(); }));
        te.push_back(TimeMs([&] {
            root->OpenSubtree();
            run.Sync();
        }));
        tep.push_back(TimeMs([&] { run.Driver.RunUntilIdle(); }));
    }
    Report("collapse_root", Median(tc), "ms");
    Report("collapse_root_then_paint", Median(tc) + Median(tcp), "ms");
    Report("collapse_root_per_item", Median(tc) * 1e6 / items, "ns");
    Report("expand_root", Median(te), "ms");
    Report("expand_root_then_paint", Median(te) + Median(tep), "ms");
    Report("expand_root_per_item", Median(te) * 1e6 / items, "ns");

    const double mark = TimeMs([&] {
        root->MarkSubtree();
        run.Grid->InvalidateGrid();
    });
    Report("mark_all", mark, "ms");
    Report("mark_all_per_item", mark * 1e6 / items, "ns");
    Report("paint_after_mark_all_1920x1080", TimeMs([&] { run.Driver.RunUntilIdle(); }), "ms");
    std::printf("# marked count below the root=%d\n", root->MarkedCount());
    root->UnmarkSubtree();

    SingleChanges(run);
    Report("rss_hwm_end", ProcStatusMiB("VmHWM"), "MiB");
    std::fflush(stdout);
    // Teardown of a huge model is not measured.
    std::_Exit(0);
}

// Runs the child processes of one level and prints the median of every line.
void RunLevel(const char* self, int32_t level, int runs)
{
    const std::string l = std::to_string(level);
    std::map<std::string, std::vector<double>> values;
    std::map<std::string, std::string> units;
    std::vector<std::string> order;
    // Each run is one process of either order.
    for (int r = 0; r < 2 * runs; ++r) {
        const bool itemsFirst = r % 2 == 1;
        int fds[2];
        if (pipe(fds) != 0) return;
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            close(fds[1]);
            execl(self, self, "--child", l.c_str(), itemsFirst ? "items-first" : static_cast<char*>(nullptr),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        FILE* in = fdopen(fds[0], "r");
        char line[512];
        while (in != nullptr && std::fgets(line, sizeof line, in) != nullptr) {
            if (line[0] == '#') {
                if (r < 2) std::fputs(line, stdout);
                continue;
            }
            char name[256], unit[64];
            double value = 0;
            if (std::sscanf(line, "%255s %lf %63s", name, &value, unit) != 3) continue;
            if (!values.count(name)) order.push_back(name);
            values[name].push_back(value);
            units[name] = unit;
        }
        if (in != nullptr) std::fclose(in);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::printf("# tdg.L%d run %d (%s) ended with status %d\n", level, r / 2 + 1,
                        itemsFirst ? "items first" : "one by one", status);
    }
    for (const std::string& name : order) {
        const std::vector<double>& v = values[name];
        std::printf("%s %.3f %s\n", name.c_str(), Median(v), units[name].c_str());
        std::printf("# %s n=%zu min=%.3f max=%.3f\n", name.c_str(), v.size(), *std::min_element(v.begin(), v.end()),
                    *std::max_element(v.begin(), v.end()));
    }
    std::fflush(stdout);
}

}  // namespace

// (3^15 - 3) / 2 items: about 7.2 million, 1.2 GiB of memory.
constexpr int32_t kMaxLevel = 13;

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        const int32_t level = std::atoi(argv[2]);
        gPrefix = "tdg.L" + std::to_string(level);
        if (argc == 4 && std::strcmp(argv[3], "items-first") == 0) return RunItemsFirstChild(level);
        return RunChild(level);
    }
    int runs = 3;
    bool hugePages = true;
    std::vector<int32_t> levels;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--no-thp") == 0) hugePages = false;
        else levels.push_back(std::atoi(argv[i]));
    }
    if (levels.empty()) levels = {5, 9, 11};
    for (int32_t level : levels) {
        if (level < 0 || level > kMaxLevel) {
            std::fprintf(stderr, "scale_bench: levels go from 0 to %d\n", kMaxLevel);
            return 2;
        }
    }
    // The children inherit the setting through fork and exec.
    if (!hugePages && prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0) {
        std::perror("scale_bench: PR_SET_THP_DISABLE");
        return 2;
    }
    std::printf("# flags: %s\n", TDG_BENCH_FLAGS);
    std::printf("# transparent huge pages: %s\n",
                prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0) == 1 ? "off for this process" : "as the system says");
    for (int32_t level : levels) RunLevel("/proc/self/exe", level, runs);
    return 0;
}
