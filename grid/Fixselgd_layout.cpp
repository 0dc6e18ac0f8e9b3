// Layout and hit testing: the grid's model seen as two axes. Painting, invalidation, hit
// testing and scroll-into-view all go through these functions.
#include "grid/Fixselgd.h"

// Turns the grid's columns and rows into two axis descriptions of the same form, so that one set
// of functions in detail serves both directions. ComputeLayout measures both axes for a given
// size, and the hit tests and bounds work on such a layout. Those later steps build their axes
// with the line width stored in the layout, so that they agree with the measurement.
detail::TGridAxis TFixSelCustomGrid::HorzAxis(int32_t lineWidth) const
{
    detail::TGridAxis a;
    // Points to the grid's own list instead of copying it, so an axis is meant for use at once and
    // not for keeping.
    a.Sizes = &FColWidths;
    a.DefaultSize = FDefaultColWidth;
    a.Fixed = FFixedCols;
    a.FixedAndSel = FFixedAndSelCols;
    a.FirstScroll = FFirstScrollCol;
    a.Count = FColCount;
    a.LineWidth = lineWidth;
    return a;
}

detail::TGridAxis TFixSelCustomGrid::VertAxis(int32_t lineWidth) const
{
    detail::TGridAxis a;
    a.Sizes = &FRowHeights;
    a.DefaultSize = FDefaultRowHeight;
    a.Fixed = FFixedRows;
    a.FixedAndSel = FFixedAndSelRows;
    a.FirstScroll = FFirstScrollRow;
    a.Count = FRowCount;
    a.LineWidth = lineWidth;
    return a;
}

GridLayout TFixSelCustomGrid::ComputeLayout(int32_t width, int32_t height) const
{
    // Either option reserves the line width along the whole axis: with goFixedVertLine alone, the
    // scrolling columns are also spaced by FGridLineWidth.
    const bool vertLines = HasOption(goFixedVertLine) || HasOption(goVertLine);
    const bool horzLines = HasOption(goFixedHorzLine) || HasOption(goHorzLine);
    GridLayout L;
    L.Horz = detail::ComputeAxisLayout(HorzAxis(vertLines ? FGridLineWidth : 0), width);
    L.Vert = detail::ComputeAxisLayout(VertAxis(horzLines ? FGridLineWidth : 0), height);
    return L;
}

int32_t TFixSelCustomGrid::GridClientWidth() const
{
    if (!HasParent() && !HandleAllocated()) return 0;
    int32_t w = ClientWidth();
    // The bars are controls inside the client area, not window styles, so their room is subtracted
    // here: 320 pixels with a bar of 17 leave 303.
    if (FScrollBars == ssVertical || FScrollBars == ssBoth) w -= GetSystemMetrics(SM_CXVSCROLL);
    return w;
}

int32_t TFixSelCustomGrid::GridClientHeight() const
{
    if (!HasParent() && !HandleAllocated()) return 0;
    int32_t h = ClientHeight();
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) h -= GetSystemMetrics(SM_CYHSCROLL);
    return h;
}

int32_t TFixSelCustomGrid::ShownRowCount() const
{
    // LastFullCell is included, hence the + 1: first row 3 and last full row 9 make 7 rows.
    return CurrentLayout().Vert.LastFullCell - FFirstScrollRow + 1;
}

TGridCell TFixSelCustomGrid::PointToCell(int32_t X, int32_t Y, const GridLayout& layout) const
{
    const int32_t c = detail::AxisPointToIndex(HorzAxis(layout.Horz.LineWidth), layout.Horz, X);
    const int32_t r = detail::AxisPointToIndex(VertAxis(layout.Vert.LineWidth), layout.Vert, Y);
    // A miss on one axis makes the whole cell a miss, so callers never see a half valid pair.
    if (c < 0 || r < 0) return {-1, -1};
    return {c, r};
}

TGridCell TFixSelCustomGrid::CellAtPoint(int32_t X, int32_t Y) const
{
    if (X > GridClientWidth() || Y > GridClientHeight()) return {-1, -1};
    return PointToCell(X, Y, CurrentLayout());
}

void TFixSelCustomGrid::CellAtPoint(int32_t X, int32_t Y, int32_t& ACol, int32_t& ARow) const
{
    const TGridCell c = CellAtPoint(X, Y);
    ACol = c.Col;
    ARow = c.Row;
}

TRect TFixSelCustomGrid::AreaBounds(const TGridArea& area, bool includeLines) const
{
    if (area.Right < area.Left || area.Bottom < area.Top) return {};
    const GridLayout L = CurrentLayout();
    TRect r;
    if (!detail::AxisBounds(HorzAxis(L.Horz.LineWidth), L.Horz, area.Left, area.Right, includeLines, false,
                            r.Left, r.Right) ||
        !detail::AxisBounds(VertAxis(L.Vert.LineWidth), L.Vert, area.Top, area.Bottom, includeLines, true,
                            r.Top, r.Bottom))
        return {};
    return r;
}

TGridCell TFixSelCustomGrid::MaxTopLeft(const TGridCell& cell, const GridLayout& layout) const
{
    return {detail::AxisMaxTopLeft(HorzAxis(layout.Horz.LineWidth), layout.Horz, cell.Col),
            detail::AxisMaxTopLeft(VertAxis(layout.Vert.LineWidth), layout.Vert, cell.Row)};
}
