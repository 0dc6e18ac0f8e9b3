/*
 * Drives a tree model through its manager and checks the node counts, visible order and marks it
 * reports afterwards. Items enter through the manager, which passes them on to the trees built
 * over it; the tests then open, close, hide, move or mark nodes and look the result up by index or
 * as a list of ids. Most cases share a fixture of seven nodes, all open at the start, so that ids
 * 1 to 6 sit at visible indexes 1 to 6. A tree is built over a living manager and destroyed before
 * it.
 */
#include <gtest/gtest.h>

#include "TreeFixtures.h"

namespace {

// Root -> {1 -> {2 -> {3}, 4}, 5 -> {6}}, arranged order.
struct Tree : ::testing::Test {
    TTestManager manager;
    std::unique_ptr<TTestTree> tree;
    void SetUp() override
    {
        tree = std::make_unique<TTestTree>(manager);
        // Switched on before any item arrives; a new tree starts in data order instead.
        tree->SetUseArrangedOrder(true);
        // Parents go in before their children: Add creates no node for an item whose parent has
        // none.
        manager.Add(1, RootItemId);
        manager.Add(2, 1);
        manager.Add(3, 2);
        manager.Add(4, 1);
        manager.Add(5, RootItemId);
        manager.Add(6, 5);
    }
    void TearDown() override { tree.reset(); }
    TVellTreeNode* N(int32_t id) const { return tree->Node(id); }
    TIds MarkedIds() const
    {
        TIds ids;
        // Scans every node, not just the visible ones, so a mark wrongly set on a closed or
        // concealed node would show up too.
        for (int32_t i = 0; i < tree->NodeCount(); ++i)
            if (tree->NodeAt(i)->Marked()) ids.push_back(tree->NodeAt(i)->Item()->GetId());
        return ids;
    }
};

}  // namespace

TEST(TVellTree, OnAManagerWithOnlyTheRoot)
{
    TTestManager manager;
    TTestTree tree(manager);
    EXPECT_FALSE(tree.UseArrangedOrder());
    EXPECT_EQ(tree.NodeCount(), 1);
    EXPECT_EQ(tree.VisibleCount(), 1);
    EXPECT_EQ(tree.VisibleNode(0), tree.RootNode());
    EXPECT_EQ(tree.VisibleNode(1), nullptr);
    EXPECT_FALSE(tree.AnyMarked());
}

TEST(TVellTree, WithoutARootEverythingIsEmpty)
{
    // A manager whose root item was never stored.
    class TNoRoot : public TVellTreeManager {
    public:
        // The tag keeps the base constructor from creating the root, and the empty override below
        // keeps it from appearing later.
        TNoRoot() : TVellTreeManager(TDeferRootItem{}) {}
        void CreateRootItem() override {}
    };
    TNoRoot manager;
    manager.StoreItem(new TTestItem(1, RootItemId));
    TTestTree tree(manager);
    // The one node belongs to item 1; with no root to hang from, it is counted but not visible.
    EXPECT_EQ(tree.NodeCount(), 1);
    EXPECT_EQ(tree.RootNode(), nullptr);
    EXPECT_EQ(tree.VisibleCount(), 0);
    EXPECT_EQ(tree.VisibleNode(0), nullptr);
    EXPECT_FALSE(tree.AnyMarked());
    // These three have no expectations: the test is that they return normally while the root node
    // is null.
    tree.RecalcAll();
    tree.UpdateShownAll();
    tree.ResetAllState();
}

TEST_F(Tree, VisibleNodeOutsideTheVisibleNodesIsNone)
{
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 1, 2, 3, 4, 5, 6}));
    N(1)->CloseNode();
    EXPECT_EQ(tree->NodeCount(), 7);
    // Indexes 4 to 6 are still below NodeCount, which stays 7, but closing 1 leaves just four
    // visible rows: -1, 1, 5, 6.
    for (int32_t i : {-1, 4, 5, 6, 7, 100}) EXPECT_EQ(tree->VisibleNode(i), nullptr) << i;
    EXPECT_EQ(tree->VisibleNode(3)->Item()->GetId(), 6);
    EXPECT_EQ(tree->VisibleCount(), 4);
}

TEST_F(Tree, EveryChangeShowsAtTheNextLookup)
{
    // Each change is followed directly by VisibleNode, never by VisibleCount.
    EXPECT_EQ(tree->VisibleNode(6)->Item()->GetId(), 6);
    manager.Add(7, 4);
    // The order is now -1, 1, 2, 3, 4, 7, 5, 6, so 7 sits right behind its parent 4.
    EXPECT_EQ(tree->VisibleNode(5)->Item()->GetId(), 7);
    N(2)->CloseNode();
    EXPECT_EQ(tree->VisibleNode(3)->Item()->GetId(), 4);
    // With the parent as the target, 5 becomes its first child; a sibling as the target would put
    // it behind that sibling.
    TVellTreeNode::MoveNode(N(5), N(RootItemId));
    EXPECT_EQ(tree->VisibleNode(1)->Item()->GetId(), 5);
    manager.DeleteItem(5);
    EXPECT_EQ(tree->VisibleNode(1)->Item()->GetId(), 1);
    // Deleting 5 takes 6 out of the visible order as well: -1, 1, 2, 4, 7 remain, and index 5 is
    // past the end.
    EXPECT_EQ(tree->VisibleNode(5), nullptr);
    tree->SetShowHidden(false);
    N(4)->SetHidden(true);
    // Hiding 4 conceals its child 7 with it, which leaves -1, 1, 2.
    EXPECT_EQ(tree->VisibleNode(3), nullptr);
    tree->SetUseArrangedOrder(false);
    EXPECT_EQ(tree->VisibleNode(2)->Item()->GetId(), 2);
    tree->ResetAllState();
    EXPECT_EQ(tree->VisibleNode(1)->Item()->GetId(), 1);
    EXPECT_EQ(tree->VisibleNode(2), nullptr);
}

TEST_F(Tree, VisibleIndexIsThePositionInTheVisibleOrder)
{
    EXPECT_EQ(tree->VisibleIndex(N(RootItemId)), 0);
    EXPECT_EQ(tree->VisibleIndex(N(4)), 4);
    EXPECT_EQ(tree->VisibleIndex(N(6)), 6);
    N(2)->CloseNode();
    EXPECT_EQ(tree->VisibleIndex(N(3)), -1);
    // Closing 2 removes 3 from the order, so 4 moves up from index 4 to 3.
    EXPECT_EQ(tree->VisibleIndex(N(4)), 3);
    EXPECT_EQ(tree->VisibleIndex(nullptr), -1);

    // MarkRange with an end that is not visible does nothing.
    tree->MarkRange(N(3), N(6), true);
    // The same with the invisible end given second.
    tree->MarkRange(N(1), N(3), true);
    EXPECT_EQ(MarkedIds(), TIds{});
}

TEST_F(Tree, MarkRangeIncludesBothEndsInEitherDirection)
{
    tree->MarkRange(N(2), N(5), true);
    EXPECT_EQ(MarkedIds(), (TIds{2, 3, 4, 5}));
    // The ends come in reverse: 4 is at index 4 and 3 at index 3, and both are unmarked.
    tree->MarkRange(N(4), N(3), false);
    EXPECT_EQ(MarkedIds(), (TIds{2, 5}));
    // Equal ends make a range of one node.
    tree->MarkRange(N(6), N(6), true);
    EXPECT_EQ(MarkedIds(), (TIds{2, 5, 6}));
    EXPECT_EQ(N(RootItemId)->MarkedCount(), 3);

    // Concealed nodes are not visible and are skipped.
    tree->MarkRange(N(RootItemId), N(6), false);
    tree->SetShowHidden(false);
    // Hiding 2 conceals 3 too, so the range from 6 back to 1 covers 1, 4, 5 and 6.
    N(2)->SetHidden(true);
    tree->MarkRange(N(6), N(1), true);
    EXPECT_EQ(MarkedIds(), (TIds{1, 4, 5, 6}));
}

TEST_F(Tree, NextVisibleIndexWalksTheVisibleOrder)
{
    N(2)->CloseNode();
    TIds walked;
    // k is a node index as NodeAt takes it, not a visible index; the two differ once something is
    // closed. -1 ends the walk.
    for (int32_t k = tree->IndexOfNode(N(RootItemId)); k != -1; k = tree->NextVisibleIndex(k))
        walked.push_back(tree->NodeAt(k)->Item()->GetId());
    EXPECT_EQ(walked, tree->VisibleIds());
    EXPECT_EQ(walked, (TIds{-1, 1, 2, 4, 5, 6}));
    // Skips 2, 3 and 4, whether visible or not, and lands on the next sibling of 1.
    EXPECT_EQ(tree->NodeAt(tree->NextAfterSubtree(tree->IndexOfNode(N(1))))->Item()->GetId(), 5);
    EXPECT_EQ(tree->NextAfterSubtree(tree->IndexOfNode(N(5))), -1);
    EXPECT_EQ(tree->NextAfterSubtree(tree->IndexOfNode(N(RootItemId))), -1);
}

TEST_F(Tree, BuildingLinksByParentIdAndRejectsSelfParents)
{
    manager.Store(20, 19);  // parent unknown: a detached node
    manager.Store(8, 8);
    try {
        manager.RebuildTrees();
        // Reached only if the self-parented item 8 raised no error.
        FAIL();
    } catch (const ETVellTreeError& e) {
        EXPECT_EQ(e.ErrCode(), 2);
    }
    // Partly linked, but safe to look at; a later build without the culprit works.
    EXPECT_EQ(tree->NodeCount(), 9);
    // Just an upper bound, because how far linking got before the error is left open.
    EXPECT_LE(tree->VisibleCount(), 9);
    manager.DeleteItem(8);
    manager.RebuildTrees();
    // The seven fixture nodes plus the detached 20, which counts as a node but does not appear
    // among the visible ids.
    EXPECT_EQ(tree->NodeCount(), 8);
    EXPECT_EQ(tree->Node(20)->Parent(), nullptr);
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(tree->ArrangedIds(1), (TIds{2, 4}));
}

TEST_F(Tree, AddNodeWithoutAParentNodeCreatesNothing)
{
    EXPECT_NE(manager.Add(30, 29), nullptr);
    EXPECT_EQ(tree->Node(30), nullptr);
    EXPECT_EQ(tree->NodeCount(), 7);
    // The item itself is kept: seven stored before plus 30, while the tree still has seven nodes.
    EXPECT_EQ(manager.ItemCount(), 8);
}

TEST_F(Tree, RemoveNodeDetachesTheChildren)
{
    N(1)->SetMarked(true);
    N(3)->SetMarked(true);
    tree->RemoveNode(N(RootItemId));  // ignored
    tree->RemoveNode(nullptr);
    tree->RemoveNodeById(1);
    EXPECT_EQ(tree->NodeCount(), 6);
    EXPECT_EQ(N(2)->Parent(), nullptr);
    // Detaching also rewrites the item's parent id to 0, for both direct children; 3 stays linked
    // below 2.
    EXPECT_EQ(N(2)->Item()->GetParentId(), 0);
    EXPECT_EQ(N(4)->Item()->GetParentId(), 0);
    EXPECT_EQ(N(3)->Parent(), N(2));
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 5, 6}));
    EXPECT_EQ(N(RootItemId)->ShownDescendantCount(), 2);
    // The mark on 1 went with its node, and 3 now lies in a detached subtree, so neither counts at
    // the root.
    EXPECT_EQ(N(RootItemId)->MarkedCount(), 0);
    EXPECT_FALSE(tree->AnyMarked());
}

TEST_F(Tree, ChildOrderFollowsUseArrangedOrder)
{
    manager.Add(10, RootItemId, 0, -5);  // sorts first by data, comes last in arrival
    TVellTreeNode::MoveNode(N(1), N(5));
    EXPECT_EQ(tree->ChildIds(RootItemId), (TIds{5, 1, 10}));
    tree->SetUseArrangedOrder(false);
    // The move changed the arranged order alone; by data, 10 with its -5 comes first.
    EXPECT_EQ(tree->ChildIds(RootItemId), (TIds{10, 1, 5}));
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 10, 1, 2, 3, 4, 5, 6}));
    // Switching back finds the moved order intact, so the two orders are kept side by side.
    tree->SetUseArrangedOrder(true);
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 5, 6, 1, 2, 3, 4, 10}));
}

// What CompareData compares changes for every item at once (as with another sort column):
// the whole-tree re-sort brings every level's data order up to date, leaves the arranged order
// alone, and keeps the key positions right for the single changes that follow.
TEST_F(Tree, ResortAllDataFollowsAChangedComparison)
{
    tree->SetUseArrangedOrder(false);
    N(1)->CloseNode();
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 1, 5, 6}));
    // Reversed ids as ranks, written behind the model's back.
    for (int32_t id : {1, 2, 3, 4, 5, 6}) tree->ItemOf(id)->Rank = -id;
    EXPECT_EQ(tree->ChildIds(RootItemId), (TIds{1, 5}));  // stale until re-sorted
    tree->ResortAllData();
    EXPECT_EQ(tree->ChildIds(RootItemId), (TIds{5, 1}));
    // Ranks are now -4 and -2, so 4 comes before 2.
    EXPECT_EQ(tree->ChildIds(1), (TIds{4, 2}));
    EXPECT_EQ(tree->ArrangedIds(1), (TIds{2, 4}));
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 5, 6, 1}));
    N(1)->OpenNode();
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 5, 6, 1, 4, 2}));  // 2 was closed with 1
    // Positions are cached per key: lookups and a later single change must agree with them.
    EXPECT_EQ(N(1)->PositionOfChild(N(2)), 1);
    EXPECT_EQ(N(RootItemId)->IndexOfChild(*N(1)), 1);
    // Raises the rank of 4 from -4 to -1, above the -2 of 2, so this single change must move it
    // behind 2.
    TTestItem moved(4, 1, 0, -1);
    manager.ChangeItem(moved);
    EXPECT_EQ(tree->ChildIds(1), (TIds{2, 4}));
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 5, 6, 1, 2, 4}));
}

TEST_F(Tree, ResetAllStateLeavesOnlyTheRootOpen)
{
    tree->SetShowHidden(false);
    N(2)->SetHidden(true);
    N(4)->SetMarked(true);
    N(5)->CloseNode();
    tree->ResetAllState();
    for (int32_t i = 0; i < tree->NodeCount(); ++i) {
        const TVellTreeNode* n = tree->NodeAt(i);
        EXPECT_EQ(n->Opened(), n->IsRoot()) << n->Item()->GetId();
        EXPECT_FALSE(n->Hidden());
        EXPECT_FALSE(n->Marked());
    }
    EXPECT_EQ(N(RootItemId)->MarkedCount(), 0);
    // Counts descendants below closed nodes too: all six, though just 1 and 5 are visible.
    EXPECT_EQ(N(RootItemId)->ShownDescendantCount(), 6);
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 1, 5}));
}

TEST_F(Tree, ADestroyedTreeLeavesTheManagerAndOtherTreesAlone)
{
    {
        TTestTree second(manager);
        EXPECT_EQ(second.NodeCount(), 7);
        // Open state belongs to each tree: 1 stays open in the fixture's tree, as the count of 8
        // at the end confirms.
        second.Node(1)->CloseNode();
        EXPECT_EQ(second.VisibleCount(), 4);
    }
    // The destructor took the second tree off the manager's list, so the next Add reaches the
    // remaining tree alone.
    EXPECT_EQ(manager.TreeCount(), 1);
    manager.Add(7, 6);
    EXPECT_EQ(tree->VisibleCount(), 8);
}
