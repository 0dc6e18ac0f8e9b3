/*
 * Checks that tree nodes keep their counts, marks, open and hidden flags, child orders and sums
 * right while items come, change and go. A manager holds the items and a tree built on it follows
 * them: the tests change data through the manager and state through the nodes, then read both back
 * from the nodes and from VisibleIds, the rows from the root (-1) down. Items stored before the
 * tree is made are picked up as it is built, while later additions must reach it at once. Many
 * expected numbers depend on whether the tree shows hidden nodes, so that setting comes before the
 * steps it affects.
 */
#include <gtest/gtest.h>

#include <random>

#include "TreeFixtures.h"
#include "platform/core/Stream.h"

namespace {

// Root -> 1 -> {2 -> {4, 5}, 3}; 6 below the root. All open, data order = id order.
struct SmallTree : ::testing::Test {
    // Declared before the tree that is built on it: members are destroyed in reverse order, so the
    // manager outlives the tree.
    TTestManager manager;
    std::unique_ptr<TTestTree> tree;
    void SetUp() override
    {
        tree = std::make_unique<TTestTree>(manager);
        // Rows follow the arranged order, the one MoveNode changes. Until a move it matches the
        // data order here, so expected rows read in id order.
        tree->SetUseArrangedOrder(true);
        manager.Add(1, RootItemId);
        manager.Add(2, 1);
        manager.Add(3, 1);
        manager.Add(4, 2);
        manager.Add(5, 2);
        manager.Add(6, RootItemId);
    }
    void TearDown() override { tree.reset(); }
    TVellTreeNode* N(int32_t id) const { return tree->Node(id); }
};

}  // namespace

TEST(TVellTreeNode, NewNodeIsOpenUnmarkedAndCountsNothing)
{
    // Nodes are made by their tree only: the root of a tree with nothing else, and a new leaf.
    TTestManager manager;
    TTestTree tree(manager);
    // The root node exists as soon as the tree does, though the manager was given no item for it.
    const TVellTreeNode& root = *tree.Node(RootItemId);
    EXPECT_EQ(root.Tree(), &tree);
    EXPECT_TRUE(root.Opened());
    EXPECT_FALSE(root.Hidden());
    EXPECT_FALSE(root.Marked());
    EXPECT_EQ(root.ShownChildCount(), 0);
    EXPECT_EQ(root.MarkedCount(), 0);
    EXPECT_EQ(root.ShownDescendantCount(), 0);
    EXPECT_EQ(root.Parent(), nullptr);
    EXPECT_EQ(root.ChildCount(), 0);
    EXPECT_TRUE(root.IsShown());

    manager.Add(1, RootItemId);
    const TVellTreeNode& node = *tree.Node(1);
    EXPECT_EQ(node.Tree(), &tree);
    EXPECT_TRUE(node.Opened());
    EXPECT_FALSE(node.Hidden());
    EXPECT_FALSE(node.Marked());
    // A leaf counts 0 shown children. That differs from -1, which a filtered node without shown
    // children gives.
    EXPECT_EQ(node.ShownChildCount(), 0);
    EXPECT_EQ(node.MarkedCount(), 0);
    EXPECT_EQ(node.ShownDescendantCount(), 0);
    EXPECT_EQ(node.Parent(), &root);
    EXPECT_EQ(node.ChildCount(), 0);
    EXPECT_TRUE(node.IsShown());
}

TEST_F(SmallTree, CountsFollowAdditions)
{
    EXPECT_EQ(N(RootItemId)->ShownChildCount(), 2);
    // Descendants are counted over all levels without the node itself: 1 to 6 below the root, 2 to
    // 5 below node 1.
    EXPECT_EQ(N(RootItemId)->ShownDescendantCount(), 6);
    EXPECT_EQ(N(1)->ShownDescendantCount(), 4);
    EXPECT_EQ(N(2)->ShownChildCount(), 2);
    EXPECT_EQ(N(2)->NodeLevel(), 2);
    // The level is the number of steps up to the root: 4, 2, 1, root makes 3.
    EXPECT_EQ(N(4)->NodeLevel(), 3);
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 1, 2, 4, 5, 3, 6}));
}

TEST_F(SmallTree, HidingTheRootRaisesCode4AndChangesNothing)
{
    try {
        N(RootItemId)->SetHidden(true);
        // Reached only when nothing was thrown. FAIL returns from the test, so a missing error
        // cannot pass as the expected one.
        FAIL();
    } catch (const ETVellTreeError& e) {
        EXPECT_EQ(e.ErrCode(), 4);
        EXPECT_EQ(e.Message(), "You cannot hide the Root folder");
    }
    EXPECT_FALSE(N(RootItemId)->Hidden());
    N(3)->SetHidden(false);  // not hidden: nothing
    EXPECT_EQ(N(1)->ShownChildCount(), 2);
}

TEST_F(SmallTree, HidingWhileHiddenNodesAreShownChangesOnlyTheFlag)
{
    N(4)->SetMarked(true);
    // The tree still shows hidden nodes here, so 2 remains a row and keeps its place in the
    // counts. The mark on 4 stays, and the 7 rows are the root and its six descendants.
    N(2)->SetHidden(true);
    EXPECT_TRUE(N(2)->Hidden());
    EXPECT_TRUE(N(4)->Marked());
    EXPECT_EQ(N(1)->ShownChildCount(), 2);
    EXPECT_EQ(N(RootItemId)->ShownDescendantCount(), 6);
    EXPECT_EQ(N(RootItemId)->MarkedCount(), 1);
    EXPECT_EQ(tree->VisibleCount(), 7);
}

TEST_F(SmallTree, HidingAShownNodeUnmarksItsShownSubtreeAndAdjustsCountsStepwise)
{
    tree->SetShowHidden(false);
    N(2)->SetMarked(true);
    N(4)->SetMarked(true);
    N(3)->SetMarked(true);
    EXPECT_EQ(N(RootItemId)->MarkedCount(), 3);

    // Three shown nodes leave together: 2, 4 and 5. Node 1 goes from 4 shown descendants to 1 and
    // the root from 6 to 3; two of the three marks go with them, leaving the one on 3.
    N(2)->SetHidden(true);
    EXPECT_FALSE(N(2)->Marked());
    EXPECT_FALSE(N(4)->Marked());
    EXPECT_TRUE(N(3)->Marked());
    EXPECT_EQ(N(2)->MarkedCount(), 0);
    EXPECT_EQ(N(1)->MarkedCount(), 1);
    EXPECT_EQ(N(RootItemId)->MarkedCount(), 1);
    EXPECT_EQ(N(1)->ShownChildCount(), 1);
    // The ancestors lose 2 with its shown descendants, as a recount gives.
    EXPECT_EQ(N(1)->ShownDescendantCount(), 1);
    EXPECT_EQ(N(RootItemId)->ShownDescendantCount(), 3);
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 1, 3, 6}));
    // Recounts the whole tree. The numbers must not move, which shows that the step by step
    // adjustment agrees with a full count.
    tree->UpdateShownAll();
    EXPECT_EQ(N(1)->ShownDescendantCount(), 1);
    EXPECT_EQ(N(RootItemId)->ShownDescendantCount(), 3);

    // Unhiding adds the same three nodes again, 1 + 3 = 4 below node 1 and 3 + 3 = 6 below the
    // root, and 2 returns to its old row before 3.
    N(2)->SetHidden(false);
    EXPECT_EQ(N(1)->ShownChildCount(), 2);
    EXPECT_EQ(N(1)->ShownDescendantCount(), 4);
    EXPECT_EQ(N(RootItemId)->ShownDescendantCount(), 6);
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 1, 2, 4, 5, 3, 6}));
}

TEST_F(SmallTree, RemovingANodeTakesItsSubtreesMarksAndShownNodesFromTheAncestors)
{
    // 2 and its children 4 and 5 marked; 2 goes, 4 and 5 are detached with it.
    N(2)->MarkSubtree();
    N(3)->SetMarked(true);
    ASSERT_EQ(N(1)->MarkedCount(), 4);
    ASSERT_EQ(N(RootItemId)->MarkedCount(), 4);
    ASSERT_EQ(N(RootItemId)->ShownDescendantCount(), 6);
    // The ancestors must lose the marks of the whole detached subtree, not just that of 2: 4 - 3 =
    // 1. Node 1 then has one shown descendant and one mark, so it is no longer partly marked.
    manager.DeleteItem(2);
    EXPECT_EQ(N(1)->MarkedCount(), 1);
    EXPECT_EQ(N(RootItemId)->MarkedCount(), 1);
    EXPECT_FALSE(N(1)->PartlyMarked());
    EXPECT_EQ(N(1)->ShownDescendantCount(), 1);
    EXPECT_EQ(N(RootItemId)->ShownDescendantCount(), 3);
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 1, 3, 6}));
    // Unmarking what is left clears every count up to the root.
    N(3)->SetMarked(false);
    EXPECT_EQ(N(RootItemId)->MarkedCount(), 0);
    EXPECT_FALSE(tree->AnyMarked());
}

TEST_F(SmallTree, PartlyMarkedComparesShownDescendantsWithMarks)
{
    // Node 1 has 4 shown descendants.
    struct Case {
        TIds marked;
        bool partly;
    };
    // Partly marked means that the marks below do not reach the number of shown descendants. With
    // 0 of 4 marked it is therefore true as well, as with 3 of 4, and false at 4 of 4. HasMarked
    // is what tells none from some.
    for (const Case& c : {Case{{}, true}, Case{{2, 4, 5}, true}, Case{{2, 3, 4, 5}, false}}) {
        // The cases share one tree, so the marks of the case before must go first or they would be
        // counted again.
        for (int32_t id : {1, 2, 3, 4, 5}) N(id)->SetMarked(false);
        for (int32_t id : c.marked) N(id)->SetMarked(true);
        EXPECT_EQ(N(1)->PartlyMarked(), c.partly) << c.marked.size();
        EXPECT_EQ(N(1)->HasMarked(), !c.marked.empty());
    }
    N(4)->SetMarked(true);
    EXPECT_FALSE(N(4)->PartlyMarked());  // a leaf never is
}

TEST_F(SmallTree, CloseStopsAtClosedChildrenAndOpenOpensAncestors)
{
    N(4)->CloseNode();
    manager.Add(7, 4);  // a new node below a closed one is closed: none is open below a closed one
    EXPECT_FALSE(N(7)->Opened());
    manager.Add(8, 3);  // below an open one, open
    EXPECT_TRUE(N(8)->Opened());
    manager.DeleteItem(8);
    // Closing reaches 2, 3 and 5; 4 was closed before. As nothing is open below a closed node, the
    // walk can stop at 4 without missing 7.
    N(1)->CloseNode();
    for (int32_t id : {1, 2, 3, 4, 5}) EXPECT_FALSE(N(id)->Opened()) << id;
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 1, 6}));

    N(RootItemId)->CloseNode();
    EXPECT_EQ(tree->VisibleCount(), 1);
    // Opening 7 (level 4) opens 4, 2, 1 and the root; without VisibleCount in between the
    // next lookup already gives the new order.
    N(7)->CloseNode();
    N(7)->OpenNode();
    for (int32_t id : {RootItemId, 1, 2, 4, 7}) EXPECT_TRUE(N(id)->Opened()) << id;
    EXPECT_FALSE(N(3)->Opened());
    // Rows count from 0 at the root: -1, 1, 2, 4, 7, so 7 is row 4. This lookup has to notice by
    // itself that the rows changed.
    EXPECT_EQ(tree->VisibleNode(4)->Item()->GetId(), 7);
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 1, 2, 4, 7, 5, 3, 6}));

    N(RootItemId)->CloseNode();
    N(RootItemId)->OpenSubtree();
    EXPECT_EQ(tree->VisibleCount(), 8);
}

TEST_F(SmallTree, MarkingWalksShownNodesOnly)
{
    tree->SetShowHidden(false);
    N(5)->SetHidden(true);
    N(1)->CloseNode();  // marking reaches closed subtrees
    N(1)->MarkSubtree();
    for (int32_t id : {1, 2, 3, 4}) EXPECT_TRUE(N(id)->Marked()) << id;
    EXPECT_FALSE(N(5)->Marked());
    EXPECT_EQ(N(RootItemId)->MarkedCount(), 4);

    N(5)->MarkSubtree();  // not shown
    EXPECT_FALSE(N(5)->Marked());

    // The node itself is left out: 1 keeps its mark while those below it go. MarkChildren on the
    // root likewise leaves the root unmarked.
    N(1)->UnmarkChildren();
    EXPECT_TRUE(N(1)->Marked());
    EXPECT_FALSE(N(2)->Marked());
    N(RootItemId)->MarkChildren();
    EXPECT_FALSE(N(RootItemId)->Marked());
    EXPECT_TRUE(N(6)->Marked());
    N(RootItemId)->UnmarkSubtree();
    EXPECT_EQ(N(RootItemId)->MarkedCount(), 0);
    EXPECT_FALSE(tree->AnyMarked());
    // A node's MarkedCount covers only what lies below it, so the root's own mark is in no count.
    // AnyMarked has to take the root's flag into account too.
    N(RootItemId)->SetMarked(true);
    EXPECT_TRUE(tree->AnyMarked());
}

TEST_F(SmallTree, NavigationSkipsChildrenThatAreNotShown)
{
    manager.Add(7, 2);
    manager.Add(8, 2);
    tree->SetShowHidden(false);
    N(4)->SetHidden(true);
    N(8)->SetHidden(true);
    const TVellTreeNode* two = N(2);  // children 4 5 7 8, shown 5 7
    // The results are positions in the full child list, not among the shown ones: 5 is at 1 and 7
    // at 2, with -1 when there is no further shown child.
    EXPECT_EQ(two->FirstVisibleChild(), 1);
    EXPECT_EQ(two->NextVisibleSibling(1), 2);
    EXPECT_EQ(two->NextVisibleSibling(2), -1);
    EXPECT_EQ(two->LastVisibleChild(), 2);
    EXPECT_EQ(two->PrevVisibleSibling(2), 1);
    EXPECT_EQ(two->PrevVisibleSibling(1), -1);
    EXPECT_EQ(two->IndexOfChild(*N(7)), 2);
    EXPECT_EQ(two->IndexOfChild(*N(4)), -1);  // in the lists, but not shown
    EXPECT_EQ(two->IndexOfChild(*N(3)), -1);  // not a child
    EXPECT_EQ(two->PositionOfChild(N(8)), 3);
    // PositionOfChild takes no account of whether a child is shown, as 8 gives 3 though hidden.
    // For a node that is no child it gives 0, which is also the first position, so the result
    // alone does not prove parenthood.
    EXPECT_EQ(two->PositionOfChild(N(3)), 0);
    EXPECT_EQ(N(5)->FirstVisibleChild(), -1);
    EXPECT_EQ(N(5)->LastVisibleChild(), -1);
}

TEST_F(SmallTree, MoveNodeChangesTheArrangedOrderOnly)
{
    manager.Add(7, 1);  // 1: 2 3 7
    struct Case {
        int32_t node;
        int32_t target;
        TIds expected;
    };
    // Each case starts from the order the one before left, beginning with 2 3 7. Dropped on its
    // parent or on itself, a node goes first; dropped on a sibling, it lands right after it,
    // whether it moves down (2 onto 3) or up (2 onto 7). The targets 6 and 4 are not children of
    // 1, and the order stays.
    for (const Case& c : {Case{7, 1, {7, 2, 3}}, Case{2, 3, {7, 3, 2}}, Case{2, 7, {7, 2, 3}}, Case{3, 3, {3, 7, 2}},
                          Case{3, 6, {3, 7, 2}}, Case{3, 4, {3, 7, 2}}, Case{2, 2, {2, 3, 7}}}) {
        TVellTreeNode::MoveNode(N(c.node), N(c.target));
        EXPECT_EQ(tree->ArrangedIds(1), c.expected) << c.node << " onto " << c.target;
    }
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 1, 2, 4, 5, 3, 7, 6}));

    TVellTreeNode::MoveNode(N(3), N(7));  // 2 7 3
    // Switching orders only selects which list the rows follow. The arranged 2 7 3 is kept
    // meanwhile and is back when the setting returns.
    tree->SetUseArrangedOrder(false);
    EXPECT_EQ(tree->ChildIds(1), (TIds{2, 3, 7}));  // the data order does not move
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 1, 2, 4, 5, 3, 7, 6}));
    tree->SetUseArrangedOrder(true);
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 1, 2, 4, 5, 7, 3, 6}));
    EXPECT_EQ(TVellTreeNode::ArrangedIndexOf(N(1), N(3)), 2);
    EXPECT_EQ(TVellTreeNode::ArrangedIndexOf(N(1), N(6)), -1);
}

TEST(TVellTreeNodeOrder, DataOrderFollowsCompareDataAndResorts)
{
    TTestManager manager;
    TTestTree tree(manager);
    manager.Add(1, RootItemId, 0, 30);
    manager.Add(2, RootItemId, 0, 10);
    manager.Add(3, RootItemId, 0, 20);
    manager.Add(4, RootItemId, 0, 20);  // equal rank: id decides
    EXPECT_EQ(tree.ChildIds(RootItemId), (TIds{2, 3, 4, 1}));
    // A changed rank re-sorts the data order at once. The ranks are now 0, 10, 20 and 20, with 3
    // and 4 still told apart by id.
    manager.ChangeItem(TTestItem(1, RootItemId, 0, 0));
    EXPECT_EQ(tree.ChildIds(RootItemId), (TIds{1, 2, 3, 4}));
    EXPECT_EQ(tree.ArrangedIds(RootItemId), (TIds{1, 2, 3, 4}));
    manager.DeleteItem(3);
    EXPECT_EQ(tree.ChildIds(RootItemId), (TIds{1, 2, 4}));
    EXPECT_EQ(tree.Node(RootItemId)->IndexOfChild(*tree.Node(4)), 2);
    EXPECT_EQ(tree.VisibleIds(), (TIds{-1, 1, 2, 4}));
}

TEST(TVellTreeNodeData, SumsFollowChangesAndALostLastChildClearsTheParent)
{
    TTestManager manager;
    TTestTree tree(manager);
    // The 99 does not last: a node with children holds the sum of their values. Likewise the 5 of
    // node 3 gives way to 2 when 4 arrives, so node 1 gets 7 + 2 = 9.
    manager.Add(1, RootItemId, 99);
    manager.Add(2, 1, 7);
    manager.Add(3, 1, 5);
    manager.Add(4, 3, 2);
    EXPECT_EQ(tree.ItemOf(3)->Value, 2);
    EXPECT_EQ(tree.ItemOf(1)->Value, 9);
    EXPECT_EQ(tree.ItemOf(RootItemId)->Value, 9);

    // Writing the value directly tells nobody, so the sums above stay old until RecalcAll: 70 + 2
    // = 72.
    tree.ItemOf(2)->Value = 70;
    tree.RecalcAll();
    EXPECT_EQ(tree.ItemOf(1)->Value, 72);

    // Losing its last child sets 3 to 0 and does not bring back its first value of 5. Node 1
    // follows with 70 + 0.
    manager.DeleteItem(4);
    EXPECT_EQ(tree.ItemOf(3)->Value, 0);
    EXPECT_EQ(tree.ItemOf(1)->Value, 70);
    manager.DeleteItem(2);
    manager.DeleteItem(3);
    EXPECT_EQ(tree.ItemOf(1)->Value, 0);
    EXPECT_EQ(tree.ItemOf(RootItemId)->Value, 0);
}

TEST(TVellTreeNodeFilter, AFilteredNodeIsShownOnlyWithShownChildren)
{
    TTestManager manager;
    // The last argument makes the item fail the filter. Without a shown child its node is
    // excluded, which the count gives as -1 rather than 0.
    manager.Store(1, RootItemId, 0, 0, false);
    TTestTree tree(manager);
    EXPECT_EQ(tree.Node(1)->ShownChildCount(), -1);
    EXPECT_EQ(tree.VisibleCount(), 1);

    // The first shown child takes the count from -1 to 1, not to 0, and makes node 1 itself count
    // for the root.
    manager.Add(2, 1);
    EXPECT_EQ(tree.Node(1)->ShownChildCount(), 1);
    EXPECT_EQ(tree.Node(RootItemId)->ShownChildCount(), 1);
    EXPECT_EQ(tree.VisibleIds(), (TIds{-1, 1, 2}));

    tree.Node(1)->SetMarked(true);
    // Losing the last shown child excludes node 1 again. It must drop its mark as well, so that no
    // mark stays on a node that is not shown.
    manager.DeleteItem(2);
    EXPECT_EQ(tree.Node(1)->ShownChildCount(), -1);
    EXPECT_FALSE(tree.Node(1)->Marked());
    EXPECT_EQ(tree.Node(RootItemId)->ShownChildCount(), 0);
    EXPECT_EQ(tree.VisibleCount(), 1);
}

TEST(TVellTreeNodeLevel, DeepChainsAreExactTo100AndStopSumsBeyond)
{
    TTestManager manager;
    for (int32_t id = 1; id <= 101; ++id) manager.Store(id, id == 1 ? RootItemId : id - 1);
    TTestTree tree(manager);  // building has no depth limit
    EXPECT_EQ(tree.Node(RootItemId)->NodeLevel(), 0);
    EXPECT_EQ(tree.Node(100)->NodeLevel(), 100);
    // Past 100 steps NodeLevel gives 202, not the true 101; the nodes of a parent cycle get the
    // same answer. The rows have no such limit: the root and 101 items make 102.
    EXPECT_EQ(tree.Node(101)->NodeLevel(), 202);
    EXPECT_EQ(tree.VisibleCount(), 102);

    manager.Add(200, 100);  // level 101: the sums still reach the root in 100 steps
    EXPECT_NE(tree.Node(200), nullptr);
    try {
        // The walk up from parent 101 would need 101 steps, one more than is allowed. It cannot
        // tell a chain that is too deep from a cycle, hence the message.
        manager.Add(201, 101);  // level 102
        FAIL();
    } catch (const ETVellTreeError& e) {
        EXPECT_EQ(e.ErrCode(), 2);
        EXPECT_EQ(e.Message(), "Circular items reference");
    }
    EXPECT_NE(manager.FindItem(201), nullptr);  // the manager keeps it
}

TEST(TVellTreeNodeLevel, AParentCycleIsAnErrorNotAHang)
{
    TTestManager manager;
    // 1 and 2 are each other's parent, so neither can be reached from the root. They get nodes but
    // no rows, and work that must carry a change up to the root throws, while a plain ancestor
    // search ends with null.
    manager.Store(1, 2);
    manager.Store(2, 1);
    manager.Store(3, RootItemId);
    TTestTree tree(manager);
    EXPECT_EQ(tree.VisibleIds(), (TIds{-1, 3}));
    EXPECT_EQ(tree.Node(1)->NodeLevel(), 202);
    EXPECT_EQ(tree.VisibleIndex(tree.Node(1)), -1);
    EXPECT_THROW(tree.Node(1)->SetMarked(true), ETVellTreeError);
    EXPECT_THROW(tree.Node(1)->RecalcData(), ETVellTreeError);
    EXPECT_EQ(tree.FindAncestorWithParentId(tree.Node(1), 99), nullptr);
    // The reachable part is unaffected.
    tree.Node(3)->SetMarked(true);
    EXPECT_TRUE(tree.AnyMarked());
}

TEST(TVellTreeNodeState, SaveAndLoadThreeBooleans)
{
    TTestManager manager;
    TTestTree tree(manager);
    manager.Add(1, RootItemId);
    TVellTreeNode* node = tree.Node(1);
    node->SetMarked(true);
    node->CloseNode();
    TMemoryStream stream;
    {
        // The writer's scope ends before the bytes are read, so nothing it might still buffer is
        // missed.
        TWriter w(stream);
        node->SaveState(w);
    }
    // 0x09 stands for true and 0x08 for false. The node is closed, marked and not hidden, and the
    // mark is the middle byte.
    EXPECT_EQ(stream.Bytes(), (std::vector<uint8_t>{0x08, 0x09, 0x08}));
    // Resetting touches the node's own flags only. The root goes on counting the cleared mark
    // until something recounts.
    node->ResetState();
    EXPECT_FALSE(node->Marked());
    EXPECT_EQ(tree.Node(RootItemId)->MarkedCount(), 1);  // no count changes
    const uint8_t bytes[] = {0x09, 0x08, 0x09};
    TMemoryStream in;
    in.WriteBuffer(bytes, 3);
    // Writing left the position at the end, so it goes back to the start for the reader.
    in.SetPosition(0);
    TReader r(in);
    node->LoadState(r);
    EXPECT_TRUE(node->Opened());
    EXPECT_FALSE(node->Marked());
    EXPECT_TRUE(node->Hidden());
}

TEST(TVellTreeNodeCounts, AConcealedNodeThatRegainsChildrenStillDoesNotCountForItsParent)
{
    TTestManager manager;
    TTestTree tree(manager, false);
    manager.Add(1, RootItemId);
    manager.Add(2, 1);
    manager.Add(3, RootItemId);
    tree.Node(1)->SetHidden(true);
    EXPECT_EQ(tree.Node(RootItemId)->ShownChildCount(), 1);
    manager.DeleteItem(2);  // 1 has no shown child left; its filter passes, so it is not excluded
    EXPECT_EQ(tree.Node(1)->ShownChildCount(), 0);
    // The count of 1 goes from 0 to 1, the step at which a filtered node would start to count for
    // its parent. Node 1 is hidden, so the root must stay at 1.
    manager.Add(4, 1);
    EXPECT_EQ(tree.Node(1)->ShownChildCount(), 1);
    EXPECT_EQ(tree.Node(RootItemId)->ShownChildCount(), 1);  // 1 is still not shown
    EXPECT_EQ(tree.VisibleIds(), (TIds{-1, 3}));
    tree.Node(1)->SetHidden(false);
    EXPECT_EQ(tree.Node(RootItemId)->ShownChildCount(), 2);
    EXPECT_EQ(tree.VisibleIds(), (TIds{-1, 1, 4, 3}));
}

// A hidden, concealed node that loses a child keeps counting the shown children it has left: it
// comes back with them when it is unhidden, and the children it gains afterwards count from there.
TEST(TVellTreeNodeCounts, AnExcludedNodeThatIsUnhiddenComesBackWithItsShownChildren)
{
    TTestManager manager;
    TTestTree tree(manager, false);
    manager.Add(1, RootItemId);
    manager.Add(2, 1);
    manager.Add(3, 1);
    tree.Node(1)->SetHidden(true);
    manager.DeleteItem(3);
    ASSERT_EQ(tree.Node(1)->ShownChildCount(), 1);
    tree.Node(1)->SetHidden(false);
    EXPECT_EQ(tree.Node(1)->ShownChildCount(), 1);
    EXPECT_EQ(tree.Node(RootItemId)->ShownChildCount(), 1);
    EXPECT_EQ(tree.VisibleIds(), (TIds{-1, 1, 2}));
    manager.Add(4, 1);
    // The new 4 brings node 1 to 2 shown children and hiding 2 takes it back to 1. That comes out
    // right only if the count was exact when the node came back.
    tree.Node(2)->SetHidden(true);
    EXPECT_EQ(tree.Node(1)->ShownChildCount(), 1);
    EXPECT_EQ(tree.VisibleIds(), (TIds{-1, 1, 4}));
}

namespace {
// Every node's MarkedCount against its definition, read straight from the children.
void ExpectMarkedCountsExact(const TTestTree& tree)
{
    // A child's own count stands for everything below it. Checking one level at every node
    // therefore covers the whole tree, from the leaves up.
    for (int32_t i = 0; i < tree.NodeCount(); ++i) {
        const TVellTreeNode* n = tree.NodeAt(i);
        int32_t marked = 0;
        for (int32_t c = 0; c < n->ChildCount(); ++c)
            marked += (n->ChildAt(c)->Marked() ? 1 : 0) + n->ChildAt(c)->MarkedCount();
        ASSERT_EQ(n->MarkedCount(), marked) << n->NodeId();
    }
}
}  // namespace

// The subtree operations set every mark in one pass; the counts of the nodes below and above
// must come out as marking node by node gives them, without a recount.
TEST(TVellTreeNodeMarking, SubtreeOperationsKeepEveryCountExact)
{
    // The fixed seed gives the same tree and steps on each run, so a failure can be repeated.
    std::mt19937 rng(5);
    TTestManager manager;
    TTestTree tree(manager, false);
    // The first three items go below the root. Each later one takes a parent from 1 to id - 1,
    // which exists already, so no cycle can arise.
    for (int32_t id = 1; id <= 400; ++id) manager.Add(id, id <= 3 ? RootItemId : int32_t(rng() % (id - 1)) + 1);
    // Hides 1, 8, 15 and so on. The tree does not show hidden nodes, so the marking below meets
    // subtrees it has to pass over.
    for (int32_t id = 1; id <= 400; id += 7) tree.Node(id)->SetHidden(true);
    for (int step = 0; step < 300; ++step) {
        TVellTreeNode* n = tree.NodeAt(int32_t(rng() % tree.NodeCount()));
        switch (rng() % 5) {
        case 0: n->MarkSubtree(); break;
        case 1: n->MarkChildren(); break;
        case 2: n->UnmarkSubtree(); break;
        case 3: n->UnmarkChildren(); break;
        // Toggles the mark of a shown node. For one that is not shown the value is false, so no
        // mark is put where the counts expect none.
        default: n->SetMarked(n->IsShown() && !n->Marked()); break;
        }
        ExpectMarkedCountsExact(tree);
        // A failed ASSERT in the helper returns from the helper only. Without this check the loop
        // would run on and repeat the failure at each step.
        if (::testing::Test::HasFatalFailure()) return;
    }
}
