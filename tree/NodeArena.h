#pragma once
// Storage for the nodes of one tree: fixed-size slots in one reservation of address space,
// reused through a free list. A node never moves, so pointers to it stay valid for its life;
// nodes made one after the other sit side by side, so a walk in creation order reads memory in
// order, and a node costs no allocation of its own.
//
// The reservation is made of aligned blocks of kArenaBlockBytes whose first bytes hold the
// arena's owner and base, so a node finds its tree from its own address (BlockOwner) instead
// of keeping a pointer to it: a million nodes save a pointer each for one header per block.
// As every node lies in one reservation, a node is also named by a 32-bit reference, its
// offset from the base in units of kRefUnit bytes (RefOf, At): an index of a million nodes,
// or a child array, keeps 4 bytes per node instead of a pointer's 8. 0 is never a node.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <numeric>
#include <vector>

#include "tree/Reservation.h"

namespace detail {

constexpr size_t kArenaBlockBytes = 4096;

// The first bytes of every block of an arena.
struct TArenaBlockHeader {
    void* Owner;
    std::byte* Base;  // of the arena's reservation
};

// The owner given to the arena that made the object at p.
inline void* BlockOwner(const void* p)
{
    const uintptr_t block = reinterpret_cast<uintptr_t>(p) & ~uintptr_t(kArenaBlockBytes - 1);
    return reinterpret_cast<const TArenaBlockHeader*>(block)->Owner;
}

template <class TNode>
class TNodeArena {
    struct alignas(TNode) TSlot {
        std::byte Bytes[sizeof(TNode)];
    };
    static constexpr size_t kHeader = (sizeof(TArenaBlockHeader) + alignof(TSlot) - 1) / alignof(TSlot) * alignof(TSlot);
    static_assert(kHeader + sizeof(TSlot) <= kArenaBlockBytes, "a block holds at least one node");
    static constexpr size_t kSpacing = std::gcd(kHeader, sizeof(TSlot));

public:
    static constexpr uint32_t kSlotsPerBlock = (kArenaBlockBytes - kHeader) / sizeof(TSlot);
    // Every slot starts on a multiple of kRefUnit from the base: the largest power of two
    // that divides the header's and the slots' sizes, at most 16 bytes (so that a reservation
    // of 2^27 nodes stays within 32-bit references).
    static constexpr size_t kRefUnit = std::min<size_t>(16, kSpacing & (~kSpacing + 1));
    static constexpr int kRefShift = std::countr_zero(kRefUnit);

    // At most maxNodes nodes live at once; the address space for them is reserved by the first
    // Make and given back by Clear.
    explicit TNodeArena(void* owner = nullptr, uint32_t maxNodes = kDefaultMaxNodes) : FOwner(owner), FMaxNodes(maxNodes) {}
    TNodeArena(const TNodeArena&) = delete;
    TNodeArena& operator=(const TNodeArena&) = delete;
    ~TNodeArena() { Clear(); }

    // Constructs a node in a free slot; raises std::bad_alloc when maxNodes live already.
    template <class... TArgs>
    TNode* Make(TArgs&&... args)
    {
        void* slot = Take();
        try {
            return new (slot) TNode(std::forward<TArgs>(args)...);
        } catch (...) {
            FFree.push_back(RefOfAddress(slot, FSpace.Base()));
            throw;
        }
    }
    // Destroys a node made here and keeps its slot for the next one.
    void Destroy(TNode* node)
    {
        node->~TNode();
        FFree.push_back(RefOf(node));
    }
    // A node's reference, never 0; At gives the node back.
    static uint32_t RefOf(const TNode* node)
    {
        const uintptr_t block = reinterpret_cast<uintptr_t>(node) & ~uintptr_t(kArenaBlockBytes - 1);
        return RefOfAddress(node, reinterpret_cast<const TArenaBlockHeader*>(block)->Base);
    }
    // The same for a node of this arena's, without reading its block.
    uint32_t Ref(const TNode* node) const { return RefOfAddress(node, FSpace.Base()); }
    std::byte* Base() const { return FSpace.Base(); }
    // The node of a reference of this arena's.
    TNode* At(uint32_t ref) const { return AtBase(FSpace.Base(), ref); }
    static TNode* AtBase(std::byte* base, uint32_t ref)
    {
        return std::launder(reinterpret_cast<TNode*>(base + (static_cast<size_t>(ref) << kRefShift)));
    }
    // The base of the reservation that holds node (for AtBase).
    static std::byte* BaseOf(const TNode* node)
    {
        const uintptr_t block = reinterpret_cast<uintptr_t>(node) & ~uintptr_t(kArenaBlockBytes - 1);
        return reinterpret_cast<const TArenaBlockHeader*>(block)->Base;
    }

    // Bytes taken from the system: the usable part of the reservation and the free list.
    size_t Bytes() const { return FSpace.Committed() + FFree.capacity() * sizeof(uint32_t); }

    // Forgets every slot and gives the reservation back; the nodes must have been destroyed.
    void Clear()
    {
        FSpace.Release();
        std::vector<uint32_t>().swap(FFree);
        FNext = FBlockEnd = nullptr;
        FTaken = 0;
    }

private:
    static constexpr uint32_t kDefaultMaxNodes = (uint32_t(1) << 27) - 1;

    static uint32_t RefOfAddress(const void* p, const std::byte* base)
    {
        return static_cast<uint32_t>((static_cast<const std::byte*>(p) - base) >> kRefShift);
    }

    void* Take()
    {
        if (!FFree.empty()) {
            const uint32_t ref = FFree.back();
            FFree.pop_back();
            return At(ref);
        }
        if (FTaken == FMaxNodes) throw std::bad_alloc();
        if (!FSpace.Reserved()) {
            const size_t blocks = (size_t(FMaxNodes) + kSlotsPerBlock - 1) / kSlotsPerBlock;
            static_assert(((size_t(1) << 27) / kSlotsPerBlock + 1) * kArenaBlockBytes >> kRefShift < (size_t(1) << 32),
                          "references of the most nodes fit in 32 bits");
            FSpace.Reserve(std::max<size_t>(blocks, 1) * kArenaBlockBytes, kLeastReservation);
        }
        if (static_cast<size_t>(FBlockEnd - FNext) < sizeof(TSlot)) {
            std::byte* block = FBlockEnd == nullptr ? FSpace.Base() : FBlockEnd;
            const size_t end = static_cast<size_t>(block - FSpace.Base()) + kArenaBlockBytes;
            if (end > FSpace.Size()) throw std::bad_alloc();
            FSpace.Commit(end);
            new (block) TArenaBlockHeader{FOwner, FSpace.Base()};
            FNext = block + kHeader;
            FBlockEnd = block + kArenaBlockBytes;
        }
        void* slot = FNext;
        FNext += sizeof(TSlot);
        ++FTaken;
        return slot;
    }

    void* FOwner;
    uint32_t FMaxNodes;
    TReservation FSpace;
    std::vector<uint32_t> FFree;     // references of destroyed nodes' slots
    std::byte* FNext = nullptr;      // the next slot of the current block
    std::byte* FBlockEnd = nullptr;  // the end of the current block
    uint32_t FTaken = 0;             // slots handed out at least once
};

}  // namespace detail
