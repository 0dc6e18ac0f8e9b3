#pragma once
// A sorted index from ids to pointers, kept in blocks of bounded size: finding an id bisects,
// and adding or removing one moves the entries of one block only, never the whole index (a leaf
// deleted in the middle of a million nodes must not shift megabytes). The position of a block's
// first entry is kept in a table brought up to date lazily, from the first block a change
// touched, on the next positional lookup; appending in ascending order, the way trees are
// built, touches the last block only. The values are T* unless TValue says otherwise (a slot
// number, say); TValue{} stands for none. With TIdOf (int32_t idOf(value), idOf given to the
// constructor) the index keeps no ids of its own and asks the values, which must keep their ids while they are indexed: a
// bisection then reads the values, which costs time but no memory.
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace detail {

template <class T, class TValue = T*, class TIdOf = void>
class TIdIndex {
    struct TNoIdOf {};
    using TIdOfOrNone = std::conditional_t<std::is_void_v<TIdOf>, TNoIdOf, TIdOf>;

public:
    explicit TIdIndex(TIdOfOrNone idOf = {}) : FIdOf(idOf) {}

    int32_t Count() const { return FCount; }

    // The entry at index (ascending id order); index must be within 0..Count - 1.
    TValue At(int32_t index) const
    {
        UpdateStarts();
        const auto it = std::upper_bound(FStarts.begin(), FStarts.end(), index);
        const size_t b = static_cast<size_t>(it - FStarts.begin()) - 1;
        return FBlocks[b].Values[static_cast<size_t>(index - FStarts[b])];
    }

    TValue Find(int32_t id) const
    {
        size_t b, pos;
        return Locate(id, b, pos) ? FBlocks[b].Values[pos] : TValue{};
    }

    // Position of id, or where it would go (lower bound), and whether it is there.
    bool IndexOf(int32_t id, int32_t& index) const
    {
        if (FCount > 0 && LastId() == id) {
            index = FCount - 1;
            return true;
        }
        size_t b, pos;
        const bool found = Locate(id, b, pos);
        if (b == FBlocks.size()) {
            index = FCount;
        } else {
            UpdateStarts();
            index = FStarts[b] + static_cast<int32_t>(pos);
        }
        return found;
    }

    // Adds value under id unless id is there (then false).
    bool Insert(int32_t id, TValue value)
    {
        // Ids handed out ascending append to the last block: no search, no shifting.
        if (FCount > 0 && FLastId < id && FBlocks.back().Values.size() < kBlockSize) {
            if constexpr (kOwnIds) FBlocks.back().Ids.push_back(id);
            FBlocks.back().Values.push_back(value);
            FLastId = id;
            ++FCount;
            return true;
        }
        size_t b, pos;
        if (Locate(id, b, pos)) return false;
        if (FBlocks.empty() || (b == FBlocks.size() && FBlocks.back().Values.size() >= kBlockSize)) {
            FBlocks.emplace_back();
            if constexpr (kOwnIds) FBlocks.back().Ids.reserve(kBlockSize);
            FBlocks.back().Values.reserve(kBlockSize);
            FFirstIds.push_back(id);
            FStarts.push_back(FCount);
            b = FBlocks.size() - 1;
            pos = 0;
        } else if (b == FBlocks.size()) {
            b = FBlocks.size() - 1;
            pos = FBlocks[b].Values.size();
        }
        TBlock& block = FBlocks[b];
        if constexpr (kOwnIds) block.Ids.insert(block.Ids.begin() + static_cast<std::ptrdiff_t>(pos), id);
        block.Values.insert(block.Values.begin() + static_cast<std::ptrdiff_t>(pos), value);
        // Only an entry in front changes the block's first id (reading it may miss the cache).
        if (pos == 0) FFirstIds[b] = id;
        ++FCount;
        Touched(b + 1);
        if (block.Values.size() > kBlockSize) Split(b);
        FLastId = IdAt(FBlocks.back(), FBlocks.back().Values.size() - 1);
        return true;
    }

    // Takes id out and returns its value, or none when id is not there.
    TValue Remove(int32_t id)
    {
        size_t b, pos;
        if (!Locate(id, b, pos)) return TValue{};
        TBlock& block = FBlocks[b];
        TValue value = block.Values[pos];
        if constexpr (kOwnIds) block.Ids.erase(block.Ids.begin() + static_cast<std::ptrdiff_t>(pos));
        block.Values.erase(block.Values.begin() + static_cast<std::ptrdiff_t>(pos));
        --FCount;
        if (block.Values.empty()) {
            FBlocks.erase(FBlocks.begin() + static_cast<std::ptrdiff_t>(b));
            FFirstIds.erase(FFirstIds.begin() + static_cast<std::ptrdiff_t>(b));
            FStarts.erase(FStarts.begin() + static_cast<std::ptrdiff_t>(b));
            Touched(b);
        } else {
            FFirstIds[b] = IdAt(block, 0);
            Touched(b + 1);
        }
        if (FCount > 0) FLastId = IdAt(FBlocks.back(), FBlocks.back().Values.size() - 1);
        return value;
    }

    // Bytes of the index's own storage, as reserved.
    size_t Bytes() const
    {
        size_t bytes = FBlocks.capacity() * sizeof(TBlock) + (FFirstIds.capacity() + FStarts.capacity()) * sizeof(int32_t);
        for (const TBlock& block : FBlocks)
            bytes += block.Ids.capacity() * sizeof(int32_t) + block.Values.capacity() * sizeof(TValue);
        return bytes;
    }

    void Clear()
    {
        FBlocks.clear();
        FFirstIds.clear();
        FStarts.clear();
        FCount = 0;
        FStartsValid = 0;
    }

    // f(value) for every entry in ascending id order.
    template <class F>
    void ForEach(F&& f) const
    {
        for (const TBlock& block : FBlocks)
            for (TValue value : block.Values) f(value);
    }

private:
    static constexpr size_t kBlockSize = 1024;
    static constexpr bool kOwnIds = std::is_void_v<TIdOf>;

    struct TBlock {
        std::vector<int32_t> Ids;  // stays empty with TIdOf
        std::vector<TValue> Values;
    };

    int32_t IdAt(const TBlock& block, size_t i) const
    {
        if constexpr (kOwnIds)
            return block.Ids[i];
        else
            return FIdOf(block.Values[i]);
    }
    // Kept, not read from the last entry: with TIdOf that is a call through the value.
    int32_t LastId() const { return FLastId; }

    // The block that holds id or would take it, and the position there. b is the block count
    // when id sorts after every entry.
    bool Locate(int32_t id, size_t& b, size_t& pos) const
    {
        // Ids handed out ascending go after the last entry: no bisection.
        if (!FBlocks.empty() && LastId() < id) {
            b = FBlocks.size();
            pos = 0;
            return false;
        }
        const auto it = std::upper_bound(FFirstIds.begin(), FFirstIds.end(), id);
        if (it == FFirstIds.begin()) {
            b = 0;
            pos = 0;
            return false;
        }
        b = static_cast<size_t>(it - FFirstIds.begin()) - 1;
        const TBlock& block = FBlocks[b];
        size_t lo = 0, hi = block.Values.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (IdAt(block, mid) < id)
                lo = mid + 1;
            else
                hi = mid;
        }
        pos = lo;
        if (lo < block.Values.size()) return IdAt(block, lo) == id;
        // Past this block's last entry: it goes at the front of the next block, or after all.
        if (b + 1 < FBlocks.size()) {
            ++b;
            pos = 0;
        } else {
            b = FBlocks.size();
            pos = 0;
        }
        return false;
    }

    void Split(size_t b)
    {
        TBlock tail;
        TBlock& block = FBlocks[b];
        const size_t half = block.Values.size() / 2;
        if constexpr (kOwnIds) {
            tail.Ids.reserve(kBlockSize);
            tail.Ids.assign(block.Ids.begin() + static_cast<std::ptrdiff_t>(half), block.Ids.end());
            block.Ids.resize(half);
        }
        tail.Values.reserve(kBlockSize);
        tail.Values.assign(block.Values.begin() + static_cast<std::ptrdiff_t>(half), block.Values.end());
        block.Values.resize(half);
        const int32_t first = IdAt(tail, 0);
        FBlocks.insert(FBlocks.begin() + static_cast<std::ptrdiff_t>(b + 1), std::move(tail));
        FFirstIds.insert(FFirstIds.begin() + static_cast<std::ptrdiff_t>(b + 1), first);
        FStarts.insert(FStarts.begin() + static_cast<std::ptrdiff_t>(b + 1), 0);
        Touched(b + 1);
    }

    // The starts of blocks from b on are stale.
    void Touched(size_t b) { FStartsValid = std::min(FStartsValid, b); }

    void UpdateStarts() const
    {
        size_t b = FStartsValid;
        if (b >= FBlocks.size()) return;
        int32_t start = b == 0 ? 0 : FStarts[b - 1] + static_cast<int32_t>(FBlocks[b - 1].Values.size());
        for (; b < FBlocks.size(); ++b) {
            FStarts[b] = start;
            start += static_cast<int32_t>(FBlocks[b].Values.size());
        }
        FStartsValid = FBlocks.size();
    }

    std::vector<TBlock> FBlocks;
    std::vector<int32_t> FFirstIds;        // each block's first id
    mutable std::vector<int32_t> FStarts;  // each block's first position, valid below FStartsValid
    mutable size_t FStartsValid = 0;
    int32_t FCount = 0;
    int32_t FLastId = 0;  // the last entry's id while FCount > 0
    [[no_unique_address]] TIdOfOrNone FIdOf;
};

}  // namespace detail
