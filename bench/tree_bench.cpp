// The tree model at scale: generating the demo's samples at maxLevel 5 to 11 (1,092 to 797,160
// items), and the single changes, walks, persistence and whole-tree re-sorts on the 797,160-item
// tree.
//
// Per-item costs appear as "per_item"; compare single changes with BM_RebuildBig.
// BM_OpenSubtreeAnnounced: opening every node with and without a before-open handler.
// BM_FreshMemoryFloor: the page faults of as much fresh memory as the big populate takes.
#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <algorithm>
#include <memory>

#include "app/DemoTree.h"
#include "app/Treefrm.h"
#include "platform/core/Stream.h"
#include "tree/SectionStreams.h"

namespace {

int32_t SampleCount(int32_t maxLevel)
{
    int32_t n = 0;
    int32_t level = 1;
    for (int32_t l = 0; l <= maxLevel; ++l) {
        level *= 3;
        n += level;
    }
    return n;
}

// The tree as the demo's main window sets it up.
struct TSampleTree {
    std::unique_ptr<TDemoTreeManager> Manager;
    std::unique_ptr<TDemoTree> Tree;

    explicit TSampleTree(int32_t maxLevel)
    {
        ItemCounter = 0;
        Manager = std::make_unique<TDemoTreeManager>();
        Tree = std::make_unique<TDemoTree>(*Manager);
        Tree->SetUseArrangedOrder(true);
        GenerateItems(*Manager, maxLevel, 0, RootItemId);
        Tree->RecalcAll();
    }
    ~TSampleTree()
    {
        Tree.reset();
        Manager.reset();
    }
    void HideEveryThird()
    {
        for (int32_t i = 0; i < Tree->NodeCount(); ++i)
            if (i % 3 == 1) Tree->NodeAt(i)->SetHidden(true);
    }
};

constexpr int32_t kBigLevel = 11;

TSampleTree& Big()
{
    static TSampleTree tree(kBigLevel);
    static bool prepared = false;
    if (!prepared) {
        tree.HideEveryThird();
        prepared = true;
    }
    return tree;
}

void SetPerItem(benchmark::State& state, int64_t itemsPerIteration)
{
    state.SetItemsProcessed(state.iterations() * itemsPerIteration);
    // Seconds per item, printed with an SI prefix ("35n" is 35 ns).
    state.counters["per_item"] = benchmark::Counter(static_cast<double>(state.iterations() * itemsPerIteration),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Generate(benchmark::State& state)
{
    const int32_t maxLevel = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        auto sample = std::make_unique<TSampleTree>(maxLevel);
        benchmark::DoNotOptimize(sample->Tree->NodeCount());
        state.PauseTiming();
        sample.reset();
        state.ResumeTiming();
    }
    SetPerItem(state, SampleCount(maxLevel));
}
BENCHMARK(BM_Generate)->Arg(5)->Arg(7)->Arg(9)->Arg(11)->Unit(benchmark::kMillisecond);

void BM_HideEveryThird(benchmark::State& state)
{
    TSampleTree& big = Big();
    TDemoTree& tree = *big.Tree;
    for (auto _ : state) {
        state.PauseTiming();
        for (int32_t i = 0; i < tree.NodeCount(); ++i)
            if (i % 3 == 1) tree.NodeAt(i)->SetHidden(false);
        state.ResumeTiming();
        big.HideEveryThird();
    }
    SetPerItem(state, tree.NodeCount() / 3);
}
BENCHMARK(BM_HideEveryThird)->Unit(benchmark::kMillisecond);

// Marking a whole open tree: one walk over the shown nodes, the counts taken on the way back.
void BM_MarkSubtree(benchmark::State& state)
{
    TDemoTree& tree = *Big().Tree;
    for (auto _ : state) {
        tree.RootNode()->MarkSubtree();
        state.PauseTiming();
        tree.RootNode()->UnmarkSubtree();
        state.ResumeTiming();
    }
    SetPerItem(state, tree.NodeCount());
}
BENCHMARK(BM_MarkSubtree)->Unit(benchmark::kMillisecond);

void BM_VisibleCountFull(benchmark::State& state)
{
    TDemoTree& tree = *Big().Tree;
    int32_t count = 0;
    for (auto _ : state) {
        tree.ResetVisible();
        count = tree.VisibleCount();
    }
    state.counters["visible"] = count;
    SetPerItem(state, count);
}
BENCHMARK(BM_VisibleCountFull)->Unit(benchmark::kMillisecond);

void BM_VisibleCountCached(benchmark::State& state)
{
    TDemoTree& tree = *Big().Tree;
    tree.VisibleCount();
    for (auto _ : state) benchmark::DoNotOptimize(tree.VisibleCount());
}
BENCHMARK(BM_VisibleCountCached);

// Folders whose children are leaves (level 10 of the big tree).
const std::vector<int32_t>& LastFolders()
{
    static std::vector<int32_t> ids;
    if (ids.empty()) {
        const TDemoTree& tree = *Big().Tree;
        for (int32_t i = 0; i < tree.NodeCount(); ++i) {
            const TVellTreeNode* n = tree.NodeAt(i);
            if (n->HasChildren() && !n->ChildAt(0)->HasChildren()) ids.push_back(n->Item()->GetId());
        }
    }
    return ids;
}

TDemoTreeItem* NewLeaf(int32_t id, int32_t parentId)
{
    auto* item = new TDemoTreeItem;
    item->SetItemId(id);
    item->ParentId = parentId;
    return item;
}

// A new leaf (a new, highest id) below a different last-level folder each time, so that no
// folder grows beyond its usual size.
void BM_AddItemLeaf(benchmark::State& state)
{
    TSampleTree& big = Big();
    const std::vector<int32_t>& folders = LastFolders();
    const int32_t firstId = 10000000;
    int32_t id = firstId;
    size_t next = 0;
    for (auto _ : state) {
        big.Manager->AddItem(NewLeaf(id++, folders[next]));
        next = (next + 7919) % folders.size();
    }
    for (int32_t i = id - 1; i >= firstId; --i) big.Manager->DeleteItem(i);
}
BENCHMARK(BM_AddItemLeaf);

// Adding a leaf and deleting it again; both at the end of the id order.
void BM_AddThenDeleteNewLeaf(benchmark::State& state)
{
    TSampleTree& big = Big();
    const std::vector<int32_t>& folders = LastFolders();
    size_t next = 0;
    for (auto _ : state) {
        big.Manager->AddItem(NewLeaf(20000000, folders[next]));
        big.Manager->DeleteItem(20000000);
        next = (next + 7919) % folders.size();
    }
}
BENCHMARK(BM_AddThenDeleteNewLeaf);

// A leaf directly below the root: adding and removing a child of the root, whose sums take
// the root's three children.
void BM_AddThenDeleteRootLeaf(benchmark::State& state)
{
    TSampleTree& big = Big();
    for (auto _ : state) {
        big.Manager->AddItem(NewLeaf(20000001, RootItemId));
        big.Manager->DeleteItem(20000001);
    }
}
BENCHMARK(BM_AddThenDeleteRootLeaf)->Unit(benchmark::kMillisecond);

// Re-parenting, per move: a leaf of the big tree to another last-level folder each time
// (Arg 1: with the visible list refilled after each move, as a grid's next look would), and a
// 1,093-node subtree (a level-6 node) to another level-5 node and back.
void BM_ReparentLeaf(benchmark::State& state)
{
    TSampleTree& big = Big();
    const std::vector<int32_t>& folders = LastFolders();
    const TVellTreeNode* home = big.Tree->FindNode(folders[0]);
    const int32_t leaf = home->ChildAt(0)->NodeId();
    const int32_t sibling = home->ArrangedChildren()[1]->NodeId();
    size_t next = 1;
    big.Tree->VisibleCount();
    for (auto _ : state) {
        big.Manager->ReparentItem(leaf, folders[next]);
        next = (next + 7919) % folders.size();
        if (state.range(0) != 0) benchmark::DoNotOptimize(big.Tree->VisibleCount());
    }
    big.Manager->ReparentItem(leaf, folders[0], sibling);
    SetPerItem(state, 1);
}
BENCHMARK(BM_ReparentLeaf)->Arg(0)->Arg(1);

void BM_ReparentSubtree(benchmark::State& state)
{
    TSampleTree& big = Big();
    TVellTreeNode* moved = nullptr;
    for (int32_t i = 0; i < big.Tree->NodeCount() && moved == nullptr; ++i)
        if (big.Tree->NodeAt(i)->NodeLevel() == 6) moved = big.Tree->NodeAt(i);
    const int32_t id = moved->NodeId();
    const int32_t home = moved->Parent()->NodeId();
    const int32_t sibling = moved->Parent()->ArrangedChildren()[1]->NodeId();
    const int32_t away = moved->Parent()->Parent()->ArrangedChildren()[1]->NodeId();
    int32_t size = 0;
    for (int32_t i = 0; i < big.Tree->NodeCount(); ++i)
        for (const TVellTreeNode* n = big.Tree->NodeAt(i); n != nullptr; n = n->Parent())
            if (n == moved) ++size;
    for (auto _ : state) {
        big.Manager->ReparentItem(id, away);
        big.Manager->ReparentItem(id, home, sibling);
    }
    SetPerItem(state, 2);
    state.counters["subtree_nodes"] = size;
}
BENCHMARK(BM_ReparentSubtree)->Unit(benchmark::kMicrosecond);

// What a refresh reads anew for an item (the demo itself never changes items).
class TRefreshedItem : public TDemoTreeItem {
public:
    void Copy(TSortableObject& destination) const override
    {
        auto& d = static_cast<TDemoTreeItem&>(destination);
        d.NumericAttr = NumericAttr;
        d.DateAttr = DateAttr;
    }
};

// A process viewer's refresh: a folder below the root with 4,244 children, every child's
// value changed once per pass, inside one bulk update (Arg 1) or call by call (Arg 0), then
// the visible list looked at; sorted by the value.
void BM_RefreshWideFolder(benchmark::State& state)
{
    constexpr int32_t kChildren = 4244;
    const bool bulk = state.range(0) != 0;
    ItemCounter = 0;
    TDemoTreeManager manager;
    TDemoTree tree(manager);
    tree.SortBy(1, false);
    manager.AddItem(NewLeaf(1, RootItemId));
    for (int32_t i = 0; i < kChildren; ++i) manager.AddItem(NewLeaf(100 + i, 1));
    std::vector<std::unique_ptr<TRefreshedItem>> data;
    for (int32_t i = 0; i < kChildren; ++i) {
        data.emplace_back(new TRefreshedItem);
        data.back()->SetItemId(100 + i);
        data.back()->ParentId = 1;
    }
    tree.VisibleCount();
    int64_t pass = 0;
    for (auto _ : state) {
        ++pass;
        if (bulk) manager.BeginUpdate();
        for (int32_t i = 0; i < kChildren; ++i) {
            data[static_cast<size_t>(i)]->NumericAttr = (i * 7919 + pass * 104729) % 100000;
            manager.ChangeItem(*data[static_cast<size_t>(i)]);
        }
        if (bulk) manager.EndUpdate();
        benchmark::DoNotOptimize(tree.VisibleCount());
    }
    SetPerItem(state, kChildren);
}
BENCHMARK(BM_RefreshWideFolder)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Deletes original leaves spread over the whole tree, then puts them back. Their ids sit in
// the middle of the id-ordered item and node arrays, which close up behind them.
void BM_DeleteItemLeaf(benchmark::State& state)
{
    TSampleTree& big = Big();
    std::vector<std::pair<int32_t, int32_t>> deleted;
    int32_t next = 0;
    const int32_t leafStride = 3 * 37;
    for (auto _ : state) {
        state.PauseTiming();
        TVellTreeNode* leaf = nullptr;
        while (leaf == nullptr) {
            next = (next + leafStride) % big.Tree->NodeCount();
            TVellTreeNode* n = big.Tree->NodeAt(next);
            if (!n->HasChildren() && n->Parent() != nullptr) leaf = n;
        }
        const int32_t id = leaf->Item()->GetId();
        deleted.emplace_back(id, leaf->Item()->GetParentId());
        state.ResumeTiming();
        big.Manager->DeleteItem(id);
    }
    for (auto [id, parent] : deleted) big.Manager->AddItem(NewLeaf(id, parent));
}
BENCHMARK(BM_DeleteItemLeaf)->Iterations(2000);

void BM_RebuildBig(benchmark::State& state)
{
    TSampleTree& big = Big();
    for (auto _ : state) {
        big.Tree->Rebuild();
        state.PauseTiming();
        big.HideEveryThird();
        state.ResumeTiming();
    }
    SetPerItem(state, big.Tree->NodeCount());
}
BENCHMARK(BM_RebuildBig)->Unit(benchmark::kMillisecond);

void BM_CloseRootThenVisibleCount(benchmark::State& state)
{
    TDemoTree& tree = *Big().Tree;
    for (auto _ : state) {
        tree.RootNode()->CloseNode();
        benchmark::DoNotOptimize(tree.VisibleCount());
        state.PauseTiming();
        tree.RootNode()->OpenSubtree();
        tree.VisibleCount();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CloseRootThenVisibleCount)->Unit(benchmark::kMillisecond);

void BM_OpenRootThenVisibleCount(benchmark::State& state)
{
    TDemoTree& tree = *Big().Tree;
    int32_t count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tree.RootNode()->CloseNode();
        tree.VisibleCount();
        state.ResumeTiming();
        tree.RootNode()->OpenNode();
        count = tree.VisibleCount();
    }
    state.counters["visible"] = count;
    tree.RootNode()->OpenSubtree();
}
BENCHMARK(BM_OpenRootThenVisibleCount)->Unit(benchmark::kMicrosecond);

// Opening every node of the closed tree, without (0) and with (1) a before-open handler: what
// the announcement of each opening costs.
void BM_OpenSubtreeAnnounced(benchmark::State& state)
{
    TDemoTree& tree = *Big().Tree;
    int64_t heard = 0;
    if (state.range(0) == 1) tree.OnBeforeOpen = [&heard](TObject*, TVellTreeNode*) { ++heard; };
    for (auto _ : state) {
        state.PauseTiming();
        tree.RootNode()->CloseNode();
        state.ResumeTiming();
        tree.RootNode()->OpenSubtree();
    }
    tree.OnBeforeOpen = nullptr;
    state.counters["per_item"] =
        benchmark::Counter(double(state.iterations()) * tree.NodeCount(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["announced"] = double(heard) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_OpenSubtreeAnnounced)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MarkRangeAllVisible(benchmark::State& state)
{
    TDemoTree& tree = *Big().Tree;
    const int32_t count = tree.VisibleCount();
    bool value = true;
    for (auto _ : state) {
        tree.MarkRange(tree.VisibleNode(0), tree.VisibleNode(count - 1), value);
        value = !value;
    }
    if (!value) tree.MarkRange(tree.VisibleNode(0), tree.VisibleNode(count - 1), false);
    SetPerItem(state, count);
}
BENCHMARK(BM_MarkRangeAllVisible)->Unit(benchmark::kMillisecond);

void BM_WriteTree(benchmark::State& state)
{
    TDemoTree& tree = *Big().Tree;
    int64_t bytes = 0;
    for (auto _ : state) {
        TMemoryStream stream;
        TSectionWriter writer(stream);
        tree.WriteTree(writer);
        bytes = stream.Size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    SetPerItem(state, tree.NodeCount());
}
BENCHMARK(BM_WriteTree)->Unit(benchmark::kMillisecond);

void BM_ReadTree(benchmark::State& state)
{
    TDemoTree& tree = *Big().Tree;
    TMemoryStream stream;
    {
        TSectionWriter writer(stream);
        tree.WriteTree(writer);
    }
    for (auto _ : state) {
        stream.SetPosition(0);
        TSectionReader reader(stream);
        tree.ReadTree(reader);
        if (reader.ChangedSections().Count() != 0) state.SkipWithError("section reported as changed");
    }
    SetPerItem(state, tree.NodeCount());
}
BENCHMARK(BM_ReadTree)->Unit(benchmark::kMillisecond);

// Sorting the whole tree by another column or direction: every node's data order re-sorted.
// By String (texts that differ, compared case-insensitively) and by Numeric (every leaf 0, so
// ties broken by id), each iteration flipping the direction so that every list is reordered.
void BM_ResortWholeTree(benchmark::State& state)
{
    TDemoTree& tree = *Big().Tree;
    const int32_t attr = static_cast<int32_t>(state.range(0));
    bool descending = false;
    for (auto _ : state) {
        descending = !descending;
        tree.SortBy(attr, descending);
    }
    tree.SortBy(TDemoTree::kNoSort, false);
    SetPerItem(state, tree.NodeCount());
}
BENCHMARK(BM_ResortWholeTree)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// What populate's memory costs alone: fresh pages, small ones (huge pages off for the mapping),
// each written once, as much as the 797,160-item tree's populate takes (about 112 MiB). The
// kernel zeroing and mapping them is the part of populate no per-item work can save.
void BM_FreshMemoryFloor(benchmark::State& state)
{
    const size_t bytes = size_t(state.range(0)) << 20;
    for (auto _ : state) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) {
            state.SkipWithError("mmap failed");
            break;
        }
        madvise(p, bytes, MADV_NOHUGEPAGE);
        auto* bytesAt = static_cast<volatile char*>(p);
        for (size_t at = 0; at < bytes; at += 4096) bytesAt[at] = 1;
        state.PauseTiming();  // giving the pages back is not populate's
        munmap(p, bytes);
        state.ResumeTiming();
    }
    state.counters["MiB"] = double(state.range(0));
}
BENCHMARK(BM_FreshMemoryFloor)->Arg(112)->Unit(benchmark::kMillisecond);
