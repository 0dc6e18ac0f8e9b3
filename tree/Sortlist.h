#pragma once
// Comparable objects and the lists that keep them in order by bisection. The tree model keeps
// its items, nodes and child lists in these; TIntSortList does the same for plain integers.
#include <cstdint>

#include "platform/core/List.h"
#include "platform/core/Object.h"
#include "platform/core/TypedStream.h"

// Base of every object a TSortList holds. Each operation raises "Not redefined
// TSortableObject.<Operation>" until a subclass provides it.
class TSortableObject : public TObject {
public:
    std::string ClassName() const override { return "TSortableObject"; }

    // Negative, zero or positive as this object sorts before, equal to or after other.
    virtual int32_t Compare(const TSortableObject& other) const;
    // Copies this object's data into destination.
    virtual void Copy(TSortableObject& destination) const;
    virtual bool IsEqual(const TSortableObject& other) const;
    virtual void Write(TWriter& writer) const;
    virtual void Read(TReader& reader);
};

// -1, 0 or 1; every comparison of ids in the tree model goes through it.
inline int32_t CompareInt(int32_t a, int32_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// A pointer list of TSortableObject. It never destroys its elements by itself: the owner calls
// FreeAll before the list goes.
class TSortList : public TList {
public:
    std::string ClassName() const override { return "TSortList"; }

    TSortableObject* Items(int32_t index) const { return static_cast<TSortableObject*>(Get(index)); }

    // Destroys every non-empty element, then empties the list.
    virtual void FreeAll();
    // All elements as one typed list, in list order.
    virtual void WriteList(TWriter& writer) const;
    // Destroys the current elements and appends those read, in the order read (no sorting).
    virtual void ReadList(TReader& reader);
    // An empty element for ReadList to fill.
    virtual TSortableObject* CreateItem();

    // Lower-bound bisection: true with the position of the first equal element, otherwise
    // false with the position where key would be inserted. key.Compare is always called with
    // the list's element as argument.
    bool Find(const TSortableObject& key, int32_t& index) const;
    // Appends without looking at the order; returns the new last index.
    int32_t Append(TSortableObject* object);
    // Inserts before any equal elements; returns the index.
    int32_t AddSorted(TSortableObject* object);
    // Inserts unless an equal element exists; then returns -1 and the object stays the caller's.
    int32_t AddUnique(TSortableObject* object);
};

// Signed 32-bit integers kept in the pointer slots, in ascending order when filled through
// AddUnique.
class TIntSortList : public TList {
public:
    std::string ClassName() const override { return "TIntSortList"; }

    bool Find(int32_t value, int32_t& index) const;
    int32_t Append(int32_t value);
    int32_t AddUnique(int32_t value);
    // Raises EListError "List index out of bounds (%d)" outside 0..Count-1.
    int32_t ValueAt(int32_t index) const;
};
