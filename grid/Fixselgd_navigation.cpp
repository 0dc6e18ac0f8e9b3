// Moving the current cell and the selection anchor by program. The keyboard and mouse handling
// that call these come with the navigation work.
#include <algorithm>

#include "grid/Fixselgd.h"

TGridArea TFixSelCustomGrid::Selection() const
{
    return {std::min(FCurrent.Col, FSelAnchor.Col), std::min(FCurrent.Row, FSelAnchor.Row),
            std::max(FCurrent.Col, FSelAnchor.Col), std::max(FCurrent.Row, FSelAnchor.Row)};
}

void TFixSelCustomGrid::SetSelection(const TGridArea& area)
{
    const TGridArea old = Selection();
    FSelAnchor = {area.Left, area.Top};
    FCurrent = {area.Right, area.Bottom};
    RepaintSelectionChange(old);
}

// When the fixed bands leave 3 pixels or less, a cell beyond the last whole one cannot be shown.
void TFixSelCustomGrid::ClampScrollCellTo3px(TGridCell& cell, const GridLayout& L) const
{
    if (L.Horz.ScrollStart >= L.Horz.Extent - 3) cell.Col = std::min(cell.Col, L.Horz.LastFullCell - 1);
    if (L.Vert.ScrollStart >= L.Vert.Extent - 3) cell.Row = std::min(cell.Row, L.Vert.LastFullCell - 1);
}

void TFixSelCustomGrid::MoveCurrentCell(int32_t ACol, int32_t ARow, bool MoveAnchor, bool Show)
{
    if (ACol == FCurrent.Col && ARow == FCurrent.Row) return;
    if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount)
        throw EInvalidGridOperation("Grid index out of range");
    if (FIsPseudoCol && ACol >= FColCount - 1) ACol = FFixedCols;
    if (!SelectCell(ACol, ARow)) return;
    const TGridArea oldSel = Selection();
    const TGridCell oldCur = FCurrent;
    TGridCell target{ACol, ARow};
    ClampScrollCellTo3px(target, CurrentLayout());
    if (!HasOption(goAlwaysShowEditor) && !EndEditing(true)) return;
    FCurrent = target;
    if (MoveAnchor || !HasOption(goRangeSelect)) {
        FSelAnchor = FCurrent;
        if (HasOption(goRowSelect)) FSelAnchor.Col = FColCount - 1;
    }
    if (HasOption(goRowSelect)) FCurrent.Col = FFixedAndSelCols;
    if (Show) MakeCellVisible(FCurrent);
    RepaintSelectionChange(oldSel);
    RepaintCell(oldCur.Col, oldCur.Row);
    RepaintCell(FCurrent.Col, FCurrent.Row);
}

void TFixSelCustomGrid::MoveSelAnchor(const TGridCell& cell)
{
    if (!HasOption(goRangeSelect)) {
        MoveCurrentCell(cell.Col, cell.Row, true, true);
        return;
    }
    const TGridArea old = Selection();
    FSelAnchor = cell;
    ClampScrollCellTo3px(FSelAnchor, CurrentLayout());
    if (HasOption(goRowSelect)) {
        FSelAnchor.Col = FFixedAndSelCols;
        MakeCellVisible(FSelAnchor);
        FSelAnchor.Col = FColCount - 1;
    } else {
        MakeCellVisible(FSelAnchor);
    }
    RepaintSelectionChange(old);
}

void TFixSelCustomGrid::MoveToRow(int32_t ARow)
{
    MakeCellVisible({FCurrent.Col, ARow});
}

bool TFixSelCustomGrid::SelectCell(int32_t ACol, int32_t ARow)
{
    bool canSelect = true;
    if (OnSelectCell) OnSelectCell(this, ACol, ARow, canSelect);
    return canSelect;
}

bool TFixSelCustomGrid::GridAcceptsKey(uint16_t, TShiftState) { return true; }

void TFixSelCustomGrid::AutoScrollStep(uint8_t) {}

void TFixSelCustomGrid::ColumnMoved(int32_t FromIndex, int32_t ToIndex)
{
    if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TFixSelCustomGrid::RowMoved(int32_t FromIndex, int32_t ToIndex)
{
    if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
}

void TFixSelCustomGrid::GridSizeChanged(int32_t, int32_t) {}
