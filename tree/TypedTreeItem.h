#pragma once
// An item base for applications: it knows its own class, so the data operations of the model
// arrive as that class and no override has to down-cast, and it gives every operation the
// model needs a working default (parent id field, no folder flag, nothing to sum, children in
// id order, nothing filtered out, ChangeItem copying every field).
//
//   class TFileItem : public TTypedTreeItem<TFileItem> {
//   public:
//       void ResetData() override { Size = 0; }
//       void SumChild(const TFileItem& child) override { Size += child.Size; }
//       int64_t Size = 0;
//   };
#include <cstdint>
#include <typeinfo>

#include "platform/core/Exception.h"
#include "tree/Velltree.h"

template <class TItem>
class TTypedTreeItem : public TVellTreeItem {
public:
    int32_t GetParentId() const override { return FParentId; }
    void SetParentId(int32_t id) override { FParentId = id; }
    bool IsFolder() const override { return false; }
    void ResetData() override {}
    bool Filter(const TVellTree&) const override { return true; }

    // Adds a child's data into this item's aggregated data (after ResetData).
    virtual void SumChild(const TItem&) {}
    // The data order of children; by id unless overridden.
    virtual int32_t CompareItem(const TItem& other, const TVellTree&) const { return CompareInt(GetId(), other.GetId()); }
    // What ChangeItem copies into the stored item: every field unless overridden (the model
    // puts the stored item's parent id back afterwards).
    virtual void CopyData(TItem& destination) const { destination = Self(); }

    void SumData(const TVellTreeItem& child) final { SumChild(Cast(child)); }
    int32_t CompareData(const TVellTreeItem& other, const TVellTree& tree) const final
    {
        return CompareItem(Cast(other), tree);
    }
    void Copy(TSortableObject& destination) const final { CopyData(Cast(destination)); }

    // Raises EInvalidCast for an object of another class than this item's.
    const TItem& Cast(const TSortableObject& object) const
    {
        // Sums and comparisons run for every ancestor on every change; the exact class is the
        // common case and is told by its type alone.
        if (typeid(object) == typeid(TItem)) return static_cast<const TItem&>(object);
        const auto* item = dynamic_cast<const TItem*>(&object);
        if (item == nullptr)
            throw EInvalidCast("Invalid class typecast: " + object.ClassName() + " is not a " + ClassName());
        return *item;
    }
    TItem& Cast(TSortableObject& object) const
    {
        return const_cast<TItem&>(Cast(static_cast<const TSortableObject&>(object)));
    }

private:
    const TItem& Self() const { return static_cast<const TItem&>(*this); }

    int32_t FParentId = 0;
};
