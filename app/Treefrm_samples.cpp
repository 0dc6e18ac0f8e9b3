// The demo's sample items.
#include <memory>

#include "app/Treefrm.h"
#include "platform/core/Convert.h"

int32_t ItemCounter = 0;

int32_t NextItemId()
{
    ItemCounter += 1;
    return ItemCounter;
}

namespace {
void AddSample(TVellTreeManager& treeManager, int32_t id, int32_t parentId)
{
    auto item = std::make_unique<TDemoTreeItem>();
    item->Id = id;
    item->ParentId = parentId;
    item->Name = "Item No " + IntToStr(id);
    item->StringAttr = item->Name;
    // The manager owns the item once it accepts it; a refused one (its id taken) is ours.
    TDemoTreeItem* raw = item.release();
    if (treeManager.AddItem(raw) < 0) delete raw;
}

void GenerateLevel(TVellTreeManager& treeManager, int32_t maxLevel, int32_t level, int32_t parentId)
{
    if (level > maxLevel) return;
    for (int i = 0; i < 3; ++i) {
        const int32_t id = NextItemId();
        AddSample(treeManager, id, parentId);
        GenerateLevel(treeManager, maxLevel, level + 1, id);
    }
}
}  // namespace

void GenerateItems(TVellTreeManager& treeManager, int32_t maxLevel, int32_t level, int32_t parentId)
{
    // One bulk update: the folders' sums and orders are brought up to date once at the end.
    treeManager.BeginUpdate();
    try {
        GenerateLevel(treeManager, maxLevel, level, parentId);
    } catch (...) {
        treeManager.EndUpdate();
        throw;
    }
    treeManager.EndUpdate();
}

int32_t SampleSubtreeSize(int32_t maxLevel, int32_t level)
{
    int32_t size = 0;
    for (int32_t l = maxLevel; l >= level; --l) size = 3 + 3 * size;
    return size;
}

void GenerateChildItems(TVellTreeManager& treeManager, int32_t maxLevel, int32_t level, int32_t parentId)
{
    if (level > maxLevel) return;
    // A child's subtree lies between it and its next sibling in the depth-first numbering.
    const int32_t stride = 1 + SampleSubtreeSize(maxLevel, level + 1);
    const int32_t first = parentId == RootItemId ? 1 : parentId + 1;
    for (int32_t i = 0; i < 3; ++i) AddSample(treeManager, first + i * stride, parentId);
}
