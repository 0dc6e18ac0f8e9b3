// The grid and its cells for assistive technology (GridAccessible.h).
#include <algorithm>

#include "grid/Fixselgd.h"
#include "grid/GridAccessible.h"

namespace {
uint64_t Key(int32_t col, int32_t row) { return (uint64_t(uint32_t(row)) << 32) | uint32_t(col); }
}  // namespace

// ---- cells ------------------------------------------------------------------------------------

TAccessibleRole TGridCellAccessible::Role() const
{
    return FRow < FGrid.Grid().FixedRows() ? TAccessibleRole::ColumnHeader : TAccessibleRole::TableCell;
}

std::string TGridCellAccessible::Name() const { return FGrid.CellText(FCol, FRow); }
TAccessibleStates TGridCellAccessible::States() const { return FGrid.CellStates(FCol, FRow); }
TAccessible* TGridCellAccessible::Parent() const { return &FGrid; }
int32_t TGridCellAccessible::IndexInParent() { return FGrid.ChildIndexOf(FCol, FRow); }
TControl* TGridCellAccessible::Control() const { return &FGrid.Grid(); }
int32_t TGridCellAccessible::RowIndex() const { return FRow - FGrid.Grid().FixedRows(); }
TAccessible* TGridCellAccessible::Table() const { return &FGrid; }

TRect TGridCellAccessible::Bounds() const
{
    TFixSelCustomGrid& g = FGrid.Grid();
    TRect r = g.CellBounds(FCol, FRow);
    if (IsRectEmpty(r)) return r;
    const TPoint origin = g.ClientToScreen(TPoint{0, 0});
    return TRect{r.Left + origin.X, r.Top + origin.Y, r.Right + origin.X, r.Bottom + origin.Y};
}

std::vector<std::pair<std::string, std::string>> TGridCellAccessible::Attributes()
{
    return FGrid.CellAttributes(FCol, FRow);
}

std::vector<TAccessibleRelationTarget> TGridCellAccessible::Relations() { return FGrid.CellRelations(FCol, FRow); }

int32_t TGridCellAccessible::ActionCount() const { return int32_t(FGrid.CellActions(FCol, FRow).size()); }

std::string TGridCellAccessible::ActionName(int32_t index) const
{
    const std::vector<std::string> actions = FGrid.CellActions(FCol, FRow);
    return index >= 0 && index < int32_t(actions.size()) ? actions[size_t(index)] : std::string();
}

bool TGridCellAccessible::DoAction(int32_t index)
{
    const std::vector<std::string> actions = FGrid.CellActions(FCol, FRow);
    return index >= 0 && index < int32_t(actions.size()) && FGrid.CellAction(FCol, FRow, actions[size_t(index)]);
}

bool TGridCellAccessible::GrabFocus()
{
    TFixSelCustomGrid& g = FGrid.Grid();
    if (FRow < g.FixedRows() || !g.CanFocus()) return false;
    g.SetFocus();
    g.MoveCurrentCell(FCol, FRow, true, true);
    return true;
}

// ---- the grid ---------------------------------------------------------------------------------

TGridAccessible::TGridAccessible(TFixSelCustomGrid& grid) : TControlAccessible(grid), FGrid(grid) {}

TGridAccessible::~TGridAccessible() = default;

TAccessibleStates TGridAccessible::States() const { return TControlAccessible::States() | asManagesDescendants; }

int32_t TGridAccessible::ColumnCount() const { return FGrid.ColCount() - (FGrid.IsPseudoCol() ? 1 : 0); }
int32_t TGridAccessible::RowCount() const { return std::max(0, FGrid.RowCount() - FGrid.FixedRows()); }

void TGridAccessible::ShownRows(int32_t& first, int32_t& last) const
{
    first = std::max(FGrid.FirstScrollRow(), FGrid.FixedRows());
    last = std::min(FGrid.RowCount() - 1, FGrid.FirstScrollRow() + FGrid.ShownRowCount() - 1);
}

int32_t TGridAccessible::CellChildCount() const
{
    int32_t first = 0, last = 0;
    ShownRows(first, last);
    const int32_t headers = FGrid.FixedRows() > 0 ? 1 : 0;
    return ColumnCount() * (headers + std::max(0, last - first + 1));
}

// The shown child controls (the cell editor, the search field, the scroll bars), in order.
TControl* TGridAccessible::ShownControl(int32_t index) const
{
    for (int32_t i = 0; i < FGrid.ControlCount(); ++i)
        if (TControl* c = FGrid.Controls(i); c->IsShowing() && index-- == 0) return c;
    return nullptr;
}

// The header row's cells first, then the shown rows' cells, row by row, then the controls on
// the grid that are shown.
int32_t TGridAccessible::ChildCount()
{
    int32_t controls = 0;
    while (ShownControl(controls) != nullptr) ++controls;
    return CellChildCount() + controls;
}

int32_t TGridAccessible::ChildIndexOf(int32_t col, int32_t row) const
{
    const int32_t columns = ColumnCount();
    if (col < 0 || col >= columns) return -1;
    if (row == 0 && FGrid.FixedRows() > 0) return col;
    int32_t first = 0, last = 0;
    ShownRows(first, last);
    if (row < first || row > last) return -1;
    return columns * ((FGrid.FixedRows() > 0 ? 1 : 0) + row - first) + col;
}

TAccessible* TGridAccessible::Child(int32_t index)
{
    const int32_t columns = ColumnCount();
    const int32_t cells = CellChildCount();
    if (index >= cells) {
        TControl* c = ShownControl(index - cells);
        return c != nullptr ? c->Accessible() : nullptr;
    }
    if (index < 0 || columns == 0) return nullptr;
    int32_t line = index / columns;
    const int32_t col = index % columns;
    if (FGrid.FixedRows() > 0) {
        if (line == 0) return DisplayCell(col, 0);
        --line;
    }
    int32_t first = 0, last = 0;
    ShownRows(first, last);
    return DisplayCell(col, first + line);
}

TGridCellAccessible* TGridAccessible::DisplayCell(int32_t col, int32_t row)
{
    if (col < 0 || col >= ColumnCount() || row < 0 || row >= FGrid.RowCount()) return nullptr;
    std::unique_ptr<TGridCellAccessible>& cell = FCells[Key(col, row)];
    if (cell == nullptr) cell = std::make_unique<TGridCellAccessible>(*this, col, row);
    return cell.get();
}

TAccessible* TGridAccessible::CellAt(int32_t row, int32_t column) { return DisplayCell(column, row + FGrid.FixedRows()); }

TAccessible* TGridAccessible::ColumnHeader(int32_t column) { return FGrid.FixedRows() > 0 ? DisplayCell(column, 0) : nullptr; }

int32_t TGridAccessible::RowHeaderColumns() const { return std::min(FGrid.FixedCols(), ColumnCount()); }

bool TGridAccessible::IsSelected(int32_t row, int32_t column) const
{
    const TGridArea a = FGrid.Selection();
    const int32_t r = row + FGrid.FixedRows();
    return column >= a.Left && column <= a.Right && r >= a.Top && r <= a.Bottom;
}

TAccessible* TGridAccessible::ActiveDescendant()
{
    if (FGrid.Row() < FGrid.FixedRows()) return nullptr;
    return DisplayCell(FGrid.Col(), FGrid.Row());
}

void TGridAccessible::Refresh()
{
    int32_t first = 0, last = 0;
    ShownRows(first, last);
    const uint64_t stamp[4] = {uint64_t(uint32_t(first)) << 32 | uint32_t(last),
                               uint64_t(uint32_t(FGrid.RowCount())) << 32 | uint32_t(FGrid.ColCount()),
                               uint64_t(uint32_t(FGrid.FirstScrollCol())), ContentStamp()};
    if (std::equal(stamp, stamp + 4, FStamp)) return;
    const bool firstLook = FStamp[0] == ~0ull;
    std::copy(stamp, stamp + 4, FStamp);
    // Cells of rows that left the screen go, except the current one (the active descendant).
    for (auto it = FCells.begin(); it != FCells.end();) {
        const int32_t row = it->second->Row(), col = it->second->Col();
        const bool keep = row == 0 || (row >= first && row <= last && row < FGrid.RowCount() && col < ColumnCount()) ||
                          (row == FGrid.Row() && col == FGrid.Col());
        it = keep ? std::next(it) : FCells.erase(it);
    }
    const int32_t oldFirst = FShownFirst, oldLast = FShownLast, oldColumns = FColumns;
    FShownFirst = first, FShownLast = last, FColumns = ColumnCount();
    if (firstLook) return;
    AnnounceChildren(oldFirst, oldLast, oldColumns);
    NotifyAccessible(*this, TAccessibleEvent::VisibleDataChanged);
}

// The children are positions: the header row's cells, then the shown rows' cells row by row.
// A row that left the view takes its cells out from where they stood, the last first so that
// each index told is right when it is told; a row that came puts its cells in where they stand
// now, the first first. A row that stays keeps its cells even when it shows another item then
// (opened or closed above it): that is visible data changing. Other columns replace them all.
void TGridAccessible::AnnounceChildren(int32_t oldFirst, int32_t oldLast, int32_t oldColumns)
{
    const int32_t columns = FColumns, headers = FGrid.FixedRows() > 0 ? 1 : 0;
    const bool sameColumns = columns == oldColumns;
    const auto announce = [this](TAccessibleEvent event, int32_t line, int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            const int32_t col = event == TAccessibleEvent::ChildRemoved ? count - 1 - i : i;
            NotifyAccessible(*this, event, uint32_t(line * count + col));
        }
    };
    for (int32_t row = oldLast; row >= oldFirst; --row)
        if (!sameColumns || row < FShownFirst || row > FShownLast)
            announce(TAccessibleEvent::ChildRemoved, headers + row - oldFirst, oldColumns);
    if (!sameColumns && headers != 0) {
        announce(TAccessibleEvent::ChildRemoved, 0, oldColumns);
        announce(TAccessibleEvent::ChildAdded, 0, columns);
    }
    for (int32_t row = FShownFirst; row <= FShownLast; ++row)
        if (!sameColumns || row < oldFirst || row > oldLast)
            announce(TAccessibleEvent::ChildAdded, headers + row - FShownFirst, columns);
}

std::string TGridAccessible::CellText(int32_t col, int32_t row)
{
    std::string text;
    FGrid.GetCopyText(col, row, text);
    return text;
}

TAccessibleStates TGridAccessible::CellStates(int32_t col, int32_t row)
{
    TAccessibleStates s = asVisible;
    if (FGrid.IsEnabledInTree()) s |= asEnabled;
    int32_t first = 0, last = 0;
    ShownRows(first, last);
    if (FGrid.IsShowing() && (row < FGrid.FixedRows() || (row >= first && row <= last))) s |= asShowing;
    if (row < FGrid.FixedRows()) return s;
    s |= asFocusable | asSelectable;
    if (IsSelected(row - FGrid.FixedRows(), col)) s |= asSelected;
    if (col == FGrid.Col() && row == FGrid.Row() && FGrid.Focused()) s |= asFocused;
    return s;
}

std::vector<std::pair<std::string, std::string>> TGridAccessible::CellAttributes(int32_t, int32_t) { return {}; }

std::vector<TAccessibleRelationTarget> TGridAccessible::CellRelations(int32_t, int32_t) { return {}; }

std::vector<std::string> TGridAccessible::CellActions(int32_t, int32_t row)
{
    if (row < FGrid.FixedRows()) return {};
    return {"activate"};
}

// "activate": the cell becomes the current one and its editor opens, as F2 does there.
bool TGridAccessible::CellAction(int32_t col, int32_t row, const std::string& action)
{
    if (action != "activate" || row < FGrid.FixedRows() || !FGrid.IsEnabledInTree()) return false;
    if (FGrid.CanFocus()) FGrid.SetFocus();
    FGrid.MoveCurrentCell(col, row, true, true);
    FGrid.BeginEditing();
    return true;
}

std::unique_ptr<TAccessible> TFixSelCustomGrid::CreateAccessible() { return std::make_unique<TGridAccessible>(*this); }
