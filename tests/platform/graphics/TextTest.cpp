#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/graphics/Bitmap.h"

namespace {

struct TTextFixture : ::testing::Test {
    TTextFixture() : B(120, 40, pf32bit) {
        // The white brush stays selected after the fill, so opaque text drawn later gets a white
        // background unless a test changes it.
        C().Brush().SetColor(clWhite);
        C().FillRect(Rect(0, 0, 120, 40));
        C().Font().SetColor(clRed);
    }
    TCanvas& C() { return B.Canvas(); }
    uint32_t At(int x, int y) { return B.ScanLine(y)[x]; }
    // Bounding box of the pixels of one colour, or empty.
    TRect InkBounds(uint32_t px) {
        TRect r;
        for (int y = 0; y < B.Height(); ++y)
            for (int x = 0; x < B.Width(); ++x)
                if (At(x, y) == px) UnionRect(r, r, Rect(x, y, x + 1, y + 1));
        return r;
    }
    int Count(uint32_t px) { return int(std::count(B.PixelData().begin(), B.PixelData().end(), px)); }
    TBitmap B;
};

constexpr uint32_t Red = 0x00FF0000, White = 0x00FFFFFF, Yellow = 0x00FFFF00;

}  // namespace

TEST(Font, SansFamiliesResolveToLiberationThenDejaVu) {
    for (const char* family : {"MS Sans Serif", "Arial", "No Such Family 123"})
        EXPECT_EQ(ResolveFont(family, 0).Family, "Liberation Sans") << family;
    // From here on resolution skips this family, which stands in for a machine where it is not
    // installed.
    SetExcludedFontFamilies({"Liberation Sans"});
    EXPECT_EQ(ResolveFont("MS Sans Serif", 0).Family, "DejaVu Sans");
    EXPECT_EQ(ResolveFont("No Such Family 123", fsBold).Family, "DejaVu Sans");
    TBitmap b(10, 10);
    int32_t wideDejaVu = b.Canvas().TextWidth("Hello World");
    SetExcludedFontFamilies({"Liberation Sans", "DejaVu Sans"});
    try {
        ResolveFont("MS Sans Serif", 0);
        ADD_FAILURE() << "no error without fonts";
    } catch (const EFontError& e) {
        // With both families excluded nothing is left to fall back on, and the error must name the
        // package that helps.
        EXPECT_NE(std::string(e.Message()).find("fonts-liberation2"), std::string::npos) << e.Message();
    }
    // Must be emptied before the next measurement and for the tests that follow. The same canvas
    // then measures a different width, so its font is resolved anew after the list changes.
    SetExcludedFontFamilies({});
    int32_t liberation = b.Canvas().TextWidth("Hello World");
    EXPECT_LT(liberation, wideDejaVu);  // the narrower face the forms are laid out for
}

TEST(Font, HeightAndSizeFollowPixelsPerInch) {
    TFont f;
    EXPECT_EQ(f.Name(), "MS Sans Serif");
    EXPECT_EQ(f.Height(), -11);
    EXPECT_EQ(f.Size(), 8);
    f.SetSize(10);
    // Height is minus the size times pixels per inch over 72, rounded: 10 * 96 / 72 = 13.3 gives
    // -13. At 120 the size stays 10 and the height follows, 16.7 giving -17.
    EXPECT_EQ(f.Height(), -13);
    f.SetPixelsPerInch(120);
    EXPECT_EQ(f.Size(), 10);
    EXPECT_EQ(f.Height(), -17);
    int changes = 0;
    // Attached after the earlier setters, so the style and the colour change are the two calls
    // counted.
    f.OnChange = [&](TObject*) { ++changes; };
    f.SetStyle(fsBold);
    f.SetColor(clRed);
    EXPECT_EQ(changes, 2);
}

TEST(Font, ChangeScaleDrawsTheSameSizeLargerUpToTheLargestHeight) {
    struct Case {
        int32_t height, m, d, scaledHeight, scaledPpi;
        bool changes;
    };
    // Height and pixels per inch are both multiplied by m / d: -11 * 120 / 96 = -13.75 rounds to
    // -14, and a positive height keeps its sign. -300 * 4 is held at -512 while the resolution
    // still goes to 384. A ratio of one or a zero m changes nothing and raises no event.
    const Case cases[] = {
        {-11, 192, 96, -22, 192, true},  {-11, 120, 96, -14, 120, true}, {16, 144, 96, 24, 144, true},
        {-11, 96, 96, -11, 96, false},   {-300, 4, 1, -512, 384, true},  {-11, 0, 96, -11, 96, false},
    };
    for (const Case& c : cases) {
        TFont f;
        f.SetHeight(c.height);
        const int32_t size = f.Size();
        int changes = 0;
        f.OnChange = [&](TObject*) { ++changes; };
        f.ChangeScale(c.m, c.d);
        SCOPED_TRACE(std::to_string(c.height) + " * " + std::to_string(c.m) + " / " + std::to_string(c.d));
        EXPECT_EQ(f.Height(), c.scaledHeight);
        EXPECT_EQ(f.PixelsPerInch(), c.scaledPpi);
        // Two properties change, yet one call raises a single event.
        EXPECT_EQ(changes, c.changes ? 1 : 0);
        // Where the height was capped the size cannot survive: 300 at 96 is 225 points, but 512 at
        // 384 is 96.
        if (c.scaledHeight != -kMaxFontHeight) {
            EXPECT_EQ(f.Size(), size);  // drawn larger, not described larger
        }
    }
}

TEST_F(TTextFixture, TextOutInFontColourMatchesMeasures) {
    C().TextOut(10, 5, "Hxg");
    TSize ext = C().TextExtent("Hxg");
    EXPECT_EQ(ext.cy, 13);  // ascent + descent of the -11 face
    EXPECT_EQ(C().TextHeight("Hxg"), C().TextMetrics().tmHeight);
    // Opaque: the extent is filled with the brush (white here), the ink is red and inside it.
    TRect ink = InkBounds(Red);
    ASSERT_FALSE(IsRectEmpty(ink));
    TRect cell = Bounds(10, 5, ext.cx, ext.cy);
    TRect both;
    // The union equals the cell exactly when the ink lies inside it; the same trick is used for
    // the text rectangle below.
    UnionRect(both, ink, cell);
    EXPECT_EQ(both, cell) << "ink outside the measured cell";
    EXPECT_GE(ink.Width(), ext.cx - 3);   // glyphs fill the advance up to side bearings
    EXPECT_GE(ink.Height(), ext.cy - 4);  // H to the descender of g
    // TextOut moves the pen to the end of the text, on the same top line.
    EXPECT_EQ(C().PenPos(), Point(10 + ext.cx, 5));
    // Each extra character widens by its advance.
    EXPECT_EQ(C().TextWidth("HxgHxg"), 2 * ext.cx);
}

TEST_F(TTextFixture, OpaqueAndTransparentBackgrounds) {
    C().Brush().SetColor(clYellow);
    C().TextOut(2, 2, "Ab");
    TSize ext = C().TextExtent("Ab");
    // Brush and ink pixels together fill the measured extent, so no pixel in it has a mixed
    // colour.
    EXPECT_EQ(Count(Yellow) + Count(Red), ext.cx * ext.cy);
    C().SetBkMode(bkTransparent);
    C().TextOut(60, 2, "Ab");
    EXPECT_EQ(InkBounds(Yellow).Right, 2 + ext.cx);  // nothing yellow near the second text
    // Counts ink of the second text alone, since without it the missing yellow would prove
    // nothing.
    int redLeft = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 60; x < 120; ++x) redLeft += At(x, y) == Red;
    EXPECT_GT(redLeft, 10);
}

TEST_F(TTextFixture, TextRectClipsAndFillsItsRectangle) {
    C().Brush().SetColor(clYellow);
    TRect r = Rect(10, 10, 16, 20);
    // The text starts above and to the left of the rectangle and runs past its right side, so
    // clipping is needed on several edges. All 6 x 10 pixels must end up yellow or red.
    C().TextRect(r, 8, 8, "WWWW");
    TRect red = InkBounds(Red);
    TRect all;
    UnionRect(all, red, r);
    EXPECT_EQ(all, r) << "ink outside the text rectangle";
    EXPECT_EQ(Count(Yellow) + Count(Red), r.Width() * r.Height());
    EXPECT_EQ(C().ClipRect(), Rect(0, 0, 120, 40));  // the clip is given back
}

TEST_F(TTextFixture, DrawTextFlags) {
    C().SetBkMode(bkTransparent);
    // No prefix: the ampersand is drawn as itself, and costs its width.
    TRect r = Rect(0, 0, 120, 20);
    // DT_CALCRECT measures without drawing and writes the size into r, so r is set afresh before
    // each call.
    EXPECT_EQ(C().DrawText("a&b", r, DT_CALCRECT | DT_NOPREFIX), 13);
    EXPECT_EQ(r.Width(), C().TextWidth("a&b"));
    r = Rect(0, 0, 120, 20);
    C().DrawText("a&b", r, DT_CALCRECT);
    // Without DT_NOPREFIX the ampersand marks the next letter and takes no width itself.
    EXPECT_EQ(r.Width(), C().TextWidth("ab"));

    // Tabs expand to stops every 8 average widths.
    int32_t stop = 8 * C().TextMetrics().tmAveCharWidth;
    r = Rect(0, 0, 120, 20);
    C().DrawText("\tx", r, DT_CALCRECT | DT_EXPANDTABS | DT_SINGLELINE);
    EXPECT_EQ(r.Width(), stop + C().TextWidth("x"));
    r = Rect(0, 0, 120, 20);
    C().DrawText("\tI", r, DT_EXPANDTABS | DT_NOPREFIX);
    // The earlier calls here only measured, so the red found comes from this text.
    EXPECT_GE(InkBounds(Red).Left, stop);

    // Clipped to the rectangle unless told otherwise.
    TBitmap b2(120, 40, pf32bit);
    for (uint32_t format : {uint32_t(0), DT_NOCLIP}) {
        b2.Canvas().Brush().SetColor(clWhite);
        b2.Canvas().FillRect(Rect(0, 0, 120, 40));
        b2.Canvas().Font().SetColor(clRed);
        b2.Canvas().SetBkMode(bkTransparent);
        // Made anew for each format. It is only 5 pixels high, less than a 13-pixel line, so
        // unclipped text must spill over.
        TRect box = Rect(5, 5, 20, 10);
        b2.Canvas().DrawText("WWWWWW", box, format | DT_NOPREFIX);
        int outside = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x)
                if (b2.ScanLine(y)[x] == Red && !PtInRect(box, Point(x, y))) ++outside;
        if (format == DT_NOCLIP) {
            EXPECT_GT(outside, 0);
        } else {
            EXPECT_EQ(outside, 0);
        }
    }

    // Centred on one line, vertically centred; word break makes lines.
    r = Rect(0, 0, 100, 40);
    C().Brush().SetColor(clWhite);
    // Wipes the tabbed text, which InkBounds would otherwise include.
    C().FillRect(r);
    C().DrawText("I", r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    TRect ink = InkBounds(Red);
    EXPECT_NEAR((ink.Left + ink.Right) / 2.0, 50, 2);
    EXPECT_NEAR((ink.Top + ink.Bottom) / 2.0, 20, 3);
    // Two pixels of slack fit "one two" but not the third word, so breaking gives two lines of 13.
    r = Rect(0, 0, C().TextWidth("one two") + 2, 0);
    int32_t h = C().DrawText("one two three", r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(h, 2 * 13);
    r = Rect(0, 0, 200, 0);
    // A carriage return with its line feed counts as one break, giving three lines rather than
    // four.
    EXPECT_EQ(C().DrawText("one\r\ntwo\nthree", r, DT_CALCRECT), 3 * 13);
}

// Text partly or wholly off the surface draws exactly the part that is on it: the pixels equal
// those of the same text drawn inside a larger bitmap, shifted.
TEST(TextClipping, TextOffEveryEdgeDrawsWhatIsInsideAndNothingElse) {
    const std::string text = "Wgj\xC3\xA9";
    TBitmap big(80, 60, pf32bit);
    big.Canvas().Brush().SetColor(clWhite);
    big.Canvas().FillRect(Rect(0, 0, 80, 60));
    big.Canvas().SetBkMode(bkTransparent);
    big.Canvas().TextOut(30, 20, text);
    const TSize ext = big.Canvas().TextExtent(text);
    struct Case { int32_t x, y; };
    const Case cases[] = {{-1, 0}, {-5, 3}, {3, -6}, {10 - ext.cx + 2, 2}, {4, 12 - ext.cy + 3},
                          {-200, 0}, {0, -100}, {500, 0}, {0, 300}, {-3, -4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        TBitmap small(10, 12, pf32bit);
        small.Canvas().Brush().SetColor(clWhite);
        small.Canvas().FillRect(Rect(0, 0, 10, 12));
        small.Canvas().SetBkMode(bkTransparent);
        small.Canvas().TextOut(c.x, c.y, text);
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < 10; ++x) {
                const int32_t bx = x - c.x + 30, by = y - c.y + 20;
                const bool inside = bx >= 0 && by >= 0 && bx < 80 && by < 60;
                const uint32_t want = inside ? big.ScanLine(by)[bx] : White;
                ASSERT_EQ(small.ScanLine(y)[x], want) << "at " << x << "," << y;
            }
    }
}

// A tab that is not expanded (TextOut, single-line cells) stands as a space, in every script,
// instead of vanishing between the words it separates.
TEST(TextTabs, AnUnexpandedTabIsASpace) {
    TBitmap b(10, 10);
    for (const char* pair : {"a|b", "\xD7\xA9|\xD7\x9C", "\xCE\xA9|\xCE\xBC"}) {
        std::string withTab = pair, withSpace = pair;
        withTab[withTab.find('|')] = '\t';
        withSpace[withSpace.find('|')] = ' ';
        EXPECT_EQ(b.Canvas().TextWidth(withTab), b.Canvas().TextWidth(withSpace)) << pair;
    }
}
