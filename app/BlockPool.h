#pragma once
// Small blocks for what a big tree has a million of (items, the buffers of their texts), each
// named by a 32-bit number (its offset in the pool / 8), so that a text's handle is half a
// pointer, and each costing no heap allocation and no allocation header. The pool is one
// reservation of address space (tree/Reservation.h) made usable in growing steps as blocks
// are taken (past the first 256 KiB, from the next huge page on): only what was made usable
// is charged to the process, and the blocks never move. Blocks of 8 to 64 bytes in steps of
// 8; a block given back is taken again first by the next of its size. Blocks are taken and
// given back on one thread.
#include <cstddef>
#include <cstdint>
#include <new>

#include "tree/Reservation.h"

// The pool has no room left for a block; what() names the pool and its size.
class EBlockPoolFull : public std::bad_alloc {
public:
    EBlockPoolFull(const char* what, size_t poolBytes);
    const char* what() const noexcept override { return FMessage; }

private:
    char FMessage[128];  // no allocation while memory runs out
};

class TBlockPool {
public:
    static constexpr size_t kGrain = 8;
    static constexpr size_t kLargestBlock = 64;
    // A reservation is a multiple of it.
    static constexpr size_t kReservationUnit = size_t(64) << 10;
    // What 32-bit numbers of grains reach.
    static constexpr size_t kLargestReservation = kGrain << 32;

    // Reserves bytes of address space (rounded up to kReservationUnit, at most
    // kLargestReservation; less where the process's address space is limited, down to
    // kReservationUnit) for blocks of what (said when the pool is full). Raises std::bad_alloc
    // when the system refuses.
    TBlockPool(const char* what, size_t bytes);
    TBlockPool(const TBlockPool&) = delete;
    TBlockPool& operator=(const TBlockPool&) = delete;

    // bytes 1..kLargestBlock, rounded up to the grain. The number is never 0. Raises
    // EBlockPoolFull when the reservation is used up, std::bad_alloc when the system refuses
    // to make more of it usable.
    uint32_t Take(size_t bytes)
    {
        const size_t cls = ClassOf(bytes);
        uint32_t& free = FFree[cls];
        if (free != 0) {
            const uint32_t block = free;
            free = *static_cast<uint32_t*>(At(block));
            return block;
        }
        const size_t size = (cls + 1) * kGrain;
        if (FUsed + size > FSpace.Committed()) Grow(size);
        const auto block = static_cast<uint32_t>(FUsed / kGrain);
        FUsed += size;
        return block;
    }
    // A block of Take with the same bytes.
    void Give(uint32_t block, size_t bytes) noexcept
    {
        uint32_t& free = FFree[ClassOf(bytes)];
        *static_cast<uint32_t*>(At(block)) = free;
        free = block;
    }
    // Where block numbers count from: block n is at Base() + n * kGrain.
    std::byte* Base() const { return FSpace.Base(); }
    void* At(uint32_t block) const { return FSpace.Base() + size_t(block) * kGrain; }

    size_t ReservedBytes() const { return FSpace.Size(); }
    // Where the usable part ends (a big pool skips the rest of its first huge page).
    size_t UsableBytes() const { return FSpace.Committed(); }

private:
    static constexpr size_t kClasses = kLargestBlock / kGrain;
    static size_t ClassOf(size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }
    // Makes at least up to FUsed + bytes usable.
    void Grow(size_t bytes);

    const char* FWhat;
    detail::TReservation FSpace;
    size_t FUsed = kGrain;  // the first grain stays unused: number 0 names no block
    uint32_t FFree[kClasses] = {};  // a freed block keeps the next free one of its size
};
