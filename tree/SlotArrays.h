#pragma once
// Storage for the child arrays of one tree's nodes: arrays of 4, 8, ... 64 pointers carved
// from large chunks, reused through one free list per size, larger ones from the heap. The
// arrays of folders made one after the other lie side by side, so a walk over the tree reads
// them in order instead of finding each one somewhere in the heap, and a folder costs no
// allocation of its own.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "tree/HugeChunks.h"

namespace detail {

template <class T>
class TSlotArrays {
public:
    TSlotArrays() = default;
    TSlotArrays(const TSlotArrays&) = delete;
    TSlotArrays& operator=(const TSlotArrays&) = delete;
    ~TSlotArrays() { Clear(); }

    // The size an array of at least count slots gets.
    static size_t CapacityFor(size_t count)
    {
        size_t capacity = kSmallest;
        while (capacity < count) capacity *= 2;
        return capacity;
    }

    // An array of capacity slots (a value of CapacityFor), uninitialised.
    T* Allocate(size_t capacity)
    {
        const int size = SizeClass(capacity);
        if (size < 0) {
            T* array = new T[capacity];
            FHeapSlots += capacity;
            return array;
        }
        if (T* free = FFree[size]) {
            FFree[size] = reinterpret_cast<T*>(free[0]);
            return free;
        }
        if (FUsed + capacity > FChunkSlots) {
            // Chunks grow from small to a huge page, so that a small tree stays small.
            FChunkSlots = FChunks.empty() ? kFirstChunkSlots : std::min(2 * FChunkSlots, kLargestChunkSlots);
            FChunks.reserve(FChunks.size() + 1);
            FChunks.push_back(static_cast<T*>(AllocateChunk(FChunkSlots * sizeof(T))));
            FUsed = 0;
        }
        T* array = FChunks.back() + FUsed;
        FUsed += capacity;
        return array;
    }

    // Gives back an array from Allocate with its capacity. Arrays larger than the chunks take
    // must be given back before Clear; the others may be forgotten.
    void Release(T* array, size_t capacity)
    {
        if (array == nullptr) return;
        const int size = SizeClass(capacity);
        if (size < 0) {
            delete[] array;
            FHeapSlots -= capacity;
            return;
        }
        // A free array keeps the next free one of its size in its first slot.
        array[0] = reinterpret_cast<T>(FFree[size]);
        FFree[size] = array;
    }

    // Bytes taken from the system: the chunks whole and the larger arrays.
    size_t Bytes() const
    {
        size_t bytes = FChunks.capacity() * sizeof(T*) + FHeapSlots * sizeof(T);
        size_t slots = kFirstChunkSlots;
        for (size_t i = 0; i < FChunks.size(); ++i) {
            bytes += slots * sizeof(T);
            slots = std::min(2 * slots, kLargestChunkSlots);
        }
        return bytes;
    }

    // Forgets every array from the chunks.
    void Clear()
    {
        size_t slots = kFirstChunkSlots;
        for (T* chunk : FChunks) {
            FreeChunk(chunk, slots * sizeof(T));
            slots = std::min(2 * slots, kLargestChunkSlots);
        }
        FChunks.clear();
        for (T*& free : FFree) free = nullptr;
        FUsed = FChunkSlots = 0;
    }

private:
    static_assert(std::is_pointer_v<T>, "a free array keeps its successor in its first slot");
    static constexpr size_t kSmallest = 4;
    static constexpr int kSizeClasses = 5;  // 4 to 64 slots
    static constexpr size_t kFirstChunkSlots = 256;
    static constexpr size_t kLargestChunkSlots = kHugeChunkBytes / sizeof(T);

    static int SizeClass(size_t capacity)
    {
        int size = 0;
        for (size_t c = kSmallest; c < capacity; c *= 2) ++size;
        return size < kSizeClasses ? size : -1;
    }

    std::vector<T*> FChunks;
    size_t FChunkSlots = 0;  // slots of the last chunk
    size_t FUsed = 0;        // slots taken in it
    T* FFree[kSizeClasses] = {};
    size_t FHeapSlots = 0;  // in the larger arrays
};

}  // namespace detail
