#pragma once
// Storage for the child arrays of one tree's nodes, in one reservation of address space. An
// array is a header word (how many slots are used and its size class) followed by its slots
// of 32-bit node references, and is named by its offset from the base in words, so that a node
// keeps 4 bytes for it. Small arrays hold exactly 1 to 7 slots (a folder of 3 children takes
// 16 bytes), larger ones 2^k - 1 (15, 31, ...), so that growing one child at a time copies
// each child a bounded number of times. Released arrays are handed out again through one free
// list per size; the arrays of folders made one after the other lie side by side, so a walk
// over the tree reads them in order, and a folder costs no allocation of its own.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <new>

#include "tree/Reservation.h"

namespace detail {

class TSlotArrays {
public:
    static constexpr int kSizeClasses = 32;
    // The most slots an array may have (2^28 - 1).
    static constexpr uint32_t kMostSlots = (uint32_t(1) << 28) - 1;

    // At most maxWords words (4 bytes each) of arrays, free ones included, are handed out; the
    // address space for them is reserved by the first Allocate and given back by Clear.
    explicit TSlotArrays(size_t maxWords = kDefaultMaxWords) : FMaxWords(std::min(maxWords, kDefaultMaxWords)) {}
    TSlotArrays(const TSlotArrays&) = delete;
    TSlotArrays& operator=(const TSlotArrays&) = delete;
    ~TSlotArrays() { Clear(); }

    // The smallest size class whose arrays hold count slots (count at most kMostSlots).
    static int ClassFor(uint32_t count)
    {
        if (count <= kExactSlots) return static_cast<int>(count) - 1 + (count == 0 ? 1 : 0);
        return static_cast<int>(kExactSlots) + std::bit_width(count) - 4;
    }
    static uint32_t CapacityOf(int sizeClass)
    {
        return sizeClass < static_cast<int>(kExactSlots) ? static_cast<uint32_t>(sizeClass) + 1
                                                         : (uint32_t(1) << (sizeClass - static_cast<int>(kExactSlots) + 4)) - 1;
    }

    // An array of the size class with no slot used, never 0. Raises std::bad_alloc when the
    // reservation is used up.
    uint32_t Allocate(int sizeClass)
    {
        uint32_t array = FFree[sizeClass];
        if (array != 0) {
            FFree[sizeClass] = Word(array + 1);
        } else {
            const size_t words = size_t(1) + CapacityOf(sizeClass);
            if (!FSpace.Reserved()) FSpace.Reserve(FMaxWords * sizeof(uint32_t), kLeastReservation);
            // The reservation may be smaller where the address space is limited.
            if (FUsed + words > std::min(FMaxWords, FSpace.Size() / sizeof(uint32_t))) throw std::bad_alloc();
            FSpace.Commit((FUsed + words) * sizeof(uint32_t));
            array = static_cast<uint32_t>(FUsed);
            FUsed += words;
        }
        Word(array) = static_cast<uint32_t>(sizeClass) << kCountBits;
        return array;
    }
    // Gives back an array from Allocate; its next Allocate of that size may hand it out again.
    void Release(uint32_t array)
    {
        const int sizeClass = SizeClassOf(array);
        // A free array keeps the next free one of its size in its first slot.
        Word(array + 1) = FFree[sizeClass];
        FFree[sizeClass] = array;
    }

    uint32_t Count(uint32_t array) const { return Word(array) & kCountMask; }
    void SetCount(uint32_t array, uint32_t count) { Word(array) = (Word(array) & ~kCountMask) | count; }
    int SizeClassOf(uint32_t array) const { return static_cast<int>(Word(array) >> kCountBits); }
    uint32_t Capacity(uint32_t array) const { return CapacityOf(SizeClassOf(array)); }
    uint32_t* Slots(uint32_t array) const { return &Word(array + 1); }

    // Bytes taken from the system: the usable part of the reservation.
    size_t Bytes() const { return FSpace.Committed(); }

    // Forgets every array and gives the reservation back.
    void Clear()
    {
        FSpace.Release();
        std::fill(std::begin(FFree), std::end(FFree), 0u);
        FUsed = kFirstWord;
    }

private:
    static constexpr uint32_t kExactSlots = 7;
    static constexpr int kCountBits = 27;
    static constexpr uint32_t kCountMask = (uint32_t(1) << kCountBits) - 1;
    // Every word a 32-bit offset can name.
    static constexpr size_t kDefaultMaxWords = size_t(1) << 32;
    static_assert(kExactSlots + 28 - 4 < kSizeClasses, "the largest array has a size class");

    uint32_t& Word(uint32_t at) const { return reinterpret_cast<uint32_t*>(FSpace.Base())[at]; }

    size_t FMaxWords;
    TReservation FSpace;
    // Word 0 is no array's, so that 0 names none; the first array starts on 16 bytes, so that
    // arrays of 3 slots, the size of a first child's, each lie within one cache line.
    static constexpr size_t kFirstWord = 4;
    size_t FUsed = kFirstWord;  // words handed out
    uint32_t FFree[kSizeClasses] = {};
};

}  // namespace detail
