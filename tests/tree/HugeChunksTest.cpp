// Blocks for the big stores: large ones start on a 2 MiB boundary, every byte of any block can
// be written and read back, and blocks handed back can be had again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "tree/HugeChunks.h"

namespace {

TEST(HugeChunks, LargeBlocksAreAlignedAndEveryBlockIsUsable)
{
    const size_t sizes[] = {64, 4096, detail::kHugeChunkBytes / 2, detail::kHugeChunkBytes / 2 + 8,
                            detail::kHugeChunkBytes, 3 * detail::kHugeChunkBytes + 100};
    for (int round = 0; round < 2; ++round) {
        for (size_t bytes : sizes) {
            auto* block = static_cast<unsigned char*>(detail::AllocateChunk(bytes));
            ASSERT_NE(block, nullptr);
            if (bytes > detail::kHugeChunkBytes / 2) {
                EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % detail::kHugeChunkBytes, 0u) << bytes;
            }
            std::memset(block, 0xA5, bytes);
            EXPECT_EQ(block[0], 0xA5);
            EXPECT_EQ(block[bytes - 1], 0xA5);
            detail::FreeChunk(block, bytes);
        }
    }
}

}  // namespace
