#pragma once
// Items, manager and tree classes for the model's tests: items carry a value that sums into
// folders, a rank that defines the data order, and a filter flag.
#include <memory>
#include <string>
#include <vector>

#include "tree/Velltree.h"

class TTestItem : public TVellTreeItem {
public:
    TTestItem(int32_t id, int32_t parentId, int32_t value = 0, int32_t rank = 0, bool pass = true)
        : Id(id), ParentId(parentId), Value(value), Rank(rank), Pass(pass)
    {
    }
    int32_t GetId() const override { return Id; }
    int32_t GetParentId() const override { return ParentId; }
    void SetParentId(int32_t id) override { ParentId = id; }
    bool IsFolder() const override { return false; }
    void ResetData() override { Value = 0; }
    // Adds one child at a time to what is there, so ResetData has to run first: children of 3 and
    // 4 then give 7.
    void SumData(const TVellTreeItem& child) override { Value += static_cast<const TTestItem&>(child).Value; }
    int32_t CompareData(const TVellTreeItem& other, const TVellTree&) const override
    {
        const TTestItem& o = static_cast<const TTestItem&>(other);
        // Rank decides and the id breaks ties, so items of rank 0 come in id order and two
        // different ids do not compare equal.
        return Rank != o.Rank ? CompareInt(Rank, o.Rank) : CompareInt(Id, o.Id);
    }
    bool Filter(const TVellTree&) const override { return Pass; }
    // Copies from this object into destination, which must be a TTestItem; the id goes along.
    void Copy(TSortableObject& destination) const override
    {
        TTestItem& d = static_cast<TTestItem&>(destination);
        d.Id = Id;
        d.ParentId = ParentId;
        d.Value = Value;
        d.Rank = Rank;
        d.Pass = Pass;
    }

    int32_t Id;
    int32_t ParentId;
    int32_t Value;
    int32_t Rank;
    bool Pass;
};

class TTestManager : public TVellTreeManager {
public:
    TTestManager() : TVellTreeManager(TDeferRootItem{}) { CreateRootItem(); }
    void CreateRootItem() override { StoreItem(new TTestItem(RootItemId, RootParentId)); }
    // Adds an item and returns it (the manager owns it).
    TTestItem* Add(int32_t id, int32_t parentId, int32_t value = 0, int32_t rank = 0, bool pass = true)
    {
        auto* item = new TTestItem(id, parentId, value, rank, pass);
        // A negative result means the item was not taken, so it is deleted here and the caller
        // gets null.
        if (AddItem(item) < 0) {
            delete item;
            return nullptr;
        }
        return item;
    }
    // Stores without telling the trees, for trees that are built afterwards.
    void Store(int32_t id, int32_t parentId, int32_t value = 0, int32_t rank = 0, bool pass = true)
    {
        StoreItem(new TTestItem(id, parentId, value, rank, pass));
    }
};

class TTestTree : public TVellTree {
public:
    explicit TTestTree(TVellTreeManager& manager, bool showHidden = true)
        : TVellTree(manager, TDeferBuild{}), FShow(showHidden)
    {
        // Runs after FShow is set, since ShowHidden reads it.
        Construct();
    }
    bool ShowHidden() const override { return FShow; }
    void SetShowHidden(bool value)
    {
        FShow = value;
        // What is shown depends on FShow, so this follows the assignment.
        UpdateShownAll();
    }
    TVellTreeNode* Node(int32_t id) const { return FindNode(id); }
    // The id must have a node, as the result of FindNode is used unchecked.
    TTestItem* ItemOf(int32_t id) const { return static_cast<TTestItem*>(FindNode(id)->Item()); }

    // Ids of the visible nodes, in order, read through VisibleNode.
    std::vector<int32_t> VisibleIds()
    {
        std::vector<int32_t> ids;
        const int32_t n = VisibleCount();
        for (int32_t i = 0; i < n; ++i) ids.push_back(VisibleNode(i)->Item()->GetId());
        return ids;
    }
    // Ids of a node's children in the current order.
    std::vector<int32_t> ChildIds(int32_t id) const
    {
        std::vector<int32_t> ids;
        const TVellTreeNode* node = FindNode(id);
        for (int32_t i = 0; i < node->ChildCount(); ++i) ids.push_back(node->ChildAt(i)->Item()->GetId());
        return ids;
    }
    std::vector<int32_t> ArrangedIds(int32_t id) const
    {
        std::vector<int32_t> ids;
        for (const TVellTreeNode* child : FindNode(id)->ArrangedChildren()) ids.push_back(child->Item()->GetId());
        return ids;
    }

private:
    bool FShow;
};

using TIds = std::vector<int32_t>;
