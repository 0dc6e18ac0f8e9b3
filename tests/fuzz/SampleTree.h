#pragma once
// The tree the section fuzz target reads into and its seeds are written from:
// Root -> {1 -> {2, 3 -> {4, 7}}, 5 (filtered out), 6 -> {8 (filtered out), 40}}.
#include <tuple>

#include "tests/tree/TreeFixtures.h"

inline void AddSampleItems(TTestManager& manager)
{
    for (auto [id, parent, pass] : {std::tuple{1, RootItemId, true}, {2, 1, true}, {3, 1, true}, {4, 3, true},
                                    {5, RootItemId, false}, {6, RootItemId, true}, {7, 3, true}, {8, 6, false},
                                    {40, 6, true}})
        manager.Add(id, parent, id, 40 - id, pass);
}
