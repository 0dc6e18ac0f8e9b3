#pragma once
// Storage for the nodes of one tree: fixed-size slots in large chunks, reused through a free
// list. A node never moves, so pointers to it stay valid for its life; nodes made one after the
// other sit side by side, so a walk in creation order reads memory in order, and a node costs
// no allocation of its own.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "tree/HugeChunks.h"

namespace detail {

template <class TNode>
class TNodeArena {
public:
    TNodeArena() = default;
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
    // Forgets every slot; the nodes must have been destroyed.
    void Clear()
    {
        for (const TChunk& chunk : FChunks) FreeChunk(chunk.Slots, chunk.Bytes);
        FChunks.clear();
        FFree.clear();
        FUsed = FLastSize = 0;
    }

private:
    struct alignas(TNode) TSlot {
        std::byte Bytes[sizeof(TNode)];
    };
    // Chunks grow from small to large, so that a small tree stays small; the largest fill a
    // huge page.
    static constexpr size_t kFirstChunk = 16;
    static constexpr size_t kLargestChunk = kHugeChunkBytes / sizeof(TSlot);
    struct TChunk {
        TSlot* Slots;
        size_t Bytes;
    };

    void* Take()
    {
        if (!FFree.empty()) {
            void* slot = FFree.back();
            FFree.pop_back();
            return slot;
        }
        if (FUsed == FLastSize) {
            FLastSize = FLastSize == 0 ? kFirstChunk : std::min(2 * FLastSize, kLargestChunk);
            const size_t bytes = FLastSize == kLargestChunk ? kHugeChunkBytes : FLastSize * sizeof(TSlot);
            FChunks.reserve(FChunks.size() + 1);
            FChunks.push_back({static_cast<TSlot*>(AllocateChunk(bytes)), bytes});
            FUsed = 0;
        }
        return &FChunks.back().Slots[FUsed++];
    }

    std::vector<TChunk> FChunks;
    std::vector<void*> FFree;
    size_t FUsed = 0;      // slots taken in the last chunk
    size_t FLastSize = 0;  // slots of the last chunk
};

}  // namespace detail
