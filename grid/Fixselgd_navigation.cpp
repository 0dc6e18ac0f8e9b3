// Moving the current cell and the selection anchor: by program, by keyboard, by mouse presses,
// drags and releases, by the auto-scroll timer; double clicks, focus changes and cancel mode.
//
// A left press in the cell area makes a cell current and enters msSelecting (timer 1 runs);
// moves and timer ticks move the anchor; the release leaves msSelecting and may start editing
// (at once, or through timer 2 when an OnDblClick handler could still claim a double click).
// Presses on sizing handles and fixed cells go to Fixselgd_sizing.cpp.
#include <algorithm>

#include "grid/CellInplaceEdit.h"
#include "grid/Fixselgd.h"
#include "platform/controls/Forms.h"

namespace {
// Timer ids within the grid's own window; WMTimer tells the two timers apart by them. The period
// below is in milliseconds.
constexpr uintptr_t kAutoScrollTimer = 1;
constexpr uintptr_t kEditTimer = 2;
constexpr uint32_t kAutoScrollPeriod = 60;

// Shared by every grid: an OnDblClick handler ran during the present press.
bool gDoubleClickSeen = false;

// Bits, so that one horizontal and one vertical direction can be combined: right and down together
// are 2 + 8 = 10 and move the anchor diagonally.
constexpr uint8_t kScrollLeft = 1, kScrollRight = 2, kScrollUp = 4, kScrollDown = 8;
}  // namespace

// The current cell and the anchor are opposite corners in any order. Current 3, 5 and anchor 1, 7
// give left 1, top 5, right 3 and bottom 7.
TGridArea TFixSelCustomGrid::Selection() const
{
    return {std::min(FCurrent.Col, FSelAnchor.Col), std::min(FCurrent.Row, FSelAnchor.Row),
            std::max(FCurrent.Col, FSelAnchor.Col), std::max(FCurrent.Row, FSelAnchor.Row)};
}

// Places both corners directly: no OnSelectCell, no scrolling and no range check, so the caller
// must pass cells inside the grid. The old area is taken first because the repaint needs both.
void TFixSelCustomGrid::SetSelection(const TGridArea& area)
{
    const TGridArea old = Selection();
    FSelAnchor = {area.Left, area.Top};
    FCurrent = {area.Right, area.Bottom};
    RepaintSelectionChange(old);
    SelectionMoved();
}

// When the fixed bands leave 3 pixels or less, a cell beyond the last whole one cannot be shown.
void TFixSelCustomGrid::ClampScrollCellTo3px(TGridCell& cell, const GridLayout& L) const
{
    // Never into a fixed band: a fixed cell is not current even when no other cell shows.
    if (L.Horz.ScrollStart >= L.Horz.Extent - 3)
        cell.Col = std::max(std::min(cell.Col, L.Horz.LastFullCell - 1), std::min(FFixedCols, FColCount - 1));
    // The same rule for rows. If row 4 is the last whole one, a target of 6 becomes 3, but the
    // result is not pulled above the first row behind the plain fixed ones.
    if (L.Vert.ScrollStart >= L.Vert.Extent - 3)
        cell.Row = std::max(std::min(cell.Row, L.Vert.LastFullCell - 1), std::min(FFixedRows, FRowCount - 1));
}

// The central way to change the current cell. It can end without a move: when OnSelectCell
// refuses, when the editor will not close, or when closing it has already moved the cell. Callers
// must not assume that the target was reached.
void TFixSelCustomGrid::MoveCurrentCell(int32_t ACol, int32_t ARow, bool MoveAnchor, bool Show)
{
    if (ACol == FCurrent.Col && ARow == FCurrent.Row) return;
    if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount)
        throw EInvalidGridOperation("Grid index out of range");
    // The pseudo column cannot become current. A move to it goes to the first column behind the
    // plain fixed ones, and OnSelectCell is asked about that column.
    if (FIsPseudoCol && ACol >= FColCount - 1) ACol = FFixedCols;
    if (!SelectCell(ACol, ARow)) return;
    const TGridArea oldSel = Selection();
    const TGridCell oldCur = FCurrent;
    TGridCell target{ACol, ARow};
    ClampScrollCellTo3px(target, CurrentLayout());
    if (!HasOption(goAlwaysShowEditor)) {
        if (!EndEditing(true)) return;
        // The stored value moved the rows (a sorted tree): the target no longer means the
        // cell it was aimed at.
        if (!(FCurrent == oldCur)) return;
    }
    FCurrent = target;
    // Without goRangeSelect the selection is a single cell or row, so the anchor follows even if
    // the caller wanted it to stay.
    if (MoveAnchor || !HasOption(goRangeSelect)) {
        FSelAnchor = FCurrent;
        if (HasOption(goRowSelect)) FSelAnchor.Col = FColCount - 1;
    }
    // In row selection the current cell is held in the first scrolling column and the anchor in
    // the last, so together they cover the scrolling part of the row. The column asked for is
    // dropped.
    if (HasOption(goRowSelect)) FCurrent.Col = FFixedAndSelCols;
    if (Show) MakeCellVisible(FCurrent);
    RepaintSelectionChange(oldSel);
    RepaintCell(oldCur.Col, oldCur.Row);
    RepaintCell(FCurrent.Col, FCurrent.Row);
    UpdateInplaceEditor();
    SelectionMoved();
}

void TFixSelCustomGrid::MoveSelAnchor(const TGridCell& cell)
{
    // A grid without range selection has no free anchor, so a drag or a Shift click moves the
    // current cell itself, with OnSelectCell and the editor rules applied.
    if (!HasOption(goRangeSelect)) {
        MoveCurrentCell(cell.Col, cell.Row, true, true);
        return;
    }
    const TGridArea old = Selection();
    FSelAnchor = cell;
    ClampScrollCellTo3px(FSelAnchor, CurrentLayout());
    if (HasOption(goRowSelect)) {
        // The anchor visits the first scrolling column just for MakeCellVisible, so that the view
        // follows the row without jumping sideways to the last column, where the anchor then has
        // to be.
        FSelAnchor.Col = FFixedAndSelCols;
        MakeCellVisible(FSelAnchor);
        FSelAnchor.Col = FColCount - 1;
    } else {
        MakeCellVisible(FSelAnchor);
    }
    RepaintSelectionChange(old);
    SelectionMoved();
}

// The move for keyboard input: it adds the Click that a mouse selection gets from StopSelecting.
// Shift is passed on by KeyDown as MoveAnchor being false.
void TFixSelCustomGrid::GoToCell(int32_t ACol, int32_t ARow, bool MoveAnchor)
{
    if (ACol == FCurrent.Col && ARow == FCurrent.Row) return;
    MoveCurrentCell(ACol, ARow, MoveAnchor, true);
    UpdateInplaceEditor();
    Click();
}

// Scrolls the row into view in the current column. The current cell and the selection stay where
// they are.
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

// Moves the anchor by at most one cell in each direction and leaves the scrolling to
// MoveSelAnchor. Plain fixed cells are out of reach, and at an edge nothing is called.
void TFixSelCustomGrid::AutoScrollStep(uint8_t Directions)
{
    TGridCell A = FSelAnchor;
    if ((Directions & kScrollLeft) != 0 && A.Col > FFixedCols) --A.Col;
    if ((Directions & kScrollRight) != 0 && A.Col < FColCount - 1) ++A.Col;
    if ((Directions & kScrollUp) != 0 && A.Row > FFixedRows) --A.Row;
    if ((Directions & kScrollDown) != 0 && A.Row < FRowCount - 1) ++A.Row;
    if (!(A == FSelAnchor)) MoveSelAnchor(A);
}

void TFixSelCustomGrid::ColumnMoved(int32_t FromIndex, int32_t ToIndex)
{
    if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TFixSelCustomGrid::RowMoved(int32_t FromIndex, int32_t ToIndex)
{
    if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
}

// Does nothing here. ResizeGrid calls it after the arrays and the selection fit the new counts,
// still inside its try block, so an exception from it undoes the resize.
void TFixSelCustomGrid::GridSizeChanged(int32_t, int32_t) {}

// ---- keyboard -----------------------------------------------------------------------------------

void TFixSelCustomGrid::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // The base class goes first, and a key set to zero there counts as used up.
    TCustomControl::KeyDown(Key, Shift);
    if (Key == 0) return;
    // Ctrl+C and Ctrl+Insert copy (Ctrl+Shift+C with the header), Ctrl+V and Shift+Insert
    // paste, Ctrl+A selects everything; while the editor is open these keys are its own.
    if (!FEditingOn) {
        // Shift states also carry mouse buttons. Masking them out lets the comparisons below ask
        // for an exact set of modifier keys.
        const TShiftState mods = Shift & (ssShift | ssAlt | ssCtrl);
        const bool copy = ((Key == 'C' || Key == VK_INSERT) && mods == ssCtrl) || (Key == 'C' && mods == (ssCtrl | ssShift));
        const bool paste = (Key == 'V' && mods == ssCtrl) || (Key == VK_INSERT && mods == ssShift);
        if (copy || paste || (Key == 'A' && mods == ssCtrl)) {
            Key = 0;
            if (copy)
                CopyToClipboard((mods & ssShift) != 0);
            else if (paste)
                PasteFromClipboard();
            else
                SelectAll();
            return;
        }
    }
    // A refused key is not returned at once. As zero it matches no case below, so no move is asked
    // for and the method ends before scrolling.
    if (!GridAcceptsKey(Key, Shift)) Key = 0;

    const GridLayout L = CurrentLayout();
    const int32_t F = FFixedCols, FS = FFixedAndSelCols, FR = FFixedRows, FRS = FFixedAndSelRows;
    const bool rowSelect = HasOption(goRowSelect);
    // A page is one less than the number of whole columns shown. With column 1 first and column 5
    // the last whole one, it is 4, so column 5 becomes the first. The minimum of 1 keeps paging
    // alive in a narrow window.
    const int32_t PW = std::max(1, L.Horz.LastFullCell - FFirstScrollCol);
    const int32_t PH = std::max(1, L.Vert.LastFullCell - FFirstScrollRow);
    // The switches only propose a new current cell in N and a new first scrolling cell in T, which
    // may be out of range. Both are limited once, at the end.
    TGridCell N = FCurrent;
    TGridCell T{FFirstScrollCol, FFirstScrollRow};
    bool shift = (Shift & ssShift) != 0;

    if ((Shift & ssCtrl) != 0) {
        switch (Key) {
        case VK_PRIOR: N.Row = FFirstScrollRow; break;
        case VK_NEXT: N.Row = L.Vert.LastFullCell; break;
        case VK_HOME: N = {F, FR}; break;
        case VK_END: N = {FColCount - 1, FRowCount - 1}; break;
        // Ctrl with Up or Down changes T but not N: the view scrolls while the current cell stays.
        case VK_UP: --T.Row; break;
        case VK_DOWN: ++T.Row; break;
        case VK_LEFT:
        case VK_RIGHT: {
            if (rowSelect) break;
            // The bars are numbered from the first fixed-selectable column: with one plain fixed
            // column, current column 2 belongs to bar 1.
            const int32_t bar = FCurrent.Col - F;
            if (bar >= 0 && FCurrent.Col < FS && FFixSelScrollBars && bar < FixSelScrollBarCount()) {
                // A fixed-selectable column never scrolls sideways: its own bar pages instead.
                if (Key == VK_LEFT)
                    FixSelPageLeft(FixSelScrollBar(bar));
                else
                    FixSelPageRight(FixSelScrollBar(bar));
                return;
            }
            const int32_t d = Key == VK_LEFT ? -PW : PW;
            N.Col += d;
            T.Col += d;
            break;
        }
        default: break;
        }
    } else if ((Shift & (ssShift | ssAlt | ssCtrl)) != ssAlt) {
        switch (Key) {
        case VK_TAB:
            if ((Shift & ssAlt) != 0) break;
            if (shift) {
                // Tab runs through the scrolling cells row by row and wraps at both ends. In a
                // grid of 5 by 5 with one fixed column and row, Tab from 4, 4 goes to 1, 1 and
                // Shift+Tab goes back.
                if (--N.Col < FS) {
                    N.Col = FColCount - 1;
                    if (--N.Row < FRS) N.Row = FRowCount - 1;
                }
                // A step back never extends the selection.
                shift = false;
            } else if (++N.Col >= FColCount) {
                N.Col = FS;
                if (++N.Row >= FRowCount) N.Row = FRS;
            }
            break;
        case VK_ESCAPE:
            if (ExtDragSource() == this) ExtDragEnd(false);
            if (!HasOption(goAlwaysShowEditor) && !EndEditing(false)) return;
            break;
        // Cell and view move by the same amount, so the current cell keeps its place on the screen
        // until one of them meets a limit.
        case VK_PRIOR: N.Row -= PH, T.Row -= PH; break;
        case VK_NEXT: N.Row += PH, T.Row += PH; break;
        case VK_HOME:
            if (rowSelect) N.Row = FRS; else N.Col = FS;
            break;
        case VK_END:
            if (rowSelect) N.Row = FRowCount - 1; else N.Col = FColCount - 1;
            break;
        case VK_LEFT:
            // With whole rows selected a sideways step has no meaning, so Left and Right act like
            // Up and Down.
            if (rowSelect) --N.Row; else --N.Col;
            break;
        case VK_RIGHT:
            if (rowSelect) ++N.Row; else ++N.Col;
            break;
        case VK_UP: --N.Row; break;
        case VK_DOWN: ++N.Row; break;
        case VK_F2: SetEditingOn(true); break;
        default: break;
        }
    }

    // A key that asks for no move (a modifier alone, a letter) leaves the cell and the view as
    // they are, even where the limits below would pull a partly shown current cell in.
    if (N == FCurrent && T.Col == FFirstScrollCol && T.Row == FFirstScrollRow) return;
    // The furthest first cell that still brings the last cell into view. T is held between the end
    // of the fixed bands and this cell, so scrolling does not run past the end.
    const TGridCell M = MaxTopLeft({FColCount - 1, FRowCount - 1}, L);
    int32_t mx = FColCount - 1;
    if (L.Horz.ScrollStart >= L.Horz.Extent - 3) mx = std::min(mx, L.Horz.LastFullCell - 1);
    T.Col = std::max(FS, std::min(T.Col, M.Col));
    T.Row = std::max(FRS, std::min(T.Row, M.Row));
    // The view scrolls before the cell moves. A page step then finds its target already placed,
    // and MakeCellVisible has little or nothing left to scroll.
    if (T.Col != FFirstScrollCol || T.Row != FFirstScrollRow) ScrollTo(T.Col, T.Row);
    N.Col = std::max(F, std::min(N.Col, mx));
    N.Row = std::max(FR, std::min(N.Row, FRowCount - 1));
    if (!(N == FCurrent)) GoToCell(N.Col, N.Row, !shift);
}

void TFixSelCustomGrid::KeyPress(char32_t& Key)
{
    TCustomControl::KeyPress(Key);
    if (Key == 0 || !HasOption(goEditing)) return;
    const char32_t ch = Key;
    // Backspace is 8. Starting at 33 leaves out the space and the control characters, so a space
    // does not open the editor.
    const bool editChar = ch == 8 || ch >= 33;
    if (editChar && !FEditingOn) {
        // A cell that cannot be edited leaves the character to the derived grid (type-ahead).
        FEditByTyping = true;
        // FEditByTyping must hold just while the editor is being opened, so it is cleared on both
        // ways out. The character counts as used only if editing really began.
        try {
            BeginEditingWithChar(Key);
        } catch (...) {
            FEditByTyping = false;
            throw;
        }
        FEditByTyping = false;
        if (FEditingOn) Key = 0;
    } else if (editChar && Focused()) {
        // A character that reached the grid's own window while editing is on.
        BeginEditingWithChar(Key);
        if (FInplaceEditor != nullptr) Key = 0;
    } else if (ch == 13 && FEditingOn && !HasOption(goAlwaysShowEditor)) {
        // An editor whose button edit wants Enter itself keeps it.
        if (FInplaceEditor != nullptr && FInplaceEditor->ButtonEdit() != nullptr &&
            FInplaceEditor->ButtonEdit()->WantReturns())
            return;
        EndEditing(true);
        Key = 0;
    }
}

void TFixSelCustomGrid::WMGetDlgCode(TMessage& Message)
{
    // Inside a dialog the arrow keys would otherwise move the focus between controls. Tab is
    // claimed just with goTabs and without row selection; in other cases it still leaves the grid.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (HasOption(goTabs) && !HasOption(goRowSelect)) Message.Result |= DLGC_WANTTAB;
    // Enter belongs to the editing grid, not to a default button of the dialog.
    if (HasOption(goEditing) && FEditingOn) Message.Result |= DLGC_WANTALLKEYS;
}

// ---- mouse --------------------------------------------------------------------------------------

void TFixSelCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    // Taken before SetFocus below changes the answer. ClickToEdit needs it, so that a click that
    // merely brings the focus here does not open the editor.
    FFocusedAtPress = Focused();
    if (!CloseInplaceEditor(true)) return;
    if (!Designing()) {
        if (CanFocus()) SetFocus();
        TCustomForm* form = GetParentForm(this);
        // Taking the focus can fail or be redirected by another control. The press then ends here
        // and the capture is given back.
        if (form != nullptr && form->ActiveControl() != this) {
            SetMouseCapture(false);
            return;
        }
    }
    FFixedPressCell = {-1, -1};
    if (Button == mbLeft && (Shift & ssDouble) != 0) {
        // Tells MouseUp that this release belongs to a double click, so it neither starts an edit
        // nor reaches the base class, just as this press does not.
        FDblClickPress = true;
        if (X <= GridClientWidth() && Y < GridClientHeight()) DoubleClickAt(X, Y);
        return;
    }
    if (Button == mbLeft) {
        FDblClickPress = false;
        const GridLayout L = CurrentLayout();
        TGridMouseState state = msIdle;
        int32_t index = 0, pos = 0, offset = 0;
        // Sizing handles are tested before cells, because a handle lies over cells that would
        // otherwise take the press.
        SizingHitTest(X, Y, state, index, pos, offset);
        if (state != msIdle) {
            StartSizing(state, index, pos, offset);
            return;
        }
        const TGridCell c = PointToCell(X, Y, L);
        if (c.Col < FFixedCols || c.Row < FFixedRows || c.Col < 0 || c.Row < 0) {
            if (c.Col >= 0 && c.Row >= 0) {
                FFixedPressCell = c;
                FFixedPressPoint = {X, Y};
            }
            FixedCellPress(c);
        } else if (X < GridClientWidth() && Y < GridClientHeight()) {
            // Must be decided before the move below, which makes the pressed cell current: only a
            // press on the cell that was current already can lead to an edit on release.
            FClickCell = c == FCurrent ? c : TGridCell{-1, -1};
            if (FExtDragMode == dmAutomatic) {
                // The press picks the cell up: the pointer then drags it instead of selecting.
                MoveCurrentCell(c.Col, c.Row, true, true);
                BeginExtDrag();
            } else {
                // From here the release, WMCancelMode or CancelMouseTracking has to leave this
                // state and stop the timer.
                FMouseState = msSelecting;
                SetTimer(Handle(), kAutoScrollTimer, kAutoScrollPeriod);
                if ((Shift & ssShift) != 0)
                    MoveSelAnchor(c);
                else
                    MoveCurrentCell(c.Col, c.Row, true, true);
            }
        }
    }
    try {
        TCustomControl::MouseDown(Button, Shift, X, Y);
    } catch (...) {
        if (MoveLineShown()) DrawMoveLine();
        throw;
    }
}

void TFixSelCustomGrid::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    // A press on a fixed cell is tracked in every mouse state, so this comes before the choice by
    // state.
    TrackFixedCellPress(X, Y);
    switch (FMouseState) {
    case msSelecting:
        if (FSelectByMoving) SelectingMouseMove(X, Y);
        break;
    case msColSizing:
    case msRowSizing: SizingMouseMove(X, Y); break;
    case msColMoving:
    case msRowMoving: MovingMouseMove(X, Y); break;
    default: break;
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TFixSelCustomGrid::SelectingMouseMove(int32_t X, int32_t Y)
{
    const GridLayout L = CurrentLayout();
    TGridCell c = PointToCell(X, Y, L);
    const TGridArea s = Selection();
    const int32_t FS = FFixedAndSelCols, FRS = FFixedAndSelRows;
    // While the selection lies wholly behind the first scrolling column, a pointer over the fixed
    // band changes nothing here. The auto-scroll timer brings the selection back to the left step
    // by step.
    if (c.Col < FS && s.Left > FS) return;
    if (c.Row < FRS && s.Top > FRS) return;
    // Cells that are partly shown are skipped, since MoveSelAnchor would scroll them into view
    // under the pointer. An unchanged anchor is skipped as well to save repainting.
    if (c.Col >= FFixedCols && c.Row >= FFixedRows && c.Col >= 0 && c.Row >= 0 && c.Col <= L.Horz.LastFullCell &&
        c.Row <= L.Vert.LastFullCell && !(c == FSelAnchor)) {
        // From a fixed-selectable band the selection enters the scrolling band one cell at a time.
        if (c.Col >= FS && s.Right < FS) c.Col = FS;
        // With rows 1 and 2 fixed-selectable and a selection inside them, a jump of the pointer to
        // row 9 takes the anchor just to row 3.
        if (c.Row >= FRS && s.Bottom < FRS) c.Row = FRS;
        MoveSelAnchor(c);
    }
}

void TFixSelCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (Button != mbLeft) {
        TCustomControl::MouseUp(Button, Shift, X, Y);
        return;
    }
    // A waiting edit belongs to an earlier click. This release decides anew whether one is due.
    if (HandleAllocated()) KillTimer(Handle(), kEditTimer);
    const bool dblClickRelease = FDblClickPress;
    FDblClickPress = false;
    try {
        switch (FMouseState) {
        case msSelecting:
            // The pointer may have moved since the last move message, so the anchor is brought to
            // the release point before the selection ends.
            if (FSelectByMoving) SelectingMouseMove(X, Y);
            StopSelecting();
            ClickToEdit(X, Y);
            break;
        case msColSizing:
        case msRowSizing: FinishSizing(); break;
        case msColMoving:
        case msRowMoving: FinishMoving(); break;
        default:
            UpdateInplaceEditor();
            if (!dblClickRelease) ClickToEdit(X, Y);
            break;
        }
        FMouseState = msIdle;
        FinishFixedCellPress(X, Y);
    } catch (...) {
        // A handler that throws must not leave the grid selecting. The double-click flag is shared
        // by every grid, and left set it would keep the next click from starting an edit.
        FMouseState = msIdle;
        gDoubleClickSeen = false;
        throw;
    }
    FMouseState = msIdle;
    gDoubleClickSeen = false;
    if (!dblClickRelease) TCustomControl::MouseUp(Button, Shift, X, Y);
}

// Drops a press without finishing it: no Click, no edit and no column or row moved.
void TFixSelCustomGrid::CancelMouseTracking()
{
    if (HandleAllocated()) {
        KillTimer(Handle(), kAutoScrollTimer);
        KillTimer(Handle(), kEditTimer);
    }
    FMouseState = msIdle;
    FClickCell = {-1, -1};
    FFixedPressCell = {-1, -1};
}

// Ends the timer and reports the click, but leaves FMouseState to the caller; both MouseUp and
// WMCancelMode set it to idle afterwards.
void TFixSelCustomGrid::StopSelecting()
{
    if (HandleAllocated()) KillTimer(Handle(), kAutoScrollTimer);
    UpdateInplaceEditor();
    Click();
}

void TFixSelCustomGrid::ClickToEdit(int32_t X, int32_t Y)
{
    const TGridCell c = PointToCell(X, Y, CurrentLayout());
    // An edit needs press and release on the cell that was already current, a selection of that
    // one cell, and a grid that had the focus before the press. In row selection the anchor is in
    // the last column, so with several scrolling columns a click does not start one.
    if (FClickCell == TGridCell{-1, -1} || !(FClickCell == c) || !(FCurrent == FSelAnchor) || FEditingOn ||
        gDoubleClickSeen || !FFocusedAtPress)
        return;
    // A second click on the current cell of a focused grid. With a double-click handler the
    // edit waits until a double click can no longer come.
    if (OnDblClick)
        SetTimer(Handle(), kEditTimer, GetDoubleClickTime() + 10);
    else
        BeginEditing();
}

void TFixSelCustomGrid::DoubleClickAt(int32_t X, int32_t Y)
{
    if (OnDblClick) {
        // The first click may have started the edit timer. It is stopped so that the editor does
        // not open behind the handler's back.
        KillTimer(Handle(), kEditTimer);
        DblClick();
        gDoubleClickSeen = true;
        return;
    }
    const TGridCell c = PointToCell(X, Y, CurrentLayout());
    // Without a handler a double click opens the editor, provided it hit the current cell and
    // nothing more is selected.
    if (c == FCurrent && FCurrent == FSelAnchor) BeginEditing();
}

// ---- timers -------------------------------------------------------------------------------------

void TFixSelCustomGrid::WMTimer(TMessage& Message)
{
    if (Message.WParam == kAutoScrollTimer)
        AutoScrollTimer();
    else if (Message.WParam == kEditTimer)
        EditTimer();
}

void TFixSelCustomGrid::AutoScrollTimer()
{
    // A tick may still be waiting in the queue after the selection has ended. The pointer position
    // is asked for afresh, so scrolling goes on while the mouse rests outside the grid.
    if (FMouseState != msSelecting) return;
    const TPoint p = ScreenToClient(GetCursorPos());
    const TGridCell c = CellAtPoint(p.X, p.Y);
    const TGridArea s = Selection();
    const GridLayout L = CurrentLayout();
    uint8_t directions = 0;
    // Scrolling to the left needs a pointer before the scrolling band and over a cell left of the
    // selection. It therefore stops once the selection reaches the column under the pointer.
    if (p.X < L.Horz.ScrollStart && c.Col < s.Left)
        directions |= kScrollLeft;
    else if (p.X > GridClientWidth())
        directions |= kScrollRight;
    if (p.Y < L.Vert.ScrollStart && c.Row < s.Top)
        directions |= kScrollUp;
    else if (p.Y > GridClientHeight())
        directions |= kScrollDown;
    if (directions != 0) AutoScrollStep(directions);
}

void TFixSelCustomGrid::EditTimer()
{
    // Windows timers repeat until they are killed, and one delayed edit is wanted. With a
    // double-click time of 500 ms this runs after 510, by when a new press or a lost focus may
    // have made the edit pointless.
    KillTimer(Handle(), kEditTimer);
    if (FMouseState == msIdle && Focused()) BeginEditing();
}

// ---- focus and cancel mode ----------------------------------------------------------------------

void TFixSelCustomGrid::WMSetFocus(TMessage& Message)
{
    TCustomControl::WMSetFocus(Message);
    // The focus coming back from the grid's own editor changes nothing.
    const auto from = reinterpret_cast<HWND>(Message.WParam);
    if (FInplaceEditor != nullptr && FInplaceEditor->IsOwnWindow(from)) return;
    // The selection is painted again because its look can depend on the focus; WMKillFocus does
    // the same on the way out.
    RepaintArea(Selection());
    UpdateInplaceEditor();
}

void TFixSelCustomGrid::WMKillFocus(TMessage& Message)
{
    TCustomControl::WMKillFocus(Message);
    RepaintArea(Selection());
    const auto to = reinterpret_cast<HWND>(Message.WParam);
    // The message names the window that receives the focus. The grid's own editor must be let
    // through, or opening it would close it again at once.
    if (FInplaceEditor == nullptr || !FInplaceEditor->IsOwnWindow(to)) CloseInplaceEditor(true);
}

void TFixSelCustomGrid::CMExit(TMessage& Message)
{
    TCustomControl::CMExit(Message);
    // Leaving the control ends an edit, except where the editor is meant to stay visible.
    if (!HasOption(goAlwaysShowEditor)) EndEditing(true);
}

void TFixSelCustomGrid::WMCancelMode(TMessage& Message)
{
    TCustomControl::WMCancelMode(Message);
    switch (FMouseState) {
    case msSelecting:
        // Interrupted selecting keeps the cells selected so far and still reports a click. Sizing
        // and moving are cancelled instead.
        StopSelecting();
        FMouseState = msIdle;
        break;
    case msColSizing:
    case msRowSizing:
    case msColMoving:
    case msRowMoving: CancelSizingOrMoving(); break;
    default: break;
    }
}

// ---- the window procedure -----------------------------------------------------------------------

void TFixSelCustomGrid::WndProc(TMessage& Message)
{
    // Timer messages are fully handled here and reach neither the base class nor the drag tracking
    // below.
    if (Message.Msg == WM_TIMER) {
        WMTimer(Message);
        return;
    }
    // Handling a message can destroy the grid. The local copy keeps the flag readable afterwards,
    // and no member may be touched once it says false.
    const std::shared_ptr<bool> alive = FAlive;
    TCustomControl::WndProc(Message);
    if (!*alive) return;
    // Windows gives this position in screen coordinates, not relative to the grid.
    if (Message.Msg == WM_NCHITTEST) FLastHitPoint = {LParamX(Message.LParam), LParamY(Message.LParam)};
    // While this grid is the source of a drag, the tracking sees its messages after normal
    // handling.
    if (ExtDragSource() == this) ExtDragTrack(Message);
}
