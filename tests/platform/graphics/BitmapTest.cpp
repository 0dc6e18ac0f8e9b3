/*
 * Draws on small bitmaps through their canvases and compares the exact pixels read back with
 * ScanLine or PixelData. A tiny glyph with a transparent colour is the source for the monochrome,
 * masking and scaling checks, and plain fills give the backgrounds. Brush and font colours matter
 * even when one bitmap is copied to another, because conversions to and from 1 bit read them, so
 * the order of the setters is part of each check. The remaining tests load pixel art by name,
 * check the messages for broken art, and send a bitmap through a PNG file and back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PixelArt.h"
#include "resources/Resources.h"

namespace {

// These are in pixel order, with red in the highest of the three colour bytes. Pass them through
// PixelToColor before giving them to a brush, pen or font.
constexpr uint32_t White = 0x00FFFFFF, Black = 0, Red = 0x00FF0000, Navy = 0x00000080, Olive = 0x00808000,
                   Green = 0x0000FF00;

// A 4 x 3 glyph on olive (its top-left colour) with a red and a green pixel, and one olive
// pixel inside that must show the canvas too.
void MakeGlyph(TBitmap& g) {
    // Values run row by row, so pixel (x, y) is element y * 4 + x; the inner olive pixel is (2,
    // 1), element 6.
    g.SetPixels(4, 3, pf4bit,
                {Olive, Red, Red, Olive,  //
                 Olive, Green, Olive, Red, //
                 Olive, Olive, Olive, Olive});
}

// Leaves c in the canvas brush, so a caller that needs another brush colour for a later copy must
// set it after this call.
void Fill(TBitmap& b, TColor c) {
    b.Canvas().Brush().SetColor(c);
    b.Canvas().FillRect(Rect(0, 0, b.Width(), b.Height()));
}

}  // namespace

TEST(Bitmap, HandleSizeFormatAndAssign) {
    TBitmap b;
    EXPECT_EQ(b.Handle(), 0u);
    b.SetSize(5, 4);
    HBITMAP h1 = b.Handle();
    EXPECT_NE(h1, 0u);
    b.Canvas().Brush().SetColor(clRed);
    b.Canvas().FillRect(Rect(0, 0, 5, 4));
    EXPECT_EQ(b.Handle(), h1);  // drawing keeps the image
    // Resizing makes a new image but carries the old pixels over: column 4 is still red, while the
    // added column 5 starts white.
    b.SetWidth(6);
    EXPECT_NE(b.Handle(), h1);
    EXPECT_EQ(b.ScanLine(3)[4], Red);   // kept
    EXPECT_EQ(b.ScanLine(3)[5], White); // new
    EXPECT_EQ(b.BitsPerPixel(), 32);
    // No pixel format was chosen for b, so its canvas reports the depth of the screen; the 8 at
    // the end of the test follows from an explicit format.
    EXPECT_EQ(b.Canvas().BitsPerPixel(), ScreenDeviceCaps().BitsPerPixel);
    EXPECT_EQ(GetDeviceCaps(b.Canvas(), LOGPIXELSY), 96);

    TBitmap c;
    HBITMAP before = c.Handle();
    // The copy has equal pixels under a handle of its own, different from both its earlier one and
    // the source's.
    c.Assign(b);
    EXPECT_NE(c.Handle(), before);
    EXPECT_NE(c.Handle(), b.Handle());
    EXPECT_EQ(c.PixelData(), b.PixelData());
    c.SetPixelFormat(pf8bit);
    EXPECT_EQ(c.Canvas().BitsPerPixel(), 8);
}

TEST(Bitmap, MonochromeRulesBothWays) {
    TBitmap g;
    MakeGlyph(g);
    // To 1 bit: the brush colour turns white, everything else black.
    TBitmap m;
    m.Assign(g);
    // Must come before SetMonochrome, which reads the brush during the conversion. The top row
    // olive, red, red, olive then becomes white, black, black, white.
    m.Canvas().Brush().SetColor(PixelToColor(Olive));
    m.SetMonochrome(true);
    EXPECT_EQ(m.Canvas().BitsPerPixel(), 1);
    EXPECT_EQ(m.PixelData(), (std::vector<uint32_t>{White, Black, Black, White, White, Black, White, Black, White,
                                                    White, White, White}));
    // 1 bit onto colour: white takes the brush colour, black the font colour.
    TBitmap d(4, 3, pf32bit);
    // Mask pixel (0, 0) is white and comes out in the brush's blue, 0x0000FF; (1, 0) is black and
    // comes out in the font's yellow, 0xFFFF00.
    d.Canvas().Brush().SetColor(clBlue);
    d.Canvas().Font().SetColor(clYellow);
    d.Canvas().Draw(0, 0, m);
    EXPECT_EQ(d.ScanLine(0)[0], 0x0000FFu);
    EXPECT_EQ(d.ScanLine(0)[1], 0xFFFF00u);
    // Colour onto a 1-bit surface: white exactly where the source has its brush colour.
    TBitmap m2(4, 3, pf1bit);
    // Here the brush of the source decides, not that of the target: red at (1, 0) turns white and
    // olive at (0, 0) turns black.
    g.Canvas().Brush().SetColor(PixelToColor(Red));
    m2.Canvas().Draw(0, 0, g);
    EXPECT_EQ(m2.ScanLine(0)[0], Black);
    EXPECT_EQ(m2.ScanLine(0)[1], White);
    // Drawing colours on a 1-bit canvas gives black or white only.
    m2.Canvas().Brush().SetColor(clSilver);
    // Silver is reduced to white. Pixel (0, 0) was black just before, so the white found there
    // comes from this fill.
    m2.Canvas().FillRect(Rect(0, 0, 2, 1));
    EXPECT_EQ(m2.ScanLine(0)[0], White);
}

// The two-pass transparent draw with a cached mask, done with the canvas calls alone: the
// canvas keeps its pixels wherever the glyph has its top-left colour, on any background.
TEST(Bitmap, MaskTechniqueLeavesTransparentPixelsUntouched) {
    for (TColor background : {clWindow, clHighlight}) {
        TBitmap glyph;
        MakeGlyph(glyph);
        TBitmap mask(4, 3), image(4, 3);
        mask.Canvas().Draw(0, 0, glyph);
        // Read while the mask still has its colours; after SetMonochrome the olive could no longer
        // be told.
        TColor transparent = mask.Canvas().Pixels(0, 0);
        mask.Canvas().Brush().SetColor(transparent);
        mask.SetMonochrome(true);
        TRect b = Rect(0, 0, 4, 3);
        // The mask is white where transparent at this point. Inverting it in place makes it black
        // there and white on the glyph, as the AND into the image needs.
        mask.Canvas().SetCopyMode(cmDstInvert);
        mask.Canvas().CopyRect(b, mask.Canvas(), b);
        image.Canvas().CopyRect(b, glyph.Canvas(), b);
        image.Canvas().SetCopyMode(cmSrcAnd);
        // White and black map the mask's two values to themselves, so the AND keeps the glyph's
        // colours and turns its transparent pixels black.
        image.Canvas().Brush().SetColor(clWhite);
        image.Canvas().Font().SetColor(clBlack);
        image.Canvas().Draw(0, 0, mask);
        // The copy mode is still cmDstInvert, so this second call undoes the first inversion.
        mask.Canvas().CopyRect(b, mask.Canvas(), b);  // back to white where transparent

        TBitmap target(10, 8, pf32bit);
        Fill(target, background);
        std::vector<uint32_t> before = target.PixelData();
        TCanvas& c = target.Canvas();
        c.Brush().SetColor(clWhite);
        c.Font().SetColor(clBlack);
        // The AND clears the target under the glyph and leaves it alone under white; the OR then
        // adds the image. For the red pixel (1, 0), target (4, 2) goes to 0 and then to 0xFF0000,
        // while a transparent pixel is ORed with 0 and keeps the background.
        c.SetCopyMode(cmSrcAnd);
        c.Draw(3, 2, mask);
        c.SetCopyMode(cmSrcPaint);
        c.Draw(3, 2, image);

        uint32_t bg = ColorToPixel(background);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x) {
                uint32_t expect = before[size_t(y * 10 + x)];
                // The glyph covers columns 3 to 6 and rows 2 to 4 of the target; everything else
                // must equal the earlier copy.
                if (x >= 3 && x < 7 && y >= 2 && y < 5 && glyph.ScanLine(y - 2)[x - 3] != Olive)
                    expect = glyph.ScanLine(y - 2)[x - 3];
                EXPECT_EQ(target.ScanLine(y)[x], expect) << x << "," << y << " on " << std::hex << bg;
            }
    }
}

TEST(Bitmap, StretchDrawScalesNearest) {
    TBitmap g;
    MakeGlyph(g);
    TBitmap d(8, 6, pf32bit);
    // Doubling both sides means target pixel (x, y) comes from (x / 2, y / 2), so each source
    // pixel becomes a 2 x 2 block.
    d.Canvas().StretchDraw(Rect(0, 0, 8, 6), g);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(d.ScanLine(y)[x], g.ScanLine(y / 2)[x / 2]) << x << "," << y;
    TBitmap s(2, 2, pf32bit);
    s.Canvas().StretchDraw(Rect(0, 0, 2, 2), d);  // shrinking takes every fourth column
    // Column 1 of s is column 4 of d, which itself came from column 2 of the glyph.
    EXPECT_EQ(s.ScanLine(0)[1], g.ScanLine(0)[2]);
}

TEST(Bitmap, CopyModes) {
    struct Case {
        const char* name;
        TCopyMode mode;
        uint32_t expect;  // source 0x0F0F0F onto 0x3355FF with brush 0x00FF00 (pixel order)
    } cases[] = {
        {"copy", cmSrcCopy, 0x0F0F0F},       {"and", cmSrcAnd, 0x03050F},
        {"or", cmSrcPaint, 0x3F5FFF},        {"xor", cmSrcInvert, 0x3C5AF0},
        {"invert dest", cmDstInvert, 0xCCAA00}, {"not source", cmNotSrcCopy, 0xF0F0F0},
        {"blackness", cmBlackness, 0},       {"whiteness", cmWhiteness, 0xFFFFFF},
        {"pattern", cmPatCopy, 0x00FF00},    {"source and pattern", cmMergeCopy, 0x000F00},
        {"not source or dest", cmMergePaint, 0xF3F5FF},
    };
    // The expected values follow bit by bit: "and" gives 0F & 33 = 03, 0F & 55 = 05, 0F & FF = 0F,
    // and "not source or dest" gives F0 | 33 = F3, F0 | 55 = F5, F0 | FF = FF.
    for (const Case& k : cases) {
        TBitmap src(2, 2, pf32bit), dst(2, 2, pf32bit);
        Fill(src, PixelToColor(0x0F0F0F));
        Fill(dst, PixelToColor(0x3355FF));
        // Fill left the destination colour in this brush, and the pattern modes read the brush, so
        // it is set anew.
        dst.Canvas().Brush().SetColor(PixelToColor(0x00FF00));
        dst.Canvas().SetCopyMode(k.mode);
        // Only the left column is copied, so the right one shows whether a mode writes outside its
        // rectangle.
        dst.Canvas().CopyRect(Rect(0, 0, 1, 2), src.Canvas(), Rect(0, 0, 1, 2));
        EXPECT_EQ(dst.ScanLine(1)[0], k.expect) << k.name;
        EXPECT_EQ(dst.ScanLine(1)[1], 0x3355FFu) << k.name;
    }
}

TEST(Resources, SampleBitmapAndCursorLoadByNameInAnyCase) {
    TBitmap b;
    b.LoadFromResourceName("sample_arrow");
    EXPECT_EQ(b.Width(), 5);
    EXPECT_EQ(b.Height(), 9);
    EXPECT_EQ(b.PixelFormat(), pf4bit);
    EXPECT_EQ(b.ScanLine(0)[0], Olive);
    EXPECT_EQ(b.ScanLine(4)[0], Black);
    HBITMAP h = b.Handle();
    b.LoadFromResourceName("SAMPLE_ARROW");
    // Loading again builds a new image even though the resource is the same.
    EXPECT_NE(b.Handle(), h);
    TPixelArt cursor = LoadPixelArt("Sample_Cross", "cursor");
    EXPECT_EQ(cursor.HotSpot, Point(3, 3));
    EXPECT_EQ(cursor.Mask[0], 0);
    EXPECT_EQ(cursor.Mask[3], 1);
    EXPECT_THROW(b.LoadFromResourceName("NO_SUCH_BITMAP"), EResNotFound);
    // The lookup goes by kind as well as name and answers null on a miss, whereas loading a bitmap
    // by an unknown name throws.
    EXPECT_EQ(FindResource("bitmap", "Sample_Cross"), nullptr);  // a cursor, not a bitmap
}

TEST(Resources, MalformedPixelArtNamesResourceLineAndProblem) {
    struct Case {
        const char* text;
        const char* kind;
        const char* message;
    } cases[] = {
        {"size 2 1\nbpp 4\ncolors\n . 000000\npixels\n ..\n .\n", "bitmap", "line 7: more than 1 pixel rows"},
        {"size 3 1\nbpp 4\ncolors\n . 000000\npixels\n ..\n", "bitmap", "line 6: row has 2 characters, expected 3"},
        {"size 2 1\nbpp 4\ncolors\n . 000000\npixels\n .x\n", "bitmap", "line 6: character 'x' is not in the colour legend"},
        {"size 2 1\nbpp 1\ncolors\n . 808080\n", "bitmap", "line 4: a 1-bit picture has only 000000 and ffffff"},
        {"size 2 1\nbpp 5\n", "bitmap", "line 2: bpp is 1, 4, 8, 24 or 32"},
        {"size 2 1\nbpp 4\ncolors\n . 0000\n", "bitmap", "line 4: colour \"0000\" is not six hex digits RRGGBB"},
        {"size 2 2\nbpp 4\ncolors\n . 000000\npixels\n ..\n", "bitmap", "only 1 of 2 pixel rows"},
        {"size 1 1\ncolors\n . none\npixels\n .\n", "cursor", "a cursor needs a hotspot"},
        {"size 0 1\n", "bitmap", "line 1: size needs a width and a height"},
    };
    for (const Case& k : cases) {
        try {
            ParsePixelArt(k.text, "GLYPH", k.kind);
            // Reached only when the parser accepted the text; an exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "accepted: " << k.text;
        } catch (const EResourceError& e) {
            EXPECT_NE(e.Message().find("Resource \"GLYPH\""), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find(k.message), std::string::npos) << e.Message();
        }
    }
}

TEST(Png, WrittenBitmapReadsBackToTheSamePixels) {
    TBitmap b(40, 30, pf32bit);
    Fill(b, clBtnFace);
    b.Canvas().Pen().SetColor(clNavy);
    b.Canvas().MoveTo(0, 0);
    b.Canvas().LineTo(40, 30);
    b.Canvas().Font().SetColor(clRed);
    b.Canvas().TextOut(4, 10, "Png");
    // Drawn last so that nothing covers it. Its three channels all differ, so a swap of red and
    // blue would show; in the row-by-row data it is element 39.
    b.Canvas().SetPixels(39, 0, PixelToColor(0x123456));
    // The process id keeps test runs going on at the same time from sharing a file.
    std::string file = (std::filesystem::temp_directory_path() / ("tdg_graphics_png_test_" + std::to_string(getpid()) + ".png")).string();
    b.SaveToPNG(file);
    int32_t w = 0, h = 0;
    std::vector<uint32_t> back = LoadPixelsFromPNG(file, w, h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    EXPECT_EQ(back, b.PixelData());
    EXPECT_EQ(back[39], 0x123456u);
    std::remove(file.c_str());
    // The file has just been removed, so the path that worked a moment ago must now give a read
    // error.
    EXPECT_THROW(LoadPixelsFromPNG(file, w, h), EReadError);
    EXPECT_THROW(b.SaveToPNG("/nonexistent-dir/x.png"), EWriteError);
}
