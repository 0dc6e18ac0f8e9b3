// Children loaded when a node opens: the before-open event, the children-to-load flag and the
// tree's views.
#include <gtest/gtest.h>

#include "TreeFixtures.h"

namespace {

// Root -> {1 -> {2}, 3}; 1 and 3 closed, 3 waits for its children.
struct LazyTree : ::testing::Test {
    TTestManager manager;
    std::unique_ptr<TTestTree> tree;
    std::vector<int32_t> opened;  // ids in the order OnBeforeOpen saw them
    void SetUp() override
    {
        tree = std::make_unique<TTestTree>(manager);
        tree->SetUseArrangedOrder(true);
        manager.Add(1, RootItemId);
        manager.Add(2, 1);
        manager.Add(3, RootItemId);
        tree->Node(1)->CloseNode();
        tree->Node(3)->SetChildrenToLoad(true);
        tree->OnBeforeOpen = [this](TObject* sender, TVellTreeNode* node) {
            EXPECT_EQ(sender, tree.get());
            EXPECT_FALSE(node->Opened());
            opened.push_back(node->Item()->GetId());
            // Loads 3's children the first time, as an application would.
            if (node->Item()->GetId() == 3 && node->ChildrenToLoad()) {
                manager.Add(30, 3);
                manager.Add(31, 3);
                manager.Add(310, 31);
                tree->Node(31)->SetChildrenToLoad(true);
            }
        };
    }
    void TearDown() override { tree.reset(); }
};

struct TRecordingView : TVellTreeView {
    std::vector<std::string> log;
    TVellTree* tree = nullptr;
    bool hears = true;
    bool HearsOpenings() const override { return hears; }
    void TreeNodeOpening(TVellTree* t, TVellTreeNode* node) override
    {
        log.push_back("open " + std::to_string(node->Item()->GetId()) + (t == tree ? "" : " other"));
    }
    void TreeDestroying(TVellTree* t) override
    {
        log.push_back(t == tree ? "end" : "end other");
        tree = nullptr;
    }
};

}  // namespace

TEST_F(LazyTree, AWaitingNodeIsClosedCountsAsHavingChildrenAndFillsOnFirstOpen)
{
    TVellTreeNode* n3 = tree->Node(3);
    EXPECT_FALSE(n3->Opened());
    EXPECT_FALSE(n3->HasChildren());
    EXPECT_TRUE(n3->MayHaveChildren());
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 1, 3}));

    n3->OpenNode();
    EXPECT_EQ(opened, (std::vector<int32_t>{3}));
    EXPECT_TRUE(n3->Opened());
    EXPECT_FALSE(n3->ChildrenToLoad());
    // The children added in the handler are in the visible list at once; 31 waits in turn.
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 1, 3, 30, 31}));
    EXPECT_TRUE(tree->Node(31)->MayHaveChildren());

    // Closing and opening again raises the event again, but nothing is left to load.
    n3->CloseNode();
    n3->OpenNode();
    EXPECT_EQ(opened, (std::vector<int32_t>{3, 3}));
    EXPECT_EQ(tree->NodeCount(), 7);
}

TEST_F(LazyTree, EveryWayOfOpeningRaisesTheEventOncePerNodeThatOpens)
{
    // A deep node opens its closed ancestors, each announced before it opens, deepest first.
    manager.Add(20, 2);
    tree->Node(2)->CloseNode();
    tree->Node(20)->CloseNode();
    tree->Node(20)->OpenNode();
    EXPECT_EQ(opened, (std::vector<int32_t>{20, 2, 1}));

    // An open node raises nothing; a whole-subtree open announces every closed node, also
    // the ones its own handler has just added (31 below 3, and 310, closed with 31).
    opened.clear();
    tree->Node(20)->OpenNode();
    EXPECT_TRUE(opened.empty());
    tree->RootNode()->OpenSubtree();
    EXPECT_EQ(opened, (std::vector<int32_t>{3, 31, 310}));
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 1, 2, 20, 3, 30, 31, 310}));

    // Resetting all state closes everything but the root, which opens again.
    opened.clear();
    tree->ResetAllState();
    EXPECT_EQ(opened, (std::vector<int32_t>{RootItemId}));
}

TEST_F(LazyTree, AHandlerThatThrowsLeavesTheNodeClosedAndWaiting)
{
    tree->OnBeforeOpen = [](TObject*, TVellTreeNode*) { throw Exception("no disk"); };
    EXPECT_THROW(tree->Node(3)->OpenNode(), Exception);
    EXPECT_FALSE(tree->Node(3)->Opened());
    EXPECT_TRUE(tree->Node(3)->ChildrenToLoad());
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 1, 3}));
}

TEST_F(LazyTree, ViewsHearAfterTheEventAndOfTheTreesEnd)
{
    TRecordingView a, b;
    a.tree = b.tree = tree.get();
    tree->AddView(&a);
    tree->AddView(&b);
    tree->AddView(&a);  // once only
    tree->OnBeforeOpen = [&](TObject*, TVellTreeNode* node) {
        a.log.push_back("event " + std::to_string(node->Item()->GetId()));
    };
    tree->Node(1)->OpenNode();
    EXPECT_EQ(a.log, (std::vector<std::string>{"event 1", "open 1"}));
    EXPECT_EQ(b.log, (std::vector<std::string>{"open 1"}));

    tree->RemoveView(&b);
    tree.reset();
    EXPECT_EQ(a.log.back(), "end");
    EXPECT_EQ(a.tree, nullptr);
    EXPECT_EQ(b.log, (std::vector<std::string>{"open 1"}));
}

TEST_F(LazyTree, AViewThatHearsNoOpeningsIsNotToldAndNodesOpenAsBefore)
{
    TRecordingView deaf, hearing;
    deaf.tree = hearing.tree = tree.get();
    deaf.hears = hearing.hears = false;
    tree->AddView(&deaf);
    tree->AddView(&hearing);
    tree->OnBeforeOpen = nullptr;
    // Nothing hears: the whole-subtree open announces nothing, one by one neither, and
    // still opens every node (3 is no longer waiting, with no children loaded).
    tree->RootNode()->OpenSubtree();
    tree->Node(1)->CloseNode();
    tree->Node(1)->OpenNode();
    EXPECT_TRUE(deaf.log.empty());
    EXPECT_TRUE(hearing.log.empty());
    EXPECT_TRUE(tree->Node(3)->Opened());
    EXPECT_FALSE(tree->Node(3)->ChildrenToLoad());
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 1, 2, 3}));

    // One view hears again: it is told of every node that opens, the other still not.
    hearing.hears = true;
    tree->ResetAllState();
    tree->RootNode()->OpenSubtree();
    EXPECT_TRUE(deaf.log.empty());
    EXPECT_EQ(hearing.log, (std::vector<std::string>{"open -1", "open 1", "open 2", "open 3"}));
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 1, 2, 3}));
    tree->RemoveView(&deaf);
    tree->RemoveView(&hearing);
}
