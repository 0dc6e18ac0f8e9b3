// The colour grid for assistive technology: a table of 16 cells named by their colours, the
// foreground and background choices told by the cells' descriptions (and the foreground cell
// selected), the keyboard cursor cell as the active descendant.
#include <cstdio>

#include "colour/Tclrgrd.h"
#include "platform/controls/ControlAccessible.h"

namespace {

// TColor keeps red in the lowest byte, hence 0x0000FF for "Red" and 0xFF0000 for "Blue". A colour
// not in the table is spelled with red first: 0x0080FF becomes "#FF8000".
std::string ColourName(TColor rgb)
{
    static const struct {
        TColor Rgb;
        const char* Name;
    } names[] = {{0x000000, "Black"}, {0x000080, "Maroon"}, {0x008000, "Green"}, {0x008080, "Olive"},
                 {0x800000, "Navy"},  {0x800080, "Purple"}, {0x808000, "Teal"},  {0x808080, "Gray"},
                 {0xC0C0C0, "Silver"}, {0x0000FF, "Red"},   {0x00FF00, "Lime"},  {0x00FFFF, "Yellow"},
                 {0xFF0000, "Blue"},  {0xFF00FF, "Fuchsia"}, {0xFFFF00, "Aqua"}, {0xFFFFFF, "White"}};
    for (const auto& n : names)
        if (n.Rgb == rgb) return n.Name;
    // Room for "#", six digits and the terminator; the masks below hold each part to two digits,
    // so nothing is cut off.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", unsigned(rgb & 0xFF), unsigned((rgb >> 8) & 0xFF),
                  unsigned((rgb >> 16) & 0xFF));
    return text;
}

// Grid and cell refer to each other, so the cell methods that use the grid are defined after both
// classes.
class TColourGridAccessible;

// One colour cell, which is also its own table cell view. It stores just its index and asks the
// control afresh on each call, so it needs no update when colours, cursor or layout change. The
// grid object owns it, which keeps FGrid valid for the cell's lifetime.
class TColourCellAccessible : public TAccessible, public TAccessibleTableCell {
public:
    TColourCellAccessible(TColourGridAccessible& grid, int32_t index) : FGrid(grid), FIndex(index) {}
    TAccessibleRole Role() const override { return TAccessibleRole::TableCell; }
    std::string Name() const override;
    std::string Description() const override;
    TAccessibleStates States() const override;
    TAccessible* Parent() const override;
    int32_t ChildCount() override { return 0; }
    TAccessible* Child(int32_t) override { return nullptr; }
    int32_t IndexInParent() override { return FIndex; }
    TRect Bounds() const override;
    int32_t ActionCount() const override { return 1; }
    std::string ActionName(int32_t index) const override { return index == 0 ? "activate" : std::string(); }
    bool DoAction(int32_t index) override;
    TAccessibleTableCell* TableCellView() override { return this; }
    int32_t RowIndex() const override;
    int32_t ColumnIndex() const override;
    TAccessible* Table() const override;

private:
    TColourGridAccessible& FGrid;
    int32_t FIndex;
};

// The table around the cells. Rows and columns follow the control's current ordering, while the
// child list stays the same 16 objects.
class TColourGridAccessible : public TControlAccessible, public TAccessibleTable {
public:
    explicit TColourGridAccessible(TTextFBColorGrid& grid) : TControlAccessible(grid), FGrid(grid)
    {
        // Built once for the object's lifetime: a new ordering changes the row and column a cell
        // reports, not its index. The cells merely store the reference here, as the grid is still
        // under construction.
        for (int32_t i = 0; i < TTextFBColorGrid::CellCount; ++i) FCells[i] = std::make_unique<TColourCellAccessible>(*this, i);
    }
    TAccessibleRole Role() const override { return TAccessibleRole::Table; }
    TAccessibleStates States() const override
    {
        TAccessibleStates s = TControlAccessible::States() | asFocusable;
        if (FGrid.HasFocus()) s |= asFocused;
        return s;
    }
    int32_t ChildCount() override { return TTextFBColorGrid::CellCount; }
    TAccessible* Child(int32_t index) override
    {
        // An index outside 0..15 gives nullptr; CellAt and ActiveDescendant rely on this check.
        return index >= 0 && index < TTextFBColorGrid::CellCount ? FCells[index].get() : nullptr;
    }
    TAccessibleTable* TableView() override { return this; }
    int32_t RowCount() const override { return std::max(1, FGrid.CellRows()); }
    // At least 1, because RowIndex and ColumnIndex divide by it.
    int32_t ColumnCount() const override { return std::max(1, FGrid.CellColumns()); }
    TAccessible* CellAt(int32_t row, int32_t column) override { return Child(row * ColumnCount() + column); }
    TAccessible* ColumnHeader(int32_t) override { return nullptr; }
    bool IsSelected(int32_t row, int32_t column) const override
    {
        return row * ColumnCount() + column == FGrid.ForegroundIndex();
    }
    // The focus itself stays on the control; this tells which cell the keyboard cursor is on.
    TAccessible* ActiveDescendant() override { return Child(FGrid.Selection()); }
    TTextFBColorGrid& Grid() const { return FGrid; }

private:
    TTextFBColorGrid& FGrid;
    std::unique_ptr<TColourCellAccessible> FCells[TTextFBColorGrid::CellCount];
};

std::string TColourCellAccessible::Name() const { return ColourName(FGrid.Grid().CellColor(FIndex)); }

std::string TColourCellAccessible::Description() const
{
    const TTextFBColorGrid& g = FGrid.Grid();
    // A disabled colour is not mentioned even though its index still points to a cell.
    const bool fg = g.ForegroundEnabled() && g.ForegroundIndex() == FIndex;
    const bool bg = g.BackgroundEnabled() && g.BackgroundIndex() == FIndex;
    return fg && bg ? "foreground and background" : fg ? "foreground" : bg ? "background" : "";
}

TAccessibleStates TColourCellAccessible::States() const
{
    const TTextFBColorGrid& g = FGrid.Grid();
    // The selected state follows the foreground alone, so the background choice is told only by
    // Description. The focused state needs both the control's focus and the cursor on this cell.
    TAccessibleStates s = asVisible | asSelectable | asFocusable;
    if (g.IsEnabledInTree()) s |= asEnabled;
    if (g.IsShowing()) s |= asShowing;
    if (g.ForegroundEnabled() && g.ForegroundIndex() == FIndex) s |= asSelected;
    if (g.HasFocus() && g.Selection() == FIndex) s |= asFocused;
    return s;
}

TAccessible* TColourCellAccessible::Parent() const { return &FGrid; }
TAccessible* TColourCellAccessible::Table() const { return &FGrid; }
// Row and column undo the sum in CellAt: cell 6 is row 1, column 2 in a 4 x 4 grid, but row 0,
// column 6 with 8 columns.
int32_t TColourCellAccessible::RowIndex() const { return FIndex / FGrid.ColumnCount(); }
int32_t TColourCellAccessible::ColumnIndex() const { return FIndex % FGrid.ColumnCount(); }

TRect TColourCellAccessible::Bounds() const
{
    const TTextFBColorGrid& g = FGrid.Grid();
    const TRect r = g.CellRect(FIndex);
    const TPoint o = g.ClientToScreen(TPoint{0, 0});
    // CellRect is in client coordinates, so the screen position of the client origin is added:
    // with the origin at (200, 300), a cell at (50, 25) sized 25 x 25 becomes (250, 325) to (275,
    // 350).
    return TRect{r.Left + o.X, r.Top + o.Y, r.Right + o.X, r.Bottom + o.Y};
}

// "activate" makes the cell the foreground colour, as a left click does.
bool TColourCellAccessible::DoAction(int32_t index)
{
    TTextFBColorGrid& g = FGrid.Grid();
    if (index != 0 || !g.IsEnabledInTree()) return false;
    // The cursor moves first, so an OnChange handler run by the next call already finds it on this
    // cell. Using the setters gives the usual redraw and event.
    g.SetSelection(FIndex);
    g.SetForegroundIndex(FIndex);
    return true;
}

}  // namespace

std::unique_ptr<TAccessible> TTextFBColorGrid::CreateAccessible() { return std::make_unique<TColourGridAccessible>(*this); }
