/*
 * Serves blocks of up to 64 bytes from one pool and larger ones from the heap, chosen by size
 * alone, so a block must be given back with the size it was taken with.
 */
#include "app/SmallBlocks.h"

#include <new>

#include "app/BlockPool.h"

namespace {
TBlockPool& Pool()
{
    // Made for the process's life: blocks may outlive statics.
    static auto* pool = new TBlockPool("small blocks", TBlockPool::kLargestReservation);
    return *pool;
}
}  // namespace

void* TakeSmallBlock(size_t bytes)
{
    if (!kSmallBlocksPooled || bytes > TBlockPool::kLargestBlock) return ::operator new(bytes);
    return Pool().At(Pool().Take(bytes));
}

void GiveSmallBlock(void* block, size_t bytes)
{
    if (block == nullptr) return;
    if (!kSmallBlocksPooled || bytes > TBlockPool::kLargestBlock) {
        ::operator delete(block);
        return;
    }
    TBlockPool& pool = Pool();
    // The distance from the base in grains: 48 bytes in is block 6.
    pool.Give(static_cast<uint32_t>((static_cast<std::byte*>(block) - pool.Base()) / TBlockPool::kGrain), bytes);
}
