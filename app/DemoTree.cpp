/*
 * Defines how demo items are created, summed and ordered, and how the tree switches between sorted
 * and arranged order. SumData and CompareData get base-class references and cast them back before
 * reading fields. SortBy stores an attribute and a direction in the tree, and CompareData reads
 * them from there, so both must be set before the data is resorted.
 */
#include "app/DemoTree.h"

#include <algorithm>
#include <typeinfo>

#include "app/SmallBlocks.h"
#include "platform/core/Convert.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/Utf8.h"

namespace {
const TDemoTreeItem& AsDemoItem(const TVellTreeItem& item)
{
    // Sums and comparisons run for every ancestor on every change; the exact class is the
    // common case and is told by its type alone.
    if (typeid(item) == typeid(TDemoTreeItem)) return static_cast<const TDemoTreeItem&>(item);
    // Objects of classes derived from TDemoTreeItem miss the exact test above and pass here; for a
    // foreign class the cast gives null.
    const TDemoTreeItem* demo = dynamic_cast<const TDemoTreeItem*>(&item);
    if (demo == nullptr) throw EInvalidCast("Invalid class typecast: " + item.ClassName() + " is not a TDemoTreeItem");
    return *demo;
}
}  // namespace

namespace {
// Every unnamed item shares this one buffer.
const TSharedText& DefaultName()
{
    static const TSharedText* name = new TSharedText("No Name");  // items may outlive statics
    return *name;
}
}  // namespace

TDemoTreeItem::TDemoTreeItem(TDateTime today) : Name(DefaultName()), DateAttr(today) {}

void* TDemoTreeItem::operator new(size_t size)
{
    return TakeSmallBlock(size);
}

// The size chooses between pool and heap, and the free list within the pool, so it has to be the
// size that operator new was given.
void TDemoTreeItem::operator delete(void* p, size_t size)
{
    GiveSmallBlock(p, size);
}

void TDemoTreeItem::SumData(const TVellTreeItem& child)
{
    NumericAttr += AsDemoItem(child).NumericAttr;
}

namespace {
// The upper limit of SortBy. It has to match the cases of CompareDemoAttr: an attribute without a
// case compares as equal for all items, which would leave them in id order.
constexpr int32_t kAttrCount = 5;
}  // namespace

int32_t CompareDemoAttr(const TDemoTreeItem& a, const TDemoTreeItem& b, int32_t attr)
{
    switch (attr) {
    case 0: return Utf8CompareNatural(a.StringAttr, b.StringAttr);
    // Compared, not subtracted: a 64-bit difference cut to 32 bits can lose its value, as
    // 4294967296 - 0 would become 0.
    case 1: return a.NumericAttr < b.NumericAttr ? -1 : (b.NumericAttr < a.NumericAttr ? 1 : 0);  // 64-bit sums
    case 2: return CompareInt(a.LogicalAttr, b.LogicalAttr);  // "No" before "Yes"
    case 3: return a.DateAttr < b.DateAttr ? -1 : (b.DateAttr < a.DateAttr ? 1 : 0);
    case 4: return CompareInt(int32_t(a.ColourAttr), int32_t(b.ColourAttr));
    default: return 0;
    }
}

namespace {
const TDemoTree* AsDemoTree(const TVellTree& tree)
{
    if (typeid(tree) == typeid(TDemoTree)) return static_cast<const TDemoTree*>(&tree);
    // Null for a tree of another class; CompareData then orders by id alone.
    return dynamic_cast<const TDemoTree*>(&tree);
}
}  // namespace

int32_t TDemoTreeItem::CompareData(const TVellTreeItem& other, const TVellTree& tree) const
{
    const TDemoTreeItem& o = AsDemoItem(other);
    const TDemoTree* demo = AsDemoTree(tree);
    if (demo != nullptr && demo->CompareAttr() != TDemoTree::kNoSort) {
        const int32_t c = CompareDemoAttr(*this, o, demo->CompareAttr());
        // Only the attribute's result is turned round. Equal values fall through to the ids, which
        // ascend in both directions: of two items with Numeric 5, id 3 comes before id 7 even when
        // descending.
        if (c != 0) return demo->CompareDescending() ? -c : c;
    }
    return CompareInt(ItemId(), o.ItemId());
}

// A virtual call made while the base is being constructed would not reach this class's
// CreateRootItem, so the call is made here.
TDemoTreeManager::TDemoTreeManager() : TVellTreeManager(TDeferRootItem{})
{
    CreateRootItem();
}

void TDemoTreeManager::CreateRootItem()
{
    auto* root = new TDemoTreeItem;
    root->SetItemId(RootItemId);
    root->ParentId = RootParentId;
    // The buffer of the default name has other holders, so this assignment takes a new one and
    // leaves their text alone.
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

void TDemoTree::SortBy(int32_t attr, bool descending)
{
    if (attr != kNoSort && (attr < 0 || attr >= kAttrCount))
        throw Exception("Cannot sort by attribute " + IntToStr(attr) + ": the attributes are 0 to " +
                        IntToStr(kAttrCount - 1));
    if (attr == kNoSort) {
        FSorted = false;
        SetUseArrangedOrder(true);
        return;
    }
    // Compared with the last attribute sorted by, even if the arranged order was shown since:
    // sorting by 1, then kNoSort, then 1 again in the same direction needs no new sort.
    const bool changed = attr != FSortAttr || descending != FSortDescending;
    FSortAttr = attr;
    FSortDescending = descending;
    FSorted = true;
    if (changed) ResortAllData();
    SetUseArrangedOrder(false);
}
