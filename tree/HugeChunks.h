#pragma once
// Large blocks for the stores of a big tree's items. A block of more than 1 MiB is mapped in
// whole 2 MiB pages on a 2 MiB boundary and offered huge pages, so that filling a million
// items takes a few hundred page faults instead of tens of thousands and a walk over them
// misses the address cache less; smaller blocks come from the heap.
#include <cstddef>

namespace detail {

constexpr size_t kHugeChunkBytes = size_t(2) << 20;

// Raises std::bad_alloc when there is no memory. A block starts on a multiple of alignment
// (a power of two up to kHugeChunkBytes; 0 for the heap's own).
void* AllocateChunk(size_t bytes, size_t alignment = 0);
// bytes and alignment as given to AllocateChunk.
void FreeChunk(void* chunk, size_t bytes, size_t alignment = 0);

}  // namespace detail
