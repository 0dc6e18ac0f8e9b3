/*
 * Checks the rectangle, region and colour helpers of the graphics layer by plain calls, with no
 * window or driver. Rectangles come first because the region tests rely on them: both PixelsOf
 * overloads turn rectangles into sets of pixels, treating Right and Bottom as outside. The random
 * test applies the same operation to a TRegion and to such a set and compares the two after each
 * step. The colour test covers system colours, the byte order of pixels and the default palette.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "platform/graphics/Color.h"
#include "platform/graphics/Region.h"
#include "platform/graphics/Types.h"

TEST(Rect, HelpersTreatRightAndBottomAsOutside) {
    TRect r = Rect(10, 20, 30, 40);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 20);
    EXPECT_TRUE(PtInRect(r, Point(10, 20)));
    EXPECT_FALSE(PtInRect(r, Point(30, 25)));
    EXPECT_FALSE(PtInRect(r, Point(15, 40)));
    // Zero width counts as empty (5 to 5), and so does an inverted height (9 down to 2).
    EXPECT_TRUE(IsRectEmpty(Rect(5, 5, 5, 9)));
    EXPECT_TRUE(IsRectEmpty(Rect(5, 9, 8, 2)));

    // The same variable receives each result below, so the order of the calls matters from the
    // union onwards.
    TRect out;
    // Touching rectangles share no pixel.
    EXPECT_FALSE(IntersectRect(out, Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)));
    EXPECT_EQ(out, TRect{});
    // The larger of the left and top edges and the smaller of the right and bottom edges remain:
    // 5, 0, 10, 7.
    EXPECT_TRUE(IntersectRect(out, Rect(0, 0, 10, 10), Rect(5, -5, 20, 7)));
    EXPECT_EQ(out, Rect(5, 0, 10, 7));
    // An empty operand adds nothing; otherwise the origin would have been pulled into the result.
    EXPECT_TRUE(UnionRect(out, Rect(0, 0, 0, 0), Rect(3, 4, 5, 6)));
    EXPECT_EQ(out, Rect(3, 4, 5, 6));
    EXPECT_TRUE(UnionRect(out, Rect(0, 0, 2, 2), Rect(3, 4, 5, 6)));
    EXPECT_EQ(out, Rect(0, 0, 5, 6));
    OffsetRect(out, 1, -1);
    EXPECT_EQ(out, Rect(1, -1, 6, 5));
    // A negative amount shrinks: the sides go from 1 and 6 to 2 and 5, while the vertical 2 grows
    // -1 and 5 to -3 and 7.
    InflateRect(out, -1, 2);
    EXPECT_EQ(out, Rect(2, -3, 5, 7));
    EXPECT_TRUE(EqualRect(out, Rect(2, -3, 5, 7)));
}

namespace {

using TPixels = std::set<std::pair<int, int>>;

// Inserting a pixel twice fails the expectation, so every comparison made through this overload
// also proves that the region's rectangles are disjoint.
TPixels PixelsOf(const TRegion& rgn) {
    TPixels s;
    for (const TRect& r : rgn.Rects())
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) EXPECT_TRUE(s.insert({x, y}).second) << "overlap";
    return s;
}

TPixels PixelsOf(const TRect& r) {
    TPixels s;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) s.insert({x, y});
    return s;
}

}  // namespace

// Random unions, intersections and differences against a set of pixels: the rectangles stay
// disjoint, cover exactly the model, and Contains / Bounds agree with it.
TEST(Region, RandomOperationsMatchPixelModel) {
    // A fixed seed makes a failing round and step come up again on the next run.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(0, 24);
    for (int round = 0; round < 200; ++round) {
        TRegion rgn;
        TPixels model;
        for (int step = 0; step < 8; ++step) {
            int a = coord(rng), b = coord(rng), c = coord(rng), d = coord(rng);
            // Ordering the corners keeps the rectangle from being inverted; equal coordinates
            // still give empty rectangles, which the operations must accept.
            TRect r = Rect(std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d));
            TPixels pr = PixelsOf(r);
            TPixels next;
            switch (rng() % 4) {
                // Two of the four values lead to a union, so the region is not cut down to nothing
                // most of the time.
                case 0: case 3:
                    rgn.Union(r);
                    model.insert(pr.begin(), pr.end());
                    break;
                case 1:
                    rgn.Intersect(r);
                    for (auto p : model) if (pr.count(p)) next.insert(p);
                    model = next;
                    break;
                case 2:
                    rgn.Subtract(r);
                    for (auto p : model) if (!pr.count(p)) next.insert(p);
                    model = next;
                    break;
            }
            ASSERT_EQ(PixelsOf(rgn), model) << "round " << round << " step " << step;
        }
        EXPECT_EQ(rgn.IsEmpty(), model.empty());
        // Coordinates reach 24 and the right edge is outside, so the last pixel possible is 23;
        // the scan runs past it on both sides.
        for (int y = -1; y <= 25; ++y)
            for (int x = -1; x <= 25; ++x) ASSERT_EQ(rgn.Contains(x, y), model.count({x, y}) == 1);
        TRect bounds;
        // The union starts from an empty rectangle and uses bounds as input and output at once, so
        // UnionRect has to allow that.
        for (auto [x, y] : model) UnionRect(bounds, bounds, Rect(x, y, x + 1, y + 1));
        EXPECT_EQ(rgn.Bounds(), bounds);
    }
}

TEST(Region, WindowWithChildrenCutOutStaysShortAndCanonical) {
    TRegion visible(Rect(0, 0, 100, 80));
    visible.Subtract(Rect(10, 10, 40, 30));
    // The holes share rows 10 to 29, which gives one rectangle above, three beside them (0-10,
    // 40-60, 90-100) and one below.
    visible.Subtract(TRegion(Rect(60, 10, 90, 30)));
    // Bands: above the children, beside them, below them.
    EXPECT_EQ(visible.Rects().size(), 5u);
    EXPECT_FALSE(visible.Contains(20, 20));
    EXPECT_TRUE(visible.Contains(50, 20));
    // This one straddles the hole's right edge at 40, so columns 40 to 44 are visible; the next
    // lies wholly inside the hole.
    EXPECT_TRUE(visible.Intersects(Rect(35, 25, 45, 28)));
    EXPECT_FALSE(visible.Intersects(Rect(12, 12, 38, 28)));

    // The same pixels built another way give the same list.
    TRegion other(Rect(0, 0, 100, 10));
    // The bottom band is added before the middle pieces, so equality shows that the list does not
    // depend on the order of building.
    other.Union(Rect(0, 30, 100, 80));
    other.Union(Rect(0, 10, 10, 30));
    other.Union(Rect(40, 10, 60, 30));
    other.Union(Rect(90, 10, 100, 30));
    EXPECT_EQ(visible, other);

    TRegion moved = visible;
    moved.Offset(5, -3);
    // Moving back by (5, -3) gives (50, 20), the visible point between the two holes.
    EXPECT_TRUE(moved.Contains(55, 17));
    EXPECT_EQ(moved.Bounds(), Rect(5, -3, 105, 77));
    TRegion update(Rect(0, 0, 50, 50));
    update.Intersect(visible);
    EXPECT_EQ(update.Bounds(), Rect(0, 0, 50, 50));
    EXPECT_FALSE(update.Contains(39, 29));
}

TEST(Color, SystemColoursAndPalette) {
    struct {
        TColor color;
        TColor rgb;
    } cases[] = {
        {clBtnFace, RGB(192, 192, 192)},    {clBtnShadow, RGB(128, 128, 128)},
        {clBtnHighlight, RGB(255, 255, 255)}, {clWindow, RGB(255, 255, 255)},
        {clWindowText, RGB(0, 0, 0)},        {clHighlight, RGB(0, 0, 128)},
        {clHighlightText, RGB(255, 255, 255)}, {clGrayText, RGB(128, 128, 128)},
        {clBtnText, RGB(0, 0, 0)},           {clRed, 0x0000FF},
        {clGray, RGB(128, 128, 128)},        {clSilver, RGB(192, 192, 192)},
    };
    for (auto c : cases) EXPECT_EQ(ColorToRGB(c.color), c.rgb) << std::hex << c.color;
    // The top bit marks a system colour, which ColorToRGB must look up; a plain value such as
    // clRed passes through unchanged.
    EXPECT_NE(clBtnFace & 0x80000000u, 0u);
    // A TColor holds red in its lowest byte and a pixel holds it in the third, so the conversion
    // swaps the red and blue bytes.
    EXPECT_EQ(ColorToPixel(clRed), 0xFF0000u);
    EXPECT_EQ(ColorToPixel(clBlue), 0x0000FFu);
    EXPECT_EQ(PixelToColor(0x123456), RGB(0x12, 0x34, 0x56));

    const TColor basic16[16] = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clSilver,
                                clGray, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite};
    const auto& pal = DefaultPalette();
    // The first eight colours sit at entries 0 to 7 and the other eight at 12 to 19, so clGray,
    // number 8, is read from entry 12.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(PaletteEntryToColor(pal[size_t(i < 8 ? i : i + 4)]), basic16[i]) << i;
}
