/*
 * Runs canvas calls on a plain vector of pixels and checks both single positions and the total
 * count of a colour, so missing and stray pixels are both noticed. The canvas writes straight into
 * the fixture's memory, and results can be read after each call. Pen, brush, background mode and
 * clip stay set from one call to the next, so later steps in a test build on earlier ones.
 * Rectangles leave out their right and bottom edges and lines their end point, which is where most
 * of the expected counts come from.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

namespace {

// A 40 x 30 surface of one colour with a canvas on it, and a way to read pixels back.
struct TSurfaceFixture {
    // Surface points into Pixels, so the vector must not be resized while a canvas uses it, and a
    // copied fixture would still draw into the original's pixels.
    explicit TSurfaceFixture(uint32_t fill = 0x00FFFFFF, int32_t w = 40, int32_t h = 30)
        : Pixels(size_t(w) * size_t(h), fill) {
        Surface = {Pixels.data(), w, h, w, 32, 96};
    }
    // There is no range check; the caller keeps x and y inside the surface.
    uint32_t At(int32_t x, int32_t y) const { return Pixels[size_t(y * Surface.Width + x)]; }
    int Count(uint32_t px) const { return int(std::count(Pixels.begin(), Pixels.end(), px)); }
    std::vector<uint32_t> Pixels;
    TPixelSurface Surface;
};

constexpr uint32_t White = 0x00FFFFFF, Black = 0, Red = 0x00FF0000, Blue = 0x000000FF;

}  // namespace

TEST(Canvas, LineLeavesOutEndPointAndPolylineCoversCornersOnce) {
    TSurfaceFixture s;
    TCanvas c(s.Surface);
    c.Pen().SetColor(clBlack);
    c.MoveTo(2, 3);
    c.LineTo(10, 3);
    EXPECT_EQ(s.At(2, 3), Black);
    EXPECT_EQ(s.At(9, 3), Black);
    EXPECT_EQ(s.At(10, 3), White);
    // The pen moves to the end point although that pixel is not drawn. A following line starts by
    // drawing it, so joined lines cover each corner once.
    EXPECT_EQ(c.PenPos(), Point(10, 3));
    c.MoveTo(5, 20);
    c.LineTo(5, 10);  // upwards: 20 .. 11
    EXPECT_EQ(s.At(5, 20), Black);
    EXPECT_EQ(s.At(5, 11), Black);
    EXPECT_EQ(s.At(5, 10), White);
    c.MoveTo(20, 0);
    c.LineTo(24, 4);  // diagonal
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.At(20 + i, i), Black) << i;
    EXPECT_EQ(s.At(24, 4), White);

    // An XOR polyline closing on itself touches each pixel once: a square ring, no holes.
    TSurfaceFixture x;
    TCanvas cx(x.Surface);
    cx.Pen().SetMode(pmXor);
    cx.Pen().SetColor(clWhite);
    TPoint ring[] = {{5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}};
    cx.Polyline(ring);
    // Each of the four sides adds 10 pixels, its end point left out. White XOR white is black, and
    // a corner touched twice would be white again and lower the count.
    EXPECT_EQ(x.Count(Black), 40);
    EXPECT_EQ(x.At(5, 5), Black);
    EXPECT_EQ(x.At(15, 15), Black);
}

TEST(Canvas, XorNotXorAndFocusRectTwiceRestorePixels) {
    struct Case {
        const char* name;
        TPenMode mode;
        TPenStyle style;
        int32_t width;
        TColor color;
    } cases[] = {
        // Black XOR changes nothing itself: the dotted line shows through its opaque gaps.
        {"xor dotted black", pmXor, psDot, 1, clBlack},
        {"not-xor dotted 5 wide", pmNotXor, psDot, 5, clBlack},
        {"not", pmNot, psSolid, 1, clBlack},
        {"xor 3 wide", pmXor, psSolid, 3, clYellow},
    };
    for (const Case& k : cases) {
        TSurfaceFixture s;
        TCanvas c(s.Surface);
        c.Brush().SetColor(clRed);
        // The left half turns red and the right half stays white, so the sloped line is tried on
        // both colours.
        c.FillRect(Rect(0, 0, 20, 30));
        std::vector<uint32_t> before = s.Pixels;
        c.Pen().SetMode(k.mode);
        c.Pen().SetStyle(k.style);
        c.Pen().SetWidth(k.width);
        c.Pen().SetColor(k.color);
        // This colour fills the gaps of the dotted pens; in the black XOR case it is the only
        // thing that changes pixels.
        c.Brush().SetColor(clWhite);
        for (int pass = 0; pass < 2; ++pass) {
            c.MoveTo(10, 2);
            c.LineTo(10, 28);
            c.MoveTo(1, 1);
            c.LineTo(37, 23);
            // Without this check a mode that draws nothing would pass, since the pixels would also
            // be equal at the end.
            if (pass == 0) {
                EXPECT_NE(s.Pixels, before) << k.name;
            }
        }
        EXPECT_EQ(s.Pixels, before) << k.name;
    }
    TSurfaceFixture s;
    TCanvas c(s.Surface);
    c.Brush().SetColor(clBlue);
    c.FillRect(Rect(0, 0, 40, 15));
    std::vector<uint32_t> before = s.Pixels;
    c.DrawFocusRect(Rect(3, 4, 30, 25));
    // The mask drops the top byte that ~ sets, leaving 0xFFFF00. The bottom row of the frame is
    // 24, because 25 is outside the rectangle.
    EXPECT_EQ(s.At(4, 4), ~Blue & White);  // inverted
    EXPECT_EQ(s.At(3, 4), Blue);           // dotted: every other pixel
    EXPECT_EQ(s.At(3, 24), White);
    EXPECT_EQ(s.At(4, 24), Black);         // white inverted
    c.DrawFocusRect(Rect(3, 4, 30, 25));
    EXPECT_EQ(s.Pixels, before);
}

TEST(Canvas, DottedPenLeavesGaps) {
    TSurfaceFixture s;
    TCanvas c(s.Surface);
    c.Pen().SetStyle(psDot);
    c.SetBkMode(bkTransparent);
    c.MoveTo(0, 0);
    c.LineTo(12, 0);
    c.SetBkMode(bkOpaque);
    c.Brush().SetColor(clRed);
    c.MoveTo(0, 1);
    c.LineTo(12, 1);
    std::string transparent, opaque;
    // Goes one pixel past the line, so the last character shows that x = 12 stays untouched; a '?'
    // would mean a colour that nothing here should produce.
    for (int x = 0; x < 13; ++x) {
        transparent += s.At(x, 0) == Black ? '#' : s.At(x, 0) == White ? '.' : '?';
        opaque += s.At(x, 1) == Black ? '#' : s.At(x, 1) == Red ? 'r' : s.At(x, 1) == White ? '.' : '?';
    }
    // The pattern is three pixels on and three off. A transparent background leaves the gaps as
    // they were, an opaque one paints them in the brush colour.
    EXPECT_EQ(transparent, "###...###....");
    EXPECT_EQ(opaque, "###rrr###rrr.");
}

TEST(Canvas, FillFrameRectangleAnd3DFrame) {
    TSurfaceFixture s;
    TCanvas c(s.Surface);
    c.Brush().SetColor(clRed);
    c.FillRect(Rect(1, 1, 4, 3));
    // 3 columns by 2 rows, with (3, 2) as the last pixel inside.
    EXPECT_EQ(s.Count(Red), 6);
    EXPECT_EQ(s.At(3, 2), Red);
    EXPECT_EQ(s.At(4, 2), White);

    c.Brush().SetColor(clBlue);
    c.FrameRect(Rect(10, 10, 14, 14));
    // A 4 x 4 square less its 2 x 2 inside; the frame takes the brush colour, not the pen's.
    EXPECT_EQ(s.Count(Blue), 12);
    EXPECT_EQ(s.At(11, 11), White);

    c.Pen().SetColor(clBlack);
    c.Brush().SetColor(clRed);
    c.Rectangle(20, 0, 25, 4);  // frame in pen, inside in brush
    EXPECT_EQ(s.At(20, 0), Black);
    EXPECT_EQ(s.At(24, 3), Black);
    EXPECT_EQ(s.At(25, 3), White);
    EXPECT_EQ(s.At(21, 1), Red);
    EXPECT_EQ(s.At(23, 2), Red);

    c.Brush().SetStyle(bsClear);
    c.Rectangle(30, 0, 34, 4);
    EXPECT_EQ(s.At(31, 1), White);
    EXPECT_EQ(s.At(33, 3), Black);

    // pmNot inverts frame and inside alike.
    TSurfaceFixture n;
    TCanvas cn(n.Surface);
    cn.Pen().SetMode(pmNot);
    cn.Rectangle(0, 0, 5, 5);
    // All 5 x 5 pixels are black, so none was inverted twice where frame and inside meet.
    EXPECT_EQ(n.Count(Black), 25);

    TSurfaceFixture f(0x00C0C0C0);
    TCanvas cf(f.Surface);
    TRect r = Rect(0, 0, 10, 8);
    // The rectangle is passed in and comes back as the area left inside, 2 pixels smaller on each
    // side.
    cf.Frame3D(r, clBtnShadow, clBtnHighlight, 2);
    EXPECT_EQ(r, Rect(2, 2, 8, 6));
    EXPECT_EQ(f.At(0, 0), 0x808080u);
    EXPECT_EQ(f.At(1, 1), 0x808080u);
    EXPECT_EQ(f.At(0, 6), 0x808080u);
    EXPECT_EQ(f.At(0, 7), White);      // bottom-left corner is bottom colour
    EXPECT_EQ(f.At(9, 0), White);      // top-right corner is bottom colour
    EXPECT_EQ(f.At(8, 6), White);
    EXPECT_EQ(f.At(2, 2), 0xC0C0C0u);
}

TEST(Canvas, ClipRectRegionSaveRestoreAndSurfaceOrigin) {
    TSurfaceFixture s;
    TRegion base(Rect(0, 0, 40, 30));
    base.Subtract(Rect(10, 10, 20, 20));  // a child window cut out
    // Canvas (0, 0) is surface (5, 2). The base region is in surface coordinates, while rectangles
    // given to the canvas are in its own.
    TCanvas c(s.Surface, Point(5, 2), &base);
    c.Brush().SetColor(clRed);
    c.FillRect(Rect(0, 0, 100, 100));
    EXPECT_EQ(s.At(4, 5), White);  // left of the origin
    EXPECT_EQ(s.At(5, 2), Red);
    EXPECT_EQ(s.At(15, 15), White);  // cut out
    EXPECT_EQ(c.Pixels(0, 0), clRed);
    // The bounds of the base region moved by the origin: 0 - 5, 0 - 2, 40 - 5, 30 - 2. The hole
    // does not show in them.
    EXPECT_EQ(c.ClipRect(), Rect(-5, -2, 35, 28));

    c.SaveClip();
    c.SetClipRect(Rect(0, 0, 3, 3));
    c.Brush().SetColor(clBlue);
    c.FillRect(Rect(0, 0, 100, 100));
    // Surface columns 5 to 7 and rows 2 to 4, well clear of the hole.
    EXPECT_EQ(s.Count(Blue), 9);
    c.RestoreClip();
    c.SaveClip();
    c.IntersectClipRect(Rect(30, 20, 40, 30));
    TRegion rgn(Rect(0, 0, 100, 100));
    EXPECT_FALSE(c.RectVisible(Rect(0, 0, 5, 5)));
    c.RestoreClip();
    // Two separate pixels, at surface (5, 2) and (7, 4); filling the bounds of the region instead
    // would blacken 9.
    c.SetClipRegion(TRegion(Rect(0, 0, 1, 1)) + TRegion(Rect(2, 2, 3, 3)));
    c.Brush().SetColor(clBlack);
    c.FillRect(Rect(0, 0, 100, 100));
    EXPECT_EQ(s.Count(Black), 2);
    EXPECT_EQ(s.At(7, 4), Black);
    c.ResetClip();
    EXPECT_TRUE(c.RectVisible(Rect(0, 0, 5, 5)));
}

TEST(Canvas, UnattachedCanvasRefusesToDraw) {
    TCanvas c;
    EXPECT_THROW(c.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
    // Measuring text needs no surface, only drawing does.
    EXPECT_GT(c.TextWidth("abc"), 0);
}

TEST(Canvas, FillRectCoversExactlyItsPixelsWhateverTheWidthAndStart) {
    // Widths below, at and past the four pixels a store fills, from unaligned starts.
    for (int32_t left = 0; left < 4; ++left) {
        // Runs from an empty rectangle to 13 pixels, that is three groups of four and one over.
        // The widest ends at column 16, so the scan of 20 columns below also sees past the right
        // edge.
        for (int32_t width = 0; width <= 13; ++width) {
            TSurfaceFixture s;
            TCanvas c(s.Surface);
            c.Brush().SetColor(clRed);
            c.FillRect(Rect(left, 2, left + width, 4));
            // The rectangle is two rows high. The count covers the whole surface, and the loop
            // below then shows that the pixels are in the right place.
            ASSERT_EQ(s.Count(Red), 2 * width) << left << " " << width;
            for (int32_t x = 0; x < 20; ++x) {
                const bool inside = x >= left && x < left + width;
                ASSERT_EQ(s.At(x, 2), inside ? Red : White) << left << " " << width << " " << x;
                ASSERT_EQ(s.At(x, 1), White);
                ASSERT_EQ(s.At(x, 4), White);
            }
        }
    }
}
