#pragma once
// The demo's item, manager and tree classes: items with five attributes (String, Numeric,
// Logical, Date, Colour) whose Numeric sums up into folders, a manager that creates the
// "Root Item", and a tree whose hidden items can be shown or concealed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/SharedText.h"
#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "tree/Velltree.h"

class TDemoTreeItem : public TVellTreeItem {
public:
    // Today's date for Date, white for Colour, "No Name" for the name.
    TDemoTreeItem() : TDemoTreeItem(Date()) {}
    // The same with today's date as given: a caller making many items reads the clock once.
    explicit TDemoTreeItem(TDateTime today);
    std::string ClassName() const override { return "TDemoTreeItem"; }

    int32_t GetParentId() const override { return ParentId; }
    void SetParentId(int32_t id) override { ParentId = id; }
    bool IsFolder() const override { return false; }
    void ResetData() override { NumericAttr = 0; }
    // Raises EInvalidCast for an item of another class.
    void SumData(const TVellTreeItem& child) override;
    // Numeric only adds up, so a leaf's change goes up its path as a difference.
    bool CanSubtractData() const override { return true; }
    void SubtractData(const TVellTreeItem& child) override;
    // Every field (ChangeItem); raises EInvalidCast for an object of another class.
    void Copy(TSortableObject& destination) const override;
    // The data order of children: by the tree's sort attribute and direction (TDemoTree),
    // then by id; by id alone while nothing was sorted.
    int32_t CompareData(const TVellTreeItem& other, const TVellTree& tree) const override;
    // No node is ever filtered out.
    bool Filter(const TVellTree&) const override { return true; }

    // Items are small blocks (app/SmallBlocks.h): a million items cost no heap allocation and
    // no allocation header each. Items are made and destroyed on one thread, the application's.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    // The id is the base's (ItemId, SetItemId, GetId). The fields of 4 bytes first, so that
    // they share the word the base's id leaves free and none is padded: 48 bytes in all.
    int32_t ParentId = 0;
    // 0x00BBGGRR.
    uint32_t ColourAttr = 0xFFFFFF;
    // A new item's String is assigned its name, and the two share one buffer until either
    // changes.
    TSharedText Name;
    TSharedText StringAttr;
    bool LogicalAttr = true;
    // A leaf holds a 32-bit value (what the editor accepts); an item with children the sum
    // over its children, 64 bits wide so that no sum of 32-bit values can wrap.
    int64_t NumericAttr = 0;
    TDateTime DateAttr;
};

// A big tree holds a million items: a byte more here is a megabyte more there.
static_assert(sizeof(TDemoTreeItem) <= 48, "TDemoTreeItem grew past its 48 bytes");

class TDemoTreeManager : public TVellTreeManager {
public:
    // Holds the root item (id RootItemId, parent RootParentId, "Root Item") from the start.
    TDemoTreeManager();
    std::string ClassName() const override { return "TDemoTreeManager"; }
    void CreateRootItem() override;
};

// Two items by attribute 0..4 (String in natural order, Numeric, Logical, Date by value,
// Colour by its number); 0 for any other attribute.
int32_t CompareDemoAttr(const TDemoTreeItem& a, const TDemoTreeItem& b, int32_t attr);

class TDemoTree : public TVellTree {
public:
    // Where the sort attribute is none (the arranged order).
    static constexpr int32_t kNoSort = -1;

    // Builds with ShowHidden still false, then shows hidden items.
    explicit TDemoTree(TVellTreeManager& manager);
    std::string ClassName() const override { return "TDemoTree"; }

    bool ShowHidden() const override { return FShowHiddenFlag; }
    // Recomputes the shown state of the whole tree; concealing unmarks hidden nodes and
    // everything below them, and showing them again does not bring the marks back.
    void SetShowHidden(bool value);
    int32_t AddItem(TVellTreeItem* item) override;

    // Children in the data order sorted by attribute 0..4 (String, Numeric, Logical, Date,
    // Colour), ascending or descending, or in the arranged order for kNoSort. Any other
    // attribute raises an Exception that names the range and changes nothing.
    void SortBy(int32_t attr, bool descending);
    int32_t SortAttr() const { return FSorted ? FSortAttr : kNoSort; }
    bool SortDescending() const { return FSorted && FSortDescending; }
    // The comparison of CompareData: it stays when the arranged order comes back, so that the
    // data order, not shown then, is still sorted and single changes keep it so.
    int32_t CompareAttr() const { return FSortAttr; }
    bool CompareDescending() const { return FSortDescending; }

private:
    bool FShowHiddenFlag = false;
    bool FSorted = false;
    int32_t FSortAttr = kNoSort;
    bool FSortDescending = false;
};
