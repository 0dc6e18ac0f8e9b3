#include "app/DemoTree.h"

#include <algorithm>
#include <typeinfo>

#include "platform/core/Convert.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "tree/HugeChunks.h"
#include "platform/core/Utf8.h"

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

namespace {
// Every unnamed item shares this one buffer.
const TSharedText& DefaultName()
{
    static const TSharedText* name = new TSharedText("No Name");  // items may outlive statics
    return *name;
}
}  // namespace

TDemoTreeItem::TDemoTreeItem(TDateTime today) : Name(DefaultName()), DateAttr(today) {}

namespace {
#if defined(__SANITIZE_ADDRESS__)
#define TDG_ITEMS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TDG_ITEMS_ON_HEAP 1
#endif
#endif
#ifdef TDG_ITEMS_ON_HEAP
constexpr bool kPooled = false;  // the heap, so that the sanitizer sees every item's life
#else
constexpr bool kPooled = true;
#endif

// Slots of one item size in chunks that grow to a huge page; a freed slot keeps the next free
// one in its first word and is taken again first.
class TItemPool {
public:
    // Rounded to the item's own alignment, not the heap's 16 bytes.
    static constexpr size_t kSlot = (sizeof(TDemoTreeItem) + alignof(TDemoTreeItem) - 1) / alignof(TDemoTreeItem) *
                                    alignof(TDemoTreeItem);

    void* Take()
    {
        if (FFree != nullptr) {
            void* slot = FFree;
            FFree = *static_cast<void**>(slot);
            return slot;
        }
        if (FUsed == FChunkSlots) {
            FChunkSlots = FChunk == nullptr ? kFirstChunkSlots : std::min(2 * FChunkSlots, kLargestChunkSlots);
            FChunk = static_cast<std::byte*>(detail::AllocateChunk(FChunkSlots * kSlot));
            FUsed = 0;
        }
        return FChunk + kSlot * FUsed++;
    }

    void Give(void* slot)
    {
        *static_cast<void**>(slot) = FFree;
        FFree = slot;
    }

private:
    static constexpr size_t kFirstChunkSlots = 64;
    static constexpr size_t kLargestChunkSlots = detail::kHugeChunkBytes / kSlot;
    std::byte* FChunk = nullptr;  // chunks stay for the process's life: items may outlive statics
    size_t FChunkSlots = 0;
    size_t FUsed = 0;
    void* FFree = nullptr;
};

TItemPool& Pool()
{
    static TItemPool* pool = new TItemPool;
    return *pool;
}
}  // namespace

void* TDemoTreeItem::operator new(size_t size)
{
    if (!kPooled || size != sizeof(TDemoTreeItem)) return ::operator new(size);
    return Pool().Take();
}

void TDemoTreeItem::operator delete(void* p, size_t size)
{
    if (p == nullptr) return;
    if (!kPooled || size != sizeof(TDemoTreeItem)) {
        ::operator delete(p);
        return;
    }
    Pool().Give(p);
}

void TDemoTreeItem::SumData(const TVellTreeItem& child)
{
    NumericAttr += AsDemoItem(child).NumericAttr;
}

namespace {
constexpr int32_t kAttrCount = 5;

int32_t CompareAttrOf(const TDemoTreeItem& a, const TDemoTreeItem& b, int32_t attr)
{
    switch (attr) {
    case 0: return Utf8CompareText(a.StringAttr, b.StringAttr);
    case 1: return a.NumericAttr < b.NumericAttr ? -1 : (b.NumericAttr < a.NumericAttr ? 1 : 0);  // 64-bit sums
    case 2: return CompareInt(a.LogicalAttr, b.LogicalAttr);  // "No" before "Yes"
    case 3: return a.DateAttr < b.DateAttr ? -1 : (b.DateAttr < a.DateAttr ? 1 : 0);
    case 4: return CompareInt(int32_t(a.ColourAttr), int32_t(b.ColourAttr));
    default: return 0;
    }
}

const TDemoTree* AsDemoTree(const TVellTree& tree)
{
    if (typeid(tree) == typeid(TDemoTree)) return static_cast<const TDemoTree*>(&tree);
    return dynamic_cast<const TDemoTree*>(&tree);
}
}  // namespace

int32_t TDemoTreeItem::CompareData(const TVellTreeItem& other, const TVellTree& tree) const
{
    const TDemoTreeItem& o = AsDemoItem(other);
    const TDemoTree* demo = AsDemoTree(tree);
    if (demo != nullptr && demo->CompareAttr() != TDemoTree::kNoSort) {
        const int32_t c = CompareAttrOf(*this, o, demo->CompareAttr());
        if (c != 0) return demo->CompareDescending() ? -c : c;
    }
    return CompareInt(Id, o.Id);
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
    const bool changed = attr != FSortAttr || descending != FSortDescending;
    FSortAttr = attr;
    FSortDescending = descending;
    FSorted = true;
    if (changed) ResortAllData();
    SetUseArrangedOrder(false);
}
