// The grid's model: construction, property setters with their rules, count changes, the
// pseudo column and the stored width and height lists.
#include "grid/CellInplaceEdit.h"
#include "grid/Fixselgd.h"

#include <algorithm>

#include "platform/components/Streaming.h"

namespace {
const char* const kIndexOutOfRange = "Grid index out of range";
const char* const kTooLarge = "Grid too large for operation";
const char* const kFixedCols = "Fixed column count must be less than column count";
const char* const kFixedRows = "Fixed row count must be less than row count";
}  // namespace

// The counts go straight into the fields, because the setters compare with the old values and
// reset the position. SetBounds and ResetPosition come after them since both depend on the counts;
// ResetPosition also creates the two index arrays from them.
TFixSelCustomGrid::TFixSelCustomGrid(TComponent* AOwner) : TCustomControl(AOwner)
{
    FLeftArrowGlyph = std::make_unique<TBitmap>();
    FLeftArrowGlyph->LoadFromResourceName("BITMAP_LEFT");
    FFixedFont = std::make_unique<TFont>();
    FHorzScrollBar = NewScrollBar(sbHorizontal, true);
    FVertScrollBar = NewScrollBar(sbVertical, true);
    FHorzScrollBar->OnScroll = [this](TObject*, TScrollCode code, int32_t& pos) { HorzBarScroll(code, pos); };
    FVertScrollBar->OnScroll = [this](TObject*, TScrollCode code, int32_t& pos) { VertBarScroll(code, pos); };
    SetControlStyle(csCaptureMouse | csFramed | csOpaque | csDoubleClicks);
    FColCount = 5;
    FRowCount = 5;
    FFixedCols = 1;
    FFixedRows = 1;
    // These totals count plain fixed and fixed-selectable cells together, so a total of 1 beside
    // one fixed column means that no column is fixed-selectable. The fixed-selectable count is the
    // difference between total and plain count.
    FFixedAndSelCols = 1;
    FFixedAndSelRows = 1;
    SetColor(clWindow);
    SetParentColor(false);
    SetTabStop(true);
    // With the published default sizes of 64 and 24, five columns and five rows give 320 by 120
    // pixels. Grid lines are not added in.
    SetBounds(Left(), Top(), FColCount * FDefaultColWidth, FRowCount * FDefaultRowHeight);
    ResetPosition();
    RegisterExtDragCopyCursor();
}

TFixSelCustomGrid::~TFixSelCustomGrid()
{
    // The bars are owned components and go with the base control; only forget them here so
    // that nothing reaches them while the base class tears the window down.
    FFixSelScrollBarList.clear();
    // ExtDragSource can name this grid, so the drag code has to let go of it before the object is
    // gone.
    ForgetExtDrag(this);
    // The editor goes first, while the grid it reports to is still whole.
    if (FInplaceEditor != nullptr) {
        // The member is cleared and the editor detached before the delete, so grid code that runs
        // while the editor is being destroyed finds no editor to call.
        TCellInplaceEdit* editor = FInplaceEditor;
        FInplaceEditor = nullptr;
        editor->AttachGrid(nullptr);
        delete editor;
    }
}

// ---- simple setters -----------------------------------------------------------------------------

void TFixSelCustomGrid::SetBorderStyle(TBorderStyle v)
{
    if (v == FBorderStyle) return;
    FBorderStyle = v;
    // The border is a window style that CreateParams reads from FBorderStyle, so an existing
    // window must be made again. Without a handle the next creation picks the style up.
    if (HandleAllocated()) RecreateWnd();
}

void TFixSelCustomGrid::SetScrollBars(TGridScrollBars v)
{
    if (v == FScrollBars) return;
    FScrollBars = v;
    if (HandleAllocated()) RecreateWnd();
    // Needed with or without a window: the bars are separate controls, so making the grid's window
    // again does not settle which of them show or what range they cover.
    ArrangeScrollBars();
    RecalcScrollRanges();
}

void TFixSelCustomGrid::SetFixSelScrollBars(bool v)
{
    FFixSelScrollBars = v;
    if (HandleAllocated()) RecreateWnd();
    ArrangeScrollBars();
}

void TFixSelCustomGrid::SetFixedColor(TColor v)
{
    if (v == FFixedColor) return;
    FFixedColor = v;
    InvalidateGrid();
}

void TFixSelCustomGrid::SetGridLineWidth(int32_t v)
{
    if (v == FGridLineWidth) return;
    FGridLineWidth = v;
    InvalidateGrid();
}

void TFixSelCustomGrid::SetShowSelection(bool v)
{
    if (v == FShowSelection) return;
    FShowSelection = v;
    InvalidateGrid();
}

void TFixSelCustomGrid::SetFixedFont(const TFont& f)
{
    FFixedFont->Assign(f);
    Invalidate();
}

void TFixSelCustomGrid::SetOptions(TGridOptions v)
{
    if (v == FOptions) return;
    FOptions = v;
    // FOptions is stored first so that HasOption sees the new set. Switching goAlwaysShowEditor on
    // opens the editor at once, while switching it off leaves an open editor as it is.
    if (!FEditingOn && HasOption(goAlwaysShowEditor)) BeginEditing();
    InvalidateGrid();
}

// Scales sizes by M / D. From 96 to 120, a width of 64 becomes 80 and a height of 24 becomes 30,
// while a line width of 1 stays 1 because MulDiv rounds 1.25 down. Equal or non-positive factors
// leave the grid's own sizes alone, but the base class is still called.
void TFixSelCustomGrid::ChangeScale(int32_t M, int32_t D)
{
    if (M != D && M > 0 && D > 0) {
        auto scaled = [M, D](int32_t v) { return MulDiv(v, M, D); };
        // Setting a default releases the list of sizes: it is read out first.
        std::vector<int32_t> widths, heights;
        // If no column has a width of its own, the vector stays empty, the loop further down does
        // nothing, and the grid goes on without a list.
        if (FColWidths.Exists())
            for (int32_t i = 0; i < FColCount; ++i) widths.push_back(scaled(FColWidths.Get(i, FDefaultColWidth)));
        if (FRowHeights.Exists())
            for (int32_t i = 0; i < FRowCount; ++i) heights.push_back(scaled(FRowHeights.Get(i, FDefaultRowHeight)));
        SetGridLineWidth(scaled(FGridLineWidth));
        SetDefaultColWidth(scaled(FDefaultColWidth));
        SetDefaultRowHeight(scaled(FDefaultRowHeight));
        // The first call builds a new list filled with the scaled default, then each column gets
        // its own scaled width back. With a pseudo column, SetColWidths also stretches the last
        // fixed-selectable column again, whatever width was read for it.
        for (size_t i = 0; i < widths.size(); ++i) SetColWidths(int32_t(i), widths[i]);
        for (size_t i = 0; i < heights.size(); ++i) SetRowHeights(int32_t(i), heights[i]);
        FFixedFont->ChangeScale(M, D);
    }
    TCustomControl::ChangeScale(M, D);
}

void TFixSelCustomGrid::SetDefaultColWidth(int32_t v)
{
    // Dropping the list gives every column the new default, including columns that had been sized
    // one by one. Code that wants to keep those widths must read them out first, as ChangeScale
    // does.
    FColWidths.Release();
    FDefaultColWidth = v;
    ColWidthsChanged();
    InvalidateGrid();
}

void TFixSelCustomGrid::SetDefaultRowHeight(int32_t v)
{
    FRowHeights.Release();
    FDefaultRowHeight = v;
    RowHeightsChanged();
    InvalidateGrid();
}

// ---- counts -------------------------------------------------------------------------------------

void TFixSelCustomGrid::SetColCount(int32_t v)
{
    // Any call ends pseudo column mode, even one with an unchanged count. Callers that want the
    // mode therefore set the flag after this method returns.
    FIsPseudoCol = false;
    if (v == FColCount) return;
    if (v > MaxGridCount) throw EInvalidGridOperation(kTooLarge);
    if (v < 1) v = 1;
    // At least one scrolling column must remain. Without fixed-selectable columns the fixed ones
    // are given up: with 2 fixed columns, a request for 2 leaves 2 scrolling columns. This happens
    // before the resize, while SetFixedCols still checks against the old, larger count.
    if (FFixedAndSelCols >= v) {
        if (SelFixedCols() < 1) {
            SetFixedCols(0);
            SetSelFixedCols(0);
        } else {
            // With fixed-selectable columns the bands are kept and a pseudo column is added
            // instead. With 1 fixed and 2 fixed-selectable columns, a request for 3 gives 4
            // columns, the last of them the pseudo column.
            v = FFixedAndSelCols + 1;
            FIsPseudoCol = true;
            FitPseudoCol();
        }
    }
    ResizeGrid(v, FRowCount);
    // In row selection the anchor sits in the last column so that the selection spans the whole
    // row. The resize can have moved that column.
    if (HasOption(goRowSelect)) {
        FSelAnchor.Col = FColCount - 1;
        Invalidate();
    }
    ArrangeScrollBars();
}

void TFixSelCustomGrid::SetRowCount(int32_t v)
{
    if (v == FRowCount) return;
    if (v > MaxGridCount) throw EInvalidGridOperation(kTooLarge);
    if (v < 1) v = 1;
    // Rows have no pseudo counterpart, so both fixed bands are dropped when they would leave no
    // scrolling row. SetFixedRows keeps the fixed-selectable count, which is why that one is
    // cleared separately.
    if (FFixedAndSelRows >= v) {
        SetFixedRows(0);
        SetSelFixedRows(0);
    }
    ResizeGrid(FColCount, v);
}

void TFixSelCustomGrid::SetFixedCols(int32_t v)
{
    if (v == FFixedCols) return;
    // Read before either field changes, because the fixed-selectable count is derived from both.
    // It stays the same: 1 fixed plus 2 fixed-selectable columns become 2 plus 2, a total of 4.
    const int32_t s = SelFixedCols();
    if (v < 0) throw EInvalidGridOperation(kIndexOutOfRange);
    // Both checks come before the first assignment, so a refused value changes nothing. With 5
    // columns and 2 fixed-selectable ones, 2 is accepted and 3 is refused because no column would
    // be left to scroll.
    if (v + s >= FColCount) throw EInvalidGridOperation(kFixedCols);
    FFixedAndSelCols = v + s;
    FFixedCols = v;
    // The current cell, the anchor and the first scrolling cell may now lie inside the fixed band,
    // so they all restart at the first cell behind it.
    ResetPosition();
    InvalidateGrid();
    ArrangeScrollBars();
}

void TFixSelCustomGrid::SetFixedRows(int32_t v)
{
    if (v == FFixedRows) return;
    const int32_t s = SelFixedRows();
    if (v < 0) throw EInvalidGridOperation(kIndexOutOfRange);
    if (v + s >= FRowCount) throw EInvalidGridOperation(kFixedRows);
    FFixedAndSelRows = v + s;
    FFixedRows = v;
    ResetPosition();
    InvalidateGrid();
}

void TFixSelCustomGrid::SetSelFixedCols(int32_t v)
{
    if (FFixedCols + v == FFixedAndSelCols) return;
    if (v < 0) throw EInvalidGridOperation(kIndexOutOfRange);
    // Every column fixed-selectable is allowed: the pseudo column then gives a scrolling band.
    if (FFixedCols + v > FColCount) throw EInvalidGridOperation(kFixedCols);
    FFixedAndSelCols = FFixedCols + v;
    if (FFixedAndSelCols >= FColCount) {
        if (v < 1) {
            SetFixedCols(0);
            SetSelFixedCols(0);
        } else {
            // With 5 columns and 1 fixed, a value of 4 fills the grid, so a sixth column is added
            // as the pseudo column; a value of 5 has already been refused above. The flag is set
            // after the call because SetColCount clears it.
            SetColCount(FFixedAndSelCols + 1);
            FIsPseudoCol = true;
            FitPseudoCol();
        }
    }
    ResetPosition();
    InvalidateGrid();
    ArrangeScrollBars();
}

void TFixSelCustomGrid::SetSelFixedRows(int32_t v)
{
    if (FFixedRows + v == FFixedAndSelRows) return;
    if (v < 0) throw EInvalidGridOperation(kIndexOutOfRange);
    // Stricter than the column rule: no pseudo row can be added, so the two fixed bands together
    // must stay below the row count.
    if (FFixedRows + v >= FRowCount) throw EInvalidGridOperation(kFixedRows);
    FFixedAndSelRows = FFixedRows + v;
    ResetPosition();
    InvalidateGrid();
}

void TFixSelCustomGrid::SetIsPseudoCol(bool v)
{
    if (v && SelFixedCols() > 0) {
        // The count is forced to the fixed total plus one, whatever it was before. If it already
        // has that value, SetColCount just clears the flag, and the next line sets it again.
        SetColCount(FFixedAndSelCols + 1);
        FIsPseudoCol = true;
        FitPseudoCol();
    } else {
        // Kept even without fixed-selectable columns: a stored form sets them afterwards.
        FIsPseudoCol = v;
    }
}

// ---- widths and heights -------------------------------------------------------------------------

int32_t TFixSelCustomGrid::PseudoStretchWidth() const
{
    // One pixel per fixed column for its line, whatever the line width.
    int32_t w = GridClientWidth() + 1;
    // The extra pixel in the start value offsets one of the line pixels subtracted here. With a
    // client width of 300 and one fixed column of 64, the result is 301 - 65 = 236. Plain fixed
    // columns alone are subtracted, not other fixed-selectable ones.
    for (int32_t i = 0; i < FFixedCols; ++i) w -= ColWidths(i) + 1;
    return w;
}

void TFixSelCustomGrid::FitPseudoCol()
{
    // Without a fixed-selectable column there is nothing to stretch (the flag may be set ahead
    // of the fixed-selectable count while a form loads).
    if (!FIsPseudoCol || SelFixedCols() < 1 || FFixedAndSelCols > FColCount) return;
    // The stretched column is the last fixed-selectable one, not the pseudo column behind it. If
    // the width is already right, SetColWidths returns early, so repeated calls during resizing
    // raise no event.
    SetColWidths(FFixedAndSelCols - 1, PseudoStretchWidth());
}

void TFixSelCustomGrid::SetColWidths(int32_t i, int32_t v)
{
    // The list comes into being with the first individual width and starts with the default for
    // every column, so the other columns keep their look.
    if (!FColWidths.Exists()) FColWidths.CreateFilled(FColCount, FDefaultColWidth);
    if (i < 0 || i >= FColCount) throw EInvalidGridOperation(kIndexOutOfRange);
    if (v == FColWidths.Get(i, FDefaultColWidth)) return;
    InvalidateGrid();
    FColWidths.Set(i, v);
    // Changing one width can change the space left over: a fixed column made 10 pixels wider makes
    // the stretched column 10 narrower. A width given for the stretched column itself is replaced
    // by the computed one.
    if (FIsPseudoCol && SelFixedCols() >= 1) {
        const int32_t w = PseudoStretchWidth();
        InvalidateGrid();
        // Written straight into the array. Going through SetColWidths would call this method again
        // and report the change twice.
        FColWidths.Set(FFixedAndSelCols - 1, w);
    }
    ColWidthsChanged();
}

void TFixSelCustomGrid::SetRowHeights(int32_t i, int32_t v)
{
    if (!FRowHeights.Exists()) FRowHeights.CreateFilled(FRowCount, FDefaultRowHeight);
    if (i < 0 || i >= FRowCount) throw EInvalidGridOperation(kIndexOutOfRange);
    if (v == FRowHeights.Get(i, FDefaultRowHeight)) return;
    InvalidateGrid();
    FRowHeights.Set(i, v);
    RowHeightsChanged();
}

// The event comes last, so a handler finds the bars, the scroll ranges and the editor already
// matching the new widths.
void TFixSelCustomGrid::ColWidthsChanged()
{
    ArrangeScrollBars();
    RecalcScrollRanges();
    UpdateInplaceEditor();
    if (OnColWidthsChanged) OnColWidthsChanged(this);
}

// Unlike a width change, a height change raises no event and does not rearrange the bars.
void TFixSelCustomGrid::RowHeightsChanged()
{
    RecalcScrollRanges();
    UpdateInplaceEditor();
}

// ---- position and size changes ------------------------------------------------------------------

void TFixSelCustomGrid::ResetPosition()
{
    // Forgetting the click cell keeps a click made before the reset from counting towards starting
    // an edit. With one fixed column and row, both corners of the selection go to cell 1, 1.
    // OnSelectCell is not asked.
    FClickCell = {-1, -1};
    FFirstScrollCol = FFixedAndSelCols;
    FFirstScrollRow = FFixedAndSelRows;
    FCurrent = {FFixedAndSelCols, FFixedAndSelRows};
    FSelAnchor = FCurrent;
    // Each index maps to itself at first. An existing map survives the reset with whatever order
    // it holds, and later count changes adjust it in ApplyGridSize.
    if (!FColIndex.Exists()) FColIndex.CreateIdentity(FColCount);
    if (!FRowIndex.Exists()) FRowIndex.CreateIdentity(FRowCount);
    SetFixSelBarCount(SelFixedCols());
    if (HasOption(goRowSelect)) FSelAnchor.Col = FColCount - 1;
    SelectionMoved();
}

// Swaps the row count and the row positions in one step, keeping an editor on the current cell
// open. The count is clamped first, so SetRowCount cannot refuse it as too large.
void TFixSelCustomGrid::ReplaceRows(int32_t ARowCount, int32_t ACurrentRow, int32_t AAnchorRow, int32_t AFirstRow)
{
    const int32_t count = std::clamp(ARowCount, 1, MaxGridCount);
    // Pulls a row between the first row behind the plain fixed ones and the last row. With 3 rows
    // and 1 fixed, row 7 becomes 2 and row 0 becomes 1; with a single row everything becomes 0.
    const auto inside = [&](int32_t row) { return std::clamp(row, std::min(FFixedRows, count - 1), count - 1); };
    const bool editorOpen = FEditorCell.Row != -1 && FEditorCell == FCurrent;
    const int32_t oldFirst = FFirstScrollRow;
    // Set before the resize, so that ApplyGridSize finds the current cell inside the new count.
    // Otherwise it would call MoveCurrentCell, which asks OnSelectCell and may end editing.
    FCurrent.Row = inside(ACurrentRow);
    FSelAnchor.Row = inside(AAnchorRow);
    if (editorOpen) FEditorCell.Row = FCurrent.Row;
    const int32_t first = std::max(inside(AFirstRow), FFixedAndSelRows);
    FFirstScrollRow = first;
    // Every row above lies inside the new count; the resize would still collapse the selection
    // onto the current cell and scroll to it.
    const TGridCell anchor = FSelAnchor;
    SetRowCount(count);
    FSelAnchor = anchor;
    // The wanted first row is limited twice: not so far down that the view passes the last rows,
    // and not up into the fixed bands, which wins if the two limits conflict.
    FFirstScrollRow =
        std::max(std::min(first, MaxTopLeft({FColCount - 1, FRowCount - 1}, CurrentLayout()).Row), FFixedAndSelRows);
    SyncScrollPositions();
    // Compared with the row from before the call, since the resize may have scrolled in between.
    // If the view did not scroll, an open editor still has to follow its cell to the new row.
    if (FFirstScrollRow != oldFirst) {
        TopLeftChanged();
    } else if (editorOpen && FInplaceEditor != nullptr) {
        FInplaceEditor->Relocate(CellBounds(FEditorCell.Col, FEditorCell.Row));
    }
}

// Expects the new counts in the fields and the old ones as arguments. It brings the arrays, the
// selection and the bars in line with the new counts.
void TFixSelCustomGrid::ApplyGridSize(int32_t oldCols, int32_t oldRows)
{
    // The second argument is the signed difference: growing from 5 to 8 passes 5 and 3, shrinking
    // to 3 passes 5 and -2. New sizes take the default, new index entries map to themselves.
    if (FColWidths.Exists()) FColWidths.Modify(oldCols, FColCount - oldCols, FDefaultColWidth, false);
    if (FColIndex.Exists()) FColIndex.Modify(oldCols, FColCount - oldCols, 0, true);
    if (FRowHeights.Exists()) FRowHeights.Modify(oldRows, FRowCount - oldRows, FDefaultRowHeight, false);
    if (FRowIndex.Exists()) FRowIndex.Modify(oldRows, FRowCount - oldRows, 0, true);
    const TGridCell clamped{std::min(FCurrent.Col, FColCount - 1), std::min(FCurrent.Row, FRowCount - 1)};
    if (!(clamped == FCurrent)) MoveCurrentCell(clamped.Col, clamped.Row, true, true);
    // A selected range does not survive a size change: the anchor joins the clamped current cell.
    // In row selection MoveSelAnchor puts it back in the last column.
    if (!(FSelAnchor == clamped)) MoveSelAnchor(clamped);
    InvalidateGrid();
    ArrangeScrollBars();
    RecalcScrollRanges();
}

// Changes both counts as one step that either succeeds or is undone. Range rules are the callers'
// work; SetColCount and SetRowCount check before they come here.
void TFixSelCustomGrid::ResizeGrid(int32_t newColCount, int32_t newRowCount)
{
    const int32_t oldCols = FColCount, oldRows = FRowCount;
    const int32_t oldFixedAndSelCols = FFixedAndSelCols, oldFixedAndSelRows = FFixedAndSelRows;
    FColCount = newColCount;
    FRowCount = newRowCount;
    if (FColCount < FFixedAndSelCols) FFixedAndSelCols = FColCount - 1;
    if (FRowCount < FFixedAndSelRows) FFixedAndSelRows = FRowCount - 1;
    // Moving the current cell can run an OnSelectCell handler, and enlarging the arrays can run
    // out of memory, so an exception may arrive at almost any point in here.
    try {
        ApplyGridSize(oldCols, oldRows);
        GridSizeChanged(oldCols, oldRows);
    } catch (...) {
        // The arrays may be half resized: bring everything back to the old counts.
        FColCount = oldCols;
        FRowCount = oldRows;
        FFixedAndSelCols = oldFixedAndSelCols;
        FFixedAndSelRows = oldFixedAndSelRows;
        // Works from each array's actual length, because some may have been resized and others
        // not. Entries cut off before the failure come back with the default, not with their
        // former size.
        auto restore = [](TGridIndexArray& a, int32_t count, int32_t def, bool identity) {
            if (a.Exists() && a.Count() != count) a.Modify(a.Count(), count - a.Count(), def, identity);
        };
        restore(FColWidths, oldCols, FDefaultColWidth, false);
        restore(FColIndex, oldCols, 0, true);
        restore(FRowHeights, oldRows, FDefaultRowHeight, false);
        restore(FRowIndex, oldRows, 0, true);
        // The counts now equal the arguments, so the array steps have a difference of zero. What
        // remains is to clamp the selection, repaint and set up the bars again.
        ApplyGridSize(oldCols, oldRows);
        throw;
    }
    InvalidateGrid();
}

// A new width changes the space left for the stretched column, so it is fitted after the base
// class has taken the bounds.
void TFixSelCustomGrid::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight)
{
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    FitPseudoCol();
}

void TFixSelCustomGrid::WMSize(TMessage& Message)
{
    // The base class goes first, then the column is fitted to the client area. Bars and ranges are
    // recalculated here as well, since fitting does nothing without a pseudo column or with an
    // unchanged width.
    TCustomControl::WMSize(Message);
    FitPseudoCol();
    ArrangeScrollBars();
    RecalcScrollRanges();
    Invalidate();
}

void TFixSelCustomGrid::CMCtl3DChanged(TMessage& Message)
{
    TCustomControl::CMCtl3DChanged(Message);
    Invalidate();
}

void TFixSelCustomGrid::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    Params.Style |= WS_TABSTOP;
    // Scrolling is done by the bar controls made in the constructor, so the window must not bring
    // scroll bars of its own.
    Params.Style &= ~(WS_HSCROLL | WS_VSCROLL);
    if (FBorderStyle == bsSingle) Params.Style |= WS_BORDER;
    // Without this class style Windows sends no double-click messages, and MouseDown would not see
    // a press marked as double.
    Params.ClassStyle |= CS_DBLCLKS;
}

// ---- stored lists -------------------------------------------------------------------------------

namespace {
// Writes a value for every index, defaults included, and no count. The reader relies on the grid's
// own count instead.
void WriteSizes(TWriter& writer, int32_t count, const std::function<int32_t(int32_t)>& get)
{
    writer.WriteListBegin();
    for (int32_t i = 0; i < count; ++i) writer.WriteInteger(get(i));
    writer.WriteListEnd();
}

// The list must hold exactly as many values as the grid has columns or rows. With 5 columns and 3
// stored values it stops with "5 values expected, 3 found"; the three already read stay set.
void ReadSizes(TReader& reader, const char* name, int32_t count, const std::function<void(int32_t, int32_t)>& set)
{
    reader.ReadListBegin();
    for (int32_t i = 0; i < count; ++i) {
        if (reader.EndOfList()) throw EReadError(Format("%s: %d values expected, %d found", name, count, i));
        set(i, reader.ReadInteger());
    }
    if (!reader.EndOfList()) throw EReadError(Format("%s: more than %d values", name, count));
    reader.ReadListEnd();
}
}  // namespace

void TFixSelCustomGrid::WriteColWidths(TWriter& Writer) const
{
    WriteSizes(Writer, FColCount, [this](int32_t i) { return ColWidths(i); });
}

void TFixSelCustomGrid::ReadColWidths(TReader& Reader)
{
    ReadSizes(Reader, "ColWidths", FColCount, [this](int32_t i, int32_t v) { SetColWidths(i, v); });
}

void TFixSelCustomGrid::WriteRowHeights(TWriter& Writer) const
{
    WriteSizes(Writer, FRowCount, [this](int32_t i) { return RowHeights(i); });
}

void TFixSelCustomGrid::ReadRowHeights(TReader& Reader)
{
    ReadSizes(Reader, "RowHeights", FRowCount, [this](int32_t i, int32_t v) { SetRowHeights(i, v); });
}

// ---- published surface --------------------------------------------------------------------------
// Registered here, beside the constructor, so that every program that makes a grid can also
// load one from a stored form.
TDG_CLASSES_FILE(Fixselgd_model);

namespace {
// Stored forms hold these names as text, so renaming an entry breaks forms that are already saved.
const char* const kGridBorderStyleNames[] = {"bsNone", "bsSingle"};
const char* const kGridDragModeNames[] = {"dmManual", "dmAutomatic"};
const char* const kGridScrollBarsNames[] = {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};
const char* const kGridOptionNames[] = {
    "goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine",  "goRangeSelect",
    "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving", "goColMoving",
    "goEditing",  "goTabs",  "goRowSelect", "goAlwaysShowEditor", "goThumbTracking"};
// The position is the index passed to ExtDragCursor: 1 for Ctrl, 2 for Shift and 4 for Out, added
// up. ExtDragOutShiftCursor is therefore number 6.
const char* const kExtDragCursorNames[] = {
    "ExtDragCursor",    "ExtDragCtrlCursor",    "ExtDragShiftCursor",    "ExtDragCtrlShiftCursor",
    "ExtDragOutCursor", "ExtDragOutCtrlCursor", "ExtDragOutShiftCursor", "ExtDragOutCtrlShiftCursor"};

using TGrid = TFixSelCustomGrid;

const TClassRegistration<TFixSelCustomGrid, TCustomControl> regCustomGrid(
    "TFixSelCustomGrid",
    [](TPublished<TFixSelCustomGrid>& p) {
        p.Font("FixedFont", [](const TGrid& g) -> const TFont& { return g.FixedFont(); }, &TGrid::SetFixedFont);
        p.Boolean("ShowSelection", &TGrid::ShowSelection, &TGrid::SetShowSelection, true);
        p.Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
        p.Event("OnColumnMoved", &TGrid::OnColumnMoved);
        p.Event("OnColWidthsChanged", &TGrid::OnColWidthsChanged);
        p.Event("OnEditButtonClick", &TGrid::OnEditButtonClick);
        p.Event("OnEditDownClick", &TGrid::OnEditDownClick);
        p.Event("OnEditDropButtonClick", &TGrid::OnEditDropButtonClick);
        p.Event("OnEditUpClick", &TGrid::OnEditUpClick);
        p.Event("OnEditorStop", &TGrid::OnEditorStop);
        p.Event("OnExtDragDrop", &TGrid::OnExtDragDrop);
        p.Event("OnExtDragOver", &TGrid::OnExtDragOver);
        p.Event("OnExtEndDrag", &TGrid::OnExtEndDrag);
        p.Event("OnGetCellEditable", &TGrid::OnGetCellEditable);
        p.Event("OnGetEditText", &TGrid::OnGetEditText);
        p.Event("OnGetEditButtonType", &TGrid::OnGetEditButtonType);
        p.Event("OnGetEditorEnabled", &TGrid::OnGetEditorEnabled);
        p.Event("OnRowMoved", &TGrid::OnRowMoved);
        p.Event("OnSelectCell", &TGrid::OnSelectCell);
        p.Event("OnSetEditorProperties", &TGrid::OnSetEditorProperties);
        p.Event("OnSetEditorPosition", &TGrid::OnSetEditorPosition);
        p.Event("OnSetEditText", &TGrid::OnSetEditText);
        p.Event("OnTopLeftChanged", &TGrid::OnTopLeftChanged);
        // The width and height lists follow every published property, so the counts they are
        // read against are known by then.
        p.Define("ColWidths", [](const TGrid& g) { return g.ColWidthsArray().Exists(); }, &TGrid::WriteColWidths,
                 &TGrid::ReadColWidths);
        // As with the widths, the list is written when at least one row has been sized on its own;
        // otherwise DefaultRowHeight says enough.
        p.Define("RowHeights", [](const TGrid& g) { return g.RowHeightsArray().Exists(); },
                 &TGrid::WriteRowHeights, &TGrid::ReadRowHeights);
    },
    false);

const TClassRegistration<TFixSelDrawGrid, TFixSelCustomGrid> regDrawGrid(
    "TFixSelDrawGrid", [](TPublished<TFixSelDrawGrid>& p) {
        // A grid has no caption, hint text or cursor of its own to store.
        p.Remove("Caption");
        p.Remove("Hint");
        p.Remove("Cursor");
        p.Remove("OnResize");
        p.Remove("OnStartDrag");
        p.Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, false);
        p.Enum("BorderStyle", &TGrid::BorderStyle, &TGrid::SetBorderStyle, bsSingle, kGridBorderStyleNames);
        p.Integer("ColCount", &TGrid::ColCount, &TGrid::SetColCount, 5);
        // Before the fixed row counts, which must stay below it when they are read.
        p.Integer("RowCount", &TGrid::RowCount, &TGrid::SetRowCount, 5);
        // The default sizes have to be set before the width and height lists are read, because
        // setting a default releases the list.
        p.Integer("DefaultColWidth", &TGrid::DefaultColWidth, &TGrid::SetDefaultColWidth, 64);
        p.Integer("DefaultRowHeight", &TGrid::DefaultRowHeight, &TGrid::SetDefaultRowHeight, 24);
        p.Boolean("DefaultDrawing", &TGrid::DefaultDrawing, &TGrid::SetDefaultDrawing, true);
        // Without a stored default these are always written.
        p.Boolean("EnableInvalidate", &TGrid::EnableInvalidate, &TGrid::SetEnableInvalidate, true).Info().IsStored =
            nullptr;
        p.Enum("ExtDragMode", &TGrid::ExtDragMode, &TGrid::SetExtDragMode, dmManual, kGridDragModeNames);
        // Each pass captures its own index by value, so eight published cursors share one getter
        // and one setter.
        for (int32_t i = 0; i < 8; ++i)
            p.Cursor(
                kExtDragCursorNames[i], [i](const TGrid& g) { return g.ExtDragCursor(i); },
                [i](TGrid& g, TCursor v) { g.SetExtDragCursor(i, v); }, crDrag);
        p.Color("FixedColor", &TGrid::FixedColor, &TGrid::SetFixedColor, clBtnFace);
        p.Integer("FixedCols", &TGrid::FixedCols, &TGrid::SetFixedCols, 1);
        p.Integer("FixedRows", &TGrid::FixedRows, &TGrid::SetFixedRows, 1);
        p.Boolean("FixSelScrollBars", &TGrid::FixSelScrollBars, &TGrid::SetFixSelScrollBars, true).Info().IsStored =
            nullptr;
        p.Integer("GridLineWidth", &TGrid::GridLineWidth, &TGrid::SetGridLineWidth, 1);
        // Has to follow ColCount, whose setter clears the flag. It may come before SelFixedCols,
        // because the setter keeps the flag while there are no fixed-selectable columns yet.
        p.Boolean("IsPseudoCol", &TGrid::IsPseudoCol, &TGrid::SetIsPseudoCol, false).Info().IsStored = nullptr;
        p.Set("Options", &TGrid::Options, &TGrid::SetOptions, DefaultGridOptions, kGridOptionNames);
        p.Boolean("SelectByMoving", &TGrid::SelectByMoving, &TGrid::SetSelectByMoving, true);
        // Comes after ColCount and FixedCols, since the setter checks the sum of both fixed counts
        // against the number of columns.
        p.Integer("SelFixedCols", &TGrid::SelFixedCols, &TGrid::SetSelFixedCols, 0);
        p.Integer("SelFixedRows", &TGrid::SelFixedRows, &TGrid::SetSelFixedRows, 0);
        p.Enum("ScrollBars", &TGrid::ScrollBars, &TGrid::SetScrollBars, ssBoth, kGridScrollBarsNames);
        p.Event("OnDrawCell", &TGrid::OnDrawCell);
        p.Event("OnFixSelHScroll", &TGrid::OnFixSelHScroll);
        p.Event("OnFixSelHScrollChanged", &TGrid::OnFixSelHScrollChanged);
    });
}  // namespace
