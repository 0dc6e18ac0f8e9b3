/*
 * Keeps pointers or plain integers in ascending order by bisection, and streams object lists. Find
 * yields a position whether or not the key is present, and the sorted inserts place the new
 * element exactly there, so the order holds as long as everything enters through them. Append and
 * ReadList skip that check, so their callers must supply ascending elements before Find can be
 * relied on.
 */
#include "tree/Sortlist.h"

#include <cstdint>
#include <memory>

#include "platform/core/Exception.h"

int32_t TSortableObject::Compare(const TSortableObject&) const
{
    RaiseNotRedefined("TSortableObject", "Compare");
}

void TSortableObject::Copy(TSortableObject&) const
{
    RaiseNotRedefined("TSortableObject", "Copy");
}

bool TSortableObject::IsEqual(const TSortableObject&) const
{
    RaiseNotRedefined("TSortableObject", "IsEqual");
}

void TSortableObject::Write(TWriter&) const
{
    RaiseNotRedefined("TSortableObject", "Write");
}

void TSortableObject::Read(TReader&)
{
    RaiseNotRedefined("TSortableObject", "Read");
}

void TSortList::FreeAll()
{
    void* const* items = List();
    for (int32_t i = 0; i < Count(); ++i) delete static_cast<TSortableObject*>(items[i]);
    Clear();
}

void TSortList::WriteList(TWriter& writer) const
{
    writer.WriteListBegin();
    for (int32_t i = 0; i < Count(); ++i) {
        const TSortableObject* item = Items(i);
        // Raised after the list start and the earlier elements have gone out, so the stream is
        // left with a partial list.
        if (item == nullptr) throw EWriteError(Format("Empty list element cannot be written (%d)", i));
        item->Write(writer);
    }
    writer.WriteListEnd();
}

void TSortList::ReadList(TReader& reader)
{
    FreeAll();
    reader.ReadListBegin();
    while (!reader.EndOfList()) {
        // Owned here until Append has succeeded: if Read or Append raises, this item is destroyed,
        // while those already appended stay in the list.
        std::unique_ptr<TSortableObject> item(CreateItem());
        item->Read(reader);
        Append(item.get());
        item.release();
    }
    reader.ReadListEnd();
}

TSortableObject* TSortList::CreateItem()
{
    RaiseNotRedefined("TSortList", "CreateItem");
}

bool TSortList::Find(const TSortableObject& key, int32_t& index) const
{
    const int32_t count = Count();
    if (count == 0) {
        index = 0;
        return false;
    }
    void* const* items = List();
    // Keys that sort after the last element are the common case of lists filled in order
    // (ids handed out ascending); the bisection would end at Count with the same answer.
    if (key.Compare(*static_cast<const TSortableObject*>(items[count - 1])) > 0) {
        index = count;
        return false;
    }
    // In 2, 5, 5, 9 the key 5 gives mid 1 (equal, hi = 1), then mid 0 (greater, lo = 1): index 1,
    // the first of the equals. Key 6 ends at index 3, before 9.
    int32_t lo = 0;
    int32_t hi = count - 1;
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        if (key.Compare(*static_cast<const TSortableObject*>(items[mid])) <= 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    index = lo;
    const int32_t c = key.Compare(*static_cast<const TSortableObject*>(items[lo]));
    if (c == 0) return true;
    if (c > 0 && lo == count - 1) index = count;
    return false;
}

int32_t TSortList::Append(TSortableObject* object)
{
    return Add(object);
}

int32_t TSortList::AddSorted(TSortableObject* object)
{
    int32_t index;
    // The result is ignored because index is a valid insert position either way; object must not
    // be null.
    Find(*object, index);
    Insert(index, object);
    return index;
}

int32_t TSortList::AddUnique(TSortableObject* object)
{
    int32_t index;
    if (Find(*object, index)) return -1;
    Insert(index, object);
    return index;
}

namespace {
void* ToSlot(int32_t value)
{
    // The number itself fills the slot, so 0 is stored as a null pointer and no slot may be
    // dereferenced or deleted.
    return reinterpret_cast<void*>(static_cast<intptr_t>(value));
}
}  // namespace

bool TIntSortList::Find(int32_t value, int32_t& index) const
{
    const int32_t count = Count();
    if (count == 0) {
        index = 0;
        return false;
    }
    // Strictly less, so a value equal to the last one still reaches the bisection and its first
    // occurrence is found.
    if (ValueAt(count - 1) < value) {
        index = count;
        return false;
    }
    int32_t lo = 0;
    int32_t hi = count - 1;
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        if (ValueAt(mid) < value)
            lo = mid + 1;
        else
            hi = mid;
    }
    index = lo;
    const int32_t found = ValueAt(lo);
    if (found == value) return true;
    if (found < value && lo == count - 1) index = count;
    return false;
}

int32_t TIntSortList::Append(int32_t value)
{
    return Add(ToSlot(value));
}

int32_t TIntSortList::AddUnique(int32_t value)
{
    int32_t index;
    if (Find(value, index)) return -1;
    Insert(index, ToSlot(value));
    return index;
}

int32_t TIntSortList::ValueAt(int32_t index) const
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(Get(index)));
}
