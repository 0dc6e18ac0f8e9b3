#pragma once
// The demo's item, manager and tree classes: items with five attributes (String, Numeric,
// Logical, Date, Colour) whose Numeric sums up into folders, a manager that creates the
// "Root Item", and a tree whose hidden items can be shown or concealed.
#include <cstdint>
#include <string>

#include "platform/core/Clock.h"
#include "tree/Velltree.h"

class TDemoTreeItem : public TVellTreeItem {
public:
    // Today's date for Date, white for Colour, "No Name" for the name.
    TDemoTreeItem();
    std::string ClassName() const override { return "TDemoTreeItem"; }

    int32_t GetId() const override { return Id; }
    int32_t GetParentId() const override { return ParentId; }
    void SetParentId(int32_t id) override { ParentId = id; }
    bool IsFolder() const override { return false; }
    void ResetData() override { NumericAttr = 0; }
    // Raises EInvalidCast for an item of another class.
    void SumData(const TVellTreeItem& child) override;
    // The data order of children is the id order.
    int32_t CompareData(const TVellTreeItem& other, const TVellTree& tree) const override;
    // No node is ever filtered out.
    bool Filter(const TVellTree&) const override { return true; }

    int32_t Id = 0;
    int32_t ParentId = 0;
    std::string Name = "No Name";
    std::string StringAttr;
    // For an item with children, the sum over its children.
    int32_t NumericAttr = 0;
    bool LogicalAttr = true;
    TDateTime DateAttr;
    // 0x00BBGGRR.
    uint32_t ColourAttr = 0xFFFFFF;
};

class TDemoTreeManager : public TVellTreeManager {
public:
    // Holds the root item (id RootItemId, parent RootParentId, "Root Item") from the start.
    TDemoTreeManager();
    std::string ClassName() const override { return "TDemoTreeManager"; }
    void CreateRootItem() override;
};

class TDemoTree : public TVellTree {
public:
    // Builds with ShowHidden still false, then shows hidden items.
    explicit TDemoTree(TVellTreeManager& manager);
    std::string ClassName() const override { return "TDemoTree"; }

    bool ShowHidden() const override { return FShowHiddenFlag; }
    // Recomputes the shown state of the whole tree; concealing unmarks hidden nodes and
    // everything below them, and showing them again does not bring the marks back.
    void SetShowHidden(bool value);
    int32_t AddItem(TVellTreeItem* item) override;

private:
    bool FShowHiddenFlag = false;
};
