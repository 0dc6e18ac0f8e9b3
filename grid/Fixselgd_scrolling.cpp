// Scrolling: the scroll position (FirstScrollCol, FirstScrollRow), how the window contents
// follow it (moved pixels, or a repaint when the jump is larger than the view), the main bars
// on a fixed 0..32000 scale, and one small bar per fixed-selectable column.
#include <algorithm>
#include <cstdlib>

#include "grid/CellInplaceEdit.h"
#include "grid/Fixselgd.h"

namespace {
// Turns bar events, wheel turns and requests for a cell into a first scrolling column and row,
// then brings the window into line. Bar and wheel input is translated in ApplyScrollCode and
// reaches ScrollTo, which limits the position; MakeCellVisible sets it directly. Both store the
// new position first and hand the old one to ApplyTopLeftMove, which moves or repaints pixels,
// syncs the bars and announces the change. Pending paints must be flushed before the position
// changes, because later steps shift pixels drawn for the old one. FInRecalcRanges mutes the main
// bars' scroll events while their ranges are rebuilt.
constexpr int32_t kBarScale = 32000;

// trunc(a * b / c) without overflow; 0 when c is 0.
int32_t MulDivTrunc(int64_t a, int64_t b, int64_t c)
{
    // The 64-bit product matters: 1,000,000 * 32000 is already far beyond 32 bits.
    return c == 0 ? 0 : int32_t(a * b / c);
}

// The client size includes the other bar's strip while the layout leaves it out, so the plain
// ratio can pass the whole scale; a page is never more than the scale.
int32_t PageOf(int32_t shown, int32_t total)
{
    // 300 of 1200 pixels shown gives a page of 8000; 820 of 800 would give 32800 and is cut to
    // 32000. A negative shown size ends as 0.
    return std::clamp(MulDivTrunc(shown, kBarScale, total), 0, kBarScale);
}

bool HasHorzBar(TGridScrollBars s) { return s == ssHorizontal || s == ssBoth; }
bool HasVertBar(TGridScrollBars s) { return s == ssVertical || s == ssBoth; }
}  // namespace

// ---- the scroll position ------------------------------------------------------------------------

void TFixSelCustomGrid::SetFirstScrollRow(int32_t v)
{
    if (v != FFirstScrollRow) ScrollTo(FFirstScrollCol, v);
}

// Limits the request from below by the fixed cells and from above by MaxTopLeft. A request past
// the end can therefore land on the position already held; no pixels move then, but TopLeftChanged
// still runs.
void TFixSelCustomGrid::ScrollTo(int32_t ALeft, int32_t ATop)
{
    if (ALeft == FFirstScrollCol && ATop == FFirstScrollRow) return;
    ALeft = std::max(ALeft, FFixedAndSelCols);
    ATop = std::max(ATop, FFixedAndSelRows);
    const TGridCell M = MaxTopLeft({FColCount - 1, FRowCount - 1}, CurrentLayout());
    // Must come before the fields change: areas still waiting to be painted have to be drawn at
    // the old position, or the pixel move would mix two positions.
    UpdatePendingPaints();
    const TGridCell old{FFirstScrollCol, FFirstScrollRow};
    FFirstScrollCol = std::min(ALeft, M.Col);
    FFirstScrollRow = std::min(ATop, M.Row);
    ApplyTopLeftMove(old);
}

// Scrolls each axis only if the cell lies outside the view on that axis. A cell before the view
// becomes the first one shown; a cell beyond the last full one uses the position MaxTopLeft gives
// for that cell.
void TFixSelCustomGrid::MakeCellVisible(const TGridCell& cell)
{
    if (!HandleAllocated()) return;
    const GridLayout L = CurrentLayout();
    // Columns of the fixed band count as visible wherever the grid is scrolled. A row of the fixed
    // band does not pass this test once rows can scroll, but the conditions below leave the row
    // position alone for it.
    if (cell.Col <= L.Horz.LastFullCell && cell.Row <= L.Vert.LastFullCell &&
        (cell.Col < FFixedAndSelCols || cell.Col >= FFirstScrollCol) && cell.Row >= FFirstScrollRow)
        return;
    const TGridCell old{FFirstScrollCol, FFirstScrollRow};
    const TGridCell M = MaxTopLeft(cell, L);
    UpdatePendingPaints();
    if (cell.Col < FFirstScrollCol && cell.Col >= FFixedAndSelCols)
        FFirstScrollCol = cell.Col;
    else if (cell.Col > L.Horz.LastFullCell)
        FFirstScrollCol = M.Col;
    if (cell.Row < FFirstScrollRow && cell.Row >= FFixedAndSelRows)
        FFirstScrollRow = cell.Row;
    else if (cell.Row > L.Vert.LastFullCell)
        FFirstScrollRow = M.Row;
    ApplyTopLeftMove(old);
}

// Expects the new position to be in the fields already and gets the previous one as Old; the
// difference between them decides what moves.
void TFixSelCustomGrid::ApplyTopLeftMove(const TGridCell& Old)
{
    const GridLayout L = CurrentLayout();
    // 1. Pixels between the old and the new position; a jump past the view repaints instead.
    auto span = [](int32_t from, int32_t to, int32_t limit, auto size, int32_t lw, int32_t& sum) {
        sum = 0;
        // Adds up the cells between both positions, in either direction: from 5 to 8 with widths
        // of 64 and a line of 1 gives 195. Stopping once the limit is passed keeps a jump across a
        // million rows cheap. The sum is incomplete when false is returned and must not be used
        // then.
        for (int32_t i = std::min(from, to); i < std::max(from, to); ++i) {
            sum += size(i) + lw;
            if (sum > limit) return false;
        }
        return true;
    };
    int32_t dxSum = 0, dySum = 0;
    if (!span(Old.Col, FFirstScrollCol, L.Horz.GridEdge - L.Horz.ScrollStart,
              [this](int32_t i) { return ColWidths(i); }, L.Horz.LineWidth, dxSum) ||
        !span(Old.Row, FFirstScrollRow, L.Vert.GridEdge - L.Vert.ScrollStart,
              [this](int32_t i) { return RowHeights(i); }, L.Vert.LineWidth, dySum)) {
        InvalidateGrid();
        SyncScrollPositions();
        TopLeftChanged();
        return;
    }
    // 2. Move what stays visible.
    const int32_t dx = Old.Col < FFirstScrollCol ? -dxSum : dxSum;
    // Contents move against the scroll direction: going from row 3 to row 5 over two rows of 20
    // plus a line of 1 gives dy = -42.
    const int32_t dy = Old.Row < FFirstScrollRow ? -dySum : dySum;
    ScrollPixels(dx, dy, L);
    // 3. The old and new first columns renew the left-arrow indicator in the header.
    SyncScrollPositions();
    TopLeftChanged();
    RepaintColumn(Old.Col);
    RepaintColumn(FFirstScrollCol);
}

// Shifts the window in bands, because the fixed cells follow only one axis: the header above V1
// moves sideways, the fixed columns left of H1 move up and down, the body moves both ways, and the
// corner stays. With movement on one axis only, the body and the matching band go in a single
// call.
void TFixSelCustomGrid::ScrollPixels(int32_t dx, int32_t dy, const GridLayout& L)
{
    if (!FEnableInvalidate || !HandleAllocated()) return;
    const int32_t H1 = L.Horz.ScrollStart, HE = L.Horz.Extent, V1 = L.Vert.ScrollStart, VE = L.Vert.Extent;
    auto scroll = [this](int32_t x, int32_t y, TRect r) {
        // The same rectangle is source and clip, so no band spills into its neighbour. Child
        // windows are not moved with these flags, which is why TopLeftChanged relocates the
        // inplace editor.
        ScrollWindowEx(FHandle, x, y, &r, &r, nullptr, nullptr, SW_INVALIDATE);
    };
    if (dy != 0 && dx == 0) {
        scroll(0, dy, {0, V1, HE, VE});
    } else if (dy != 0) {
        scroll(dx, 0, {H1, 0, HE, V1});
        scroll(0, dy, {0, V1, H1, VE});
        scroll(dx, dy, {H1, V1, HE, VE});
    } else if (dx != 0) {
        scroll(dx, 0, {H1, 0, HE, VE});
    }
}

void TFixSelCustomGrid::TopLeftChanged()
{
    if (FEditingOn && FInplaceEditor != nullptr)
        FInplaceEditor->Relocate(CellBounds(FCurrent.Col, FCurrent.Row));
    if (OnTopLeftChanged) OnTopLeftChanged(this);
}

// ---- scroll codes -------------------------------------------------------------------------------

void TFixSelCustomGrid::ScrollByCode(TScrollBarKind axis, int32_t code, int32_t pos)
{
    // Focus is taken here and not in ApplyScrollCode, so that the wheel can scroll through the
    // latter without it.
    if (CanFocus() && TabStop() && !Designing()) SetFocus();
    ApplyScrollCode(axis, code, pos);
}

// Computes a wanted first cell n on one axis, limits it and lets ScrollTo do the work. Codes
// without a case leave n at the current value and scroll nothing.
void TFixSelCustomGrid::ApplyScrollCode(TScrollBarKind axis, int32_t code, int32_t pos)
{
    // With one column there is no next column to step to, so the horizontal bar works in pixels.
    if (axis == sbHorizontal && FColCount == 1) {
        ScrollSingleColumn(code, pos);
        return;
    }
    const GridLayout L = CurrentLayout();
    const TGridCell M = MaxTopLeft({FColCount - 1, FRowCount - 1}, L);
    const bool horz = axis == sbHorizontal;
    const int32_t v = horz ? FFirstScrollCol : FFirstScrollRow;
    const int32_t lo = horz ? FFixedAndSelCols : FFixedAndSelRows;
    const int32_t hi = horz ? M.Col : M.Row;
    const TScrollBar* bar = horz ? FHorzScrollBar : FVertScrollBar;
    const int32_t lastFull = horz ? L.Horz.LastFullCell : L.Vert.LastFullCell;
    int32_t n = v;
    switch (code) {
        case scLineUp: n = v - 1; break;
        case scLineDown: n = v + 1; break;
        case scPageUp: {
            // The position for which the present first cell would be the last one. With first row
            // 30 and back at 21 the step is 9; the minimum of 1 keeps paging going where a single
            // cell fills the view.
            const TGridCell back = MaxTopLeft({FFirstScrollCol, FFirstScrollRow}, L);
            n = v - std::max(1, v - (horz ? back.Col : back.Row));
            break;
        }
        // The last full cell becomes the first: 10 with last full cell 18 goes to 18. If no
        // further cell fits, it still advances by one.
        case scPageDown: n = v + std::max(1, lastFull - v); break;
        case scTrack:
            // Without thumb tracking the grid waits for scPosition at the end of the drag.
            if (!HasOption(goThumbTracking)) break;
            [[fallthrough]];
        // With lo 2, hi 101 and a page of 2000, pos 15000 gives 2 + 15000 * 100 / 30000 = 52. The
        // far end, 30000, gives 102, which the clamp below cuts to 101. A page as large as the
        // scale makes the divisor 0 and the result lo.
        case scPosition: n = lo + MulDivTrunc(pos, hi - lo + 1, kBarScale - bar->PageSize()); break;
        case scTop: n = lo; break;
        case scBottom: n = hi; break;
        default: break;
    }
    int32_t newCol = horz ? n : FFirstScrollCol;
    int32_t newRow = horz ? FFirstScrollRow : n;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    newCol = std::clamp(newCol, FFixedAndSelCols, std::max(FFixedAndSelCols, M.Col));
    newRow = std::clamp(newRow, FFixedAndSelRows, std::max(FFixedAndSelRows, M.Row));
    if (newCol != FFirstScrollCol || newRow != FFirstScrollRow) ScrollTo(newCol, newRow);
}

// FPixelOffset is the number of pixels by which the only column is shifted left, from 0 to the
// part of its width that does not fit.
void TFixSelCustomGrid::ScrollSingleColumn(int32_t code, int32_t pos)
{
    const int32_t width = ClientWidth();
    const int32_t maxOffset = std::max(0, ColWidths(0) - width);
    int32_t v = FPixelOffset;
    switch (code) {
        case scLineUp: v -= Canvas().TextWidth("0"); break;
        case scLineDown: v += Canvas().TextWidth("0"); break;
        case scPageUp: v -= width; break;
        case scPageDown: v += width; break;
        case scTrack:
            if (HasOption(goThumbTracking)) v = pos;
            break;
        case scPosition: v = pos; break;
        case scTop: v = 0; break;
        case scBottom: v = ColWidths(0) - width; break;
        default: break;
    }
    // Also catches scBottom for a column narrower than the client area, where v is negative and
    // becomes 0.
    v = std::clamp(v, 0, maxOffset);
    if (v == FPixelOffset) return;
    const int32_t d = FPixelOffset - v;
    // Stored before the pixels move, so that the strip uncovered by the move is painted with the
    // new offset. Going from 0 to 30 gives d = -30, a move to the left.
    FPixelOffset = v;
    ScrollPixels(d, 0, CurrentLayout());
    RepaintArea({0, 0, 0, FFixedAndSelRows});
    UpdatePendingPaints();
    SyncScrollPositions();
}

void TFixSelCustomGrid::HorzBarScroll(TScrollCode code, int32_t& pos)
{
    if (FInRecalcRanges) return;
    ScrollByCode(sbHorizontal, code, pos);
    // Hands the bar the position the grid settled on, not the one the thumb was dragged to.
    pos = FHorzScrollBar->Position();
}

void TFixSelCustomGrid::VertBarScroll(TScrollCode code, int32_t& pos)
{
    if (FInRecalcRanges) return;
    ScrollByCode(sbVertical, code, pos);
    // Syncs even if no row was crossed, since ScrollTo did not run in that case; the bar returns
    // to the value that belongs to the first row.
    SyncScrollPositions();
    pos = FVertScrollBar->Position();
}

void TFixSelCustomGrid::WMMouseWheel(TMessage& Message)
{
    const WPARAM keys = LoWord(Message.WParam);
    // The high word is a signed 16-bit value; without the cast a turn towards the user would read
    // as a large positive number.
    const int32_t delta = int16_t(HiWord(Message.WParam));
    const bool ctrl = (keys & MK_CONTROL) != 0;
    // Other keys or buttons without Ctrl, and turns smaller than one notch, go to the inherited
    // handler.
    if ((keys == 0 || ctrl) && std::abs(delta) >= WHEEL_DELTA) {
        const int32_t code = delta < 0 ? (ctrl ? scPageDown : scLineDown) : (ctrl ? scPageUp : scLineUp);
        const int32_t before = FirstScrollRow();
        // The wheel follows the pointer and leaves the focus where it is.
        for (int32_t n = std::abs(delta) / WHEEL_DELTA; n > 0; --n) ApplyScrollCode(sbVertical, code, 0);
        // A grid already at its end leaves the wheel to its parent.
        if (FirstScrollRow() != before) {
            Message.Result = 1;
            return;
        }
    }
    TCustomControl::WMMouseWheel(Message);
}

// ---- the main bars ------------------------------------------------------------------------------

void TFixSelCustomGrid::SyncScrollPositions()
{
    if (!HandleAllocated() || FScrollBars == ssNone) return;
    const TGridCell M = MaxTopLeft({FColCount - 1, FRowCount - 1}, CurrentLayout());
    if (HasHorzBar(FScrollBars)) {
        // The reverse of the scPosition formula. With 2 fixed columns, M.Col 101 and a page of
        // 2000, first column 52 gives 50 * 30000 / 99 = 15151, which scPosition turns back into
        // 52. If nothing can scroll the divisor is 0 and so is the position. A single column uses
        // its pixel offset directly.
        const int32_t p =
            FColCount == 1
                ? FPixelOffset
                : std::min(kBarScale, MulDivTrunc(FFirstScrollCol - FFixedAndSelCols,
                                                  kBarScale - FHorzScrollBar->PageSize(), M.Col - FFixedAndSelCols));
        if (FHorzScrollBar->Position() != p) FHorzScrollBar->SetPosition(p);
    }
    if (HasVertBar(FScrollBars)) {
        const int32_t p = std::min(kBarScale, MulDivTrunc(FFirstScrollRow - FFixedAndSelRows,
                                                          kBarScale - FVertScrollBar->PageSize(),
                                                          M.Row - FFixedAndSelRows));
        if (FVertScrollBar->Position() != p) FVertScrollBar->SetPosition(p);
    }
}

// Sets range, page and enabled state of the main bars, pulls the position back if the view now
// holds more cells, and only then syncs and moves the contents. The FInRecalcRanges test stops
// nested calls.
void TFixSelCustomGrid::RecalcScrollRanges()
{
    if (FScrollBars == ssNone || !HandleAllocated() || FInRecalcRanges) return;
    const TGridScrollBars bars = FScrollBars;
    int32_t W = ClientWidth(), H = ClientHeight();
    const TGridCell old{FFirstScrollCol, FFirstScrollRow};
    const int32_t barW = GetSystemMetrics(SM_CXVSCROLL), barH = GetSystemMetrics(SM_CYHSCROLL);
    bool painted = false;
    auto pendingPaints = [&] {
        // Flushes once at most, before the first change of position; a second flush would paint
        // with a position already half changed.
        if (!painted) UpdatePendingPaints();
        painted = true;
    };
    // The bars' notifications must not scroll while their ranges are being set.
    struct TGuard {
        bool& flag;
        // Clears the flag on every way out, including an exception.
        ~TGuard() { flag = false; }
    } guard{FInRecalcRanges};
    FInRecalcRanges = true;

    auto layoutFor = [&](int32_t w, int32_t h) {
        return ComputeLayout(w - (HasVertBar(bars) ? barW : 0), h - (HasHorzBar(bars) ? barH : 0));
    };
    auto horizontalStep = [&] {
        if (!HasHorzBar(bars)) return;
        if (FColCount == 1) {
            // The page goes to 0 before the range changes, so that a page from the old range is
            // never combined with a smaller new maximum. The real page follows after SetParams.
            FHorzScrollBar->SetPageSize(0);
            FHorzScrollBar->SetParams(FHorzScrollBar->Position(), 0, std::max(0, ColWidths(0) - ClientWidth()));
        } else {
            const GridLayout L = layoutFor(W, H);
            const TGridCell M = MaxTopLeft({FColCount - 1, FRowCount - 1}, L);
            // Columns can scroll only if the last possible first column lies past the fixed ones;
            // otherwise the range is 0..0 and the bar is disabled below.
            if (M.Col > FFixedAndSelCols) {
                FHorzScrollBar->SetPageSize(0);
                FHorzScrollBar->SetParams(FHorzScrollBar->Position(), 0, kBarScale);
                if (FTotalWidth != 0)
                    FHorzScrollBar->SetPageSize(PageOf(W - L.Horz.ScrollStart, FTotalWidth));
            } else {
                FHorzScrollBar->SetPageSize(0);
                FHorzScrollBar->SetParams(0, 0, 0);
            }
            // After widening, the old first column may leave blank space behind the last one. If
            // it was 12 and the limit is now 8, it becomes 8.
            if (M.Col < old.Col) {
                pendingPaints();
                FFirstScrollCol = M.Col;
            }
        }
        FHorzScrollBar->SetEnabled(FHorzScrollBar->Max() > FHorzScrollBar->Min());
    };

    horizontalStep();
    // Read again because setting up the horizontal bar can change the client height.
    H = ClientHeight();
    if (HasVertBar(bars)) {
        const GridLayout L = layoutFor(W, H);
        const TGridCell M = MaxTopLeft({FColCount - 1, FRowCount - 1}, L);
        if (M.Row > FFixedAndSelRows) {
            FVertScrollBar->SetPageSize(0);
            FVertScrollBar->SetParams(FVertScrollBar->Position(), 0, kBarScale);
            if (FTotalHeight != 0)
                FVertScrollBar->SetPageSize(PageOf(H - L.Vert.ScrollStart, FTotalHeight));
        } else {
            FVertScrollBar->SetPageSize(0);
            FVertScrollBar->SetParams(0, 0, 0);
        }
        if (M.Row < old.Row) {
            pendingPaints();
            FFirstScrollRow = M.Row;
        }
        FVertScrollBar->SetEnabled(FVertScrollBar->Max() > FVertScrollBar->Min());
    }
    // The vertical bar can in turn change the client width, and the horizontal range was computed
    // from the old one.
    if (ClientWidth() != W) {
        W = ClientWidth();
        horizontalStep();
    }
    // Cleared ahead of the guard, so the sync and the move below run with scroll events accepted
    // again.
    FInRecalcRanges = false;
    SyncScrollPositions();
    if (!(TGridCell{FFirstScrollCol, FFirstScrollRow} == old)) ApplyTopLeftMove(old);
}

void TFixSelCustomGrid::RecomputeTotals()
{
    const GridLayout L = CurrentLayout();
    // Both sums start at ScrollStart, so they include the fixed cells, and run in 64 bits.
    int64_t w = L.Horz.ScrollStart, h = L.Vert.ScrollStart;
    // Without individual sizes the sums are products: no walk over a million rows.
    if (FColWidths.Exists())
        for (int32_t c = FFixedAndSelCols; c < FColCount; ++c) w += ColWidths(c) + L.Horz.LineWidth;
    else
        w += int64_t(FColCount - FFixedAndSelCols) * (FDefaultColWidth + L.Horz.LineWidth);
    if (FRowHeights.Exists())
        for (int32_t r = FFixedAndSelRows; r < FRowCount; ++r) h += RowHeights(r) + L.Vert.LineWidth;
    else
        h += int64_t(FRowCount - FFixedAndSelRows) * (FDefaultRowHeight + L.Vert.LineWidth);
    // 200 million rows of 21 pixels make 4.2 billion, past the 32-bit range; the total then stays
    // at its maximum instead of wrapping to a negative value.
    FTotalWidth = int32_t(std::clamp<int64_t>(w, INT32_MIN, INT32_MAX));
    FTotalHeight = int32_t(std::clamp<int64_t>(h, INT32_MIN, INT32_MAX));
}

// The totals come first and are computed even while the bars do not exist yet. Only bounds and
// visibility are set here; ranges belong to RecalcScrollRanges.
void TFixSelCustomGrid::ArrangeScrollBars()
{
    RecomputeTotals();
    if (FHorzScrollBar == nullptr || FVertScrollBar == nullptr) return;  // during construction
    const GridLayout L = CurrentLayout();
    const int32_t e = FBorderStyle == bsSingle ? GetSystemMetrics(SM_CXEDGE) : 0;
    const int32_t barW = GetSystemMetrics(SM_CXVSCROLL), barH = GetSystemMetrics(SM_CYHSCROLL);
    const int32_t w = Width(), h = Height();
    const bool horz = HasHorzBar(FScrollBars), vert = HasVertBar(FScrollBars);
    auto place = [](TScrollBar* bar, bool shown, const TRect& r) {
        if (shown) {
            bar->SetBoundsRect(r);
            bar->SetVisible(true);
        } else {
            bar->SetVisible(false);
            bar->SetBounds(0, 0, 0, 0);
        }
    };
    const int32_t hTop = h - barH - e;
    // With the small bars on, the main bar starts where the scrolling columns do and leaves the
    // space under the fixed-selectable ones free.
    const int32_t hLeft = (FFixSelScrollBars ? L.Horz.ScrollStart : L.Horz.FixedEdge) - 1;
    place(FHorzScrollBar, horz, Bounds(hLeft, hTop, w - hLeft - 1 - (vert ? barW : 0), barH));
    place(FVertScrollBar, vert, Bounds(w - barW - e, 0, barW, horz ? h - barH - 1 : h - 2));
    for (int32_t i = 0; i < FixSelScrollBarCount(); ++i) {
        const TRect r = CellBounds(FFixedCols + i, FFirstScrollRow);
        // A left edge of 0 is accepted only for the first of these columns, which can begin there
        // if no fixed column precedes it.
        const bool shown = horz && FFixSelScrollBars && (r.Left > 0 || i == 0);
        place(FFixSelScrollBarList[size_t(i)], shown, Bounds(r.Left, hTop, r.Right - r.Left, barH));
    }
}

// ---- the fixed-selectable bars ------------------------------------------------------------------

TScrollBar* TFixSelCustomGrid::NewScrollBar(TScrollBarKind kind, bool visible)
{
    // The grid is both owner and parent of the bar; the bar list holds plain pointers.
    auto* bar = new TScrollBar(this);
    bar->SetKind(kind);
    bar->SetCtl3D(true);
    bar->SetTabStop(false);
    bar->SetVisible(visible);
    bar->SetParent(this);
    // Dragging over a bar is dragging over the grid.
    bar->OnDragOver = [this](TObject* Sender, TObject* Source, int32_t X, int32_t Y, TDragState State,
                             bool& Accept) { GridDragOver(Sender, Source, X, Y, State, Accept); };
    return bar;
}

// Sender, X and Y are passed on unchanged, so for a drag over a bar the handler gets the bar as
// Sender.
void TFixSelCustomGrid::GridDragOver(TObject* Sender, TObject* Source, int32_t X, int32_t Y, TDragState State,
                                     bool& Accept)
{
    if (OnDragOver) OnDragOver(Sender, Source, X, Y, State, Accept);
}

// Adds and removes at the end of the list, so the remaining bars keep their index and with it
// their column. New bars start hidden until ArrangeScrollBars places them.
void TFixSelCustomGrid::SetFixSelBarCount(int32_t n)
{
    while (FixSelScrollBarCount() > n) {
        TScrollBar* bar = FFixSelScrollBarList.back();
        // Leaves the list before it is freed, so an event during Free finds index -1 and is
        // ignored.
        FFixSelScrollBarList.pop_back();
        bar->Free();
    }
    while (FixSelScrollBarCount() < n) {
        TScrollBar* bar = NewScrollBar(sbHorizontal, false);
        bar->SetLargeChange(10);
        // The lambda holds the bar and not its index; the index is looked up at each event.
        bar->OnScroll = [this, bar](TObject*, TScrollCode code, int32_t& pos) { FixSelScrollHandler(bar, code, pos); };
        bar->OnChange = [this, bar](TObject*) { FixSelChangeHandler(bar); };
        FFixSelScrollBarList.push_back(bar);
    }
}

int32_t TFixSelCustomGrid::FixSelBarIndex(const TScrollBar* bar) const
{
    const auto it = std::find(FFixSelScrollBarList.begin(), FFixSelScrollBarList.end(), bar);
    return it == FFixSelScrollBarList.end() ? -1 : int32_t(it - FFixSelScrollBarList.begin());
}

int32_t TFixSelCustomGrid::FixSelScrollPos(int32_t i) const
{
    // An index without a column or a bar reads as not scrolled.
    if (i < 0 || i >= SelFixedCols() || i >= FixSelScrollBarCount()) return 0;
    return FFixSelScrollBarList[size_t(i)]->Position();
}

// Must run before the bar takes the new position, since the distance is the bar's present position
// minus pos. One unit of the bar is one pixel of the column.
void TFixSelCustomGrid::FixSelScrollHandler(TScrollBar* bar, TScrollCode code, int32_t& pos)
{
    const int32_t i = FixSelBarIndex(bar);
    if (i < 0) return;
    // A bar with a page stops short of Max: with Max 100 and page 20 the last position is 81.
    pos = std::min(pos, bar->Max() - bar->PageSize() + 1);
    const int32_t dx = bar->Position() - pos;
    if (HandleAllocated() && FEnableInvalidate && dx != 0) {
        TRect r = CellBounds(FFixedCols + i, FFirstScrollRow);
        // The column moves only between the fixed rows and the bar strip, so its fixed header
        // stays in place.
        r.Top = CurrentLayout().Vert.FixedEdge;
        r.Bottom = Height() - GetSystemMetrics(SM_CYHSCROLL) - GetSystemMetrics(SM_CYEDGE);
        ScrollWindowEx(FHandle, dx, 0, &r, &r, nullptr, nullptr, 0);
        // The call above passes no SW_INVALIDATE, so the uncovered strip is marked here. From 10
        // to 25 dx is -15 and the strip is the 15 pixels at the right; a jump wider than the
        // column is cut to the column.
        const TRect strip = dx > 0 ? TRect{r.Left, r.Top, r.Left + dx, r.Bottom}
                                   : TRect{r.Right + dx, r.Top, r.Right, r.Bottom};
        InvalidateClientRect(Intersected(strip, r));
    }
    if (FCurrent.Col == FFixedCols + i && FEnableInvalidate) InvalidateClientRect(CellBounds(FCurrent.Col, FCurrent.Row));
    if (OnFixSelHScroll) OnFixSelHScroll(this, code, i, pos);
}

void TFixSelCustomGrid::FixSelChangeHandler(TScrollBar* bar)
{
    if (!OnFixSelHScrollChanged) return;
    const int32_t i = FixSelBarIndex(bar);
    if (i < 0) return;
    bar->SetEnabled(bar->Max() > bar->Min());
    OnFixSelHScrollChanged(this, i);
}

// Pages without an event from the bar itself: the handler moves the pixels first, then the bar
// gets pos as the handler left it. The reverse order would make the distance 0.
void TFixSelCustomGrid::FixSelPageLeft(TScrollBar* bar)
{
    if (bar->Position() <= bar->Min()) return;
    int32_t pos = std::max(bar->Min(), bar->Position() - bar->LargeChange());
    FixSelScrollHandler(bar, scPageUp, pos);
    bar->SetPosition(pos);
}

void TFixSelCustomGrid::FixSelPageRight(TScrollBar* bar)
{
    const int32_t top = bar->Max() - bar->PageSize() + 1;
    if (bar->Position() >= top) return;
    // Near the end it goes straight to the last position: with top 81 and a step of 10, position
    // 75 goes to 81 and not 85.
    int32_t pos = bar->Position() > top - bar->LargeChange() ? top : bar->Position() + bar->LargeChange();
    FixSelScrollHandler(bar, scPageDown, pos);
    bar->SetPosition(pos);
}
