#pragma once
// Storage for the nodes of one tree: fixed-size slots in large chunks, reused through a free
// list. A node never moves, so pointers to it stay valid for its life; nodes made one after the
// other sit side by side, so a walk in creation order reads memory in order, and a node costs
// no allocation of its own.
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
        FUsed = kChunkNodes;
    }

private:
    static constexpr size_t kChunkNodes = 4096;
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
        if (FUsed == kChunkNodes) {
            FChunks.push_back(std::make_unique_for_overwrite<TSlot[]>(kChunkNodes));
            FUsed = 0;
        }
        return &FChunks.back()[FUsed++];
    }

    std::vector<std::unique_ptr<TSlot[]>> FChunks;
    std::vector<void*> FFree;
    size_t FUsed = kChunkNodes;  // slots taken in the last chunk
};

}  // namespace detail
