// The manager's bulk update against adding one by one: the same random sequence of changes,
// applied to two managers, must leave every tree in the same state.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>

#include "TreeFixtures.h"

namespace {

struct TStep {
    enum TKind { Add, Delete, Hide, Mark, Move, Change, Reparent } Kind;
    int32_t Id = 0;
    int32_t Other = 0;  // parent of an added or re-parented item, target of a move
    int32_t Value = 0;
    bool Pass = true;
};

// Adds mostly below existing items (some below ids that never exist, so that they get no node),
// with a few deletions, hidden and marked nodes, moves, changes of value and re-parentings
// mixed in. With depthFirst most adds go
// below the previous add or one of its nearest ancestors, the way a tree is built, so that
// deletions hit the path the adds are on.
std::vector<TStep> RandomSteps(uint32_t seed, int count, bool depthFirst = false)
{
    std::mt19937 rng(seed);
    std::vector<int32_t> ids{RootItemId};
    std::map<int32_t, int32_t> parentOf;
    std::vector<TStep> steps;
    int32_t next = 1;
    int32_t last = RootItemId;
    for (int i = 0; i < count; ++i) {
        const int op = int(rng() % 100);
        const int32_t any = ids[rng() % ids.size()];
        if (op < 75 || ids.size() < 4) {
            TStep s{TStep::Add};
            s.Id = next++;
            int32_t near = last;
            for (uint32_t up = depthFirst ? rng() % 4 : 0; up > 0 && parentOf.count(near) != 0; --up) near = parentOf[near];
            s.Other = rng() % 50 == 0 ? s.Id + 100000 : depthFirst && rng() % 5 != 0 ? near : any;
            parentOf[s.Id] = s.Other;
            last = s.Id;
            s.Value = int32_t(rng() % 1000) - 200;
            s.Pass = rng() % 5 != 0;
            ids.push_back(s.Id);
            steps.push_back(s);
        } else if (op < 80) {
            steps.push_back({TStep::Delete, any});
        } else if (op < 85) {
            steps.push_back({TStep::Hide, any});
        } else if (op < 90) {
            steps.push_back({TStep::Mark, any});
        } else if (op < 93) {
            steps.push_back({TStep::Move, any, ids[rng() % ids.size()]});
        } else if (op < 98) {
            steps.push_back({TStep::Change, any, 0, int32_t(rng() % 1000) - 200, rng() % 5 != 0});
        } else {
            steps.push_back({TStep::Reparent, any, ids[rng() % ids.size()]});
        }
    }
    return steps;
}

// Children ordered by their summed value: a folder's place among its siblings changes as
// children arrive below it.
class TValueItem : public TTestItem {
public:
    using TTestItem::TTestItem;
    int32_t CompareData(const TVellTreeItem& other, const TVellTree&) const override
    {
        const TTestItem& o = static_cast<const TTestItem&>(other);
        return Value != o.Value ? CompareInt(Value, o.Value) : CompareInt(Id, o.Id);
    }
};

class TValueManager : public TTestManager {
public:
    void Add(int32_t id, int32_t parentId, int32_t value, bool pass)
    {
        auto* item = new TValueItem(id, parentId, value, 0, pass);
        if (AddItem(item) < 0) delete item;
    }
};

struct TWorld {
    TValueManager Manager;
    TTestTree Arranged{Manager, true};
    TTestTree DataOrder{Manager, false};

    TWorld() { Arranged.SetUseArrangedOrder(true); }

    void Apply(const TStep& s)
    {
        switch (s.Kind) {
        case TStep::Add: Manager.Add(s.Id, s.Other, s.Value, s.Pass); break;
        case TStep::Delete: Manager.DeleteItem(s.Id); break;
        case TStep::Change:
            if (const auto* item = static_cast<const TTestItem*>(Manager.FindItem(s.Id))) {
                TValueItem data(s.Id, item->ParentId, s.Value, 0, s.Pass);
                Manager.ChangeItem(data);
            }
            break;
        case TStep::Reparent:
            try {
                Manager.ReparentItem(s.Id, s.Other);
            } catch (const ETVellTreeError&) {  // refused alike in both worlds
            }
            break;
        case TStep::Hide:
        case TStep::Mark:
        case TStep::Move:
            for (TTestTree* t : {&Arranged, &DataOrder}) {
                TVellTreeNode* n = t->Node(s.Id);
                if (n == nullptr) continue;
                if (s.Kind == TStep::Hide && n != t->RootNode()) n->SetHidden(!n->Hidden());
                if (s.Kind == TStep::Mark && n->IsShown()) n->SetMarked(!n->Marked());
                if (s.Kind == TStep::Move) TVellTreeNode::MoveNode(n, t->Node(s.Other));
            }
            break;
        }
    }
};

// Everything a tree shows of itself, node by node in id order, as text: a difference reads
// like a diff.
std::string Dump(TTestTree& tree)
{
    std::ostringstream out;
    for (int32_t i = 0; i < tree.NodeCount(); ++i) {
        const TVellTreeNode* n = tree.NodeAt(i);
        const int32_t id = n->Item()->GetId();
        out << id << " parent " << (n->Parent() ? n->Parent()->Item()->GetId() : 0) << " value "
            << tree.ItemOf(id)->Value << " shown " << n->ShownChildCount() << '/' << n->ShownDescendantCount()
            << " marked " << n->Marked() << '/' << n->MarkedCount() << " hidden " << n->Hidden() << " open "
            << n->Opened() << " arranged";
        for (int32_t c : tree.ArrangedIds(id)) out << ' ' << c;
        out << " data";
        for (const TVellTreeNode* child : n->DataChildren()) out << ' ' << child->Item()->GetId();
        out << '\n';
    }
    out << "visible";
    for (int32_t id : tree.VisibleIds()) out << ' ' << id;
    return out.str();
}

// The first line where two dumps differ, or "".
std::string FirstDifference(const std::string& a, const std::string& b)
{
    std::istringstream sa(a), sb(b);
    std::string la, lb;
    while (true) {
        const bool ha = static_cast<bool>(std::getline(sa, la)), hb = static_cast<bool>(std::getline(sb, lb));
        if (!ha && !hb) return "";
        if (!ha || !hb || la != lb) return (ha ? la : "(end)") + "\n   vs " + (hb ? lb : "(end)");
    }
}

TEST(BulkUpdate, EndsInTheStateOfAddingOneByOne)
{
    for (const auto& [seed, depthFirst] : {std::pair{1u, false}, {7u, false}, {42u, false}, {2026u, false}, {3u, true}, {99u, true}}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << (depthFirst ? " depth-first" : ""));
        const std::vector<TStep> steps = RandomSteps(seed, 1500, depthFirst);
        TWorld single, bulk;
        for (const TStep& s : steps) single.Apply(s);
        bulk.Manager.BeginUpdate();
        for (size_t i = 0; i < steps.size(); ++i) {
            // A nested update in the middle ends without finishing anything.
            if (i == steps.size() / 3) bulk.Manager.BeginUpdate();
            if (i == steps.size() / 2) bulk.Manager.EndUpdate();
            bulk.Apply(steps[i]);
        }
        bulk.Manager.EndUpdate();
        EXPECT_FALSE(bulk.Manager.Updating());
        ASSERT_EQ(FirstDifference(Dump(bulk.Arranged), Dump(single.Arranged)), "");
        ASSERT_EQ(FirstDifference(Dump(bulk.DataOrder), Dump(single.DataOrder)), "");
    }
}

TEST(BulkUpdate, TreesBuiltOverStoredItemsEqualAddingOneByOne)
{
    // Items first, then the trees: the order of a program that reads its data before it makes
    // its views. Adds only, below items that exist, every item shown (a new node counts as
    // shown before its filter is asked, a build asks at once), depth-first and at random.
    for (const auto& [seed, depthFirst] : {std::pair{5u, true}, {11u, true}, {8u, false}}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << (depthFirst ? " depth-first" : ""));
        TWorld single;
        TValueManager stored;
        for (TStep s : RandomSteps(seed, 1500, depthFirst)) {
            if (s.Kind != TStep::Add || single.Manager.FindItem(s.Other) == nullptr) continue;
            s.Pass = true;
            single.Apply(s);
            stored.StoreItem(new TValueItem(s.Id, s.Other, s.Value, 0, true));
        }
        TTestTree arranged(stored, true), dataOrder(stored, false);
        arranged.SetUseArrangedOrder(true);
        ASSERT_EQ(Dump(arranged), Dump(single.Arranged));
        ASSERT_EQ(Dump(dataOrder), Dump(single.DataOrder));
    }
}

TEST(BulkUpdate, ATreeBuiltOverStoredItemsLinksParentsWhateverTheirIds)
{
    // A random tree whose ids are shuffled: parents come before and after their children in
    // id order, and far from them.
    std::mt19937 rng(17);
    constexpr int32_t kItems = 3000;
    std::vector<int32_t> ids(kItems);
    for (int32_t i = 0; i < kItems; ++i) ids[size_t(i)] = 10 + 7 * i;
    std::shuffle(ids.begin(), ids.end(), rng);
    TTestManager manager;
    std::map<int32_t, std::vector<int32_t>> children;
    for (int32_t i = 0; i < kItems; ++i) {
        const int32_t parent = i == 0 || rng() % 10 == 0 ? RootItemId : ids[rng() % size_t(i)];
        manager.Store(ids[size_t(i)], parent, 1);
        children[parent].push_back(ids[size_t(i)]);
    }
    TTestTree tree(manager);
    tree.SetUseArrangedOrder(true);
    ASSERT_EQ(tree.NodeCount(), kItems + 1);
    EXPECT_EQ(tree.VisibleCount(), kItems + 1);
    // A folder's value is the sum over its children: the root's counts the leaves.
    const int32_t leaves = kItems - int32_t(children.size()) + 1;
    EXPECT_EQ(tree.ItemOf(RootItemId)->Value, leaves);
    for (auto& [parent, kids] : children) {
        std::sort(kids.begin(), kids.end());
        ASSERT_EQ(tree.ArrangedIds(parent), kids) << parent;
        for (int32_t kid : kids) ASSERT_EQ(tree.Node(kid)->Parent(), tree.Node(parent)) << kid;
    }
}

TEST(BulkUpdate, SumsAndOrderWaitForTheOutermostEnd)
{
    TTestManager manager;
    TTestTree tree(manager, true);
    manager.Add(1, RootItemId, 0, 5);
    manager.Add(2, RootItemId, 0, 3);
    manager.BeginUpdate();
    manager.BeginUpdate();
    manager.Add(10, 1, 4, 0);
    manager.Add(11, 1, 6, 0);
    manager.EndUpdate();
    EXPECT_EQ(tree.ItemOf(1)->Value, 0);
    EXPECT_TRUE(manager.Updating());
    // Nodes, shown counts and the visible list are there already.
    EXPECT_EQ(tree.Node(1)->ShownChildCount(), 2);
    EXPECT_EQ(tree.VisibleCount(), 5);
    manager.EndUpdate();
    EXPECT_EQ(tree.ItemOf(1)->Value, 10);
    EXPECT_EQ(tree.ItemOf(RootItemId)->Value, 10);
    // An unmatched end does nothing.
    manager.EndUpdate();
    EXPECT_FALSE(manager.Updating());
}

// Counts the SumData calls; may take a child's value back out of a sum.
class TCountingItem : public TValueItem {
public:
    TCountingItem(int32_t id, int32_t parentId, int32_t value, bool subtracts)
        : TValueItem(id, parentId, value), Subtracts(subtracts)
    {
    }
    void SumData(const TVellTreeItem& child) override
    {
        ++Sums;
        TValueItem::SumData(child);
    }
    bool CanSubtractData() const override { return Subtracts; }
    void SubtractData(const TVellTreeItem& child) override { Value -= static_cast<const TTestItem&>(child).Value; }
    bool Subtracts;
    static inline int64_t Sums = 0;
};

class TCountingManager : public TVellTreeManager {
public:
    explicit TCountingManager(bool subtracts) : TVellTreeManager(TDeferRootItem{}), FSubtracts(subtracts) { CreateRootItem(); }
    void CreateRootItem() override { StoreItem(new TCountingItem(RootItemId, RootParentId, 0, FSubtracts)); }

private:
    bool FSubtracts;
};

// Root -> 1 -> 2 -> 3 -> N leaves, two trees (arranged, data order by value): every leaf's
// value changes, and the sums and orders must end as one by one, at the cost the header says.
TEST(BulkUpdate, ChangingEveryChildOfAFolderSumsEachAncestorOnceOrByTheDifference)
{
    constexpr int32_t kChildren = 1000;
    for (const bool subtracts : {false, true}) {
        SCOPED_TRACE(subtracts ? "subtracting item" : "summing item");
            TCountingManager manager(subtracts);
        TTestTree arranged(manager, true), sorted(manager, false);
        arranged.SetUseArrangedOrder(true);
        auto add = [&](int32_t id, int32_t parent, int32_t value) {
            manager.AddItem(new TCountingItem(id, parent, value, subtracts));
        };
        add(1, RootItemId, 0);
        add(2, 1, 0);
        add(3, 2, 0);
        for (int32_t i = 0; i < kChildren; ++i) add(100 + i, 3, i);
        auto changeAll = [&](int32_t round) {
            for (int32_t i = 0; i < kChildren; ++i) {
                TValueItem data(100 + i, 3, (i * 7919 + round) % 1000);
                manager.ChangeItem(data);
            }
        };
        auto expectSums = [&](int32_t round) {
            int32_t total = 0;
            for (int32_t i = 0; i < kChildren; ++i) total += (i * 7919 + round) % 1000;
            for (int32_t id : {3, 2, 1, RootItemId}) EXPECT_EQ(arranged.ItemOf(id)->Value, total) << id;
            const TVellTreeNodeSpan data = sorted.Node(3)->DataChildren();
            for (size_t i = 1; i < data.size(); ++i)
                EXPECT_LE(arranged.ItemOf(data[i - 1]->NodeId())->Value, arranged.ItemOf(data[i]->NodeId())->Value);
        };

        // In one bulk update: each changed ancestor summed once per tree, at the end, however the
        // item sums. Until then each leaf reads its new value, its ancestors the old sums.
        TCountingItem::Sums = 0;
        const int32_t before = arranged.ItemOf(3)->Value;
        manager.BeginUpdate();
        changeAll(1);
        EXPECT_EQ(arranged.ItemOf(101)->Value, 7920 % 1000);
        EXPECT_EQ(arranged.ItemOf(3)->Value, before);
        manager.EndUpdate();
        EXPECT_LE(TCountingItem::Sums, 2 * (kChildren + 3));
        expectSums(1);

        // One by one: an item that subtracts updates its 4 ancestors by the difference, in each
        // tree (in the second the item already holds the new data: the difference is nothing).
        TCountingItem::Sums = 0;
        changeAll(2);
        if (subtracts) {
            EXPECT_EQ(TCountingItem::Sums, 2 * 4 * kChildren);
        }
        expectSums(2);
    }
}

}  // namespace
