/*
 * Keeps untyped pointers in a vector and guards access by index with a range check that throws
 * EListError. Removing a slot does not free what it points to; ownership stays with the caller.
 * Indexes are 32-bit and signed, so a negative one is caught before the cast to size_t.
 */
#include "platform/core/List.h"

#include <algorithm>

#include "platform/core/Exception.h"

void TList::IndexError(int32_t index)
{
    throw EListError(Format("List index out of bounds (%d)", index));
}

void TList::SetCount(int32_t count)
{
    if (count < 0) throw EListError(Format("List count out of bounds (%d)", count));
    FItems.resize(static_cast<size_t>(count), nullptr);
}

void TList::SetCapacity(int32_t capacity)
{
    if (capacity < Count()) throw EListError(Format("List capacity out of bounds (%d)", capacity));
    // A capacity not above the current one asks the vector to trim its storage down to Count, not
    // to the number given.
    if (capacity > Capacity()) FItems.reserve(static_cast<size_t>(capacity));
    else FItems.shrink_to_fit();
}

void* TList::Get(int32_t index) const
{
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)];
}

void TList::Put(int32_t index, void* item)
{
    CheckIndex(index);
    FItems[static_cast<size_t>(index)] = item;
}

int32_t TList::Add(void* item)
{
    FItems.push_back(item);
    return Count() - 1;
}

void TList::Insert(int32_t index, void* item)
{
    // Count itself is allowed here, so CheckIndex would be too strict.
    if (index < 0 || index > Count()) IndexError(index);
    FItems.insert(FItems.begin() + index, item);
}

void TList::Delete(int32_t index)
{
    CheckIndex(index);
    FItems.erase(FItems.begin() + index);
}

void TList::Clear()
{
    FItems.clear();
    // Clearing a vector keeps its storage; this asks for it to be released too.
    FItems.shrink_to_fit();
}

int32_t TList::IndexOf(const void* item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : static_cast<int32_t>(it - FItems.begin());
}

int32_t TList::Remove(const void* item)
{
    const int32_t index = IndexOf(item);
    if (index >= 0) Delete(index);
    return index;
}

void TList::Move(int32_t curIndex, int32_t newIndex)
{
    if (curIndex == newIndex) return;
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    void* item = FItems[static_cast<size_t>(curIndex)];
    // Rotating shifts the items in between by one and keeps their order: moving 0 to 2 in A B C D
    // gives B C A D. Moving 2 to 0 in the same list gives C A B D.
    if (curIndex < newIndex)
        std::rotate(FItems.begin() + curIndex, FItems.begin() + curIndex + 1, FItems.begin() + newIndex + 1);
    else
        std::rotate(FItems.begin() + newIndex, FItems.begin() + curIndex, FItems.begin() + curIndex + 1);
    FItems[static_cast<size_t>(newIndex)] = item;
}

void TList::Exchange(int32_t index1, int32_t index2)
{
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(FItems[static_cast<size_t>(index1)], FItems[static_cast<size_t>(index2)]);
}

void TList::Pack()
{
    // The remaining pointers keep their order, but their indexes change.
    FItems.erase(std::remove(FItems.begin(), FItems.end(), nullptr), FItems.end());
}
