// Painting: lines band by band, then cells band by band, then what lies outside the cells; and
// the invalidation operations, which name the smallest rectangle they know.
#include <array>

#include "grid/Fixselgd.h"
#include "grid/Paintp.h"
#include "platform/controls/Forms.h"

namespace {
constexpr TColor kFixedLine = clGray;
}

// Goes by the form's active control, which can still be this grid while its window lacks the
// keyboard focus.
bool TFixSelCustomGrid::IsActiveGrid() const
{
    if (!HasParent()) return false;
    const TCustomForm* form = GetParentForm(this);
    return form != nullptr && form->ActiveControl() == this;
}

void TFixSelCustomGrid::WMEraseBkgnd(TMessage& Message)
{
    Message.Result = 1;  // the paint covers every pixel of the client area
}

// The edges split the client area into a three by three pattern: up to H0 fixed, H0 to H1
// fixed-selectable, H1 to HG scrolling, and likewise downwards. A band that begins in the
// scrolling part starts at the first scrolled cell, not at the first cell after the band before
// it.
void TFixSelCustomGrid::Paint()
{
    TCanvas& c = Canvas();
    const GridLayout L = CurrentLayout();
    const int32_t H0 = L.Horz.FixedEdge, H1 = L.Horz.ScrollStart, HG = L.Horz.GridEdge;
    const int32_t V0 = L.Vert.FixedEdge, V1 = L.Vert.ScrollStart, VG = L.Vert.GridEdge;
    const int32_t F = FFixedCols, FR = FFixedRows;
    // Silver lines would vanish on a silver grid, so gray replaces them there.
    const TColor C = ColorToRGB(Color()) == ColorToRGB(clSilver) ? clGray : clSilver;
    const TColor G = kFixedLine;
    const TColor FC = FFixedColor, CC = Color();

    // 1. Lines.
    PaintLines(L, goFixedVertLine, goFixedHorzLine, 0, 0, 0, 0, H0, V0, G, FC);
    PaintLines(L, goFixedVertLine, goFixedHorzLine, F, 0, H0, 0, H1, V0, G, FC);
    PaintLines(L, goFixedVertLine, goFixedHorzLine, 0, FR, 0, V0, H0, V1, G, FC);
    PaintLines(L, goFixedVertLine, goFixedHorzLine, FFirstScrollCol, 0, H1, 0, HG, V0, G, FC);
    PaintLines(L, goFixedVertLine, goFixedHorzLine, 0, FFirstScrollRow, 0, V1, H0, VG, G, FC);
    PaintLines(L, goVertLine, goHorzLine, F, FR, H0, V0, H1, V1, C, CC);
    PaintLines(L, goVertLine, goHorzLine, FFirstScrollCol, FR, H1, V0, HG, V1, C, CC);
    const bool separators = L.Horz.LineWidth > 0 || L.Vert.LineWidth > 0;
    if (separators) {
        c.Pen().SetWidth(L.Horz.LineWidth);
        c.Pen().SetColor(HasOption(goHorzLine) ? G : CC);
        // The last pixel row above the scrolling rows: with ScrollStart 61 the line lies at y =
        // 60. It is drawn over the lines of the upper bands to mark the edge in the fixed line
        // colour.
        c.MoveTo(H0, V1 - 1);
        c.LineTo(HG, V1 - 1);
    }
    PaintLines(L, goVertLine, goHorzLine, F, FFirstScrollRow, H0, V1, H1, VG, C, CC);
    if (separators && !FIsPseudoCol) {
        c.Pen().SetWidth(L.Horz.LineWidth);
        c.Pen().SetColor(HasOption(goVertLine) ? G : CC);
        c.MoveTo(H1 - 1, V0);
        c.LineTo(H1 - 1, VG);
    }
    PaintLines(L, goVertLine, goHorzLine, FFirstScrollCol, FFirstScrollRow, H1, V1, HG, VG, C, CC);

    // 2. Cells; a single-column grid scrolls its column by pixels.
    const int32_t P = FPixelOffset;
    PaintCells(L, 0, 0, 0, 0, H0, V0, FC, fgFixed);
    PaintCells(L, F, 0, H0, 0, H1, V0, FC, fgFixed);
    PaintCells(L, 0, FR, 0, V0, H0, V1, FC, fgFixed);
    // Where H1 is 0 and P is 30, the column starts at x = -30 and its first 30 pixels fall outside
    // the window.
    PaintCells(L, FFirstScrollCol, 0, H1 - P, 0, HG, V0, FC, fgFixed);
    PaintCells(L, 0, FFirstScrollRow, 0, V1, H0, VG, FC, fgFixed);
    // From here on the cells use the grid's own colour, and the band bit tells DrawCell which kind
    // of cell it gets.
    PaintCells(L, F, FR, H0, V0, H1, V1, CC, fgFixedSelectable);
    PaintCells(L, FFirstScrollCol, FR, H1 - P, V0, HG, V1, CC, fgFixedSelectable);
    PaintCells(L, F, FFirstScrollRow, H0, V1, H1, VG, CC, fgFixedSelectable);
    PaintCells(L, FFirstScrollCol, FFirstScrollRow, H1 - P, V1, HG, VG, CC, 0);

    // 3. The focus of a row selection.
    if (!Designing() && HasOption(goRowSelect) && FDefaultDrawing && Focused())
        c.DrawFocusRect(AreaBounds(Selection(), false));

    // 4. Outside the cells.
    PaintOutside(L);
}

void TFixSelCustomGrid::PaintLines(const GridLayout& L, TGridOption v, TGridOption h, int32_t ACol, int32_t ARow,
                                   int32_t StartX, int32_t StartY, int32_t StopX, int32_t StopY, TColor On,
                                   TColor Off)
{
    // An empty band, such as the one for no fixed columns, has equal edges and no cell to measure.
    if ((L.Horz.LineWidth == 0 && L.Vert.LineWidth == 0) || StartX == StopX || StartY == StopY) return;
    TCanvas& c = Canvas();
    c.Pen().SetWidth(L.Horz.LineWidth);
    c.Pen().SetStyle(psSolid);
    c.Pen().SetMode(pmCopy);

    auto vertical = [&] {
        const int32_t w = L.Horz.LineWidth;
        if (w <= 0) return;
        // A line that is switched off is still drawn, in the background colour: nothing erases the
        // window beforehand, so the gap between cells would otherwise keep old pixels.
        c.Pen().SetColor(HasOption(v) ? On : Off);
        int32_t col = ACol;
        // The pen is centred on x. Starting at 0 with width 64, a 1 pixel line lies at 64; a 3
        // pixel line is centred on 65 and covers 64 to 66.
        int32_t x = StartX + ColWidths(col) + w / 2;
        c.MoveTo(x, StartY);
        c.LineTo(x, StopY);
        // The count bound only guards against widths that never advance.
        while (++col < FColCount) {
            // One cell plus one line further: after 64, a second column of 64 with a 1 pixel line
            // gives 129.
            x += ColWidths(col) + w;
            if (x > StopX) break;
            c.MoveTo(x, StartY);
            c.LineTo(x, StopY);
        }
    };
    auto horizontal = [&] {
        const int32_t w = L.Vert.LineWidth;
        if (w <= 0) return;
        c.Pen().SetColor(HasOption(h) ? On : Off);
        int32_t row = ARow;
        int32_t y = StartY + RowHeights(row) + w / 2;
        c.MoveTo(StartX, y);
        c.LineTo(StopX, y);
        while (++row < FRowCount) {
            y += RowHeights(row) + w;
            if (y > StopY) break;
            c.MoveTo(StartX, y);
            c.LineTo(StopX, y);
        }
    };
    // The later direction wins at the crossings. Visible vertical lines go last; hidden ones go
    // first, so that their background colour does not cut gaps into the horizontal lines.
    if (HasOption(v)) {
        horizontal();
        vertical();
    } else {
        vertical();
        horizontal();
    }
}

void TFixSelCustomGrid::PaintCells(const GridLayout& L, int32_t ACol, int32_t ARow, int32_t StartX, int32_t StartY,
                                   int32_t StopX, int32_t StopY, TColor Background, TFixSelGridDrawState BandBit)
{
    TCanvas& c = Canvas();
    const TRect clip = c.ClipRect();
    // Nothing to repaint, or a band without room.
    if (IsRectEmpty(clip) || StartX >= StopX || StartY >= StopY) return;
    const int32_t clientWidth = GridClientWidth();
    const TGridArea sel = Selection();
    const bool designing = Designing();

    int32_t top = StartY;
    // Skipped rows still advance top, so the rows after them keep their places. With top 20,
    // height 24 and a 1 pixel line, bottom is 44 and the next top 45.
    for (int32_t row = ARow; top < StopY && row < FRowCount; ++row) {
        const int32_t bottom = top + RowHeights(row);
        // Rows outside the clip's band are skipped whole.
        if (bottom + 1 > clip.Top && top - 1 < clip.Bottom) {
            int32_t left = StartX;
            for (int32_t col = ACol; left < StopX && col < FColCount; ++col) {
                const TRect R{left, top, left + ColWidths(col), bottom};
                // Advanced before the visibility test, so a cell that is skipped still takes up
                // its width.
                left = R.Right + L.Horz.LineWidth;
                if (!c.RectVisible(R)) continue;

                // A cell that crosses the client edge is cut there: 280 to 350 in a client width
                // of 300 is clipped at 300. One that starts at or beyond the edge keeps its own
                // right side, as cutting it would turn the rectangle inside out.
                const int32_t r = R.Left < clientWidth ? std::min(R.Right, clientWidth) : R.Right;
                // Every path out of the try block restores this clip, or the next cells would be
                // cut to this one.
                c.SaveClip();
                try {
                    c.IntersectClipRect({R.Left, R.Top - 1, r, R.Bottom + 1});
                    TFixSelGridDrawState state = BandBit;
                    const bool current = col == FCurrent.Col && row == FCurrent.Row;
                    const bool active = IsActiveGrid();
                    if (current) state |= fgCurrent;
                    if (current && active) state |= fgFocused;
                    if (col >= sel.Left && col <= sel.Right && row >= sel.Top && row <= sel.Bottom)
                        state |= fgSelected;

                    // The editor window shows the cell's content, so drawing underneath it is left
                    // out.
                    const bool editorCovers = (state & fgFocused) && HasOption(goEditing) && FEditingOn && !designing;
                    if (!editorCovers) {
                        if (FDefaultDrawing || designing) {
                            // Assigned afresh for each cell, since the highlight below or a
                            // handler may have changed the canvas font.
                            c.Font().Assign((state & fgFixed) ? *FFixedFont : Font());
                            // The current cell keeps the plain background within a selection,
                            // which sets it apart, unless goDrawFocusSelected is on and the grid
                            // is active.
                            if ((state & fgSelected) &&
                                (!(state & fgCurrent) || (HasOption(goDrawFocusSelected) && active))) {
                                c.Brush().SetColor(clHighlight);
                                c.Font().SetColor(clHighlightText);
                            } else {
                                c.Brush().SetColor(Background);
                            }
                            // Without default drawing this fill is missing, and as the background
                            // is not erased either, OnDrawCell must then paint the whole cell.
                            c.FillRect(R);
                        }
                        // T is what remains for the content; the 3D edge and the arrow each take
                        // their part from it, while R stays the full cell.
                        TRect T = R;
                        if (FDefaultDrawing && (state & fgFixed) && Ctl3D()) {
                            const std::array<TPoint, 3> edge{
                                TPoint{R.Left, R.Bottom - 1}, TPoint{R.Left, R.Top}, TPoint{R.Right, R.Top}};
                            c.Pen().SetWidth(1);
                            c.Pen().SetColor(clBtnHighlight);
                            c.Polyline(edge);
                            T.Left += 1;
                            T.Top += 1;
                        }
                        // The arrow shows in the top row that columns are scrolled away to the
                        // left. R.Left == StartX limits it to the first cell of the band being
                        // painted.
                        if (FDefaultDrawing && row == 0 && col == FFirstScrollCol && R.Left == StartX &&
                            FFirstScrollCol > FFixedAndSelCols) {
                            DrawTransparent(c, T, *FLeftArrowGlyph);
                            T.Left += 5;
                        }
                        // A handler may change brush and font colours; they are put back so that
                        // they reach neither the focus drawing below nor the next cell.
                        const TColor brush = c.Brush().Color(), font = c.Font().Color();
                        DrawCell(col, row, T, state);
                        c.Brush().SetColor(brush);
                        c.Font().SetColor(font);
                        if (FDefaultDrawing && FShowSelection) {
                            // An inactive grid outlines its current cell in the highlight colour,
                            // an active one draws a focus rectangle. With goRowSelect that
                            // rectangle is left out, because Paint draws one around the whole row.
                            if ((state & fgCurrent) && !(state & fgFocused)) {
                                c.Brush().SetColor(clHighlight);
                                c.FrameRect(R);
                            } else if ((state & fgFocused) && !designing && !HasOption(goRowSelect) &&
                                       !(HasOption(goEditing) && HasOption(goAlwaysShowEditor))) {
                                c.DrawFocusRect(R);
                            }
                        }
                    }
                } catch (...) {
                    c.RestoreClip();
                    throw;
                }
                c.RestoreClip();
            }
        }
        top = bottom + L.Vert.LineWidth;
    }
}

void TFixSelCustomGrid::PaintOutside(const GridLayout& L)
{
    TCanvas& c = Canvas();
    const int32_t H0 = L.Horz.FixedEdge, HG = L.Horz.GridEdge, HE = L.Horz.Extent;
    const int32_t VG = L.Vert.GridEdge, VE = L.Vert.Extent;
    c.Brush().SetColor(Color());
    // With HG 260, HE 300, VG 90 and VE 200, the right strip is (260, 0) to (300, 90) and the one
    // below runs from y = 90 to 200 across to x = 300, so it covers the corner. It starts at H0
    // because the part under the fixed columns is filled further down.
    if (HG < HE) c.FillRect({HG, 0, HE, VG});
    if (VG < VE) c.FillRect({H0, VG, HE, VE});
    const int32_t w = Width(), h = Height();
    const int32_t barW = GetSystemMetrics(SM_CXVSCROLL), barH = GetSystemMetrics(SM_CYHSCROLL);
    // Covers the corner where the two scroll bars meet, which belongs to neither.
    if (FScrollBars == ssBoth) {
        c.Brush().SetColor(FFixedColor);
        c.FillRect({w - barW - 1, h - barH - 1, w, h});
    }
    const int32_t e = FBorderStyle == bsSingle ? GetSystemMetrics(SM_CXEDGE) : 0;
    // The cells reach the bottom, so nothing is left under the fixed columns.
    if (VG >= h - e) return;
    c.Brush().SetColor(Color());
    // Without a horizontal bar the area below the fixed columns is one piece in the grid's colour.
    if (FScrollBars != ssHorizontal && FScrollBars != ssBoth) {
        c.FillRect({0, VG, H0, h});
        return;
    }
    // With a height of 200, a bar of 17 and an edge of 2, y is 181: above it the grid's colour,
    // below it, level with the bar, the fixed colour.
    const int32_t y = h - barH - e;
    c.FillRect({0, VG, H0, y});
    c.Brush().SetColor(FFixedColor);
    c.FillRect({0, y, H0, h});
    if (HasOption(goFixedHorzLine)) {
        c.Pen().SetWidth(1);
        c.Pen().SetColor(kFixedLine);
        c.MoveTo(0, y);
        c.LineTo(H0, y);
    }
}

void TFixSelCustomGrid::DrawCell(int32_t ACol, int32_t ARow, TRect ARect, TFixSelGridDrawState AState)
{
    // The pseudo column is the last one and never reaches the handler.
    if (!OnDrawCell || (FIsPseudoCol && ACol == FColCount - 1)) return;
    OnDrawCell(this, ACol, ARow, ColIndex(ACol), RowIndex(ARow), ARect, AState);
}

// ---- invalidation -------------------------------------------------------------------------------

void TFixSelCustomGrid::InvalidateClientRect(const TRect& r)
{
    // The gate for the invalidations here: no window, FEnableInvalidate off or an empty rectangle
    // means no request.
    if (!HandleAllocated() || !FEnableInvalidate || IsRectEmpty(r)) return;
    // No erase is asked for, as Paint fills the background itself.
    InvalidateRect(FHandle, &r, false);
}

void TFixSelCustomGrid::InvalidateGrid()
{
    InvalidateClientRect({0, 0, GridClientWidth(), GridClientHeight()});
}

void TFixSelCustomGrid::RepaintArea(const TGridArea& area)
{
    // Tested here as well, to spare the work of AreaBounds when the request would be dropped.
    if (!HandleAllocated() || !FEnableInvalidate) return;
    InvalidateClientRect(AreaBounds(area, true));
}

void TFixSelCustomGrid::RepaintColumn(int32_t ACol)
{
    RepaintArea({ACol, 0, ACol, ShownRowCount() - 1});
}

// The new selection must already be stored: callers pass the area they saved before the change,
// and Selection() supplies the other side.
void TFixSelCustomGrid::RepaintSelectionChange(const TGridArea& oldArea)
{
    if (!HandleAllocated() || !FEnableInvalidate) return;
    TRect parts[4];
    detail::DiffRects(AreaBounds(oldArea, true), AreaBounds(Selection(), true), parts);
    // Up to four rectangles describe the change; InvalidateClientRect drops the empty ones.
    for (const TRect& r : parts) InvalidateClientRect(r);
}

void TFixSelCustomGrid::UpdatePendingPaints()
{
    // UpdateWindow has a pending WM_PAINT handled at once instead of after the other queued
    // messages.
    if (HandleAllocated()) UpdateWindow(FHandle);
}
