// Errors, the item base class and the manager that owns the items and tells the trees.
#include "platform/core/Exception.h"
#include "tree/Velltree.h"

namespace {
const char* const kErrorMessages[] = {
    "No error",
    "Tree item count limit exceed",
    "Circular items reference",
    "Tree structure is corrupted",
    "You cannot hide the Root folder",
    "Last visible node not found",
};

std::string ErrorMessage(uint8_t code)
{
    if (code < sizeof kErrorMessages / sizeof kErrorMessages[0]) return kErrorMessages[code];
    return Format("Tree error %d", code);
}
}  // namespace

ETVellTreeError::ETVellTreeError(uint8_t code) : Exception(ErrorMessage(code)), FErrCode(code) {}

int32_t TVellTreeItem::Compare(const TSortableObject& other) const
{
    return CompareInt(GetId(), static_cast<const TVellTreeItem&>(other).GetId());
}

int32_t TVellTreeItem::GetParentId() const
{
    RaiseNotRedefined("TVellTreeItem", "GetParentId");
}

void TVellTreeItem::SetParentId(int32_t)
{
    RaiseNotRedefined("TVellTreeItem", "SetParentId");
}

std::string TVellTreeItem::GetItemName() const
{
    RaiseNotRedefined("TVellTreeItem", "GetItemName");
}

bool TVellTreeItem::IsFolder() const
{
    RaiseNotRedefined("TVellTreeItem", "IsFolder");
}

void TVellTreeItem::ResetData()
{
    RaiseNotRedefined("TVellTreeItem", "ResetData");
}

void TVellTreeItem::SumData(const TVellTreeItem&)
{
    RaiseNotRedefined("TVellTreeItem", "SumData");
}

int32_t TVellTreeItem::CompareData(const TVellTreeItem&, const TVellTree&) const
{
    RaiseNotRedefined("TVellTreeItem", "CompareData");
}

bool TVellTreeItem::Filter(const TVellTree&) const
{
    RaiseNotRedefined("TVellTreeItem", "Filter");
}

TVellTreeManager::TVellTreeManager()
{
    CreateRootItem();
}

TVellTreeManager::TVellTreeManager(TDeferRootItem) {}

TVellTreeManager::~TVellTreeManager()
{
    FItems.ForEach([](TVellTreeItem* item) { delete item; });
    FItems.Clear();
}

int32_t TVellTreeManager::StoreItem(TVellTreeItem* item)
{
    if (item == nullptr) return -1;
    if (FItems.Count() >= MaxTreeItems) throw ETVellTreeError(1);
    return InsertItem(item);
}

void TVellTreeManager::CreateRootItem()
{
    RaiseNotRedefined("TVellTreeManager", "CreateRootItem");
}

void TVellTreeManager::ChangeItem(const TVellTreeItem& data)
{
    // The trees share the item: every one is checked before the first changes it.
    for (int32_t i = 0; i < FTrees.Count(); ++i) TVellTreeNode::CheckRecalcDepth(TreeAt(i)->FindNode(data.GetId()));
    for (int32_t i = 0; i < FTrees.Count(); ++i) TreeAt(i)->UpdateNode(data);
}

void TVellTreeManager::RebuildTrees()
{
    for (int32_t i = 0; i < FTrees.Count(); ++i) TreeAt(i)->Rebuild();
}

int32_t TVellTreeManager::AddItem(TVellTreeItem* item)
{
    if (item == nullptr) return -1;
    const int32_t index = InsertItem(item);
    if (index == -1) return -1;
    // Below a parent too deep for the step-by-step sums the item is kept, but no tree links it.
    if (!Updating())
        for (int32_t i = 0; i < FTrees.Count(); ++i) TVellTreeNode::CheckRecalcDepth(TreeAt(i)->FindNode(item->GetParentId()));
    for (int32_t i = 0; i < FTrees.Count(); ++i) TreeAt(i)->AddNode(item);
    return index;
}

void TVellTreeManager::DeleteItem(int32_t id)
{
    // The root item carries every tree's root node and stays.
    if (id == RootItemId) return;
    for (int32_t i = 0; i < FTrees.Count(); ++i) {
        const TVellTreeNode* node = TreeAt(i)->FindNode(id);
        if (node != nullptr) TVellTreeNode::CheckRecalcDepth(node->Parent());
    }
    for (int32_t i = 0; i < FTrees.Count(); ++i) TreeAt(i)->RemoveNodeById(id);
    delete FItems.Remove(id);
}

TVellTreeItem* TVellTreeManager::FindItem(int32_t id) const
{
    return FItems.Find(id);
}

int32_t TVellTreeManager::InsertItem(TVellTreeItem* item)
{
    const int32_t id = item->GetId();
    if (!FItems.Insert(id, item)) return -1;
    int32_t index;
    FItems.IndexOf(id, index);
    return index;
}

void TVellTreeManager::EndUpdate()
{
    if (FUpdateCount == 0 || --FUpdateCount > 0) return;
    for (int32_t i = 0; i < FTrees.Count(); ++i) TreeAt(i)->CompleteDeferredSums();
}

void TVellTreeManager::RegisterTree(TVellTree* tree)
{
    FTrees.Add(tree);
}

void TVellTreeManager::UnregisterTree(TVellTree* tree)
{
    FTrees.Remove(tree);
}
