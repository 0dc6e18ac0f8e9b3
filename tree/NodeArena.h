#pragma once
// Storage for the nodes of one tree: fixed-size slots in large chunks, reused through a free
// list. A node never moves, so pointers to it stay valid for its life; nodes made one after the
// other sit side by side, so a walk in creation order reads memory in order, and a node costs
// no allocation of its own.
//
// The chunks are made of aligned blocks of kArenaBlockBytes whose first slots hold the arena's
// owner, so a node finds its tree from its own address (BlockOwner) instead of keeping a
// pointer to it: a million nodes save a pointer each for one header per block. The header also
// numbers the block's slots, so that an index of a million nodes keeps 4-byte slot numbers
// instead of pointers (SlotOf, At).
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "tree/HugeChunks.h"

namespace detail {

constexpr size_t kArenaBlockBytes = 4096;

// The owner given to the arena that made the object at p.
inline void* BlockOwner(const void* p)
{
    const uintptr_t block = reinterpret_cast<uintptr_t>(p) & ~uintptr_t(kArenaBlockBytes - 1);
    return *reinterpret_cast<void* const*>(block);
}

template <class TNode>
class TNodeArena {
public:
    explicit TNodeArena(void* owner = nullptr) : FOwner(owner) {}
    TNodeArena(const TNodeArena&) = delete;
    TNodeArena& operator=(const TNodeArena&) = delete;
    ~TNodeArena() { Clear(); }

    // Constructs a node in a free slot.
    template <class... TArgs>
    TNode* Make(TArgs&&... args)
    {
        void* slot = Take();
        try {
            return new (slot) TNode(std::forward<TArgs>(args)...);
        } catch (...) {
            FFree.push_back(slot);
            throw;
        }
    }
    // Destroys a node made here and keeps its slot for the next one.
    void Destroy(TNode* node)
    {
        node->~TNode();
        FFree.push_back(node);
    }
    // The number of a node's slot, dense from 0 in the order the slots were first taken (the
    // blocks' headers count too); At gives the node back.
    static uint32_t SlotOf(const TNode* node)
    {
        const uintptr_t at = reinterpret_cast<uintptr_t>(node);
        const uintptr_t block = at & ~uintptr_t(kArenaBlockBytes - 1);
        return reinterpret_cast<const THeader*>(block)->FirstSlot + static_cast<uint32_t>((at - block) / sizeof(TSlot));
    }
    // The node in a slot of this arena's.
    TNode* At(uint32_t slot) const
    {
        const uint32_t block = slot / kSlotsPerBlock;
        size_t chunk, blockInChunk;
        if (block < kGrowingBlocks) {
            // Chunk c of the growing ones holds 2^c blocks.
            chunk = static_cast<size_t>(std::bit_width(block + 1)) - 1;
            blockInChunk = block + 1 - (size_t(1) << chunk);
        } else {
            chunk = kGrowingChunks + (block - kGrowingBlocks) / kLargestBlocks;
            blockInChunk = (block - kGrowingBlocks) % kLargestBlocks;
        }
        std::byte* at = FChunks[chunk].Bytes + blockInChunk * kArenaBlockBytes + (slot % kSlotsPerBlock) * sizeof(TSlot);
        return std::launder(reinterpret_cast<TNode*>(at));
    }

    // Bytes taken from the system, every chunk whole.
    size_t Bytes() const
    {
        size_t bytes = FChunks.capacity() * sizeof(TChunk) + FFree.capacity() * sizeof(void*);
        for (const TChunk& chunk : FChunks) bytes += chunk.Size;
        return bytes;
    }

    // Forgets every slot; the nodes must have been destroyed.
    void Clear()
    {
        for (const TChunk& chunk : FChunks) FreeChunk(chunk.Bytes, chunk.Size, kArenaBlockBytes);
        FChunks.clear();
        FFree.clear();
        FNext = FBlockEnd = FChunkEnd = nullptr;
        FLastSize = 0;
        FBlockCount = 0;
    }

private:
    struct alignas(TNode) TSlot {
        std::byte Bytes[sizeof(TNode)];
    };
    // The first slots of a block; the owner comes first (BlockOwner).
    struct THeader {
        void* Owner;
        uint32_t FirstSlot;
    };
    static constexpr size_t kHeader = (sizeof(THeader) + sizeof(TSlot) - 1) / sizeof(TSlot) * sizeof(TSlot);
    static_assert(kHeader + sizeof(TSlot) <= kArenaBlockBytes, "a block holds at least one node");
    static constexpr uint32_t kSlotsPerBlock = kArenaBlockBytes / sizeof(TSlot);
    // Chunks grow from one block to a huge page, so that a small tree stays small.
    static constexpr size_t kFirstChunk = kArenaBlockBytes;
    static constexpr size_t kLargestChunk = kHugeChunkBytes;
    static constexpr uint32_t kLargestBlocks = kLargestChunk / kArenaBlockBytes;
    static constexpr size_t kGrowingChunks = static_cast<size_t>(std::countr_zero(kLargestBlocks));
    static constexpr uint32_t kGrowingBlocks = kLargestBlocks - 1;  // in the chunks before the largest
    struct TChunk {
        std::byte* Bytes;
        size_t Size;
    };

    void* Take()
    {
        if (!FFree.empty()) {
            void* slot = FFree.back();
            FFree.pop_back();
            return slot;
        }
        if (static_cast<size_t>(FBlockEnd - FNext) < sizeof(TSlot)) {
            if (FBlockEnd == FChunkEnd) {
                FLastSize = FLastSize == 0 ? kFirstChunk : std::min(2 * FLastSize, kLargestChunk);
                FChunks.reserve(FChunks.size() + 1);
                auto* bytes = static_cast<std::byte*>(AllocateChunk(FLastSize, kArenaBlockBytes));
                FChunks.push_back({bytes, FLastSize});
                FBlockEnd = bytes;
                FChunkEnd = bytes + FLastSize;
            }
            std::byte* block = FBlockEnd;
            new (block) THeader{FOwner, FBlockCount * kSlotsPerBlock};
            ++FBlockCount;
            FNext = block + kHeader;
            FBlockEnd = block + kArenaBlockBytes;
        }
        void* slot = FNext;
        FNext += sizeof(TSlot);
        return slot;
    }

    void* FOwner;
    std::vector<TChunk> FChunks;
    std::vector<void*> FFree;
    std::byte* FNext = nullptr;      // the next slot of the current block
    std::byte* FBlockEnd = nullptr;  // the end of the current block
    std::byte* FChunkEnd = nullptr;  // the end of the last chunk
    size_t FLastSize = 0;            // bytes of the last chunk
    uint32_t FBlockCount = 0;        // blocks begun
};

}  // namespace detail
