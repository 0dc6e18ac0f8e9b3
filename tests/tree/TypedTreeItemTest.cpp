// The application item base: typed sums, order and copies reach the model without casts.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Exception.h"
#include "tree/TypedTreeItem.h"

namespace {
// Carries a size that adds up from children to parent and also decides the order, so a changed
// size can move both an item and its ancestors.
class TSizeItem : public TTypedTreeItem<TSizeItem> {
public:
    TSizeItem(int32_t id, int32_t parentId, int64_t size = 0, std::string name = "")
        : Size(size), Name(std::move(name))
    {
        SetItemId(id);
        SetParentId(parentId);
    }
    std::string ClassName() const override { return "TSizeItem"; }
    // Gives SumChild a zero to start from; without it, summing again would add the children on top
    // of the old total.
    void ResetData() override { Size = 0; }
    void SumChild(const TSizeItem& child) override { Size += child.Size; }
    // Larger first.
    int32_t CompareItem(const TSizeItem& other, const TVellTree&) const override
    {
        // Compares instead of subtracting, since a 64-bit difference might not fit the 32-bit
        // result. Sizes 30 and 10 give -1, so 30 comes first; equal sizes fall back to the id,
        // which keeps the order definite.
        return Size != other.Size ? (Size > other.Size ? -1 : 1) : CompareInt(GetId(), other.GetId());
    }
    int64_t Size;
    std::string Name;
};

// Only the id and parent id: everything else is the base's default.
class TPlainItem : public TTypedTreeItem<TPlainItem> {
public:
    TPlainItem(int32_t id, int32_t parentId)
    {
        SetItemId(id);
        SetParentId(parentId);
    }
    std::string ClassName() const override { return "TPlainItem"; }
};

// Makes the root of the same class as the items below it, because the typed operations throw when
// they meet another class.
template <class TItem>
class TManagerOf : public TVellTreeManager {
public:
    // A virtual call from the base constructor would not reach the override below, so the base is
    // told to wait and the root is created here.
    TManagerOf() : TVellTreeManager(TDeferRootItem{}) { CreateRootItem(); }
    void CreateRootItem() override { StoreItem(new TItem(RootItemId, RootParentId)); }
};

// The id must have a node in the tree: the result of FindNode is used unchecked.
std::vector<int32_t> ChildIds(TVellTree& tree, int32_t id)
{
    std::vector<int32_t> ids;
    const TVellTreeNode* node = tree.FindNode(id);
    for (int32_t i = 0; i < node->ChildCount(); ++i) ids.push_back(node->ChildAt(i)->Item()->GetId());
    return ids;
}
}  // namespace

TEST(TTypedTreeItem, SumsOrdersAndChangesThroughTheTypedOperations)
{
    TManagerOf<TSizeItem> manager;
    TVellTree tree(manager);
    manager.AddItem(new TSizeItem(1, RootItemId, 0, "docs"));
    manager.AddItem(new TSizeItem(2, 1, 10));
    manager.AddItem(new TSizeItem(3, 1, 30));
    manager.AddItem(new TSizeItem(4, RootItemId, 5));
    tree.RecalcAll();
    const auto* docs = static_cast<const TSizeItem*>(manager.FindItem(1));
    EXPECT_EQ(docs->Size, 40);
    // 30 before 10, although 2 was added first.
    EXPECT_EQ(ChildIds(tree, 1), (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(ChildIds(tree, RootItemId), (std::vector<int32_t>{1, 4}));

    // The default CopyData copies every field; the parent stays, the sums and order follow.
    manager.ChangeItem(TSizeItem(2, 4, 50, "renamed"));
    const auto* two = static_cast<const TSizeItem*>(manager.FindItem(2));
    EXPECT_EQ(two->Name, "renamed");
    EXPECT_EQ(two->Size, 50);
    // The 4 passed in as parent id was not taken over.
    EXPECT_EQ(two->GetParentId(), 1);
    // 50 + 30, without another RecalcAll.
    EXPECT_EQ(docs->Size, 80);
    EXPECT_EQ(ChildIds(tree, 1), (std::vector<int32_t>{2, 3}));
}

TEST(TTypedTreeItem, DefaultsLetAnItemWithOnlyIdsBuildATree)
{
    TManagerOf<TPlainItem> manager;
    TVellTree tree(manager);
    manager.AddItem(new TPlainItem(9, RootItemId));
    manager.AddItem(new TPlainItem(3, RootItemId));
    manager.AddItem(new TPlainItem(5, 3));
    tree.RecalcAll();
    // Without a CompareItem of its own the class sorts by id, so 3 precedes 9 despite arriving
    // later.
    EXPECT_EQ(ChildIds(tree, RootItemId), (std::vector<int32_t>{3, 9}));
    EXPECT_EQ(tree.VisibleCount(), 4);
    EXPECT_FALSE(manager.FindItem(9)->IsFolder());
    manager.ChangeItem(TPlainItem(5, 9));
    EXPECT_EQ(manager.FindItem(5)->GetParentId(), 3);
}

TEST(TTypedTreeItem, AnotherClassIsAnInvalidCast)
{
    TSizeItem sized(1, RootItemId, 1);
    TPlainItem plain(2, RootItemId);
    TManagerOf<TSizeItem> manager;
    // Needed only as the tree argument of CompareData.
    TVellTree tree(manager);
    try {
        sized.SumData(plain);
        FAIL() << "no error";
    } catch (const EInvalidCast& e) {
        EXPECT_EQ(e.Message(), "Invalid class typecast: TPlainItem is not a TSizeItem");
    }
    EXPECT_THROW(sized.CompareData(plain, tree), EInvalidCast);
    EXPECT_THROW(sized.Copy(plain), EInvalidCast);
    // The casts fail before any field is touched, so the size is still 1 after three refused
    // calls.
    EXPECT_EQ(sized.Size, 1);
}
