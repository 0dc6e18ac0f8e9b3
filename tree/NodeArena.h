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

namespace detail {

template <class TNode>
class TNodeArena {
public:
    TNodeArena() = default;
    TNodeArena(const TNodeArena&) = delete;
    TNodeArena& operator=(const TNodeArena&) = delete;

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
        FChunks.clear();
        FFree.clear();
        FUsed = FLastSize = 0;
    }

private:
    // Chunks grow from small to large, so that a small tree stays small.
    static constexpr size_t kFirstChunk = 16;
    static constexpr size_t kLargestChunk = 4096;
    struct alignas(TNode) TSlot {
        std::byte Bytes[sizeof(TNode)];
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
            FChunks.push_back(std::make_unique_for_overwrite<TSlot[]>(FLastSize));
            FUsed = 0;
        }
        return &FChunks.back()[FUsed++];
    }

    std::vector<std::unique_ptr<TSlot[]>> FChunks;
    std::vector<void*> FFree;
    size_t FUsed = 0;      // slots taken in the last chunk
    size_t FLastSize = 0;  // slots of the last chunk
};

}  // namespace detail
