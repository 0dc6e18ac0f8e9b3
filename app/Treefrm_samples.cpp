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
void GenerateLevel(TVellTreeManager& treeManager, int32_t maxLevel, int32_t level, int32_t parentId)
{
    if (level > maxLevel) return;
    for (int i = 0; i < 3; ++i) {
        auto item = std::make_unique<TDemoTreeItem>();
        item->Id = NextItemId();
        item->ParentId = parentId;
        item->Name = "Item No " + IntToStr(item->Id);
        item->StringAttr = item->Name;
        const int32_t id = item->Id;
        // The manager owns the item once it accepts it; a refused one (its id taken) is ours.
        TDemoTreeItem* raw = item.release();
        if (treeManager.AddItem(raw) < 0) delete raw;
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
