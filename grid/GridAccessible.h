#pragma once
// A grid as assistive technology sees it: a table whose column headers are the cells of the
// first fixed row and whose cells are named by their text (the grid's copy text). Only the rows
// on the screen have cell objects as children; a cell object is made when asked for and
// dropped once its row scrolled out of view (Refresh), so a grid of a million rows costs what
// a screenful does. Derived grids (the tree grid, the calendar) say more about their cells
// through the Cell* operations.
#include <memory>
#include <unordered_map>

#include "platform/controls/ControlAccessible.h"

class TFixSelCustomGrid;
class TGridAccessible;

class TGridCellAccessible : public TAccessible, public TAccessibleTableCell {
public:
    TGridCellAccessible(TGridAccessible& grid, int32_t col, int32_t row) : FGrid(grid), FCol(col), FRow(row) {}
    TAccessibleRole Role() const override;
    std::string Name() const override;
    TAccessibleStates States() const override;
    TAccessible* Parent() const override;
    int32_t ChildCount() override { return 0; }
    TAccessible* Child(int32_t) override { return nullptr; }
    int32_t IndexInParent() override;
    TRect Bounds() const override;
    std::vector<std::pair<std::string, std::string>> Attributes() override;
    std::vector<TAccessibleRelationTarget> Relations() override;
    int32_t ActionCount() const override;
    std::string ActionName(int32_t index) const override;
    bool DoAction(int32_t index) override;
    bool GrabFocus() override;
    TAccessibleTableCell* TableCellView() override { return this; }
    TControl* Control() const override;
    // TAccessibleTableCell: data coordinates (headers not counted).
    int32_t RowIndex() const override;
    int32_t ColumnIndex() const override { return FCol; }
    TAccessible* Table() const override;
    // Display coordinates.
    int32_t Col() const { return FCol; }
    int32_t Row() const { return FRow; }

private:
    TGridAccessible& FGrid;
    int32_t FCol;
    int32_t FRow;
};

class TGridAccessible : public TControlAccessible, public TAccessibleTable {
public:
    explicit TGridAccessible(TFixSelCustomGrid& grid);
    ~TGridAccessible() override;

    TAccessibleRole Role() const override { return TAccessibleRole::Table; }
    TAccessibleStates States() const override;
    int32_t ChildCount() override;
    TAccessible* Child(int32_t index) override;
    TAccessibleTable* TableView() override { return this; }

    // TAccessibleTable
    int32_t RowCount() const override;
    int32_t ColumnCount() const override;
    TAccessible* CellAt(int32_t row, int32_t column) override;
    TAccessible* ColumnHeader(int32_t column) override;
    int32_t RowHeaderColumns() const override;
    bool IsSelected(int32_t row, int32_t column) const override;
    TAccessible* ActiveDescendant() override;
    void Refresh() override;

    // A cell by display coordinates (made on demand), or nullptr outside the grid.
    TGridCellAccessible* DisplayCell(int32_t col, int32_t row);
    // The display rows on the screen: first .. last scrolling row.
    void ShownRows(int32_t& first, int32_t& last) const;
    // Where a cell stands among the children; -1 while its row is not on the screen.
    int32_t ChildIndexOf(int32_t col, int32_t row) const;
    // The children that are cells (the header row's and the shown rows'); the shown child
    // controls follow them.
    int32_t CellChildCount() const;
    TControl* ShownControl(int32_t index) const;

    // What cells say (display coordinates); derived grids add to it.
    virtual std::string CellText(int32_t col, int32_t row);
    virtual TAccessibleStates CellStates(int32_t col, int32_t row);
    virtual std::vector<std::pair<std::string, std::string>> CellAttributes(int32_t col, int32_t row);
    virtual std::vector<TAccessibleRelationTarget> CellRelations(int32_t col, int32_t row);
    virtual std::vector<std::string> CellActions(int32_t col, int32_t row);
    virtual bool CellAction(int32_t col, int32_t row, const std::string& action);
    TFixSelCustomGrid& Grid() const { return FGrid; }

protected:
    // Something besides scrolling and the row count that changes what the rows show (the
    // tree grid's first node); part of the stamp Refresh compares.
    virtual uint64_t ContentStamp() { return 0; }

private:
    // Announces the children that left and came since the shown rows were first .. last with
    // that many columns.
    void AnnounceChildren(int32_t first, int32_t last, int32_t columns);

    TFixSelCustomGrid& FGrid;
    std::unordered_map<uint64_t, std::unique_ptr<TGridCellAccessible>> FCells;
    uint64_t FStamp[4] = {~0ull, ~0ull, ~0ull, ~0ull};
    int32_t FShownFirst = 0, FShownLast = -1, FColumns = 0;  // what the children were at the last Refresh
};
