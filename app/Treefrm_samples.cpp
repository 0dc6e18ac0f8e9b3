// The demo's sample items.
#include <charconv>
#include <memory>
#include <string_view>

#include "app/Treefrm.h"
#include "platform/core/Convert.h"

int32_t ItemCounter = 0;

int32_t NextItemId()
{
    ItemCounter += 1;
    return ItemCounter;
}

namespace {
// "Item No <id>" for name and String (one shared text), dated today as read once by the caller.
void AddSample(TVellTreeManager& treeManager, int32_t id, int32_t parentId, TDateTime today)
{
    auto item = std::make_unique<TDemoTreeItem>(today);
    item->SetItemId(id);
    item->ParentId = parentId;
    char name[32] = "Item No ";
    constexpr size_t kPrefix = sizeof "Item No " - 1;
    const auto end = std::to_chars(name + kPrefix, name + sizeof name, id).ptr;
    item->Name = std::string_view(name, size_t(end - name));
    item->StringAttr = item->Name;
    // The manager owns the item once it accepts it; a refused one (its id taken) is ours.
    TDemoTreeItem* raw = item.release();
    if (treeManager.AddItem(raw) < 0) delete raw;
}

void GenerateLevel(TVellTreeManager& treeManager, int32_t maxLevel, int32_t level, int32_t parentId, TDateTime today)
{
    if (level > maxLevel) return;
    for (int i = 0; i < 3; ++i) {
        const int32_t id = NextItemId();
        AddSample(treeManager, id, parentId, today);
        GenerateLevel(treeManager, maxLevel, level + 1, id, today);
    }
}
}  // namespace

void GenerateItems(TVellTreeManager& treeManager, int32_t maxLevel, int32_t level, int32_t parentId)
{
    // One bulk update: the folders' sums and orders are brought up to date once at the end.
    treeManager.BeginUpdate();
    try {
        GenerateLevel(treeManager, maxLevel, level, parentId, Date());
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
    const TDateTime today = Date();
    for (int32_t i = 0; i < 3; ++i) AddSample(treeManager, first + i * stride, parentId, today);
}
