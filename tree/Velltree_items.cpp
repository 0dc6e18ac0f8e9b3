// Errors, the item base class and the manager that owns the items and tells the trees.
#include "platform/core/Exception.h"
#include "tree/Velltree.h"

namespace {
// Keeps the tree items by id, deletes them when it goes, and passes item changes to the registered
// trees. Adding, deleting and moving first alter or check the shared item store, then call each
// tree in turn, so the trees show the same items. An item's position is known from its parent id,
// while the trees hold the nodes. Between updates the depth checks are skipped for adding and
// changing, and the sums are completed when the outermost update ends.
const char* const kErrorMessages[] = {
    "No error",
    "Tree item count limit exceed",
    "Circular items reference",
    "Tree structure is corrupted",
    "You cannot hide the Root folder",
    "Last visible node not found",
    "The item to move does not exist",
    "The new parent item does not exist",
    "An item cannot move into its own subtree",
    "The item to place the moved item before is not a child of the new parent",
    "The move would put items more than 100 levels deep",
};

std::string ErrorMessage(uint8_t code)
{
    // The code is the index into the table, so the order of the messages is fixed. Codes 0 to 10
    // have a text; 11 gives "Tree error 11".
    if (code < sizeof kErrorMessages / sizeof kErrorMessages[0]) return kErrorMessages[code];
    return Format("Tree error %d", code);
}
}  // namespace

ETVellTreeError::ETVellTreeError(uint8_t code) : Exception(ErrorMessage(code)), FErrCode(code) {}

int32_t TVellTreeItem::Compare(const TSortableObject& other) const
{
    return CompareInt(GetId(), static_cast<const TVellTreeItem&>(other).GetId());
}

// No return follows the call, so it must leave by an exception; a derived item has to override
// this.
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

void TVellTreeItem::SubtractData(const TVellTreeItem&)
{
    RaiseNotRedefined("TVellTreeItem", "SubtractData");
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

// Leaves the root item to the derived class, because a call made from a base constructor runs the
// base version of CreateRootItem, which only raises.
TVellTreeManager::TVellTreeManager(TDeferRootItem) {}

TVellTreeManager::~TVellTreeManager()
{
    FItems.ForEach([](TVellTreeItem* item) { delete item; });
    FItems.Clear();
}

// Tells no tree about the item. On -1, for a null item or an id already stored, the manager has
// not taken the item and the caller still owns it.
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

// The manager writes nothing to the item itself; the data goes only to each tree's UpdateNode.
void TVellTreeManager::ChangeItem(const TVellTreeItem& data)
{
    // The trees share the item: every one is checked before the first changes it.
    if (!Updating())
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
    // If the depth check above throws, the item is already stored, so the manager owns it and the
    // caller must not delete it.
    for (int32_t i = 0; i < FTrees.Count(); ++i) TreeAt(i)->AddNode(item);
    return index;
}

void TVellTreeManager::DeleteItem(int32_t id)
{
    // The root item carries every tree's root node and stays.
    if (id == RootItemId) return;
    for (int32_t i = 0; i < FTrees.Count(); ++i) {
        const TVellTreeNode* node = TreeAt(i)->FindNode(id);
        // Checks the parent, since removing the node changes the sums above it. All trees are
        // checked before the first one loses its node.
        if (node != nullptr) TVellTreeNode::CheckRecalcDepth(node->Parent());
    }
    for (int32_t i = 0; i < FTrees.Count(); ++i) TreeAt(i)->RemoveNodeById(id);
    // Comes last because the nodes point to the item.
    delete FItems.Remove(id);
}

void TVellTreeManager::ReparentItem(int32_t id, int32_t parentId, int32_t beforeId)
{
    TVellTreeItem* item = FindItem(id);
    if (item == nullptr) throw ETVellTreeError(6);
    if (FindItem(parentId) == nullptr) throw ETVellTreeError(7);
    // The new parent's ancestors by the items' parent ids: the item must not be among them.
    // The root never moves, also not below a detached item.
    if (id == RootItemId) throw ETVellTreeError(8);
    // A chain without a cycle has at most as many steps as there are items: with 3 items a fourth
    // step throws.
    const int64_t limit = ItemCount();
    int64_t steps = 0;
    for (const TVellTreeItem* a = FindItem(parentId); a != nullptr; a = a->GetId() == RootItemId ? nullptr : FindItem(a->GetParentId())) {
        // With 8 below 5, moving 5 under 8 visits 8, then 5, and throws. Moving an item under
        // itself throws at the first step.
        if (a->GetId() == id || ++steps > limit) throw ETVellTreeError(8);
    }
    // A beforeId of 0 names no sibling and skips these checks.
    if (beforeId != 0) {
        const TVellTreeItem* before = FindItem(beforeId);
        if (before == nullptr) throw ETVellTreeError(6);
        if (beforeId == id || before->GetParentId() != parentId) throw ETVellTreeError(9);
    }
    for (int32_t i = 0; i < FTrees.Count(); ++i) TreeAt(i)->CheckReparentDepth(id, parentId);
    // Every check precedes this line, so a refused move leaves the item as it was. ReparentNode is
    // not given the new parent, so the item must carry it first.
    item->SetParentId(parentId);
    for (int32_t i = 0; i < FTrees.Count(); ++i) TreeAt(i)->ReparentNode(item, beforeId);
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
    // Updates nest: with a count of 2 the first call returns at 1 and the second completes the
    // sums. A surplus call at 0 does nothing.
    if (FUpdateCount == 0 || --FUpdateCount > 0) return;
    for (int32_t i = 0; i < FTrees.Count(); ++i) TreeAt(i)->CompleteDeferredSums();
}

void TVellTreeManager::RegisterTree(TVellTree* tree)
{
    FTrees.Add(tree);
}

// The manager does not own the trees but calls into each registered one, so a tree must be
// unregistered before it is destroyed.
void TVellTreeManager::UnregisterTree(TVellTree* tree)
{
    FTrees.Remove(tree);
}
