// Sizing columns and rows by dragging a boundary inside the fixed rows or columns, and moving
// scrolling columns and rows by their fixed header cell.
//
// Press (SizingHitTest finds a handle, or a fixed cell is pressed) -> a line is drawn straight
// onto the window (XOR, so that drawing it again erases it) -> moves redraw it -> the release
// erases it and applies the new width or order; cancel mode only erases it. Exactly one line
// is on screen between the press and the release.
#include <algorithm>
#include <cstdlib>

#include "grid/Fixselgd.h"

namespace {
constexpr int32_t kHandleZone = 7;

// The p-th index after a move from -> to keeps pointing at the same column or row.
int32_t AdjustIndex(int32_t p, int32_t from, int32_t to)
{
    if (p == from) return to;
    if (p >= std::min(from, to) && p <= std::max(from, to)) return to < from ? p + 1 : p - 1;
    return p;
}

// Draws with a pen of its own and gives the canvas its pen and brush back afterwards.
class TLinePen {
public:
    TLinePen(TCanvas& canvas, TPenMode mode, int32_t width) : FCanvas(canvas)
    {
        FPen.Assign(canvas.Pen());
        FBrush.Assign(canvas.Brush());
        canvas.Pen().SetStyle(psDot);
        canvas.Pen().SetMode(mode);
        canvas.Pen().SetWidth(width);
        canvas.Pen().SetColor(clBlack);
        // The gaps of the dotted pen are what shows under XOR with black.
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(clWhite);
    }
    ~TLinePen()
    {
        FCanvas.Pen().Assign(FPen);
        FCanvas.Brush().Assign(FBrush);
    }
    TLinePen(const TLinePen&) = delete;
    TLinePen& operator=(const TLinePen&) = delete;

private:
    TCanvas& FCanvas;
    TPen FPen;
    TBrush FBrush;
};
}  // namespace

void TFixSelCustomGrid::SizingHitTest(int32_t X, int32_t Y, TGridMouseState& State, int32_t& Index, int32_t& Pos,
                                      int32_t& Offset)
{
    State = msIdle;
    Index = Pos = Offset = 0;
    const bool colSizing = HasOption(goColSizing) || Designing();
    const bool rowSizing = HasOption(goRowSizing) || Designing();
    if (!colSizing && !rowSizing) return;
    const GridLayout L = CurrentLayout();
    const int32_t W = GridClientWidth();
    const int32_t H = GridClientHeight();

    // Walks the boundaries of the fixed-selectable band, then of the shown scrolling cells, until
    // one lies under the point or the cells leave the extent. Returns the cell the walk stopped
    // at because it crossed the extent, or -1.
    auto search = [](const TGridAxisLayout& A, int32_t from1, int32_t to1, int32_t from2, int32_t to2,
                     int32_t extent, int32_t point, auto size, int32_t& hit, int32_t& hitPos, int32_t back,
                     int32_t range) {
        int32_t p = A.FixedEdge;
        hit = -1;
        // True when the walk is over, with its answer in stop.
        auto walk = [&](int32_t from, int32_t to, int32_t& stop) {
            for (int32_t c = from; c < to; ++c) {
                p += size(c);
                if (p > extent) {
                    stop = c;
                    return true;
                }
                if (p - back <= point && point <= p - back + range) {
                    hit = c;
                    hitPos = p;
                    stop = -1;
                    return true;
                }
                p += A.LineWidth;
            }
            return false;
        };
        int32_t stop = -1;
        if (walk(from1, to1, stop) || p > extent) return stop;
        walk(from2, to2, stop);
        return stop;
    };
    auto zone = [](int32_t lineWidth, int32_t& back, int32_t& range) {
        range = lineWidth;
        back = 0;
        // The zone is a size of the design, as wide on every screen.
        const int32_t zone = ScaleToScreen(kHandleZone);
        if (range < zone) {
            range = zone;
            back = (zone - lineWidth) / 2;
        }
    };

    int32_t back = 0, range = 0, hit = -1, hitPos = 0;
    if (X > L.Horz.FixedEdge && colSizing) {
        if (Y >= L.Vert.FixedEdge) return;
        zone(L.Horz.LineWidth, back, range);
        const int32_t stoppedAt =
            search(L.Horz, FFixedCols, FFixedAndSelCols, FFirstScrollCol, FColCount, W, X,
                   [this](int32_t c) { return ColWidths(c); }, hit, hitPos, back, range);
        if (hit >= 0) {
            State = msColSizing, Index = hit, Pos = hitPos, Offset = hitPos - X;
        } else if (!FIsPseudoCol && stoppedAt >= 0 && W - back <= X && X <= W) {
            // The column cut off by the right edge is sized at that edge.
            State = msColSizing, Index = stoppedAt, Pos = W, Offset = W - X;
        }
    } else if (Y > L.Vert.FixedEdge && rowSizing && X < L.Horz.FixedEdge) {
        zone(L.Vert.LineWidth, back, range);
        search(L.Vert, FFixedRows, FFixedAndSelRows, FFirstScrollRow, FRowCount, H, Y,
               [this](int32_t r) { return RowHeights(r); }, hit, hitPos, back, range);
        if (hit >= 0) State = msRowSizing, Index = hit, Pos = hitPos, Offset = hitPos - Y;
    }
}

bool TFixSelCustomGrid::DesignHitTest(int32_t X, int32_t Y)
{
    if (FMouseState != msIdle) return false;
    TGridMouseState state = msIdle;
    int32_t index = 0, pos = 0, offset = 0;
    SizingHitTest(X, Y, state, index, pos, offset);
    return state != msIdle;
}

// ---- the lines ----------------------------------------------------------------------------------

void TFixSelCustomGrid::DrawSizingLine()
{
    if (!HandleAllocated()) return;
    const GridLayout L = CurrentLayout();
    TCanvas& canvas = Canvas();
    TLinePen pen(canvas, pmXor, 1);
    if (FMouseState == msColSizing) {
        canvas.MoveTo(FSizeLinePos, 0);
        canvas.LineTo(FSizeLinePos, L.Vert.GridEdge);
    } else {
        canvas.MoveTo(0, FSizeLinePos);
        canvas.LineTo(L.Horz.GridEdge, FSizeLinePos);
    }
}

void TFixSelCustomGrid::DrawMoveLine()
{
    if (!HandleAllocated()) return;
    TCanvas& canvas = Canvas();
    TLinePen pen(canvas, pmNotXor, 5);
    if (FMouseState == msRowMoving) {
        const TRect r = CellBounds(0, FMoveToIndex);
        const int32_t y = FMoveFromIndex < FMoveToIndex ? r.Bottom : r.Top;
        canvas.MoveTo(0, y);
        canvas.LineTo(GridClientWidth() - 2, y);
    } else {
        const TRect r = CellBounds(FMoveToIndex, 0);
        const int32_t x = FMoveFromIndex < FMoveToIndex ? r.Right : r.Left;
        canvas.MoveTo(x, 0);
        canvas.LineTo(x, GridClientHeight() - 2);
    }
}

// ---- sizing -------------------------------------------------------------------------------------

void TFixSelCustomGrid::StartSizing(TGridMouseState State, int32_t Index, int32_t Pos, int32_t Offset)
{
    FMouseState = State;
    FSizeLineIndex = Index;
    FSizeLinePos = Pos;
    FSizeLineOffset = Offset;
    DrawSizingLine();
}

void TFixSelCustomGrid::SizingMouseMove(int32_t X, int32_t Y)
{
    DrawSizingLine();
    FSizeLinePos = (FMouseState == msColSizing ? X : Y) + FSizeLineOffset;
    DrawSizingLine();
}

void TFixSelCustomGrid::FinishSizing()
{
    DrawSizingLine();
    const GridLayout L = CurrentLayout();
    const bool columns = FMouseState == msColSizing;
    const TGridAxisLayout& A = columns ? L.Horz : L.Vert;
    const int32_t i = FSizeLineIndex;
    const int32_t fixed = columns ? FFixedCols : FFixedRows;
    const int32_t fixedAndSel = columns ? FFixedAndSelCols : FFixedAndSelRows;
    const int32_t firstScroll = columns ? FFirstScrollCol : FFirstScrollRow;
    auto size = [&](int32_t c) { return columns ? ColWidths(c) : RowHeights(c); };
    // The left (top) edge of the sized cell; only cells on screen can be sized, so this sums
    // at most the shown ones.
    int32_t s = i < fixedAndSel ? A.FixedEdge : A.ScrollStart;
    for (int32_t c = i < fixedAndSel ? fixed : firstScroll; c < i; ++c) s += size(c) + A.LineWidth;
    const int32_t newSize = FSizeLinePos - s;
    if (newSize <= 1) return;
    if (columns)
        SetColWidths(i, newSize);
    else
        SetRowHeights(i, newSize);
}

void TFixSelCustomGrid::CancelSizingOrMoving()
{
    if (FMouseState == msColSizing || FMouseState == msRowSizing)
        DrawSizingLine();
    else if (MoveLineShown())
        DrawMoveLine();
    FMouseState = msIdle;
}

// ---- moving -------------------------------------------------------------------------------------

void TFixSelCustomGrid::FixedCellPress(const TGridCell& c)
{
    if (HasOption(goRowMoving) && c.Col >= 0 && c.Col < FFixedAndSelCols && c.Row >= FFixedAndSelRows) {
        FMouseState = msRowMoving;
        FMoveFromIndex = FMoveToIndex = c.Row;
    } else if (HasOption(goColMoving) && c.Row >= 0 && c.Row < FFixedAndSelRows && c.Col >= FFixedAndSelCols) {
        FMouseState = msColMoving;
        FMoveFromIndex = FMoveToIndex = c.Col;
    } else {
        return;
    }
    // The line is drawn onto the window's pixels: they must be up to date first.
    UpdatePendingPaints();
    DrawMoveLine();
}

void TFixSelCustomGrid::TrackFixedCellPress(int32_t X, int32_t Y)
{
    if (FFixedPressCell.Col < 0) return;
    if (std::abs(X - FFixedPressPoint.X) > GetSystemMetrics(SM_CXDRAG) ||
        std::abs(Y - FFixedPressPoint.Y) > GetSystemMetrics(SM_CYDRAG))
        FFixedPressCell = {-1, -1};
}

void TFixSelCustomGrid::FinishFixedCellPress(int32_t X, int32_t Y)
{
    TrackFixedCellPress(X, Y);
    const TGridCell pressed = FFixedPressCell;
    FFixedPressCell = {-1, -1};
    if (pressed.Col >= 0 && PointToCell(X, Y, CurrentLayout()) == pressed) FixedCellClick(pressed.Col, pressed.Row);
}

void TFixSelCustomGrid::FixedCellClick(int32_t ACol, int32_t ARow)
{
    if (OnFixedCellClick) OnFixedCellClick(this, ACol, ARow);
}

void TFixSelCustomGrid::MovingMouseMove(int32_t X, int32_t Y)
{
    X = std::clamp(X, 0, std::max(0, ClientWidth() - 1));
    Y = std::clamp(Y, 0, std::max(0, ClientHeight() - 1));
    const TGridCell c = CellAtPoint(X, Y);
    const bool rows = FMouseState == msRowMoving;
    const int32_t target = rows ? c.Row : c.Col;
    const int32_t first = rows ? FFixedAndSelRows : FFixedAndSelCols;
    if (target == FMoveToIndex || target < first) return;
    DrawMoveLine();
    FMoveToIndex = target;
    DrawMoveLine();
}

void TFixSelCustomGrid::AdjustAfterMove(bool columns, int32_t from, int32_t to)
{
    if (columns) {
        FCurrent.Col = AdjustIndex(FCurrent.Col, from, to);
        FSelAnchor.Col = AdjustIndex(FSelAnchor.Col, from, to);
        FEditorCell.Col = AdjustIndex(FEditorCell.Col, from, to);
        // A row selection spans every selectable column whatever moved.
        if (HasOption(goRowSelect)) FCurrent.Col = FFixedAndSelCols, FSelAnchor.Col = FColCount - 1;
    } else {
        FCurrent.Row = AdjustIndex(FCurrent.Row, from, to);
        FSelAnchor.Row = AdjustIndex(FSelAnchor.Row, from, to);
        FEditorCell.Row = AdjustIndex(FEditorCell.Row, from, to);
    }
}

void TFixSelCustomGrid::MoveColumnData(int32_t from, int32_t to)
{
    if (FColWidths.Exists()) FColWidths.Move(from, to);
    if (FColIndex.Exists()) FColIndex.Move(from, to);
    AdjustAfterMove(true, from, to);
    ColumnMoved(from, to);
    ColWidthsChanged();
}

void TFixSelCustomGrid::MoveColumn(int32_t FromIndex, int32_t ToIndex)
{
    if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0 || FromIndex >= FColCount || ToIndex >= FColCount) return;
    MoveColumnData(FromIndex, ToIndex);
    Invalidate();
    UpdateInplaceEditor();
}

void TFixSelCustomGrid::FinishMoving()
{
    DrawMoveLine();
    const int32_t from = FMoveFromIndex, to = FMoveToIndex;
    if (to != from) {
        if (FMouseState == msColMoving) {
            MoveColumnData(from, to);
        } else {
            if (FRowHeights.Exists()) {
                FRowHeights.Move(from, to);
                RowHeightsChanged();
            }
            if (FRowIndex.Exists()) FRowIndex.Move(from, to);
            AdjustAfterMove(false, from, to);
            RowMoved(from, to);
        }
        Invalidate();
    }
    UpdateInplaceEditor();
}

// ---- cursor -------------------------------------------------------------------------------------

void TFixSelCustomGrid::WMSetCursor(TMessage& Message)
{
    if (HandleAllocated() && reinterpret_cast<HWND>(Message.WParam) == FHandle &&
        LoWord(uintptr_t(Message.LParam)) == HTCLIENT) {
        TGridMouseState state = FMouseState;
        if (state == msIdle) {
            int32_t index = 0, pos = 0, offset = 0;
            const TPoint p = ScreenToClient(FLastHitPoint);
            SizingHitTest(p.X, p.Y, state, index, pos, offset);
        }
        if (state == msColSizing || state == msRowSizing) {
            ::SetCursor(GetScreenCursor(state == msColSizing ? crHSplit : crVSplit));
            Message.Result = 1;
            return;
        }
    }
    TCustomControl::WMSetCursor(Message);
}
