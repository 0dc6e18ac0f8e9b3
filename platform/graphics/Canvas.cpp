// Canvas state, clipping, lines and shapes. Text lives in Canvas_text.cpp, block transfers in
// Canvas_blit.cpp. Every primitive turns its figure into surface coordinates and writes only
// through the effective clip (FClip), rectangle by rectangle, so nothing is allocated per call.
#include <algorithm>
#include <cstdlib>

#include "platform/graphics/CanvasRaster.h"

namespace {
// Canvases read the resolution from here when they are constructed, so a later change does not
// reach the fonts of existing ones.
TDeviceCaps Screen;
}

const TDeviceCaps& ScreenDeviceCaps() { return Screen; }
void SetScreenDeviceCaps(const TDeviceCaps& caps) { Screen = caps; }

TCanvas::TCanvas() { FFont.SetPixelsPerInch(Screen.PixelsPerInch); }

TCanvas::TCanvas(const TPixelSurface& surface, TPoint origin, const TRegion* baseClip) {
    SetSurface(surface, origin, baseClip);
}

TCanvas::~TCanvas() = default;

void TCanvas::SetSurface(const TPixelSurface& surface, TPoint origin, const TRegion* baseClip) {
    FSurface = surface;
    FOrigin = origin;
    FHasBaseClip = baseClip != nullptr;
    // The region is copied, so the caller's need not outlive this call. The pixels are not:
    // surface.Bits must stay valid while the canvas draws.
    if (baseClip) FBaseClip = *baseClip; else FBaseClip.Clear();
    FHasOwnClip = false;
    FOwnClip.Clear();
    // Drops all saved clips, so a RestoreClip that belongs to a SaveClip made before re-targeting
    // throws.
    FClipDepth = 0;
    if (surface.PixelsPerInch > 0) FFont.SetPixelsPerInch(surface.PixelsPerInch);
    UpdateClip();
}

void TCanvas::ResetSurface() {
    FSurface = TPixelSurface{};
    FHasBaseClip = false;
    FBaseClip.Clear();
    FHasOwnClip = false;
    FOwnClip.Clear();
    FClipDepth = 0;
    UpdateClip();
}

void TCanvas::RequireSurface() const {
    if (!FSurface.Bits) throw EInvalidOperation("Canvas does not allow drawing");
}

// ---- clipping ----

void TCanvas::UpdateClip() {
    // Rebuilds the effective clip as base clip, cut to the surface bounds, cut to the own clip.
    // The bounds are always applied, and the drawing code relies on that: a pixel inside FClip can
    // be written without another range check. Without a surface the bounds are empty.
    if (FHasBaseClip) FClip = FBaseClip; else FClip.Clear();
    TRect bounds = Rect(0, 0, FSurface.Bits ? FSurface.Width : 0, FSurface.Bits ? FSurface.Height : 0);
    if (FHasBaseClip) FClip.Intersect(bounds); else FClip = TRegion(bounds);
    if (!FHasOwnClip) return;
    // A single rectangle, shifted on the fly, avoids copying the region. With the origin at (5,
    // 3), an own clip of (0, 0, 10, 10) cuts to (5, 3, 15, 13) on the surface.
    if (FOwnClip.Rects().size() == 1) {
        FClip.Intersect(Offsetted(FOwnClip.Rects()[0], FOrigin.X, FOrigin.Y));
    } else {
        TRegion own = FOwnClip;
        own.Offset(FOrigin.X, FOrigin.Y);
        FClip.Intersect(own);
    }
}

TRect TCanvas::ClipRect() const {
    if (FClip.IsEmpty()) return TRect{};
    return Offsetted(FClip.Bounds(), -FOrigin.X, -FOrigin.Y);
}

bool TCanvas::RectVisible(const TRect& r) const {
    return FClip.Intersects(Offsetted(r, FOrigin.X, FOrigin.Y));
}

void TCanvas::SetClipRect(const TRect& r) {
    // The flag is kept apart from the region because an empty own clip hides everything, while no
    // own clip restricts nothing.
    FHasOwnClip = true;
    FOwnClip.Clear();
    FOwnClip.Union(r);
    UpdateClip();
}

void TCanvas::SetClipRegion(const TRegion& rgn) {
    FHasOwnClip = true;
    FOwnClip = rgn;
    UpdateClip();
}

void TCanvas::IntersectClipRect(const TRect& r) {
    if (!FHasOwnClip) {
        // Without an own clip everything visible counts, so start from the current clip.
        FOwnClip = FClip;
        FOwnClip.Offset(-FOrigin.X, -FOrigin.Y);
        FHasOwnClip = true;
    }
    FOwnClip.Intersect(r);
    // Cutting both regions by the same rectangle, each in its own coordinates, gives what
    // UpdateClip would compute, without the rebuild.
    FClip.Intersect(Offsetted(r, FOrigin.X, FOrigin.Y));
}

void TCanvas::ExcludeClipRect(const TRect& r) {
    if (!FHasOwnClip) {
        FOwnClip = FClip;
        FOwnClip.Offset(-FOrigin.X, -FOrigin.Y);
        FHasOwnClip = true;
    }
    FOwnClip.Subtract(r);
    FClip.Subtract(Offsetted(r, FOrigin.X, FOrigin.Y));
}

void TCanvas::ResetClip() {
    FHasOwnClip = false;
    FOwnClip.Clear();
    UpdateClip();
}

void TCanvas::SaveClip() {
    // FClipDepth, not the vector's size, counts the live entries. Restored slots stay in the
    // vector and are overwritten by later saves.
    if (FClipDepth == FClipStack.size()) FClipStack.emplace_back();
    FClipStack[FClipDepth].first = FHasOwnClip;
    FClipStack[FClipDepth].second = FOwnClip;
    ++FClipDepth;
}

void TCanvas::RestoreClip() {
    if (FClipDepth == 0) throw EInvalidOperation("Canvas clip restored without a save");
    --FClipDepth;
    FHasOwnClip = FClipStack[FClipDepth].first;
    FOwnClip = FClipStack[FClipDepth].second;
    UpdateClip();
}

// ---- pixels ----

TColor TCanvas::Pixels(int32_t x, int32_t y) const {
    x += FOrigin.X;
    y += FOrigin.Y;
    // Reading is limited by the surface only, not by the clip, so pixels that cannot be drawn on
    // at present can still be read.
    if (!FSurface.Bits || x < 0 || y < 0 || x >= FSurface.Width || y >= FSurface.Height) return clNone;
    return PixelToColor(FSurface.Bits[size_t(y) * size_t(FSurface.Stride) + size_t(x)]);
}

void TCanvas::SetPixels(int32_t x, int32_t y, TColor color) {
    RequireSurface();
    x += FOrigin.X;
    y += FOrigin.Y;
    if (!FClip.Contains(x, y)) return;
    raster::TTarget t(FSurface);
    *t.At(x, y) = t.Device(color);
}

// ---- fills ----

void TCanvas::FillRect(const TRect& r) {
    // Checked before the brush style, so a missing surface raises the exception even when a clear
    // brush would draw nothing.
    RequireSurface();
    if (FBrush.Style() == bsClear) return;
    raster::TTarget t(FSurface);
    raster::FillClipped(t, FClip, Offsetted(r, FOrigin.X, FOrigin.Y), t.Device(FBrush.Color()), pmCopy);
}

void TCanvas::FrameRect(const TRect& r) {
    RequireSurface();
    if (FBrush.Style() == bsClear || IsRectEmpty(r)) return;
    raster::TTarget t(FSurface);
    uint32_t c = t.Device(FBrush.Color());
    TRect s = Offsetted(r, FOrigin.X, FOrigin.Y);
    raster::FrameClipped(t, FClip, s, 1, c, pmCopy);
}

void TCanvas::DrawFocusRect(const TRect& r) {
    RequireSurface();
    if (IsRectEmpty(r)) return;
    raster::TTarget t(FSurface);
    TRect s = Offsetted(r, FOrigin.X, FOrigin.Y);
    // Every frame pixel exactly once, so that a second call restores the first.
    auto dot = [&](int32_t x, int32_t y) {
        // The parity is taken in surface coordinates, so which pixels get dots depends on their
        // place on the surface, not on the canvas origin.
        if (((x + y) & 1) == 0 && FClip.Contains(x, y)) *t.At(x, y) ^= 0x00FFFFFF;
    };
    for (int32_t x = s.Left; x < s.Right; ++x) dot(x, s.Top);
    // In a frame one pixel high the bottom row is the top row, and inverting it again would erase
    // it. The test on the right edge below does the same for a frame one pixel wide.
    if (s.Bottom - 1 > s.Top)
        for (int32_t x = s.Left; x < s.Right; ++x) dot(x, s.Bottom - 1);
    for (int32_t y = s.Top + 1; y < s.Bottom - 1; ++y) {
        dot(s.Left, y);
        if (s.Right - 1 > s.Left) dot(s.Right - 1, y);
    }
}

void TCanvas::Frame3D(TRect& r, TColor topColor, TColor bottomColor, int32_t width) {
    RequireSurface();
    raster::TTarget t(FSurface);
    uint32_t top = t.Device(topColor), bottom = t.Device(bottomColor);
    // Shrinks the caller's rectangle ring by ring and stops once it is empty: a 3x3 rectangle with
    // width 5 gets two rings, the second a single pixel in the bottom colour.
    for (int32_t i = 0; i < width && !IsRectEmpty(r); ++i) {
        TRect s = Offsetted(r, FOrigin.X, FOrigin.Y);
        // The top-right and bottom-left corners belong to the bottom colour.
        raster::FillClipped(t, FClip, Rect(s.Left, s.Top, s.Right - 1, s.Top + 1), top, pmCopy);
        raster::FillClipped(t, FClip, Rect(s.Left, s.Top + 1, s.Left + 1, s.Bottom - 1), top, pmCopy);
        raster::FillClipped(t, FClip, Rect(s.Right - 1, s.Top, s.Right, s.Bottom), bottom, pmCopy);
        raster::FillClipped(t, FClip, Rect(s.Left, s.Bottom - 1, s.Right - 1, s.Bottom), bottom, pmCopy);
        InflateRect(r, -1, -1);
    }
}

void TCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    RequireSurface();
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    raster::TTarget t(FSurface);
    TRect s = Offsetted(Rect(x1, y1, x2, y2), FOrigin.X, FOrigin.Y);
    TPenMode mode = FPen.Mode();
    bool brush = FBrush.Style() != bsClear;
    if (FPen.Style() == psClear) {
        // Without a pen the fill stops one pixel short on the right and at the bottom.
        if (brush) raster::FillClipped(t, FClip, Rect(s.Left, s.Top, s.Right - 1, s.Bottom - 1),
                                       t.Device(FBrush.Color()), mode);
        return;
    }
    int32_t w = FPen.Width();
    if (brush) {
        TRect inner = s;
        // The fill keeps clear of the frame, so that modes such as pmXor do not combine a pixel
        // with both brush and pen. A 10x10 rectangle with a pen of 2 fills the inner 6x6. If
        // nothing is left inside, FrameClipped covers the whole rectangle with the pen colour.
        InflateRect(inner, -w, -w);
        raster::FillClipped(t, FClip, inner, t.Device(FBrush.Color()), mode);
    }
    if (w > 1 || FPen.Style() == psSolid || FPen.Style() == psInsideFrame) {
        raster::FrameClipped(t, FClip, s, w, t.Device(FPen.Color()), mode);
    } else {
        // These points are logical, as LineSegment adds the origin itself. The far edges lie at x2
        // - 1 and y2 - 1 because the rectangle is half-open. Each side leaves out its end point,
        // which the next side then draws as its start.
        TPoint pts[5] = {{x1, y1}, {x2 - 1, y1}, {x2 - 1, y2 - 1}, {x1, y2 - 1}, {x1, y1}};
        // Polyline moves the pen position, which Rectangle must leave as it was.
        TPoint saved = FPenPos;
        Polyline(pts);
        FPenPos = saved;
    }
}

// ---- lines ----

namespace {

// On/off run lengths of the styled pens, starting with "on".
struct TDashPattern {
    int32_t Runs[6];
    int32_t Count;
    int32_t Period;
};
constexpr TDashPattern Dash{{18, 6}, 2, 24};
constexpr TDashPattern Dot{{3, 3}, 2, 6};
constexpr TDashPattern DashDot{{9, 6, 3, 6}, 4, 24};
constexpr TDashPattern DashDotDot{{9, 3, 3, 3, 3, 3}, 6, 24};

const TDashPattern* PatternOf(TPenStyle s) {
    switch (s) {
        case psDash: return &Dash;
        case psDot: return &Dot;
        case psDashDot: return &DashDot;
        case psDashDotDot: return &DashDotDot;
        default: return nullptr;
    }
}

bool DashOn(const TDashPattern& p, int32_t step) {
    // Walks the runs until the position falls inside one; even indexes are "on". For DashDot, step
    // 16 passes the runs of 9 and 6 and lands 1 into the second dash, so it is on, while step 10
    // lies in the first gap.
    int32_t pos = step % p.Period;
    for (int32_t i = 0; i < p.Count; ++i) {
        if (pos < p.Runs[i]) return (i & 1) == 0;
        pos -= p.Runs[i];
    }
    return false;
}

}  // namespace

void TCanvas::MoveTo(int32_t x, int32_t y) { FPenPos = {x, y}; }

void TCanvas::LineTo(int32_t x, int32_t y) {
    RequireSurface();
    // The pattern starts afresh with each call, so a dashed outline made of several LineTo calls
    // restarts at its corners, unlike one drawn with Polyline.
    int32_t step = 0;
    LineSegment(FPenPos, {x, y}, step);
    FPenPos = {x, y};
}

void TCanvas::Polyline(std::span<const TPoint> points) {
    RequireSurface();
    // An empty list leaves the pen position alone; a single point draws nothing but still moves
    // it.
    if (points.empty()) return;
    int32_t step = 0;  // the dash pattern runs on across the corners
    for (size_t i = 1; i < points.size(); ++i) LineSegment(points[i - 1], points[i], step);
    FPenPos = points.back();
}

void TCanvas::LineSegment(TPoint a, TPoint b, int32_t& styleStep) {
    if (FPen.Style() == psClear || a == b) return;
    raster::TTarget t(FSurface);
    uint32_t color = t.Device(FPen.Color());
    TPenMode mode = FPen.Mode();
    int32_t w = FPen.Width();
    const TDashPattern* dash = w == 1 ? PatternOf(FPen.Style()) : nullptr;
    // In opaque mode the gaps of a styled pen take the background (brush) colour, through the
    // same pen mode: so a black dotted XOR line still shows, by its gaps.
    bool gaps = dash && FBkMode == bkOpaque && FBrush.Style() != bsClear;
    uint32_t gapColor = t.Device(FBrush.Color());
    int32_t x0 = a.X + FOrigin.X, y0 = a.Y + FOrigin.Y, x1 = b.X + FOrigin.X, y1 = b.Y + FOrigin.Y;
    // The division truncates toward zero, so an even width has its extra pixel below or to the
    // right: width 3 covers -1 to 1, width 4 covers -1 to 2.
    int32_t lo = -(w - 1) / 2;  // wide pens are centred on the ideal line

    // Solid horizontal and vertical lines are spans: fill them directly.
    if (!dash && (y0 == y1 || x0 == x1)) {
        // The min and max leave out the end point in either direction: from x 2 to 6 fills 2 to 5,
        // from 6 to 2 fills 3 to 6.
        TRect r = y0 == y1 ? Rect(std::min(x0, x1 + 1), y0 + lo, std::max(x0 + 1, x1), y0 + lo + w)
                           : Rect(x0 + lo, std::min(y0, y1 + 1), x0 + lo + w, std::max(y0 + 1, y1));
        raster::FillClipped(t, FClip, r, color, mode);
        return;
    }
    // Bresenham's algorithm with dy held negative, so that one error term serves all directions.
    // The loop stops on reaching the end point without drawing it.
    int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int32_t err = dx + dy;
    bool xMajor = dx >= -dy;
    // With a one-rectangle clip, each pixel needs just a rectangle test instead of a lookup in the
    // region.
    const TRect* single = FClip.Rects().size() == 1 ? &FClip.Rects()[0] : nullptr;
    int32_t x = x0, y = y0;
    while (x != x1 || y != y1) {
        bool on = !dash || DashOn(*dash, styleStep);
        // Advances for gaps and clipped pixels too, so the dashes stay in place when only part of
        // a line is repainted.
        ++styleStep;
        if (on || gaps) {
            if (w == 1) {
                if (single ? PtInRect(*single, {x, y}) : FClip.Contains(x, y)) {
                    uint32_t* p = t.At(x, y);
                    *p = raster::Rop2(mode, on ? color : gapColor, *p);
                }
            } else {
                // One span across the line per step along its major axis: no pixel twice.
                TRect r = xMajor ? Rect(x, y + lo, x + 1, y + lo + w) : Rect(x + lo, y, x + lo + w, y + 1);
                raster::FillClipped(t, FClip, r, color, mode);
            }
        }
        // Both tests use the error from before this step, so x and y can move together. From (0,
        // 0) to (4, 2) this draws (0, 0), (1, 1), (2, 1) and (3, 2).
        int32_t e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
}

int GetDeviceCaps(const TCanvas& canvas, int index) {
    switch (index) {
        case BITSPIXEL: return canvas.BitsPerPixel();
        case PLANES: return 1;
        case LOGPIXELSX:
        case LOGPIXELSY: return canvas.PixelsPerInch();
        // The resolution is the size of the canvas's own surface in pixels, which for a bitmap is
        // the bitmap's size, not the screen's.
        case HORZRES: return canvas.Surface().Width;
        case VERTRES: return canvas.Surface().Height;
        default: return 0;
    }
}
