/*
 * Checks the demo's items, their manager and the tree built over them, without a window. The Demo
 * fixture fixes the clock and the global id counter, so creation dates and ids can be compared
 * with exact values. MainWindowTree adds a manager, a tree and 1092 generated samples with every
 * third one hidden, and its tests then change marks, numbers or hidden states and recount. The
 * tree refers to its manager, so it is created after it and destroyed before it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/DemoTree.h"
#include "app/Treefrm.h"
#include "platform/core/Clock.h"
#include "platform/core/Exception.h"
#include "platform/core/Stream.h"

namespace {

// Catches Exception and what derives from it; anything else leaves the helper and fails the test.
// When nothing is thrown the answer is "no error", which matches none of the expected messages.
std::string MessageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "no error";
}

// A cast to a reference throws std::bad_cast on an item of another type instead of giving null.
// The pointer itself must not be null.
const TDemoTreeItem& DemoItem(const TVellTreeItem* item)
{
    return dynamic_cast<const TDemoTreeItem&>(*item);
}

// The clock stands at 12 March 2023, 18:00 for every test here.
struct Demo : ::testing::Test {
    // Days with the time as fraction: .75 is 18 hours, and the whole part, 45000, is what new
    // items carry in DateAttr.
    TVirtualClock clock{45000.75};
    void SetUp() override
    {
        SetClock(&clock);
        // Global, so without this the ids would go on from the test before.
        ItemCounter = 0;
    }
    // The clock is a member of the fixture, so the global pointer to it must go before the fixture
    // does.
    void TearDown() override { SetClock(nullptr); }
};

// The tree as the main window sets it up: arranged order, samples, sums, every node with
// index mod 3 = 1 hidden.
struct MainWindowTree : Demo {
    std::unique_ptr<TDemoTreeManager> manager;
    std::unique_ptr<TDemoTree> tree;
    void SetUp() override
    {
        // Comes first: the samples take their date from the clock and their ids from the counter
        // it sets.
        Demo::SetUp();
        manager = std::make_unique<TDemoTreeManager>();
        tree = std::make_unique<TDemoTree>(*manager);
        tree->SetUseArrangedOrder(true);
        GenerateItems(*manager, 5, 0, RootItemId);
        tree->RecalcAll();
        // Sample k stands at index k, so this hides the ids 1, 4, 7 and so on to 1090, 364 in all.
        for (int32_t i = 0; i < tree->NodeCount(); ++i)
            if (i % 3 == 1) tree->NodeAt(i)->SetHidden(true);
    }
    void TearDown() override
    {
        tree.reset();  // before its manager
        manager.reset();
        Demo::TearDown();
    }
};

}  // namespace

TEST_F(Demo, ItemsStartWithTheirCreationValues)
{
    TDemoTreeItem item;
    EXPECT_EQ(item.GetId(), 0);
    EXPECT_EQ(item.GetParentId(), 0);
    EXPECT_EQ(item.Name, "No Name");
    EXPECT_EQ(item.StringAttr, "");
    EXPECT_EQ(item.NumericAttr, 0);
    EXPECT_TRUE(item.LogicalAttr);
    EXPECT_EQ(item.DateAttr, 45000.0);  // today, no time part
    EXPECT_EQ(item.ColourAttr, 0xFFFFFFu);
    EXPECT_FALSE(item.IsFolder());

    // What the demo never calls is not provided.
    TDemoTreeItem other;
    TMemoryStream stream;
    EXPECT_EQ(MessageOf([&] { item.GetItemName(); }), "Not redefined TVellTreeItem.GetItemName");
    EXPECT_EQ(MessageOf([&] { item.Copy(other); }), "Not redefined TSortableObject.Copy");
    EXPECT_EQ(MessageOf([&] { item.IsEqual(other); }), "Not redefined TSortableObject.IsEqual");
    EXPECT_EQ(MessageOf([&] {
                  TWriter w(stream);
                  item.Write(w);
              }),
              "Not redefined TSortableObject.Write");
}

TEST_F(Demo, ItemsSumNumericAndCompareById)
{
    TDemoTreeManager manager;
    TDemoTree tree(manager);
    TDemoTreeItem a, b;
    a.SetItemId(4);
    a.NumericAttr = 10;
    b.SetItemId(9);
    b.NumericAttr = -3;
    a.SumData(b);
    // 10 + -3, added into the item the method is called on.
    EXPECT_EQ(a.NumericAttr, 7);
    // By now a holds 7 and b holds -3, so an order by value would come out the other way; the ids
    // 4 and 9 decide.
    EXPECT_LT(a.CompareData(b, tree), 0);
    EXPECT_GT(b.CompareData(a, tree), 0);
    EXPECT_EQ(a.CompareData(a, tree), 0);
    EXPECT_TRUE(a.Filter(tree));
    a.ResetData();
    EXPECT_EQ(a.NumericAttr, 0);
    a.SetParentId(12);
    EXPECT_EQ(a.ParentId, 12);

    // A sortable object that is no demo item: SumData checks the type and throws.
    TToSearchById foreign(3);
    EXPECT_THROW(a.SumData(foreign), EInvalidCast);
}

TEST_F(Demo, AFreshManagerHoldsTheRootItemAlone)
{
    TDemoTreeManager manager;
    ASSERT_EQ(manager.ItemCount(), 1);
    const TDemoTreeItem& root = DemoItem(manager.ItemAt(0));
    EXPECT_EQ(root.GetId(), RootItemId);
    EXPECT_EQ(root.ParentId, RootParentId);
    EXPECT_EQ(root.Name, "Root Item");
    EXPECT_EQ(root.StringAttr, "");
    EXPECT_TRUE(root.LogicalAttr);
    EXPECT_EQ(root.NumericAttr, 0);
}

TEST_F(Demo, GenerateItemsMakesTheSamplesInPreOrder)
{
    TDemoTreeManager manager;
    GenerateItems(manager, 5, 0, RootItemId);
    // Three children to a node over six levels: 3 + 9 + 27 + 81 + 243 + 729 = 1092, and the root
    // item.
    EXPECT_EQ(manager.ItemCount(), 1093);
    EXPECT_EQ(ItemCounter, 1092);
    struct Case {
        int32_t id;
        int32_t parent;
    };
    // Ids follow pre-order. A child of the root heads a subtree of 364, so its siblings start at
    // 1, 365 and 729; one level down the subtrees hold 121, which gives 2, 123 and 244. Item 364
    // is the last leaf of the first subtree.
    for (const Case& c : {Case{1, -1}, Case{365, -1}, Case{729, -1}, Case{2, 1}, Case{123, 1}, Case{244, 1},
                          Case{364, 361}, Case{1092, 1089}}) {
        const TVellTreeItem* item = manager.FindItem(c.id);
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(item->GetParentId(), c.parent) << c.id;
    }
    // Starts at 1 because index 0 is the root item; from there index and id are the same.
    for (int32_t i = 1; i < manager.ItemCount(); ++i) {
        const TDemoTreeItem& item = DemoItem(manager.ItemAt(i));
        ASSERT_EQ(item.GetId(), i);
        ASSERT_EQ(item.Name, "Item No " + std::to_string(i));
        ASSERT_EQ(item.StringAttr, item.Name);
        ASSERT_EQ(item.NumericAttr, 0);
        ASSERT_TRUE(item.LogicalAttr);
        ASSERT_EQ(item.DateAttr, 45000.0);
        ASSERT_EQ(item.ColourAttr, 0xFFFFFFu);
    }
    // The call also moves the counter on, hence the 1093 expected in ItemCounter further down.
    EXPECT_EQ(NextItemId(), 1093);  // the first item the user adds

    // Level 6 is past the limit of 5, so no item is made and no id is used up.
    GenerateItems(manager, 5, 6, RootItemId);  // below the last level: nothing
    EXPECT_EQ(manager.ItemCount(), 1093);
    EXPECT_EQ(ItemCounter, 1093);
}

TEST_F(Demo, TheTreeBuildsWithHiddenItemsConcealedThenShowsThem)
{
    // Records what the tree answers while it builds: leaves are filtered during the build.
    static std::vector<bool> seen;
    // A local class cannot use the automatic variables of its function, which is why seen is
    // static.
    class TProbe : public TDemoTreeItem {
    public:
        bool Filter(const TVellTree& tree) const override
        {
            seen.push_back(tree.ShowHidden());
            return true;
        }
    };
    TDemoTreeManager manager;
    auto* probe = new TProbe;
    probe->SetItemId(1);
    probe->ParentId = RootItemId;
    manager.StoreItem(probe);
    // Cleared just before the tree is built, so what is recorded comes from the build alone.
    seen.clear();
    TDemoTree tree(manager);
    ASSERT_FALSE(seen.empty());
    // The leaf is filtered while ShowHidden is still off; once the constructor is done it is on.
    EXPECT_FALSE(seen.front());
    EXPECT_TRUE(tree.ShowHidden());
    EXPECT_FALSE(tree.UseArrangedOrder());
    EXPECT_EQ(tree.VisibleCount(), 2);

    auto* item = new TDemoTreeItem;
    item->SetItemId(2);
    item->ParentId = 1;
    EXPECT_EQ(tree.AddItem(item), 2);
    EXPECT_EQ(tree.NodeCount(), 3);
}

TEST_F(MainWindowTree, HasTheStartUpShape)
{
    EXPECT_EQ(tree->NodeCount(), 1093);
    // Hidden nodes count as visible here because ShowHidden is on.
    EXPECT_EQ(tree->VisibleCount(), 1093);
    EXPECT_TRUE(tree->UseArrangedOrder());
    EXPECT_EQ(tree->VisibleNode(0), tree->RootNode());
    EXPECT_EQ(tree->VisibleNode(1)->Item()->GetId(), 1);
    EXPECT_EQ(tree->VisibleNode(2)->Item()->GetId(), 2);
    for (int32_t id : {1, 4, 1090}) EXPECT_TRUE(tree->FindNode(id)->Hidden()) << id;
    for (int32_t id : {2, 3, 1092}) EXPECT_FALSE(tree->FindNode(id)->Hidden()) << id;

    int32_t hidden = 0;
    for (int32_t i = 0; i < tree->NodeCount(); ++i) {
        const TVellTreeNode* n = tree->NodeAt(i);
        ASSERT_EQ(n->Item()->GetId(), i == 0 ? RootItemId : i);  // the sample with id k at index k
        hidden += n->Hidden() ? 1 : 0;
        ASSERT_TRUE(n->Opened());
        ASSERT_EQ(DemoItem(n->Item()).NumericAttr, 0);
        // The arranged order of every node's children is ascending id.
        const TVellTreeNodeSpan kids = n->ArrangedChildren();
        for (size_t k = 1; k < kids.size(); ++k) ASSERT_LT(kids[k - 1]->Item()->GetId(), kids[k]->Item()->GetId());
        // The root is level 0 and the samples fill levels 1 to 6, the last being the leaves.
        ASSERT_EQ(n->ChildCount(), n->NodeLevel() < 6 ? 3 : 0);
    }
    EXPECT_EQ(hidden, 364);
    // All nodes but the root itself, hidden ones included while they are shown.
    EXPECT_EQ(tree->RootNode()->ShownDescendantCount(), 1092);
}

TEST_F(MainWindowTree, NumericSumsUpIntoFolders)
{
    // 1 -> 2 -> 3 -> 4 -> 5 -> {6, 7, 8}, the last three leaves. A folder's own value is
    // replaced by the sum.
    for (int32_t id : {5, 6, 7}) const_cast<TDemoTreeItem&>(DemoItem(tree->FindNode(id)->Item())).NumericAttr = id;
    // Leaves 6 and 7 give 6 + 7 = 13 with 8 at 0. The 5 set on folder 5 is overwritten, otherwise
    // the sum would be 18. Item 365 heads another branch and stays at 0.
    tree->RecalcAll();
    EXPECT_EQ(DemoItem(tree->FindNode(5)->Item()).NumericAttr, 13);
    EXPECT_EQ(DemoItem(tree->FindNode(1)->Item()).NumericAttr, 13);
    EXPECT_EQ(DemoItem(tree->RootNode()->Item()).NumericAttr, 13);
    EXPECT_EQ(DemoItem(tree->FindNode(365)->Item()).NumericAttr, 0);
}

TEST_F(MainWindowTree, ConcealingHiddenItemsDropsThemWithTheirMarks)
{
    tree->FindNode(365)->MarkSubtree();  // 365 and its child 366 are not hidden; 367 below is
    EXPECT_TRUE(tree->FindNode(367)->Marked());
    tree->SetShowHidden(false);
    // The root's child 1 is hidden, so its 364 nodes go; below 365 and 729 every hidden node
    // takes its subtree along.
    const int32_t visible = tree->VisibleCount();
    // Recounted by hand: the walk turns back at a hidden node, so its subtree is left out even
    // where nodes below it are not hidden themselves.
    int32_t expected = 0;
    std::function<void(const TVellTreeNode*)> count = [&](const TVellTreeNode* n) {
        if (n->Hidden()) return;
        ++expected;
        for (int32_t i = 0; i < n->ChildCount(); ++i) count(n->ChildAt(i));
    };
    count(tree->RootNode());
    EXPECT_EQ(visible, expected);
    EXPECT_LT(visible, 1093);
    EXPECT_FALSE(tree->FindNode(367)->Marked());
    // A node that stays in view keeps its mark; concealing takes only the marks of what it
    // removes.
    EXPECT_TRUE(tree->FindNode(366)->Marked());

    tree->SetShowHidden(true);
    EXPECT_EQ(tree->VisibleCount(), 1093);
    EXPECT_FALSE(tree->FindNode(367)->Marked());  // marks do not come back
}
