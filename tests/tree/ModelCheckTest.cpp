// Random sequences of changes against a plain model of the structure (parents, arranged
// orders). After every step the visible list must match a walk over the nodes as they are
// (the cache is never stale), every count must equal its definition, the visible order must
// match a walk over the model, and no open node may have a closed ancestor; every 100 steps
// UpdateShownAll must leave all of that as it was and the structure must match the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "TreeFixtures.h"

namespace {

// Stands for "no node". It cannot clash with a real id, as the root's is -1 and the ids used here
// start at 1.
constexpr int32_t kNone = 0;

// Items and nodes are kept apart because an item may exist without a node. NodeParent and Arranged
// hold the same ids: whatever adds or removes a node must touch both.
struct TModel {
    struct TItem {
        int32_t Parent;
        int32_t Rank;
        bool Pass;
    };
    // Parent here is what the item says, which may differ from the node's link: an item moved
    // below a parent that has no node names that parent while its own node hangs nowhere.
    std::map<int32_t, TItem> Items;
    // Nodes of the tree: id -> parent node id (kNone when detached or the root).
    std::map<int32_t, int32_t> NodeParent;
    std::map<int32_t, TIds> Arranged;

    // Needs no sort, since the map is walked in ascending id order.
    TIds ChildrenById(int32_t id) const
    {
        TIds ids;
        for (const auto& [child, parent] : NodeParent)
            if (parent == id && child != RootItemId) ids.push_back(child);
        return ids;
    }
    // Sorts by rank and settles ties by id. With 2 at rank 3 and 5 and 9 at rank 1, the order is
    // 5, 9, 2.
    TIds DataOrder(int32_t id) const
    {
        TIds ids = ChildrenById(id);
        std::sort(ids.begin(), ids.end(), [this](int32_t a, int32_t b) {
            const int32_t ra = Items.at(a).Rank, rb = Items.at(b).Rank;
            return ra != rb ? ra < rb : a < b;
        });
        return ids;
    }
    bool HasNode(int32_t id) const { return NodeParent.count(id) != 0; }
    bool Linked(int32_t id) const { return HasNode(id) && NodeParent.at(id) != kNone; }
    // Climbs the node links. A detached branch ends at kNone, which has no node, so the answer is
    // false.
    bool Reachable(int32_t id) const
    {
        while (HasNode(id) && id != RootItemId) id = NodeParent.at(id);
        return id == RootItemId;
    }

    // The item is recorded even when its parent has no node, but then it gets no node either, and
    // neither does anything added below it.
    void Add(int32_t id, int32_t parent, int32_t rank, bool pass)
    {
        Items[id] = {parent, rank, pass};
        if (!HasNode(parent)) return;
        NodeParent[id] = parent;
        Arranged[parent].push_back(id);
        // Creates an empty list, so that later lookups with at() find an entry for a node without
        // children.
        Arranged[id];
    }
    void Delete(int32_t id)
    {
        if (id == RootItemId || !Items.count(id)) return;
        if (HasNode(id)) {
            // Only direct children are cut loose, in the node links as well as in their items.
            // Deeper nodes stay attached to their own parents.
            for (int32_t c : ChildrenById(id)) {
                NodeParent[c] = kNone;
                Items[c].Parent = 0;
            }
            const int32_t p = NodeParent[id];
            if (p != kNone) {
                TIds& a = Arranged[p];
                a.erase(std::find(a.begin(), a.end(), id));
            }
            NodeParent.erase(id);
            Arranged.erase(id);
        }
        Items.erase(id);
    }
    // The error code ReparentItem raises, or 0.
    int32_t ReparentRefusal(int32_t id, int32_t parent, int32_t before) const
    {
        // The order of these checks decides which code is reported when several apply, so it has
        // to match the manager's.
        if (!Items.count(id)) return 6;
        if (!Items.count(parent)) return 7;
        if (id == RootItemId) return 8;
        // Follows the items' parents, not the node links. Items without nodes can form a loop: 5
        // arrives naming the absent 7, then 7 arrives naming 5. The step bound ends the climb in
        // such a loop when neither of them is the id looked for.
        for (int32_t a = parent, steps = 0; Items.count(a) && steps <= static_cast<int32_t>(Items.size()); ++steps) {
            if (a == id) return 8;
            if (a == RootItemId) break;
            a = Items.at(a).Parent;
        }
        if (before != 0 && !Items.count(before)) return 6;
        // The item to insert before must be another child of the new parent, judged by its item's
        // parent id.
        if (before != 0 && (before == id || Items.at(before).Parent != parent)) return 9;
        if (HasNode(parent)) {
            // The level the moved node would have: 1 directly below the root, one more for each
            // link above the parent.
            int32_t level = 1;
            for (int32_t a = parent; NodeParent.at(a) != kNone; a = NodeParent.at(a)) ++level;
            int32_t now = 0;  // a move that deepens nothing is never refused
            for (int32_t a = id; HasNode(a) && NodeParent.at(a) != kNone; a = NodeParent.at(a)) ++now;
            // The whole branch has to fit. A branch of height 5 moved to level 95 reaches 100 and
            // passes, while height 6 would reach 101 and is refused. An item without a node counts
            // by its own level only.
            if (level > 100 || (HasNode(id) && level > now && level + Height(id) > 100)) return 10;
        }
        return 0;
    }
    // Counts links down to the deepest node below, so a leaf has height 0.
    int32_t Height(int32_t id) const
    {
        int32_t h = 0;
        for (int32_t c : ChildrenById(id)) h = std::max(h, 1 + Height(c));
        return h;
    }
    // Expects a move that ReparentRefusal answered with 0, as nothing is checked again here.
    void Reparent(int32_t id, int32_t parent, int32_t before)
    {
        Items[id].Parent = parent;
        if (!HasNode(id)) {
            // An item without a node gains one at the end of the parent's list, whatever before
            // says. Items below it still have none.
            if (HasNode(parent)) Add(id, parent, Items[id].Rank, Items[id].Pass);
            return;
        }
        // Taken out of the old list first, or a move within one parent would leave the id in the
        // list twice.
        if (const int32_t old = NodeParent[id]; old != kNone) {
            TIds& a = Arranged[old];
            a.erase(std::find(a.begin(), a.end(), id));
        }
        // The new parent has no node to hang from, so the node stays with its subtree but is
        // detached.
        if (!HasNode(parent)) {
            NodeParent[id] = kNone;
            return;
        }
        NodeParent[id] = parent;
        TIds& a = Arranged[parent];
        // When before is 0 the search finds nothing and the id goes to the end. In 4, 7, 9, moving
        // 9 before 7 gives 4, 9, 7.
        a.insert(std::find(a.begin(), a.end(), before), id);
    }
    // Reorders within one parent only. The parent as target means first place, a sibling means
    // right behind it, and any other target changes nothing.
    void Move(int32_t node, int32_t target)
    {
        if (!Linked(node) || !HasNode(target)) return;
        const int32_t p = NodeParent[node];
        TIds& a = Arranged[p];
        if (target == p) {
            a.erase(std::find(a.begin(), a.end(), node));
            a.insert(a.begin(), node);
        } else if (Linked(target) && NodeParent[target] == p) {
            a.erase(std::find(a.begin(), a.end(), node));
            auto at = std::find(a.begin(), a.end(), target);
            // In 4, 7, 9, moving 4 to 9 gives 7, 9, 4. A node moved to itself is already erased
            // when searched for, so it lands in first place.
            a.insert(at == a.end() ? a.begin() : at + 1, node);
        }
    }
};

TIds Ids(TVellTreeNodeSpan list)
{
    TIds ids;
    for (const TVellTreeNode* n : list) ids.push_back(n->Item()->GetId());
    return ids;
}

// The visible order by walking the nodes as they are now.
void WalkNodes(const TVellTreeNode* n, TIds& out)
{
    // Reads flags and children straight from the nodes and never asks for the visible list, which
    // makes it a fair measure of that list.
    if (!n->IsShown()) return;
    out.push_back(n->Item()->GetId());
    // A closed node is listed itself, but nothing below it is.
    if (!n->Opened()) return;
    for (int32_t i = 0; i < n->ChildCount(); ++i)
        if (n->ChildAt(i)->IsShown()) WalkNodes(n->ChildAt(i), out);
}

// Holds references to the tree and the model, so both must outlive it. The ASSERT checks end only
// the method they are in, so the caller has to ask for failures afterwards.
class TChecker {
public:
    TChecker(TTestTree& tree, const TModel& model) : T(tree), M(model) {}

    // countFirst varies whether the count or a node is the first thing asked after a change, so
    // that either question may be the one to meet an outdated list.
    void VisibleListMatchesTheNodes(bool countFirst)
    {
        TIds expected;
        WalkNodes(T.RootNode(), expected);
        if (countFirst) {
            ASSERT_EQ(T.VisibleCount(), static_cast<int32_t>(expected.size()));
        }
        for (size_t i = 0; i < expected.size(); ++i) {
            const TVellTreeNode* n = T.VisibleNode(static_cast<int32_t>(i));
            ASSERT_NE(n, nullptr) << i;
            ASSERT_EQ(n->Item()->GetId(), expected[i]) << i;
        }
        // One past the last visible node must give null.
        ASSERT_EQ(T.VisibleNode(static_cast<int32_t>(expected.size())), nullptr);
        ASSERT_EQ(T.VisibleCount(), static_cast<int32_t>(expected.size()));
    }

    void StructureMatchesTheModel()
    {
        ASSERT_EQ(T.NodeCount(), static_cast<int32_t>(M.NodeParent.size()));
        ASSERT_EQ(T.Manager().ItemCount(), static_cast<int32_t>(M.Items.size()));
        for (const auto& [id, parent] : M.NodeParent) {
            const TVellTreeNode* n = T.Node(id);
            ASSERT_NE(n, nullptr) << id;
            // A node without a parent compares as kNone, which covers the root and detached nodes
            // alike.
            ASSERT_EQ(n->Parent() ? n->Parent()->Item()->GetId() : kNone, parent) << id;
            ASSERT_EQ(Ids(n->ChildrenById()), M.ChildrenById(id)) << id;
            ASSERT_EQ(Ids(n->ArrangedChildren()), M.Arranged.at(id)) << id;
            ASSERT_EQ(Ids(n->DataChildren()), M.DataOrder(id)) << id;
        }
    }

    // Counts of every node reachable from the root against their definitions, and the visible
    // order against a walk over the model.
    void CountsMatchTheirDefinitions()
    {
        Shown.clear();
        // Has to run before WalkModel, because it fills Shown, which that walk reads.
        Expect(RootItemId);
        TIds expected;
        WalkModel(RootItemId, expected);
        ASSERT_EQ(T.VisibleCount(), static_cast<int32_t>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(T.VisibleNode(static_cast<int32_t>(i))->Item()->GetId(), expected[i]);
        // Goes over every node, including detached ones, whose visible index must be -1.
        for (const auto& [id, parent] : M.NodeParent) {
            auto at = std::find(expected.begin(), expected.end(), id);
            ASSERT_EQ(T.VisibleIndex(T.Node(id)), at == expected.end() ? -1 : static_cast<int32_t>(at - expected.begin())) << id;
        }
    }

private:
    struct TCounts {
        int32_t ShownChildren = 0;
        int32_t ShownDescendants = 0;
        int32_t Marked = 0;
    };

    TIds Order(int32_t id) const { return T.UseArrangedOrder() ? M.Arranged.at(id) : M.DataOrder(id); }

    // Recomputes the definitions bottom-up and compares them with the node.
    TCounts Expect(int32_t id, bool concealedAbove = false)
    {
        const TVellTreeNode* n = T.Node(id);
        const bool root = id == RootItemId;
        // With ShowHidden off, a node is concealed when it or a node above it is hidden. The root
        // never is.
        const bool concealed = !T.ShowHidden() && !root && (concealedAbove || n->Hidden());
        TCounts c;
        for (int32_t child : M.ChildrenById(id)) {
            const TCounts cc = Expect(child, concealed);
            const TVellTreeNode* cn = T.Node(child);
            if (Shown[child]) {
                c.ShownChildren += 1;
                // A shown child adds itself and its own shown descendants. A child that is not
                // shown adds nothing.
                c.ShownDescendants += 1 + cc.ShownDescendants;
            }
            // Marks are added for every child, shown or not.
            c.Marked += (cn->Marked() ? 1 : 0) + cc.Marked;
        }
        // A node that fails its filter stays in as long as one child is shown.
        const bool excluded = !root && c.ShownChildren == 0 && !M.Items.at(id).Pass;
        // Looks at the node alone and not at its ancestors: a child of a hidden folder can count
        // as shown, and the walk simply never gets to it.
        Shown[id] = root || (!excluded && (!n->Hidden() || T.ShowHidden()));
        EXPECT_EQ(n->MarkedCount(), c.Marked) << id;
        // -1 marks an excluded node. A leaf that passes reads 0, one that fails reads -1, and a
        // failing folder with one shown child reads 1.
        EXPECT_EQ(n->ShownChildCount(), excluded ? -1 : c.ShownChildren) << id;
        EXPECT_EQ(n->ShownDescendantCount(), c.ShownDescendants) << id;
        EXPECT_EQ(n->IsShown(), Shown[id]) << id;
        if (concealed) {
            EXPECT_FALSE(n->Marked()) << "concealed node marked: " << id;
        }
        return c;
    }

    void WalkModel(int32_t id, TIds& out)
    {
        if (!Shown[id]) return;
        out.push_back(id);
        // The open state is read from the tree's node, since the model does not keep it.
        if (!T.Node(id)->Opened()) return;
        for (int32_t child : Order(id)) WalkModel(child, out);
    }

    TTestTree& T;
    const TModel& M;
    std::map<int32_t, bool> Shown;
};

// Opening a node opens its ancestors first, and closing one closes its subtree: no node of the
// tree is open below a closed one, also after a handler refused to open a node.
void NoOpenNodeBelowAClosedOne(const TVellTree& tree)
{
    // NodeAt covers detached branches as well, so the rule is checked there too.
    for (int32_t i = 0; i < tree.NodeCount(); ++i) {
        const TVellTreeNode* n = tree.NodeAt(i);
        if (!n->Opened()) continue;
        for (const TVellTreeNode* a = n->Parent(); a != nullptr; a = a->Parent())
            ASSERT_TRUE(a->Opened()) << n->NodeId() << " is open below the closed " << a->NodeId();
    }
}

struct TSequenceMode {
    // Ids in any order: parents arrive both before and after their children, and a parent that
    // arrives late leaves its children without nodes. Otherwise ascending.
    bool AnyOrderIds;
    // Hidden nodes stay shown and every filter passes.
    bool AllPass;
};

// Makes each random change on the manager or tree and, where structure or filters are touched, on
// the model too, then compares them. The seed fixes the whole sequence, so a failure can be
// repeated from the seed and step in the trace.
void RunSequence(uint32_t seed, int steps, TSequenceMode mode)
{
    const bool everyStep = mode.AnyOrderIds;
    const bool allPass = mode.AllPass;
    std::mt19937 rng(seed);
    auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
    TTestManager manager;
    TModel model;
    // Starts the model with just the root, as a new manager has it.
    model.Items[RootItemId] = {RootParentId, 0, true};
    model.NodeParent[RootItemId] = kNone;
    model.Arranged[RootItemId];
    TTestTree tree(manager, true);
    tree.SetUseArrangedOrder(true);
    TChecker check(tree, model);
    int32_t nextId = 1;
    // While set, the handler refuses to open every third node.
    bool refuseOpening = false;
    // Throws for nodes 3, 6, 9 and so on while the flag is set, which can stop an opening partway.
    tree.OnBeforeOpen = [&](TObject*, TVellTreeNode* node) {
        if (refuseOpening && node->NodeId() % 3 == 0) throw Exception("refused");
    };

    auto anyItem = [&]() {
        auto it = model.Items.begin();
        std::advance(it, rng() % model.Items.size());
        return it->first;
    };
    auto anyNode = [&]() { return tree.NodeAt(static_cast<int32_t>(rng() % tree.NodeCount())); };
    // Mostly nodes that the root reaches, where the counts matter.
    auto reachableNode = [&]() {
        // Gives up after eight more tries, so the node returned may still be detached.
        TVellTreeNode* n = anyNode();
        for (int tries = 0; tries < 8 && !model.Reachable(n->Item()->GetId()); ++tries) n = anyNode();
        return n;
    };

    for (int step = 0; step < steps; ++step) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step);
        const int op = static_cast<int>(rng() % 100);
        if (op < 35 || model.Items.size() < 5) {
            int32_t id = nextId++;
            // Draws from 1 to 400 until an unused id turns up. The runs in this mode have 400
            // steps with at most one add each, so a free id is always left. Longer runs need a
            // wider range.
            if (everyStep)
                do id = 1 + static_cast<int32_t>(rng() % 400);
                while (model.Items.count(id) != 0);
            // id + 1000 lies above every id a run hands out, so it names a parent that never
            // exists. The random choice may name one that arrives later.
            const int32_t parent = everyStep && chance(15) ? 1 + static_cast<int32_t>(rng() % 400)
                                   : chance(3)             ? id + 1000
                                   : chance(85)            ? reachableNode()->Item()->GetId()
                                                           : anyItem();
            const int32_t rank = static_cast<int32_t>(rng() % 6);
            const bool pass = allPass || chance(80);
            manager.Add(id, parent, 0, rank, pass);
            model.Add(id, parent, rank, pass);
        } else if (op < 43) {
            // Mostly leaves: removing a folder detaches everything below it.
            TVellTreeNode* n = reachableNode();
            // Redraws up to four times while the node has children, so folders are still deleted
            // now and then.
            for (int tries = 0; tries < 4 && n->HasChildren(); ++tries) n = reachableNode();
            const int32_t id = chance(3) ? RootItemId : chance(90) ? n->Item()->GetId() : anyItem();
            manager.DeleteItem(id);
            model.Delete(id);
        } else if (op < 57) {
            TVellTreeNode* n = reachableNode();
            const bool value = chance(45);
            // Hiding the root must be refused, while unhiding it is an ordinary call.
            if (n->IsRoot() && value)
                EXPECT_THROW(n->SetHidden(true), ETVellTreeError);
            else
                n->SetHidden(value);
        } else if (op < 67) {
            reachableNode()->SetMarked(chance(60));
        } else if (op < 72) {
            if (chance(60))
                reachableNode()->MarkSubtree();
            else
                reachableNode()->UnmarkSubtree();
        } else if (op < 79) {
            TVellTreeNode* n = reachableNode();
            refuseOpening = chance(30);
            try {
                if (chance(70))
                    n->OpenNode();
                else
                    n->OpenSubtree();
            } catch (const Exception&) {
            }
            // Cleared after the catch, so it is reset whether or not the opening threw.
            refuseOpening = false;
        } else if (op < 84) {
            reachableNode()->CloseNode();
        } else if (op < 89) {
            // Re-parenting, refused or not.
            const int32_t id = chance(95) ? reachableNode()->NodeId() : 1 + static_cast<int32_t>(rng() % 400);
            const int32_t parent = chance(90) ? reachableNode()->NodeId() : 1 + static_cast<int32_t>(rng() % 400);
            int32_t before = 0;
            // HasNode comes first, since Arranged[parent] would add a list for an id that has no
            // node.
            if (chance(50) && model.HasNode(parent) && !model.Arranged[parent].empty()) {
                const TIds& kids = model.Arranged[parent];
                before = kids[rng() % kids.size()];
            } else if (chance(5)) {
                before = 1 + static_cast<int32_t>(rng() % 400);
            }
            // The expected answer is worked out before the call. After a refusal the model stays
            // as it was, so the checks below also show that the tree did not change.
            if (const int32_t code = model.ReparentRefusal(id, parent, before); code != 0) {
                try {
                    manager.ReparentItem(id, parent, before);
                    ADD_FAILURE() << "moved " << id << " under " << parent << " before " << before;
                } catch (const ETVellTreeError& e) {
                    EXPECT_EQ(e.ErrCode(), code) << id << " under " << parent << " before " << before;
                }
            } else {
                manager.ReparentItem(id, parent, before);
                model.Reparent(id, parent, before);
            }
        } else if (op < 94) {
            TVellTreeNode* node = reachableNode();
            TVellTreeNode* target = anyNode();
            // Mostly picks the parent or one of its children, where a move has an effect. The
            // other draws mainly try targets that must change nothing.
            if (node->Parent() && chance(70)) {
                const TVellTreeNode* p = node->Parent();
                target = chance(30) ? node->Parent() : p->ChildAt(static_cast<int32_t>(rng() % p->ChildCount()));
            }
            TVellTreeNode::MoveNode(node, target);
            model.Move(node->Item()->GetId(), target->Item()->GetId());
        } else if (op < 96) {
            // A filter change of one item.
            const int32_t id = anyItem();
            if (id != RootItemId && !allPass) {
                // Works on a copy, so the change reaches the trees only through ChangeItem.
                TTestItem data = *static_cast<TTestItem*>(manager.FindItem(id));
                data.Pass = !data.Pass;
                manager.ChangeItem(data);
                model.Items[id].Pass = data.Pass;
            }
        } else if (op < 98) {
            if (!allPass) tree.SetShowHidden(chance(50));
        } else {
            tree.SetUseArrangedOrder(!tree.UseArrangedOrder());
        }
        // Comes first after the change, before another check can ask for the visible list and
        // bring it up to date.
        check.VisibleListMatchesTheNodes(chance(50));
        if (::testing::Test::HasFatalFailure()) return;
        check.CountsMatchTheirDefinitions();
        NoOpenNodeBelowAClosedOne(tree);
        // HasFailure also catches the EXPECT checks, which the fatal test above does not. Stopping
        // here keeps one fault from being reported at every later step.
        if (::testing::Test::HasFailure()) return;
        if (step % 100 == 99) {
            // A full recount must find nothing to correct, so the counts are compared again right
            // after it.
            tree.UpdateShownAll();
            check.StructureMatchesTheModel();
            check.CountsMatchTheirDefinitions();
            if (::testing::Test::HasFailure()) return;
        }
    }
}

}  // namespace

TEST(TVellTreeModelCheck, RandomSequencesKeepTheModelConsistent)
{
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        // Ascending ids with hiding and filters in play.
        RunSequence(seed, 700, {false, false});
        if (HasFailure()) return;
    }
}

TEST(TVellTreeModelCheck, CountsKeptStepByStepEqualARecount)
{
    // 459: a hidden, concealed node that lost a child, then gained one, was unhidden and had an
    // older child hidden.
    std::vector<uint32_t> seeds{459};
    for (uint32_t seed = 1; seed <= 30; ++seed) seeds.push_back(seed);
    // Each of the 31 seeds runs in both modes, which makes 62 sequences.
    for (const bool allPass : {false, true})
        for (uint32_t seed : seeds) {
            SCOPED_TRACE(allPass ? "all shown" : "hidden and filtered");
            RunSequence(seed, 400, {true, allPass});
            if (HasFailure()) return;
        }
}
