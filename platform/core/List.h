#pragma once
// TList: the growable list of untyped pointers that the sorted lists and many controls build on.
// Indexes run from 0 to Count - 1; an index outside raises EListError
// "List index out of bounds (%d)".
#include <cstdint>
#include <vector>

#include "platform/core/Object.h"

class TList : public TObject {
public:
    TList() = default;
    ~TList() override = default;
    std::string ClassName() const override { return "TList"; }

    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    // Growing fills the new slots with nullptr; shrinking drops the tail.
    void SetCount(int32_t count);
    int32_t Capacity() const { return static_cast<int32_t>(FItems.capacity()); }
    // A capacity below Count raises EListError "List capacity out of bounds (%d)".
    void SetCapacity(int32_t capacity);

    void* Get(int32_t index) const;
    void Put(int32_t index, void* item);
    void* operator[](int32_t index) const { return Get(index); }

    int32_t Add(void* item);
    // index may equal Count (append).
    void Insert(int32_t index, void* item);
    void Delete(int32_t index);
    virtual void Clear();
    // -1 when the pointer is not in the list.
    int32_t IndexOf(const void* item) const;
    // Deletes the first occurrence and returns its former index, or -1.
    int32_t Remove(const void* item);
    // Takes the item at curIndex out and puts it back at newIndex.
    void Move(int32_t curIndex, int32_t newIndex);
    void Exchange(int32_t index1, int32_t index2);
    // Drops every nullptr slot.
    void Pack();
    void* First() const { return Get(0); }
    void* Last() const { return Get(Count() - 1); }

    // Direct access for loops that must not pay for the bounds check.
    void* const* List() const { return FItems.data(); }

protected:
    [[noreturn]] static void IndexError(int32_t index);
    void CheckIndex(int32_t index) const
    {
        if (index < 0 || index >= Count()) IndexError(index);
    }

private:
    std::vector<void*> FItems;
};
