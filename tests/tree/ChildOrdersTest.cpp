// The three child orders of a node hold the same children: the id order is the arranged order
// sorted by id, the data order is it sorted by CompareData, whichever of them share the
// arranged order's array at the moment. Random adds (ids in any order), rank changes, moves,
// deletes and a saved state read back, checked after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "TreeFixtures.h"
#include "tree/SectionStreams.h"

namespace {

std::vector<int32_t> Ids(TVellTreeNodeSpan nodes)
{
    std::vector<int32_t> ids;
    for (const TVellTreeNode* n : nodes) ids.push_back(n->Item()->GetId());
    return ids;
}

void ExpectOrdersAgree(TTestTree& tree)
{
    for (int32_t i = 0; i < tree.NodeCount(); ++i) {
        const TVellTreeNode* n = tree.NodeAt(i);
        const int32_t id = n->Item()->GetId();
        std::vector<const TVellTreeNode*> arranged(n->ArrangedChildren().begin(), n->ArrangedChildren().end());
        std::vector<const TVellTreeNode*> byId = arranged;
        std::sort(byId.begin(), byId.end(), [](auto a, auto b) { return a->Item()->GetId() < b->Item()->GetId(); });
        std::vector<const TVellTreeNode*> data = arranged;
        std::sort(data.begin(), data.end(),
                  [&](auto a, auto b) { return a->Item()->CompareData(*b->Item(), tree) < 0; });
        std::vector<int32_t> want;
        for (auto c : byId) want.push_back(c->Item()->GetId());
        ASSERT_EQ(Ids(n->ChildrenById()), want) << id;
        want.clear();
        for (auto c : data) want.push_back(c->Item()->GetId());
        ASSERT_EQ(Ids(n->DataChildren()), want) << id;
        ASSERT_EQ(n->ChildCount(), static_cast<int32_t>(arranged.size()));
        for (int32_t k = 0; k < n->ChildCount(); ++k) {
            const TVellTreeNode* child = n->ChildAt(k);
            ASSERT_EQ(child->Parent(), n);
            ASSERT_EQ(n->PositionOfChild(child), k) << id;
            if (child->IsShown()) {
                ASSERT_EQ(n->IndexOfChild(*child), k) << id;
            }
        }
    }
}

TEST(TVellTreeNodeOrders, StayInStepThroughRandomChanges)
{
    for (uint32_t seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        TTestManager manager;
        TTestTree tree(manager);
        std::vector<int32_t> ids{RootItemId};
        auto anyId = [&] { return ids[rng() % ids.size()]; };
        for (int step = 0; step < 600; ++step) {
            const int op = static_cast<int>(rng() % 10);
            if (op < 4 || ids.size() < 4) {
                // Ids out of order as often as in order.
                const int32_t id = static_cast<int32_t>(rng() % 5000) + 1;
                if (manager.Add(id, anyId(), 1, static_cast<int32_t>(rng() % 4)) != nullptr) ids.push_back(id);
            } else if (op < 6) {
                const int32_t id = anyId();
                TTestItem changed = *tree.ItemOf(id);
                changed.Rank = static_cast<int32_t>(rng() % 4);
                manager.ChangeItem(changed);
            } else if (op < 8) {
                TVellTreeNode* node = tree.Node(anyId());
                TVellTreeNode* parent = node->Parent();
                if (parent == nullptr) continue;
                TVellTreeNode* target = rng() % 3 == 0 ? parent : parent->ChildAt(static_cast<int32_t>(rng() % parent->ChildCount()));
                TVellTreeNode::MoveNode(node, target);
            } else if (op < 9) {
                const int32_t id = anyId();
                if (id == RootItemId) continue;
                manager.DeleteItem(id);
                ids.erase(std::find(ids.begin(), ids.end(), id));
            } else {
                tree.SetUseArrangedOrder(!tree.UseArrangedOrder());
            }
            ExpectOrdersAgree(tree);
            if (HasFatalFailure()) return;
        }
        // The arranged orders survive a save and a read into a tree built afresh.
        TMemoryStream stream;
        {
            TSectionWriter writer(stream);
            tree.WriteTree(writer);
        }
        TTestTree copy(manager);
        stream.SetPosition(0);
        TSectionReader reader(stream);
        copy.ReadTree(reader);
        ExpectOrdersAgree(copy);
        auto reachable = [](const TVellTreeNode* n) {
            while (n->Parent() != nullptr) n = n->Parent();
            return n->IsRoot();
        };
        for (int32_t i = 0; i < tree.NodeCount(); ++i) {
            const TVellTreeNode* n = tree.NodeAt(i);
            if (reachable(n)) {
                ASSERT_EQ(Ids(copy.Node(n->Item()->GetId())->ArrangedChildren()), Ids(n->ArrangedChildren()))
                    << n->Item()->GetId();
            }
        }
    }
}

}  // namespace
