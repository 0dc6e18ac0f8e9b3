/*
 * Draws the shared pieces of the 3-D look on a canvas supplied by the caller. Frames are built
 * from the outside in: each ring shrinks a working rectangle, and what remains is filled or
 * returned for the caller's content. Disabled arrows and text are drawn twice, a highlight copy
 * one pixel down and right, then the shadow copy. Brush settings made on the way stay on the
 * canvas, while DrawCaptionText restores the font colour and background mode.
 */
#include "platform/controls/ControlPaint.h"

#include <algorithm>

#include "platform/windows/Windows.h"

namespace {

// Draws a one-pixel frame and moves r inside it, so successive calls nest. An empty r is left as
// it is.
void Ring(TCanvas& c, TRect& r, TColor topLeft, TColor bottomRight)
{
    if (IsRectEmpty(r)) return;
    c.Frame3D(r, topLeft, bottomRight, 1);
}

void FillSolid(TCanvas& c, const TRect& r, TColor color)
{
    if (IsRectEmpty(r)) return;
    c.Brush().SetColor(color);
    c.Brush().SetStyle(bsSolid);
    c.FillRect(r);
}

void Triangle(TCanvas& c, const TRect& r, TArrowDirection dir, TPoint shift, TColor color)
{
    int32_t w = r.Width();
    int32_t h = r.Height();
    // Rows of widths 1, 3, 5, ... : about a third of the button, at least one pixel.
    int32_t n = std::max(1, (std::min(w, h) - 4) / 3);
    c.Brush().SetColor(color);
    c.Brush().SetStyle(bsSolid);
    // With an even width the centre falls on the left of the two middle pixels: 16 gives offset 7.
    int32_t cx = r.Left + (w - 1) / 2 + shift.X;
    int32_t cy = r.Top + (h - 1) / 2 + shift.Y;
    for (int32_t i = 0; i < n; ++i) {
        switch (dir) {
        case adUp: {
            int32_t y = cy - n / 2 + i;
            c.FillRect(Rect(cx - i, y, cx + i + 1, y + 1));
            break;
        }
        case adDown: {
            // Counts rows backwards, so the one-pixel tip (i = 0) lands at the bottom and the
            // widest row on top.
            int32_t y = cy - n / 2 + (n - 1 - i);
            c.FillRect(Rect(cx - i, y, cx + i + 1, y + 1));
            break;
        }
        case adLeft: {
            int32_t x = cx - n / 2 + i;
            c.FillRect(Rect(x, cy - i, x + 1, cy + i + 1));
            break;
        }
        case adRight: {
            int32_t x = cx - n / 2 + (n - 1 - i);
            c.FillRect(Rect(x, cy - i, x + 1, cy + i + 1));
            break;
        }
        }
    }
}

}  // namespace

TRect DrawButtonFace(TCanvas& Canvas, const TRect& r, TButtonFace face)
{
    TRect inner = r;
    TColor fill = clBtnFace;
    switch (face) {
    case bfRaised:
        Ring(Canvas, inner, clBtnHighlight, cl3DDkShadow);
        Ring(Canvas, inner, cl3DLight, clBtnShadow);
        break;
    case bfScrollRaised:
        Ring(Canvas, inner, cl3DLight, cl3DDkShadow);
        Ring(Canvas, inner, clBtnHighlight, clBtnShadow);
        break;
    case bfPressed:
        Ring(Canvas, inner, cl3DDkShadow, cl3DDkShadow);
        Ring(Canvas, inner, clBtnShadow, clBtnShadow);
        break;
    case bfFlatPressed:
        // One ring instead of two: a 20 by 20 face leaves 18 by 18 here, 16 by 16 in the other
        // cases.
        Ring(Canvas, inner, clBtnShadow, clBtnShadow);
        break;
    case bfSunken:
        Ring(Canvas, inner, clBtnShadow, clBtnHighlight);
        Ring(Canvas, inner, cl3DDkShadow, cl3DLight);
        fill = clWindow;
        break;
    }
    FillSolid(Canvas, inner, fill);
    return inner;
}

TRect DrawFieldFrame(TCanvas& Canvas, const TRect& r, bool ctl3D)
{
    TRect inner = r;
    if (ctl3D) {
        Canvas.Frame3D(inner, clBtnShadow, clBtnHighlight, 1);
        Canvas.Frame3D(inner, cl3DDkShadow, cl3DLight, 1);
    } else {
        Canvas.Brush().SetColor(clWindowFrame);
        Canvas.FrameRect(inner);
        // FrameRect leaves the rectangle unchanged, unlike Frame3D, so the line's width is taken
        // off here.
        InflateRect(inner, -1, -1);
    }
    return inner;
}

void DrawArrowGlyph(TCanvas& Canvas, const TRect& r, TArrowDirection dir, TPoint shift, bool enabled)
{
    if (enabled) {
        Triangle(Canvas, r, dir, shift, clBtnText);
        return;
    }
    // The highlight goes first so that the shadow triangle covers it where they overlap.
    Triangle(Canvas, r, dir, TPoint{shift.X + 1, shift.Y + 1}, clBtnHighlight);
    Triangle(Canvas, r, dir, shift, clBtnShadow);
}

void DrawDitheredRect(TCanvas& Canvas, const TRect& r, TColor even, TColor odd)
{
    if (IsRectEmpty(r)) return;
    // Lays down one colour in a single fill, leaving half the pixels to set one by one.
    FillSolid(Canvas, r, odd);
    TRect clip = Canvas.ClipRect();
    TRect area;
    if (!IntersectRect(area, r, clip)) return;
    // Starts each row where x + y is even: Left 5 on row 2 starts at 6. The pattern thus depends
    // on canvas coordinates, and a partial repaint joins up with what is already there.
    for (int32_t y = area.Top; y < area.Bottom; ++y)
        for (int32_t x = area.Left + ((area.Left + y) & 1); x < area.Right; x += 2)
            Canvas.SetPixels(x, y, even);
}

void DrawCaptionText(TCanvas& Canvas, const std::string& text, TRect r, uint32_t format, bool enabled)
{
    TBkMode oldMode = Canvas.BkMode();
    TColor oldColor = Canvas.Font().Color();
    // An opaque background would let the second, shadow pass wipe out the highlight text beneath
    // it.
    Canvas.SetBkMode(bkTransparent);
    if (enabled) {
        Canvas.DrawText(text, r, format);
    } else {
        TRect shifted = Offsetted(r, 1, 1);
        Canvas.Font().SetColor(clBtnHighlight);
        Canvas.DrawText(text, shifted, format);
        Canvas.Font().SetColor(clBtnShadow);
        Canvas.DrawText(text, r, format);
    }
    Canvas.Font().SetColor(oldColor);
    Canvas.SetBkMode(oldMode);
}

int32_t GlyphPixel()
{
    // Integer division drops fractions: 144 pixels per inch gives 1, 192 gives 2. Below 96 it
    // would give 0, which max raises to 1.
    return std::max(1, ScreenPixelsPerInch() / 96);
}
