#pragma once
// The main window's unit. For now: the id counter shared by the sample generator and "Add
// Item", and the generator of the sample items.
#include <cstdint>

#include "app/DemoTree.h"

// 0 at program start; changed only by NextItemId, never reset, so ids are never reused.
extern int32_t ItemCounter;

int32_t NextItemId();

// Three new items below parentId, each with its own three below it, down to maxLevel; ids in
// depth-first pre-order. Every registered tree of the manager gets a node for each at once.
// GenerateItems(manager, 5, 0, RootItemId) makes the demo's 1092 samples.
void GenerateItems(TVellTreeManager& treeManager, int32_t maxLevel, int32_t level, int32_t parentId);
