#pragma once
// Storage for the child arrays of one tree's nodes: arrays of 4, 8, ... 64 pointers carved
// from large chunks, reused through one free list per size, larger ones from the heap. The
// arrays of folders made one after the other lie side by side, so a walk over the tree reads
// them in order instead of finding each one somewhere in the heap, and a folder costs no
// allocation of its own.
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace detail {

template <class T>
class TSlotArrays {
public:
    TSlotArrays() = default;
    TSlotArrays(const TSlotArrays&) = delete;
    TSlotArrays& operator=(const TSlotArrays&) = delete;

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
        if (size < 0) return new T[capacity];
        if (T* free = FFree[size]) {
            FFree[size] = reinterpret_cast<T*>(free[0]);
            return free;
        }
        if (FUsed + capacity > kChunkSlots) {
            FChunks.push_back(std::make_unique_for_overwrite<T[]>(kChunkSlots));
            FUsed = 0;
        }
        T* array = FChunks.back().get() + FUsed;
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
            return;
        }
        // A free array keeps the next free one of its size in its first slot.
        array[0] = reinterpret_cast<T>(FFree[size]);
        FFree[size] = array;
    }

    // Forgets every array from the chunks.
    void Clear()
    {
        FChunks.clear();
        for (T*& free : FFree) free = nullptr;
        FUsed = kChunkSlots;
    }

private:
    static_assert(std::is_pointer_v<T>, "a free array keeps its successor in its first slot");
    static constexpr size_t kSmallest = 4;
    static constexpr int kSizeClasses = 5;  // 4 to 64 slots
    static constexpr size_t kChunkSlots = 16384;

    static int SizeClass(size_t capacity)
    {
        int size = 0;
        for (size_t c = kSmallest; c < capacity; c *= 2) ++size;
        return size < kSizeClasses ? size : -1;
    }

    std::vector<std::unique_ptr<T[]>> FChunks;
    size_t FUsed = kChunkSlots;  // slots taken in the last chunk
    T* FFree[kSizeClasses] = {};
};

}  // namespace detail
