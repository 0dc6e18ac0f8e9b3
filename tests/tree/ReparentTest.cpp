// Moving an item under another parent (TVellTreeManager::ReparentItem): in every tree, with
// its subtree and every node's state, counts and sums on both paths, the views told; and the
// refusals that change nothing.
#include <gtest/gtest.h>

#include <sstream>

#include "TreeFixtures.h"

namespace {

// Every node of a tree in id order: parent, arranged children, states, counts and value.
std::string Dump(const TTestTree& tree)
{
    std::ostringstream out;
    for (int32_t i = 0; i < tree.NodeCount(); ++i) {
        const TVellTreeNode* n = tree.NodeAt(i);
        out << n->NodeId() << " parent " << (n->Parent() ? n->Parent()->NodeId() : 0) << " [";
        for (const TVellTreeNode* c : n->ArrangedChildren()) out << ' ' << c->NodeId();
        out << " ] open " << n->Opened() << " marked " << n->Marked() << " hidden " << n->Hidden() << " counts "
            << n->ShownChildCount() << ' ' << n->ShownDescendantCount() << ' ' << n->MarkedCount() << " value "
            << static_cast<const TTestItem*>(n->Item())->Value << '\n';
    }
    return out.str();
}

struct TMoveLog : TVellTreeView {
    std::vector<std::string> Log;
    void TreeNodeOpening(TVellTree*, TVellTreeNode*) override {}
    void TreeDestroying(TVellTree*) override {}
    void TreeNodeMoved(TVellTree* tree, TVellTreeNode* node, TVellTreeNode* oldParent) override
    {
        // The tree is consistent when it tells: the node's new place is already visible.
        Log.push_back(std::to_string(node->NodeId()) + " from " + std::to_string(oldParent ? oldParent->NodeId() : 0) +
                      " at " + std::to_string(tree->VisibleIndex(node)));
    }
};

// Root -> {1 -> {2 -> {4 (closed) -> {7}, 5 (hidden)}, 3}, 6}; values sum into the folders.
// Two trees: one in the arranged order showing hidden nodes, one in the data order hiding them.
struct Reparent : ::testing::Test {
    TTestManager manager;
    std::unique_ptr<TTestTree> arranged;
    std::unique_ptr<TTestTree> sorted;
    TMoveLog arrangedViews, sortedViews;
    void SetUp() override
    {
        arranged = std::make_unique<TTestTree>(manager, true);
        sorted = std::make_unique<TTestTree>(manager, false);
        arranged->SetUseArrangedOrder(true);
        manager.Add(1, RootItemId, 0, 5);
        manager.Add(2, 1, 0, 2);
        manager.Add(3, 1, 30, 1);
        manager.Add(4, 2, 0, 0);
        manager.Add(5, 2, 50, 0);
        manager.Add(6, RootItemId, 60, 0);
        manager.Add(7, 4, 70, 0);
        for (TTestTree* t : {arranged.get(), sorted.get()}) {
            t->Node(4)->CloseNode();
            t->Node(5)->SetHidden(true);
            t->Node(7)->SetMarked(true);
        }
        arranged->Node(2)->SetMarked(true);
        arranged->AddView(&arrangedViews);
        sorted->AddView(&sortedViews);
    }
    void TearDown() override
    {
        arranged.reset();
        sorted.reset();
    }
    // The counts kept step by step equal a recount.
    static void ExpectCountsExact(TTestTree& tree)
    {
        const std::string kept = Dump(tree);
        tree.UpdateShownAll();
        EXPECT_EQ(kept, Dump(tree));
    }
    int32_t ValueOf(int32_t id) const { return arranged->ItemOf(id)->Value; }
};

}  // namespace

TEST_F(Reparent, ASubtreeMovesWithEveryStateInEveryTree)
{
    manager.ReparentItem(2, 6);
    for (TTestTree* t : {arranged.get(), sorted.get()}) {
        SCOPED_TRACE(t == arranged.get() ? "arranged" : "sorted");
        EXPECT_EQ(t->Node(2)->Parent(), t->Node(6));
        EXPECT_EQ(t->ChildIds(2), (TIds{4, 5}));
        EXPECT_EQ(t->ChildIds(1), (TIds{3}));
        EXPECT_FALSE(t->Node(4)->Opened());
        EXPECT_TRUE(t->Node(2)->Opened());
        EXPECT_TRUE(t->Node(5)->Hidden());
        EXPECT_TRUE(t->Node(7)->Marked());
        ExpectCountsExact(*t);
    }
    EXPECT_TRUE(arranged->Node(2)->Marked());
    EXPECT_EQ(manager.FindItem(2)->GetParentId(), 6);
    // Sums on both paths: 1 has 3's 30 only; 6 (a leaf's 60 before) sums its new child.
    EXPECT_EQ(ValueOf(1), 30);
    EXPECT_EQ(ValueOf(2), 120);
    EXPECT_EQ(ValueOf(6), 120);
    EXPECT_EQ(ValueOf(RootItemId), 150);
    EXPECT_EQ(arranged->VisibleIds(), (TIds{-1, 1, 3, 6, 2, 4, 5}));
    EXPECT_EQ(sorted->VisibleIds(), (TIds{-1, 6, 2, 4, 1, 3}));
    EXPECT_EQ(arrangedViews.Log, (std::vector<std::string>{"2 from 1 at 4"}));
    EXPECT_EQ(sortedViews.Log, (std::vector<std::string>{"2 from 1 at 2"}));
}

TEST_F(Reparent, BeforeASiblingOrLastInTheArrangedOrder)
{
    manager.ReparentItem(6, 1, 3);  // before 3
    EXPECT_EQ(arranged->ChildIds(1), (TIds{2, 6, 3}));
    manager.ReparentItem(3, 1, 2);  // within the same parent
    EXPECT_EQ(arranged->ChildIds(1), (TIds{3, 2, 6}));
    manager.ReparentItem(7, 1);  // last
    EXPECT_EQ(arranged->ChildIds(1), (TIds{3, 2, 6, 7}));
    EXPECT_FALSE(arranged->Node(7)->Opened());  // closed below 4, and it keeps that
    // The data order sorts by rank whatever the arranged order says.
    EXPECT_EQ(sorted->ChildIds(1), (TIds{6, 7, 3, 2}));
    ExpectCountsExact(*arranged);
    ExpectCountsExact(*sorted);
    EXPECT_EQ(ValueOf(4), 0);  // lost its only child
    EXPECT_EQ(ValueOf(1), 160 + 50);
}

TEST_F(Reparent, BelowAClosedNodeItClosesAndWhereItIsConcealedItIsUnmarked)
{
    // 1 -> 4 (closed): 2 is open, and must not stay open below a closed node.
    arranged->Node(1)->SetMarked(true);
    sorted->Node(6)->SetMarked(true);
    manager.ReparentItem(6, 4);
    EXPECT_FALSE(arranged->Node(6)->Opened());
    // 5 is hidden: in the tree that conceals hidden nodes, 6 below it is concealed.
    manager.ReparentItem(6, 5);
    EXPECT_FALSE(sorted->Node(6)->Marked());
    EXPECT_EQ(sorted->RootNode()->MarkedCount(), 1);  // 7 alone
    ExpectCountsExact(*arranged);
    ExpectCountsExact(*sorted);
}

TEST_F(Reparent, RefusalsNameTheirReasonAndChangeNothing)
{
    // A chain 8 -> 9 -> ... from level 5 down to level 100.
    manager.Add(8, 7);
    for (int32_t id = 9; id <= 103; ++id) manager.Add(id, id - 1);
    ASSERT_EQ(arranged->Node(103)->NodeLevel(), 100);
    manager.Add(200, RootItemId);
    manager.Add(201, 200);
    const std::string before = Dump(*arranged) + Dump(*sorted);
    struct Case {
        int32_t id, parent, before;
        uint8_t code;
        const char* message;
    };
    const Case cases[] = {
        {999, RootItemId, 0, 6, "The item to move does not exist"},
        {2, 998, 0, 7, "The new parent item does not exist"},
        {2, 2, 0, 8, "An item cannot move into its own subtree"},
        {2, 7, 0, 8, "An item cannot move into its own subtree"},
        {RootItemId, 6, 0, 8, "An item cannot move into its own subtree"},
        {2, 6, 3, 9, "The item to place the moved item before is not a child of the new parent"},
        {2, 1, 2, 9, "The item to place the moved item before is not a child of the new parent"},
        {2, 1, 997, 6, "The item to move does not exist"},
        {200, 103, 0, 10, "The move would put items more than 100 levels deep"},  // 200 itself at 101
        {200, 102, 0, 10, "The move would put items more than 100 levels deep"},  // 201 at 101
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " under " << c.parent << " before " << c.before);
        try {
            manager.ReparentItem(c.id, c.parent, c.before);
            ADD_FAILURE() << "no error";
        } catch (const ETVellTreeError& e) {
            EXPECT_EQ(e.ErrCode(), c.code);
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_TRUE(Dump(*arranged) + Dump(*sorted) == before);
    }
    EXPECT_TRUE(arrangedViews.Log.empty());
    // At the limit it moves: 201 then sits at level 100.
    manager.ReparentItem(201, 102);
    EXPECT_EQ(arranged->Node(201)->NodeLevel(), 100);
}

TEST_F(Reparent, InABulkUpdateTheSumsWaitForItsEnd)
{
    manager.BeginUpdate();
    manager.ReparentItem(3, 6);
    manager.ReparentItem(5, 6);
    manager.EndUpdate();
    EXPECT_EQ(ValueOf(6), 80);
    EXPECT_EQ(ValueOf(1), 70);
    EXPECT_EQ(ValueOf(RootItemId), 150);
    EXPECT_EQ(sorted->ChildIds(6), (TIds{5, 3}));
    ExpectCountsExact(*sorted);
}
