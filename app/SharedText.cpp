/*
 * Keeps texts in reference-counted buffers and resolves their 32-bit handles, whose top bit tells
 * a side-table place from a pool block. Assign writes a text into a buffer from NewBuffer or into
 * its own, and the last holder's release ends in Free. Free works out a pool block's size again
 * from the stored text length, so that length must always round to the size the block was taken
 * with.
 */
#include "app/SharedText.h"

#include <cstring>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "app/SmallBlocks.h"

namespace {
// The heap buffers by their place; a place given back is taken again first.
class TSideTable {
public:
    void* At(uint32_t place) const { return FBuffers[place]; }

    uint32_t Add(void* buffer)
    {
        if (!FFree.empty()) {
            const uint32_t place = FFree.back();
            FFree.pop_back();
            FBuffers[place] = buffer;
            return place;
        }
        // Places run from 0 to 2^31 - 1, below the heap bit. Place 2^31 would be that bit itself,
        // and its handle would be the same as that of place 0.
        if (FBuffers.size() >= kPlaces)
            throw std::length_error("More than " + std::to_string(kPlaces) + " long texts at once");
        FBuffers.push_back(buffer);
        return static_cast<uint32_t>(FBuffers.size() - 1);
    }

    void Remove(uint32_t place) noexcept
    {
        FBuffers[place] = nullptr;
        try {
            FFree.push_back(place);
        } catch (const std::bad_alloc&) {
            // The place stays unused: nothing is lost but its room.
        }
    }

private:
    static constexpr size_t kPlaces = size_t(1) << 31;
    std::vector<void*> FBuffers;
    std::vector<uint32_t> FFree;
};

// The table and the pool stay for the process's life: texts may outlive statics.
TSideTable& SideTable()
{
    static auto* table = new TSideTable;
    return *table;
}
}  // namespace

TSharedText& TSharedText::operator=(const TSharedText& other) noexcept
{
    // Equal handles, self-assignment among them, already hold the same buffer, so no count
    // changes.
    if (FHandle != other.FHandle) {
        const uint32_t shared = other.FHandle;
        other.Share();
        if (FHandle != 0) Release();
        FHandle = shared;
    }
    return *this;
}

TSharedText& TSharedText::operator=(TSharedText&& other) noexcept
{
    // Two different texts may share one buffer. With a count of 2, Release lowers it to 1 and the
    // other's hold passes over without being counted again.
    if (this != &other) {
        if (FHandle != 0) Release();
        FHandle = other.FHandle;
        other.FHandle = 0;
    }
    return *this;
}

TSharedText::TBuffer* TSharedText::HeapBuffer(uint32_t handle)
{
    return static_cast<TBuffer*>(SideTable().At(handle & ~kOnHeap));
}

TBlockPool& TSharedText::Pool()
{
    // BufferOf reads FPoolBase without calling Pool(). That works because a block number can only
    // come from Take, which is reached through here, after the base was set.
    static TBlockPool* pool = [] {
        // Half of what 32-bit numbers reach: the handle keeps a bit for the side table.
        auto* made = new TBlockPool("short texts", TBlockPool::kLargestReservation / 2);
        FPoolBase = made->Base();
        return made;
    }();
    return *pool;
}

size_t TSharedText::BufferBytes(size_t textSize)
{
    // Header, characters and NUL, rounded up to the grain: 5 characters need 8 + 5 + 1 = 14 bytes
    // and take 16. The longest text that fits a 64-byte block has 55 characters.
    return (sizeof(TBuffer) + textSize + 1 + TBlockPool::kGrain - 1) / TBlockPool::kGrain * TBlockPool::kGrain;
}

uint32_t TSharedText::NewBuffer(size_t bytes)
{
    if (kSmallBlocksPooled && bytes <= TBlockPool::kLargestBlock) return Pool().Take(bytes);
    void* buffer = ::operator new(bytes);
    try {
        // Place 0 becomes the handle 0x80000000, so the first heap buffer is not mistaken for the
        // empty text's 0. If the table cannot take the buffer, it is freed before the exception
        // goes on.
        return SideTable().Add(buffer) | kOnHeap;
    } catch (...) {
        ::operator delete(buffer);
        throw;
    }
}

void TSharedText::Free(uint32_t handle, TBuffer* buffer) noexcept
{
    if ((handle & kOnHeap) != 0) {
        SideTable().Remove(handle & ~kOnHeap);
        ::operator delete(buffer);
    } else {
        Pool().Give(handle, BufferBytes(buffer->Size));
    }
}

void TSharedText::Assign(std::string_view text)
{
    if (text.size() >= std::numeric_limits<uint32_t>::max())
        throw std::length_error("A text of " + std::to_string(text.size()) + " bytes is too long");
    // An empty text never gets a buffer, which lets empty() test the handle alone.
    if (text.empty()) {
        if (FHandle != 0) Release();
        return;
    }
    const size_t bytes = BufferBytes(text.size());
    uint32_t handle = FHandle;
    TBuffer* buffer = handle == 0 ? nullptr : Buffer();
    // A buffer of its own and of the same size is rewritten in place; text may lie in it.
    const bool inPlace = buffer != nullptr && buffer->Refs == 1 && BufferBytes(buffer->Size) == bytes;
    if (!inPlace) {
        handle = NewBuffer(bytes);
        buffer = BufferOf(handle);
        buffer->Refs = 1;
    }
    char* chars = reinterpret_cast<char*>(buffer + 1);
    // The source may overlap the target: assigning "bcd" out of a text's own "abcd" stays within
    // the same 16 bytes and moves the characters down by one.
    std::memmove(chars, text.data(), text.size());
    chars[text.size()] = '\0';
    buffer->Size = static_cast<uint32_t>(text.size());
    // The old buffer is let go only now, because the new text may have been read from it. An
    // exception from NewBuffer also leaves the old text as it was.
    if (!inPlace) {
        if (FHandle != 0) Release();
        FHandle = handle;
    }
}

std::ostream& operator<<(std::ostream& out, const TSharedText& text)
{
    return out << text.View();
}
