// Transparent glyph drawing, with and without the mask cache, on in-memory bitmaps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/Paintmp.h"
#include "grid/Paintp.h"

namespace {
// Draws small glyph bitmaps onto solid targets and compares the resulting pixels as rows of
// characters. Glyph builds the source picture, Target the filled background, and Dump reads pixels
// back through the canvas, so a failed comparison prints as a readable picture. The mask cache is
// shared by the whole process, so the fixture empties it before and after each test; without that
// the entry counts would depend on which tests ran earlier.
constexpr uint32_t kOlive = 0x808000;  // pixels are 0x00RRGGBB
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;

// Rows of characters: '.' olive, 'r' red, 'g' green.
std::unique_ptr<TBitmap> Glyph(const std::vector<std::string>& rows)
{
    auto b = std::make_unique<TBitmap>();
    std::vector<uint32_t> px;
    for (const auto& row : rows)
        for (char c : row) px.push_back(c == '.' ? kOlive : c == 'r' ? kRed : kGreen);
    // The width comes from the first row, so the list must not be empty and the rows must have
    // equal length. Three rows of four characters give 4 x 3 and 12 pixels, top row first.
    b->SetPixels(int32_t(rows[0].size()), int32_t(rows.size()), pf4bit, px);
    return b;
}

std::unique_ptr<TBitmap> Target(int32_t w, int32_t h, TColor fill)
{
    auto t = std::make_unique<TBitmap>(w, h);
    t->Canvas().Brush().SetColor(fill);
    t->Canvas().FillRect({0, 0, w, h});
    return t;
}

// The target as rows of characters: '.' olive, 'r' red, 'g' green, 'b' blue, '?' other.
std::vector<std::string> Dump(TBitmap& t, const TRect& r)
{
    std::vector<std::string> out;
    // Right and Bottom are exclusive: {0, 0, 8, 5} gives five strings of eight characters.
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        std::string s;
        for (int32_t x = r.Left; x < r.Right; ++x) {
            const TColor c = t.Canvas().Pixels(x, y);
            s += c == clOlive ? '.' : c == clRed ? 'r' : c == clLime ? 'g' : c == clBlue ? 'b' : '?';
        }
        out.push_back(s);
    }
    return out;
}

class GlyphTest : public ::testing::Test {
protected:
    void SetUp() override { MaskCache().FreeAll(); }
    void TearDown() override { MaskCache().FreeAll(); }
};
}  // namespace

TEST_F(GlyphTest, BackgroundColourShowsTheCanvasEverywhereAndCanvasStateIsKept)
{
    // The inner olive pixel is transparent too: the colour, not the border, decides.
    auto glyph = Glyph({"..r.", ".r.g", "rrrr"});
    // Both drawing paths must give the same picture and leave the same canvas state, so they share
    // one set of expectations.
    for (bool cached : {false, true}) {
        auto t = Target(8, 5, clBlue);
        TCanvas& c = t->Canvas();
        c.Brush().SetColor(clHighlight);  // a brush that is not white must not leak into the AND
        c.Font().SetColor(clYellow);
        c.Pen().SetColor(clAqua);
        c.SetCopyMode(cmSrcInvert);
        const TRect r{2, 1, 100, 100};  // only the top-left corner matters
        if (cached)
            DrawTransparentCached(c, r, *glyph, false);
        else
            DrawTransparent(c, r, *glyph);
        // The glyph's corner lands at (2, 1). Its first row "..r." therefore puts red at x = 2 + 2
        // = 4 of target row 1, and the olive pixel between 'r' and 'g' in its second row leaves
        // blue at x = 4 of row 2.
        EXPECT_EQ(Dump(*t, {0, 0, 8, 5}),
                  (std::vector<std::string>{"bbbbbbbb", "bbbbrbbb", "bbbrbgbb", "bbrrrrbb", "bbbbbbbb"}))
            << (cached ? "cached" : "uncached");
        EXPECT_EQ(c.Brush().Color(), clHighlight);
        EXPECT_EQ(c.Font().Color(), clYellow);
        EXPECT_EQ(c.Pen().Color(), clAqua);
        EXPECT_EQ(c.CopyMode(), cmSrcInvert);
    }
}

TEST_F(GlyphTest, TransparentColourIsTheTopLeftPixel)
{
    auto glyph = Glyph({"r.", ".r"});  // red at the corner: red is see-through, olive is drawn
    auto t = Target(2, 2, clBlue);
    DrawTransparent(t->Canvas(), {0, 0, 2, 2}, *glyph);
    EXPECT_EQ(Dump(*t, {0, 0, 2, 2}), (std::vector<std::string>{"b.", ".b"}));
}

TEST_F(GlyphTest, OneCacheEntryPerBitmapServesNaturalAndStretchedDraws)
{
    auto a = Glyph({".r", "g."});
    auto b = Glyph({"..", ".r"});
    auto t = Target(120, 120, clBlue);
    DrawTransparentCached(t->Canvas(), {0, 0, 0, 0}, *a, false);
    // The same bitmap is drawn at two stretched sizes, 16 x 16 and 100 x 100. The count stays at
    // 1, so the size is not part of what identifies an entry.
    DrawTransparentCached(t->Canvas(), {10, 10, 26, 26}, *a, true);
    DrawTransparentCached(t->Canvas(), {20, 20, 120, 120}, *a, true);
    ASSERT_EQ(MaskCache().Count(), 1);
    // Stretched to 100 x 100 the four quadrants keep the picture, transparency included.
    EXPECT_EQ(Dump(*t, {20, 20, 120, 120})[10].substr(0, 100), std::string(50, 'b') + std::string(50, 'r'));
    // Row 90 lies in the lower half, which comes from the glyph row "g.": 50 green pixels, then 50
    // where the blue target shows through.
    EXPECT_EQ(Dump(*t, {20, 20, 120, 120})[90].substr(0, 100), std::string(50, 'g') + std::string(50, 'b'));
    EXPECT_EQ(Dump(*t, {0, 0, 2, 2}), (std::vector<std::string>{"br", "gb"}));

    DrawTransparentCached(t->Canvas(), {0, 0, 0, 0}, *b, false);
    EXPECT_EQ(MaskCache().Count(), 2);
    // Sorted by handle.
    EXPECT_LT(static_cast<TAutoMask*>(MaskCache().Items(0))->Handle(),
              static_cast<TAutoMask*>(MaskCache().Items(1))->Handle());
}

TEST_F(GlyphTest, ColourDepthChangeFlushesTheCache)
{
    auto a = Glyph({".r"});
    auto b = Glyph({"r."});
    auto t = Target(4, 4, clBlue);
    DrawTransparentCached(t->Canvas(), {0, 0, 0, 0}, *a, false);
    DrawTransparentCached(t->Canvas(), {0, 1, 0, 0}, *b, false);
    ASSERT_EQ(MaskCache().Count(), 2);
    EXPECT_EQ(MaskCacheColorDepth(), 32);

    std::vector<uint32_t> pixels(16, 0x0000FF);
    // The 16 is the depth that the cache reports after the draw. The storage is still one 32-bit
    // word per pixel, so pixels[1] can be compared with kRed unchanged.
    TPixelSurface surface{pixels.data(), 4, 4, 4, 16, 96};
    TCanvas lowDepth(surface);
    DrawTransparentCached(lowDepth, {0, 0, 0, 0}, *a, false);
    // The two entries made at depth 32 are gone and the mask for this draw has been added: 2, then
    // 0, then 1.
    EXPECT_EQ(MaskCache().Count(), 1);
    EXPECT_EQ(MaskCacheColorDepth(), 16);
    EXPECT_EQ(pixels[0], 0x0000FFu);
    EXPECT_EQ(pixels[1], kRed);
}

TEST_F(GlyphTest, ReplacedPictureNeverUsesTheOldMask)
{
    auto g = Glyph({".r"});
    auto t = Target(2, 2, clBlue);
    DrawTransparentCached(t->Canvas(), {0, 0, 0, 0}, *g, false);
    g->SetPixels(2, 1, pf4bit, {kOlive, kOlive});  // now fully transparent
    auto t2 = Target(2, 1, clBlue);
    DrawTransparentCached(t2->Canvas(), {0, 0, 0, 0}, *g, false);
    // The first picture's mask marks x = 1 as drawn, so using it here would lose the blue at that
    // place.
    EXPECT_EQ(Dump(*t2, {0, 0, 2, 1}), (std::vector<std::string>{"bb"}));
    // The replaced picture gets an entry of its own, while the entry of the earlier picture stays
    // in the cache.
    EXPECT_EQ(MaskCache().Count(), 2);
}
