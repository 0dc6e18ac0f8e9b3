#include "app/DemoTree.h"

#include <typeinfo>

#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"

namespace {
const TDemoTreeItem& AsDemoItem(const TVellTreeItem& item)
{
    // Sums and comparisons run for every ancestor on every change; the exact class is the
    // common case and is told by its type alone.
    if (typeid(item) == typeid(TDemoTreeItem)) return static_cast<const TDemoTreeItem&>(item);
    const TDemoTreeItem* demo = dynamic_cast<const TDemoTreeItem*>(&item);
    if (demo == nullptr) throw EInvalidCast("Invalid class typecast: " + item.ClassName() + " is not a TDemoTreeItem");
    return *demo;
}
}  // namespace

TDemoTreeItem::TDemoTreeItem() : DateAttr(Date()) {}

void TDemoTreeItem::SumData(const TVellTreeItem& child)
{
    NumericAttr += AsDemoItem(child).NumericAttr;
}

int32_t TDemoTreeItem::CompareData(const TVellTreeItem& other, const TVellTree&) const
{
    return CompareInt(Id, AsDemoItem(other).Id);
}

TDemoTreeManager::TDemoTreeManager() : TVellTreeManager(TDeferRootItem{})
{
    CreateRootItem();
}

void TDemoTreeManager::CreateRootItem()
{
    auto* root = new TDemoTreeItem;
    root->Id = RootItemId;
    root->ParentId = RootParentId;
    root->Name = "Root Item";
    StoreItem(root);
}

TDemoTree::TDemoTree(TVellTreeManager& manager) : TVellTree(manager, TDeferBuild{})
{
    Construct();
    FShowHiddenFlag = true;
}

void TDemoTree::SetShowHidden(bool value)
{
    FShowHiddenFlag = value;
    UpdateShownAll();
}

int32_t TDemoTree::AddItem(TVellTreeItem* item)
{
    return TVellTree::AddItem(item);
}
