// Children loaded when a node opens: the before-open event, the children-to-load flag and the
// tree's views.
#include <gtest/gtest.h>

#include "TreeFixtures.h"
#include "platform/core/Stream.h"
#include "tree/SectionStreams.h"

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
    // A deep node opens its closed ancestors, each announced before it opens, parents first.
    manager.Add(20, 2);
    tree->Node(2)->CloseNode();
    tree->Node(20)->CloseNode();
    tree->Node(20)->OpenNode();
    EXPECT_EQ(opened, (std::vector<int32_t>{1, 2, 20}));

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

TEST_F(LazyTree, AWholeSubtreeOpenReachesChildrenAHandlerAddsAboveTheNodeItOpens)
{
    // Opening 2 adds children to its parent 1 and to the root, both waiting: the walk, in
    // the middle of both their child lists, still reaches them, as a recursive walk would.
    auto handler = tree->OnBeforeOpen;
    tree->OnBeforeOpen = [&](TObject* sender, TVellTreeNode* node) {
        handler(sender, node);
        if (node->NodeId() == 2 && tree->Node(4) == nullptr) {
            manager.Add(4, 1);
            manager.Add(5, RootItemId);
            tree->Node(4)->SetChildrenToLoad(true);
            tree->Node(5)->SetChildrenToLoad(true);
        }
    };
    tree->ResetVisible();  // the list does not hold the start: the walk opens node by node
    tree->RootNode()->OpenSubtree();
    EXPECT_EQ(opened, (std::vector<int32_t>{1, 2, 4, 3, 31, 310, 5}));
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 1, 2, 4, 3, 30, 31, 310, 5}));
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

TEST_F(LazyTree, AnAncestorThatRefusesLeavesThePathClosedAndTheCallerHearsOfIt)
{
    manager.Add(20, 2);
    tree->Node(2)->CloseNode();
    ASSERT_FALSE(tree->Node(20)->Opened());  // added below the closed 1
    auto handler = tree->OnBeforeOpen;
    tree->OnBeforeOpen = [&](TObject* sender, TVellTreeNode* node) {
        handler(sender, node);
        if (node->NodeId() == 2) throw Exception("no disk");
    };
    EXPECT_THROW(tree->Node(20)->OpenNode(), Exception);
    // 1 was announced and opened first, then closed again: 20 cannot be shown.
    EXPECT_EQ(opened, (std::vector<int32_t>{1, 2}));
    for (int32_t id : {1, 2, 20}) EXPECT_FALSE(tree->Node(id)->Opened()) << id;
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 1, 3}));

    // Opening 2 again opens its ancestor first, once the handler lets it.
    tree->OnBeforeOpen = handler;
    opened.clear();
    tree->Node(20)->OpenNode();
    EXPECT_EQ(opened, (std::vector<int32_t>{1, 2, 20}));
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 1, 2, 20, 3}));

    // A whole-subtree open stops at the refused node, which keeps waiting for its children;
    // what its handler added before it threw is closed with it.
    tree->RootNode()->CloseNode();
    opened.clear();
    tree->OnBeforeOpen = [&](TObject* sender, TVellTreeNode* node) {
        handler(sender, node);
        if (node->NodeId() == 3) throw Exception("no disk");
    };
    EXPECT_THROW(tree->RootNode()->OpenSubtree(), Exception);
    EXPECT_EQ(opened, (std::vector<int32_t>{RootItemId, 1, 2, 20, 3}));
    EXPECT_FALSE(tree->Node(3)->Opened());
    EXPECT_TRUE(tree->Node(3)->ChildrenToLoad());
    EXPECT_FALSE(tree->Node(30)->Opened());
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 1, 2, 20, 3}));
}

namespace {
// One run of a program with a lazily loaded folder: Root -> {1, 3}, 1 closed, 3 waiting;
// opening 3 loads 30 and 31, which waits in turn and loads 310. refuse: an id whose opening
// the handler refuses.
struct TLazyRun {
    TTestManager manager;
    TTestTree tree{manager};
    std::vector<int32_t> opened;
    int32_t refuse = 0;
    TLazyRun()
    {
        tree.SetUseArrangedOrder(true);
        manager.Add(1, RootItemId);
        manager.Add(3, RootItemId);
        tree.Node(1)->CloseNode();
        tree.Node(3)->SetChildrenToLoad(true);
        tree.OnBeforeOpen = [this](TObject*, TVellTreeNode* node) {
            const int32_t id = node->NodeId();
            opened.push_back(id);
            if (id == refuse) throw Exception("no disk");
            if (!node->ChildrenToLoad()) return;
            if (id == 3) {
                manager.Add(30, 3);
                manager.Add(31, 3);
                tree.Node(31)->SetChildrenToLoad(true);
            } else if (id == 31) {
                manager.Add(310, 31);
            }
        };
    }
};
}  // namespace

TEST(TVellTreeStateRead, LazyFoldersComeBackLoadedAndARefusedOneStaysClosed)
{
    TMemoryStream saved;
    {
        TLazyRun first;
        first.tree.Node(1)->OpenNode();
        first.tree.Node(3)->OpenNode();
        first.tree.Node(31)->OpenNode();
        first.tree.Node(30)->SetMarked(true);
        ASSERT_EQ(first.tree.VisibleIds(), (TIds{-1, 1, 3, 30, 31, 310}));
        TSectionWriter writer(saved);
        first.tree.WriteTree(writer);
    }
    // Each node the state opens is announced before it opens, parents first: 3 loads 30 and
    // 31, whose records follow right after 3's family, and 31 loads 310.
    {
        TLazyRun next;
        saved.SetPosition(0);
        TSectionReader reader(saved);
        next.tree.ReadTree(reader);
        EXPECT_EQ(next.opened, (std::vector<int32_t>{1, 3, 31}));
        EXPECT_EQ(next.tree.VisibleIds(), (TIds{-1, 1, 3, 30, 31, 310}));
        EXPECT_TRUE(next.tree.Node(30)->Marked());
        EXPECT_EQ(next.tree.RootNode()->MarkedCount(), 1);
        EXPECT_FALSE(next.tree.Node(31)->ChildrenToLoad());
    }
    // A refused node stays closed and waiting, with nothing below it open; the rest of the
    // state is applied, and then the caller hears of the refusal.
    {
        TLazyRun next;
        next.refuse = 3;
        saved.SetPosition(0);
        TSectionReader reader(saved);
        EXPECT_THROW(next.tree.ReadTree(reader), Exception);
        EXPECT_EQ(saved.Position(), saved.Size());
        EXPECT_EQ(next.opened, (std::vector<int32_t>{1, 3}));
        EXPECT_FALSE(next.tree.Node(3)->Opened());
        EXPECT_TRUE(next.tree.Node(3)->ChildrenToLoad());
        EXPECT_EQ(next.tree.VisibleIds(), (TIds{-1, 1, 3}));
    }
}
