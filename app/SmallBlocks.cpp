#include "app/SmallBlocks.h"

#include <algorithm>
#include <new>

#include "tree/HugeChunks.h"

namespace {
constexpr size_t kClasses = kLargestSmallBlock / kSmallBlockGrain;

size_t ClassOf(size_t bytes)
{
    return (bytes + kSmallBlockGrain - 1) / kSmallBlockGrain - 1;
}

// A freed block keeps the next free one of its size in its first word.
class TBlockPool {
public:
    void* Take(size_t bytes)
    {
        const size_t cls = ClassOf(bytes);
        void*& free = FFree[cls];
        if (free != nullptr) {
            void* block = free;
            free = *static_cast<void**>(block);
            return block;
        }
        const size_t size = (cls + 1) * kSmallBlockGrain;
        if (FChunkBytes - FUsed < size) {
            FChunkBytes = FChunk == nullptr ? kFirstChunkBytes : std::min(2 * FChunkBytes, detail::kHugeChunkBytes);
            FChunk = static_cast<std::byte*>(detail::AllocateChunk(FChunkBytes));
            FUsed = 0;
        }
        void* block = FChunk + FUsed;
        FUsed += size;
        return block;
    }

    void Give(void* block, size_t bytes)
    {
        void*& free = FFree[ClassOf(bytes)];
        *static_cast<void**>(block) = free;
        free = block;
    }

private:
    static constexpr size_t kFirstChunkBytes = 4096;
    std::byte* FChunk = nullptr;  // chunks stay for the process's life: blocks may outlive statics
    size_t FChunkBytes = 0;
    size_t FUsed = 0;
    void* FFree[kClasses] = {};
};

TBlockPool& Pool()
{
    static TBlockPool* pool = new TBlockPool;
    return *pool;
}
}  // namespace

void* TakeSmallBlock(size_t bytes)
{
    if (!kSmallBlocksPooled || bytes > kLargestSmallBlock) return ::operator new(bytes);
    return Pool().Take(bytes);
}

void GiveSmallBlock(void* block, size_t bytes)
{
    if (block == nullptr) return;
    if (!kSmallBlocksPooled || bytes > kLargestSmallBlock) {
        ::operator delete(block);
        return;
    }
    Pool().Give(block, bytes);
}
