/*
 * These tests change items through a manager and then look at both sides: the manager's list
 * sorted by id, and the nodes, child orders, sums and visible lists of the trees attached to it. A
 * tree attaches itself when constructed and leaves when destroyed, so items can be stored before a
 * tree exists or added while it follows along. Refused changes are checked as closely as accepted
 * ones, since they must leave items and trees as they were. Operations that the base classes leave
 * to derived ones are checked by the message of the exception they throw.
 */
#include <gtest/gtest.h>

#include "TreeFixtures.h"
#include "platform/core/Exception.h"

namespace {
// Returns a fixed text when nothing is thrown, so a missing exception fails the comparison.
// Exceptions not derived from Exception pass through to the test.
std::string MessageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "no error";
}
}  // namespace

TEST(ETVellTreeError, CodesCarryTheirMessages)
{
    // The position in this array is the error code, so a new message has to go at its code's index
    // and the loop bound has to grow with it.
    const char* expected[] = {"No error",
                              "Tree item count limit exceed",
                              "Circular items reference",
                              "Tree structure is corrupted",
                              "You cannot hide the Root folder",
                              "Last visible node not found"};
    for (uint8_t code = 0; code < 6; ++code) {
        ETVellTreeError e(code);
        EXPECT_EQ(e.ErrCode(), code);
        EXPECT_EQ(e.Message(), expected[code]);
    }
}

TEST(TVellTreeItem, BaseOperationsAreNotRedefined)
{
    TVellTreeItem item;
    TTestManager manager;
    TVellTree tree(manager);
    EXPECT_EQ(item.GetId(), 0);
    item.SetItemId(7);  // the base's id field is what GetId says
    EXPECT_EQ(item.GetId(), 7);
    EXPECT_EQ(item.ItemId(), 7);
    EXPECT_EQ(MessageOf([&] { item.GetParentId(); }), "Not redefined TVellTreeItem.GetParentId");
    EXPECT_EQ(MessageOf([&] { item.SetParentId(1); }), "Not redefined TVellTreeItem.SetParentId");
    EXPECT_EQ(MessageOf([&] { item.GetItemName(); }), "Not redefined TVellTreeItem.GetItemName");
    EXPECT_EQ(MessageOf([&] { item.IsFolder(); }), "Not redefined TVellTreeItem.IsFolder");
    EXPECT_EQ(MessageOf([&] { item.ResetData(); }), "Not redefined TVellTreeItem.ResetData");
    EXPECT_EQ(MessageOf([&] { item.SumData(item); }), "Not redefined TVellTreeItem.SumData");
    EXPECT_EQ(MessageOf([&] { item.CompareData(item, tree); }), "Not redefined TVellTreeItem.CompareData");
    EXPECT_EQ(MessageOf([&] { item.Filter(tree); }), "Not redefined TVellTreeItem.Filter");
    // Copy is reported under TSortableObject, unlike the calls above, which name TVellTreeItem.
    EXPECT_EQ(MessageOf([&] { item.Copy(item); }), "Not redefined TSortableObject.Copy");

    TToSearchById key(42);
    EXPECT_EQ(key.GetId(), 42);
    EXPECT_EQ(key.GetParentId(), 0);
    EXPECT_LT(key.Compare(TToSearchById(43)), 0);
}

TEST(TVellTreeManager, BaseClassCannotBeConstructed)
{
    // The constructor itself throws, with the message for the root item's creation, so m never
    // comes into being.
    EXPECT_EQ(MessageOf([] { TVellTreeManager m; }), "Not redefined TVellTreeManager.CreateRootItem");
}

TEST(TVellTreeManager, StoresItemsInIdOrderAndRefusesDuplicates)
{
    TTestManager manager;
    // A new manager already holds the root item, so the item counts below are one higher than the
    // number of items added.
    ASSERT_EQ(manager.ItemCount(), 1);
    EXPECT_EQ(manager.ItemAt(0)->GetId(), RootItemId);
    TTestTree tree(manager);

    // Added out of id order on purpose, so that arrival order and data order give different lists.
    for (int32_t id : {5, 2, 9}) manager.Add(id, RootItemId);
    EXPECT_EQ(manager.ItemCount(), 4);
    EXPECT_EQ(manager.ItemAt(1)->GetId(), 2);
    EXPECT_EQ(manager.ItemAt(3)->GetId(), 9);
    EXPECT_EQ(tree.ArrangedIds(RootItemId), (TIds{5, 2, 9}));  // arrival order
    EXPECT_EQ(tree.ChildIds(RootItemId), (TIds{2, 5, 9}));      // data order: rank, then id
    EXPECT_EQ(manager.FindItem(9), manager.ItemAt(3));
    EXPECT_EQ(manager.FindItem(7), nullptr);

    // A duplicate id is refused and changes no tree; the caller keeps the item.
    TTestItem duplicate(5, 9);
    // The item lives on the stack, which is only possible because a refused item is not taken over
    // by the manager.
    EXPECT_EQ(manager.AddItem(&duplicate), -1);
    EXPECT_EQ(tree.NodeCount(), 4);
    EXPECT_EQ(tree.Node(5)->Item()->GetParentId(), RootItemId);
    manager.StoreItem(&duplicate);
    manager.StoreItem(nullptr);
    EXPECT_EQ(manager.ItemCount(), 4);
}

TEST(TVellTreeManager, DeleteItemDetachesChildrenAndKeepsTheirItems)
{
    TTestManager manager;
    TTestTree tree(manager);
    // Builds root > 1 > {2 > 3, 4}, so deleting 1 cuts off both a folder and a leaf.
    manager.Add(1, RootItemId);
    manager.Add(2, 1);
    manager.Add(3, 2);
    manager.Add(4, 1);
    EXPECT_EQ(tree.VisibleCount(), 5);

    manager.DeleteItem(1);
    EXPECT_EQ(manager.FindItem(1), nullptr);
    ASSERT_NE(manager.FindItem(2), nullptr);
    EXPECT_EQ(manager.FindItem(2)->GetParentId(), 0);
    EXPECT_EQ(manager.FindItem(4)->GetParentId(), 0);
    EXPECT_EQ(manager.FindItem(3)->GetParentId(), 2);  // grandchildren stay below their parent
    // The root, 2, 3 and 4 keep their nodes. Only the root is still visible, because nothing links
    // the others to it.
    EXPECT_EQ(tree.NodeCount(), 4);
    EXPECT_EQ(tree.Node(2)->Parent(), nullptr);
    EXPECT_EQ(tree.VisibleCount(), 1);
    EXPECT_EQ(tree.VisibleIndex(tree.Node(3)), -1);
    EXPECT_EQ(tree.Node(RootItemId)->ChildCount(), 0);

    // The root stays; unknown ids change nothing.
    manager.DeleteItem(RootItemId);
    manager.DeleteItem(77);
    EXPECT_EQ(manager.ItemCount(), 4);
    EXPECT_NE(tree.RootNode(), nullptr);
}

TEST(TVellTreeManager, EveryRegisteredTreeIsToldInRegistrationOrder)
{
    // Records which tree looks at its child order first when a node arrives.
    static std::vector<const TVellTree*> log;
    // UseArrangedOrder serves as a probe: a tree asks it while placing a node, which shows whose
    // turn it is.
    class TLoggingTree : public TVellTree {
    public:
        explicit TLoggingTree(TVellTreeManager& m) : TVellTree(m) {}
        bool UseArrangedOrder() const override
        {
            // Repeated questions from the same tree are folded into one entry, so first, first,
            // second is logged as first, second.
            if (log.empty() || log.back() != this) log.push_back(this);
            return TVellTree::UseArrangedOrder();
        }
    };
    TTestManager manager;
    TLoggingTree first(manager);
    TLoggingTree second(manager);
    ASSERT_EQ(manager.TreeCount(), 2);
    // Drops whatever the two trees logged while they were being built.
    log.clear();
    manager.Add(1, RootItemId);
    EXPECT_EQ(first.NodeCount(), 2);
    EXPECT_EQ(second.NodeCount(), 2);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], &first);
    EXPECT_EQ(log.back(), &second);

    manager.DeleteItem(1);
    EXPECT_EQ(first.NodeCount(), 1);
    EXPECT_EQ(second.NodeCount(), 1);
    {
        // Registered only within this block: its destructor takes it off the manager's list and
        // leaves the order of the others alone.
        TTestTree third(manager);
        EXPECT_EQ(manager.TreeCount(), 3);
    }
    EXPECT_EQ(manager.TreeCount(), 2);
    EXPECT_EQ(manager.TreeAt(1), &second);
}

TEST(TVellTreeManager, ChangeItemCopiesDataKeepingTheParent)
{
    TTestManager manager;
    TTestTree a(manager);
    TTestTree b(manager);
    // With the arranged order off, the visible list follows rank, which the last check of this
    // test relies on.
    a.SetUseArrangedOrder(false);
    b.SetUseArrangedOrder(false);
    manager.Add(1, RootItemId, 0, 10);
    manager.Add(2, RootItemId, 0, 20);
    manager.Add(3, 2, 5, 0);
    EXPECT_EQ(a.ChildIds(RootItemId), (TIds{1, 2}));
    // Item 2 was added with value 0. The 5 is the sum taken from its child 3.
    EXPECT_EQ(a.ItemOf(2)->Value, 5);

    // New value, new rank, and a parent id that must not be taken over.
    TTestItem data(3, 1, 40, 0);
    manager.ChangeItem(data);
    EXPECT_EQ(a.ItemOf(3)->Value, 40);
    EXPECT_EQ(a.ItemOf(3)->ParentId, 2);
    EXPECT_EQ(a.ItemOf(2)->Value, 40);  // the sums follow
    // The caller's object is only read and keeps its own value.
    EXPECT_EQ(data.Value, 40);

    // Rank 1 instead of 20 puts item 2 ahead of item 1, whose rank is 10.
    TTestItem moveFirst(2, RootItemId, 0, 1);
    manager.ChangeItem(moveFirst);
    EXPECT_EQ(a.ChildIds(RootItemId), (TIds{2, 1}));
    EXPECT_EQ(b.ChildIds(RootItemId), (TIds{2, 1}));
    EXPECT_EQ(a.ItemOf(2)->Value, 40);  // a folder's sum is recomputed from its children
    EXPECT_EQ(a.VisibleIds(), (TIds{-1, 2, 3, 1}));
}

TEST(TVellTreeManager, RebuildTreesDiscardsUserState)
{
    TTestManager manager;
    TTestTree tree(manager);
    manager.Add(1, RootItemId);
    manager.Add(2, 1);
    tree.Node(1)->CloseNode();
    tree.Node(2)->SetMarked(true);
    manager.RebuildTrees();
    // The nodes are looked up by id again after the rebuild instead of being held across it.
    EXPECT_TRUE(tree.Node(1)->Opened());
    EXPECT_FALSE(tree.Node(2)->Marked());
    EXPECT_EQ(tree.VisibleCount(), 3);
}

TEST(TVellTreeManager, StoreItemTellsWhetherItTookTheItem)
{
    TTestManager manager;
    auto* item = new TTestItem(7, RootItemId);
    // The result is the item's position in the list sorted by id.
    EXPECT_EQ(manager.StoreItem(item), 1);  // after the root
    EXPECT_EQ(manager.FindItem(7), item);

    // Refused: the caller still owns the item and the stored one is untouched.
    TTestItem duplicate(7, 3);
    EXPECT_EQ(manager.StoreItem(&duplicate), -1);
    EXPECT_EQ(manager.StoreItem(nullptr), -1);
    EXPECT_EQ(manager.FindItem(7), item);
    EXPECT_EQ(manager.FindItem(7)->GetParentId(), RootItemId);
    EXPECT_EQ(manager.ItemCount(), 2);
}

// A chain deeper than the step-by-step sums reach (built in one go, as a saved tree would be):
// changes that would have to sum more than 100 levels up are refused before anything changes.
TEST(TVellTreeManager, ChangesTooDeepToSumLeaveEverythingAsItWas)
{
    constexpr int32_t kDepth = 105;
    TTestManager manager;
    // Stores the chain before any tree exists: item 1 under the root, each later one below its
    // predecessor, and the value 3 only at the bottom.
    for (int32_t id = 1; id <= kDepth; ++id) manager.Store(id, id == 1 ? RootItemId : id - 1, id == kDepth ? 3 : 0);
    TTestTree first(manager);
    TTestTree second(manager);
    // Building the tree carried the 3 up through all the levels, which the refusals below do not
    // undo.
    ASSERT_EQ(first.ItemOf(1)->Value, 3);

    struct TCase {
        const char* What;
        std::function<void()> Change;
    };
    const TCase cases[] = {
        {"change the deepest item", [&] { manager.ChangeItem(TTestItem(kDepth, kDepth - 1, 40, 9)); }},
        {"delete it", [&] { manager.DeleteItem(kDepth); }},
        // The manager keeps the item; no tree links it, so no count or sum moves.
        {"add below it", [&] { manager.AddItem(new TTestItem(kDepth + 1, kDepth, 50)); }},
    };
    // The cases run one after another on the same manager, so each relies on the one before having
    // left the trees unchanged.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        try {
            c.Change();
            ADD_FAILURE() << "no error";
        } catch (const ETVellTreeError& e) {
            EXPECT_EQ(e.ErrCode(), 2);
            EXPECT_EQ(e.Message(), "Circular items reference");
        }
        // Both trees are checked, because a change applied to the first and refused at the second
        // would leave them different.
        for (TTestTree* tree : {&first, &second}) {
            EXPECT_EQ(tree->NodeCount(), kDepth + 1);
            EXPECT_EQ(tree->ItemOf(kDepth)->Value, 3);
            EXPECT_EQ(tree->ItemOf(kDepth)->Rank, 0);
            for (int32_t id = 1; id < kDepth; ++id) ASSERT_EQ(tree->ItemOf(id)->Value, 3) << id;
            EXPECT_EQ(tree->ItemOf(RootItemId)->Value, 3);
        }
    }
    // The root, the 105 items of the chain and the item from the last case make 107. The trees
    // stay at 106 nodes.
    EXPECT_EQ(manager.ItemCount(), kDepth + 2);
    // The same item at a depth the sums reach changes as usual.
    manager.ChangeItem(TTestItem(99, 98, 0, 0));
    // The change passed value 0, but item 99 has a child, so its value is again the sum from
    // below.
    EXPECT_EQ(first.ItemOf(99)->Value, 3);
}
