#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/DemoTree.h"
#include "app/SharedText.h"
#include "app/BlockPool.h"
#include "app/Treefrm.h"
#include "platform/core/Clock.h"

namespace {

// Texts around every slot size (a buffer holds 8 bytes of header, the text and a NUL), a
// text too long for a slot, bytes that are not ASCII and an embedded NUL.
std::vector<std::string> SampleTexts()
{
    std::vector<std::string> texts = {"", "a", "Item No 797160", "日本語", std::string("a\0b", 3)};
    for (size_t n : {6, 7, 8, 15, 16, 23, 24, 47, 48, 55, 56, 57, 100, 5000}) {
        std::string s;
        for (size_t i = 0; i < n; ++i) s += char('a' + i % 26);
        texts.push_back(s);
    }
    return texts;
}

}  // namespace

TEST(SharedText, HoldsEveryTextAsAssigned)
{
    const std::vector<std::string> texts = SampleTexts();
    for (const std::string& first : texts) {
        for (const std::string& second : texts) {
            TSharedText t(first);
            ASSERT_EQ(t.View(), first);
            t = second;  // in place or into another slot
            ASSERT_EQ(t.View(), second) << first.size() << " -> " << second.size();
            ASSERT_EQ(t.size(), second.size());
            ASSERT_EQ(t.empty(), second.empty());
            ASSERT_EQ(t.c_str()[second.size()], '\0');
        }
    }
}

TEST(SharedText, CopiesShareUntilOneIsAssigned)
{
    // A short text (a block of the pool) and a long one (a heap buffer).
    for (const std::string& text : {std::string("Item No 5"), std::string(80, 'x') + "Item No 5"}) {
        SCOPED_TRACE(text.size());
        TSharedText a(text);
        TSharedText b = a;
        EXPECT_TRUE(b.SharesWith(a));
        EXPECT_EQ(b, a);
        b = "Renamed";
        EXPECT_EQ(a, text);
        EXPECT_EQ(b, "Renamed");
        EXPECT_FALSE(b.SharesWith(a));

        // A text assigned a part of itself, whether it shares its buffer or not.
        TSharedText c = a;
        c = c.View().substr(5);
        EXPECT_EQ(c, text.substr(5));
        EXPECT_EQ(a, text);
        a = a.View().substr(1);
        EXPECT_EQ(a, text.substr(1));
        EXPECT_EQ(c.c_str(), text.substr(5));

        TSharedText moved = std::move(c);
        EXPECT_EQ(moved, text.substr(5));
        EXPECT_TRUE(c.empty());
        const TSharedText& same = moved;
        moved = same;
        EXPECT_EQ(moved, text.substr(5));
        std::ostringstream out;
        out << moved;
        EXPECT_EQ(out.str(), text.substr(5));
    }
}

TEST(SharedText, FreedBuffersAreTakenAgainWithoutMixingTexts)
{
    std::vector<TSharedText> texts;
    for (int i = 0; i < 3000; ++i) texts.emplace_back(std::string(size_t(i % 70), char('A' + i % 26)) + std::to_string(i));
    for (size_t i = 0; i < texts.size(); i += 2) texts[i] = TSharedText();
    for (size_t i = 0; i < texts.size(); i += 2) texts[i] = "again " + std::to_string(i);
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string expected = i % 2 == 0 ? "again " + std::to_string(i)
                                                : std::string(i % 70, char('A' + i % 26)) + std::to_string(i);
        ASSERT_EQ(texts[i], expected) << i;
    }
}

TEST(SharedText, AnItemsNameAndStringChangeApart)
{
    TVirtualClock clock{45000.75};
    SetClock(&clock);
    ItemCounter = 0;
    {
        TDemoTreeManager manager;
        TDemoTree tree(manager);
        GenerateItems(manager, 2, 0, RootItemId);
        ASSERT_EQ(manager.ItemCount(), 1 + 3 + 9 + 27);
        for (int32_t id = 1; id < manager.ItemCount(); ++id) {
            auto& item = dynamic_cast<TDemoTreeItem&>(*manager.FindItem(id));
            ASSERT_TRUE(item.StringAttr.SharesWith(item.Name)) << id;  // one text for both
            ASSERT_EQ(item.DateAttr, 45000.0);
        }
        auto& item = dynamic_cast<TDemoTreeItem&>(*manager.FindItem(7));
        item.Name = "Renamed";
        EXPECT_EQ(item.StringAttr, "Item No 7");
        item.Name = "Item No 7";
        item.StringAttr = "Other";
        EXPECT_EQ(item.Name, "Item No 7");
        EXPECT_EQ(item.StringAttr, "Other");
    }
    SetClock(nullptr);
}

// Blocks of every size filling a small pool: each keeps what was written into it, the reserved
// room is made usable step by step, and a full pool says so and still takes back what is given.
TEST(BlockPool, BlocksKeepTheirBytesUntilThePoolIsFull)
{
    TBlockPool pool("short texts", TBlockPool::kReservationUnit);
    EXPECT_EQ(pool.UsableBytes(), 0u);
    std::vector<std::pair<uint32_t, size_t>> blocks;
    size_t refused = 0;
    try {
        for (size_t bytes = 1;; bytes = (bytes + 6) % TBlockPool::kLargestBlock + 1) {
            refused = bytes;
            const uint32_t block = pool.Take(bytes);
            ASSERT_NE(block, 0u);
            std::memset(pool.At(block), int(block % 251), bytes);
            blocks.emplace_back(block, bytes);
        }
    } catch (const EBlockPoolFull& full) {
        EXPECT_STREQ(full.what(), "The pool of short texts is full: its 64 KiB are used up");
    }
    // Refused only when the next block did not fit.
    auto rounded = [](size_t bytes) { return (bytes + TBlockPool::kGrain - 1) / TBlockPool::kGrain * TBlockPool::kGrain; };
    size_t used = TBlockPool::kGrain;
    for (const auto& block : blocks) used += rounded(block.second);
    EXPECT_GT(used + rounded(refused), pool.ReservedBytes());
    EXPECT_EQ(pool.UsableBytes(), pool.ReservedBytes());
    for (const auto& [block, bytes] : blocks) {
        const auto* at = static_cast<const std::byte*>(pool.At(block));
        for (size_t i = 0; i < bytes; ++i) ASSERT_EQ(int(at[i]), int(block % 251)) << block;
    }
    EXPECT_THROW(pool.Take(refused), EBlockPoolFull);
    const auto [given, givenBytes] = blocks[blocks.size() / 2];
    pool.Give(given, givenBytes);
    EXPECT_EQ(pool.Take(givenBytes), given);

    // A big reservation is made usable in steps as blocks are taken, never all at once, and
    // every block taken is writable.
    TBlockPool big("short texts", size_t(1) << 30);
    for (int i = 0; i < 10000; ++i) std::memset(big.At(big.Take(TBlockPool::kLargestBlock)), 1, TBlockPool::kLargestBlock);
    EXPECT_GE(big.UsableBytes(), 10000 * TBlockPool::kLargestBlock);
    EXPECT_LT(big.UsableBytes(), big.ReservedBytes() / 64);
}
