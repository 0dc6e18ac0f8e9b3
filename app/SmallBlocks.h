#pragma once
// Small blocks for the objects a big tree has a million of (its items): up to 64 bytes in
// steps of 8 from a pool of their own (app/BlockPool.h), so that each costs no heap allocation
// and no allocation header. Larger blocks, and every block under the address sanitizer (so
// that it sees each one's life), come from the heap. Blocks are taken and given back on one
// thread, the application's.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define TDG_BLOCKS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TDG_BLOCKS_ON_HEAP 1
#endif
#endif
// Whether small blocks come from pools (not under the address sanitizer).
#ifdef TDG_BLOCKS_ON_HEAP
constexpr bool kSmallBlocksPooled = false;
#else
constexpr bool kSmallBlocksPooled = true;
#endif

// bytes > 0, rounded up to 8; the block is aligned to 8.
void* TakeSmallBlock(size_t bytes);
// bytes as given to TakeSmallBlock.
void GiveSmallBlock(void* block, size_t bytes);
