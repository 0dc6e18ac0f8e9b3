// The blocked id index against a plain sorted map: inserts, removals and positional lookups in
// random order, across block splits and emptied blocks.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <random>

#include "tree/IdIndex.h"

namespace {

// Walks the map in key order, so step i must meet the i-th smallest id. At, IndexOf and ForEach
// are each held against that walk.
template <class TIndex, class TValue>
void ExpectSame(const TIndex& index, const std::map<int32_t, TValue*>& model)
{
    ASSERT_EQ(index.Count(), static_cast<int32_t>(model.size()));
    int32_t i = 0;
    for (const auto& [id, value] : model) {
        ASSERT_EQ(index.At(i), value) << i;
        // Starts at -1 so that a call which leaves it unset cannot pass for position 0.
        int32_t at = -1;
        ASSERT_TRUE(index.IndexOf(id, at));
        ASSERT_EQ(at, i);
        ++i;
    }
    std::vector<TValue*> walked;
    index.ForEach([&](TValue* v) { walked.push_back(v); });
    ASSERT_EQ(walked.size(), model.size());
}

TEST(TIdIndex, MatchesASortedMapThroughRandomChanges)
{
    // Sized once and never grown, because the index and the model both hold pointers into it.
    std::vector<int> values(20000);
    detail::TIdIndex<int> index;
    std::map<int32_t, int*> model;
    std::mt19937 rng(7);
    // Ascending appends first (how trees are built), then changes anywhere.
    for (int32_t id = 0; id < 5000; ++id) {
        // Only even ids go in here, 0 to 9998, which leaves gaps for later inserts between stored
        // ids.
        ASSERT_TRUE(index.Insert(id * 2, &values[size_t(id)]));
        model[id * 2] = &values[size_t(id)];
    }
    ExpectSame(index, model);
    for (int step = 0; step < 40000; ++step) {
        // Gives ids from -5000 to 14999. The cast comes before the subtraction, which would wrap
        // if done unsigned.
        const int32_t id = static_cast<int32_t>(rng() % 20000) - 5000;
        int* value = &values[size_t(rng() % values.size())];
        if (rng() % 3 != 0) {
            const bool fresh = model.find(id) == model.end();
            // An id already present must be refused with its old pointer kept. The model is left
            // alone in that case, so the Find below would show an overwrite.
            ASSERT_EQ(index.Insert(id, value), fresh) << id;
            if (fresh) model[id] = value;
        } else {
            const auto it = model.find(id);
            int* expected = it == model.end() ? nullptr : it->second;
            ASSERT_EQ(index.Remove(id), expected) << id;
            if (it != model.end()) model.erase(it);
        }
        // count is asked first, since model[id] on a missing key would add a null entry to the
        // model.
        ASSERT_EQ(index.Find(id), model.count(id) ? model[id] : nullptr);
        int32_t at = -1;
        const bool found = index.IndexOf(id, at);
        ASSERT_EQ(found, model.count(id) == 1);
        // Holds for missing ids too: IndexOf returns false but still reports how many ids are
        // smaller. With ids 0, 2 and 4, asking for 3 gives position 2.
        ASSERT_EQ(at, static_cast<int32_t>(std::distance(model.begin(), model.lower_bound(id)))) << id;
        if (step % 5000 == 0) ExpectSame(index, model);
    }
    ExpectSame(index, model);
    // Emptied completely and used again.
    for (const auto& [id, value] : std::map<int32_t, int*>(model)) ASSERT_EQ(index.Remove(id), value);
    model.clear();
    ExpectSame(index, model);
    ASSERT_TRUE(index.Insert(3, &values[0]));
    EXPECT_EQ(index.At(0), &values[0]);
}

// Values that carry their ids, in an index that keeps no ids of its own: the same answers
// through random changes, block splits and emptied blocks.
struct TKeyed {
    int32_t Id;
};
// Passed to the index as its third template argument, so that it can read an id back from a stored
// pointer.
struct TKeyedIdOf {
    int32_t operator()(const TKeyed* v) const { return v->Id; }
};

TEST(TIdIndex, WithoutIdsOfItsOwnMatchesASortedMap)
{
    constexpr int32_t kLow = -5000, kHigh = 15000;
    std::vector<TKeyed> values;
    for (int32_t id = kLow; id < kHigh; ++id) values.push_back({id});
    // values[k] holds id kLow + k, so -5000 is at values[0]. Valid only for ids from kLow up to
    // but not including kHigh, and only once the vector has been filled.
    auto valueOf = [&](int32_t id) { return &values[size_t(id - kLow)]; };
    detail::TIdIndex<TKeyed, TKeyed*, TKeyedIdOf> index;
    std::map<int32_t, TKeyed*> model;
    auto expectSame = [&] { ExpectSame(index, model); };
    std::mt19937 rng(11);
    for (int32_t id = 0; id < 5000; ++id) {
        ASSERT_TRUE(index.Insert(id * 2, valueOf(id * 2)));
        model[id * 2] = valueOf(id * 2);
    }
    expectSame();
    for (int step = 0; step < 40000; ++step) {
        const int32_t id = static_cast<int32_t>(rng() % uint32_t(kHigh - kLow)) + kLow;
        if (rng() % 3 != 0) {
            const bool fresh = model.find(id) == model.end();
            ASSERT_EQ(index.Insert(id, valueOf(id)), fresh) << id;
            if (fresh) model[id] = valueOf(id);
        } else {
            const auto it = model.find(id);
            // Remove hands back the pointer that was stored, or null when the id was absent.
            ASSERT_EQ(index.Remove(id), it == model.end() ? nullptr : it->second) << id;
            if (it != model.end()) model.erase(it);
        }
        ASSERT_EQ(index.Find(id), model.count(id) ? model[id] : nullptr);
        int32_t at = -1;
        ASSERT_EQ(index.IndexOf(id, at), model.count(id) == 1);
        ASSERT_EQ(at, static_cast<int32_t>(std::distance(model.begin(), model.lower_bound(id)))) << id;
        if (step % 5000 == 0) expectSame();
    }
    expectSame();
    for (const auto& [id, value] : std::map<int32_t, TKeyed*>(model)) ASSERT_EQ(index.Remove(id), value);
    model.clear();
    expectSame();
}

}  // namespace
