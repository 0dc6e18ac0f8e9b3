// Text in any script: every character is drawn (from the requested face, a fallback face, or as
// a box), measuring agrees with drawing, and breaking lines never cuts a character.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Utf8.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/FontEngine.h"
#include "tests/platform/graphics/TextPicture.h"

namespace {

// Draws short texts into small pictures and checks the result by arithmetic: pixels against the
// measured size, one picture against another, and counts of lines or fallback searches. Drawn
// gives the pixels of a text alone, so that two texts can be compared for looking alike.
// WrappedLines turns the pixels of a wrapped text back into strings for the two word-break tests.
// The faces installed on the machine decide what can be checked, so tests that need ideographs ask
// HasCjkFace first. The width checks add up single widths, so they rest on measuring that steps by
// character with no kerning between neighbours.
constexpr uint32_t Red = 0x00FF0000, White = 0x00FFFFFF;
// Assigned to nothing: no installed face has them.
const std::string NoFace = Utf8FromChar(0x0378), NoFaceAstral = Utf8FromChar(0x3FFFD);

// Asks for the family and compares the name that came back. A substitute face carries another
// name, so equality means the family itself was found.
bool HasFamily(const char* family) { return ResolveFont(family, 0).Family == family; }
bool HasCjkFace() { return HasFamily("Noto Sans CJK JP") || HasFamily("Noto Serif CJK JP"); }

struct TPicture : TTextPicture {
    explicit TPicture(int32_t w = 200, int32_t h = 40) : TTextPicture(w, h) {}
};

// The pixels of one text drawn alone at (2, 2).
std::vector<uint32_t> Drawn(const std::string& text) {
    // The size does not depend on the text, so the results of two calls have the same length and
    // can be compared pixel by pixel. Ink beyond 120 by 30 plays no part in such a comparison.
    TPicture p(120, 30);
    p.C().TextOut(2, 2, text);
    return p.B.PixelData();
}

}  // namespace

TEST(UnicodeText, EveryScriptDrawsInkInsideWhatIsMeasured) {
    struct Case {
        const char* text;
        bool needsCjkFace;  // otherwise the requested face or DejaVu Sans (always installed) has it
    };
    const Case cases[] = {{"Größe", false}, {"Ωμέγα", false}, {"Кот", false}, {"日本語", true}, {"😀", false}};
    // The look of a code point that no face has. Single characters are drawn at the same place
    // later, so one that equals this picture found no glyph.
    const std::vector<uint32_t> box = Drawn(NoFace);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TPicture p;
        const std::string text = c.text;
        const TSize ext = p.C().TextExtent(text);
        p.C().TextOut(10, 5, text);
        EXPECT_GT(ext.cx, 0);
        EXPECT_EQ(ext.cy, p.C().TextMetrics().tmHeight);
        // TextOut moves the pen by the measured width and keeps it on the same line: a text 40
        // wide drawn at x 10 leaves it at (50, 5).
        EXPECT_EQ(p.C().PenPos(), Point(10 + ext.cx, 5));
        const TRect ink = p.Painted();  // emoji are drawn in their own colours
        ASSERT_FALSE(IsRectEmpty(ink));
        const TRect cell = Bounds(10, 5, ext.cx, ext.cy);
        TRect both;
        // The union equals the cell only when the ink lies wholly inside it; one pixel outside on
        // any side would make the union larger.
        UnionRect(both, ink, cell);
        EXPECT_EQ(both, cell) << "ink outside the measured cell";
        EXPECT_GE(ink.Right, cell.Right - 3) << "the last character drawn short of its advance";
        // Measuring steps by characters: the text is as wide as its characters one by one.
        int32_t sum = 0;
        // Utf8Next gives the byte where the next character starts, so each substring is one whole
        // character. 日本語 has nine bytes and is cut at 0, 3 and 6.
        for (size_t i = 0; i < text.size(); i = Utf8Next(text, i))
            sum += p.C().TextWidth(text.substr(i, Utf8Next(text, i) - i));
        EXPECT_EQ(sum, ext.cx);
        // Doubling the text puts its last character before its first one, so a width that depended
        // on neighbours would break the equality.
        EXPECT_EQ(p.C().TextWidth(text + text), 2 * ext.cx);
        // Each character is a glyph of some face, not the box of a missing one.
        if (c.needsCjkFace && !HasCjkFace()) continue;
        // Reached for the ideographs only when a CJK face is present, because without one they are
        // rightly drawn as the box and would fail here.
        for (size_t i = 0; i < text.size(); i = Utf8Next(text, i))
            EXPECT_NE(Drawn(text.substr(i, Utf8Next(text, i) - i)), box) << "character at byte " << i;
    }
    // The skip stands after the loop, so the sizes of the cases and the glyphs of the other
    // scripts are checked on every machine. It then reports what was left unchecked.
    if (!HasCjkFace()) GTEST_SKIP() << "no CJK face installed (fonts-noto-cjk): 日本語 was only checked as boxes";
}

TEST(UnicodeText, CjkIdeographsComeFromACjkFaceWhenOneIsInstalled) {
    if (!HasCjkFace()) GTEST_SKIP() << "no CJK face installed (fonts-noto-cjk)";
    TPicture p;
    p.C().TextOut(0, 0, "本");
    const TRect ink = p.Ink();
    // Ideographs are as wide as the em and fill most of it, unlike a box of the average width.
    const int32_t em = p.C().Font().Face().EmPixels;
    // One pixel below the em is allowed for rounding of the advance. The ink checks allow three,
    // since a glyph leaves some space at the edges of its cell.
    EXPECT_GE(p.C().TextWidth("本"), em - 1);
    EXPECT_GE(p.C().TextWidth("日"), em - 1);
    EXPECT_GE(ink.Width(), em - 3);
    EXPECT_GE(ink.Height(), em - 3);
}

TEST(UnicodeText, ACodePointNoFaceHasIsAnOutlinedBoxOfTheAverageWidth) {
    // The first code point takes two bytes in UTF-8, the second lies above 0xFFFF and takes four,
    // so both a short and the longest encoding go through the fallback.
    for (const std::string& text : {NoFace, NoFaceAstral}) {
        TPicture p;
        p.C().TextOut(4, 4, text);
        const TRect ink = p.Ink();
        ASSERT_FALSE(IsRectEmpty(ink));
        EXPECT_GE(ink.Width(), 3);
        EXPECT_GE(ink.Height(), 5);
        // The border of a one-pixel outline: the four sides together count each corner twice,
        // hence the minus four. A box of 6 by 10 has 2 * 16 - 4 = 28 red pixels; a filled one
        // would have 60.
        EXPECT_EQ(p.Count(Red), 2 * (ink.Width() + ink.Height()) - 4) << "not an outline";
        // Right and Bottom lie one past the last pixel, so the lower right corner is found by
        // taking one off both.
        for (TPoint corner : {Point(ink.Left, ink.Top), Point(ink.Right - 1, ink.Bottom - 1)})
            EXPECT_EQ(p.At(corner.X, corner.Y), Red);
        EXPECT_EQ(p.At((ink.Left + ink.Right) / 2, (ink.Top + ink.Bottom) / 2), White);
        // The box has a least width of 4, so that it stays visible in small fonts: an average
        // width of 7 gives 7, one of 3 still gives 4.
        EXPECT_EQ(p.C().TextWidth(text), std::max(4, p.C().TextMetrics().tmAveCharWidth));
        // Never dropped: between two letters it takes its place.
        EXPECT_EQ(p.C().TextWidth("a" + text + "b"), p.C().TextWidth("ab") + p.C().TextWidth(text));
    }
}

TEST(UnicodeText, JoinersAndVariationSelectorsAreInvisible) {
    TBitmap b(10, 10);
    const int32_t ab = b.Canvas().TextWidth("ab");
    // The last value lies above 0xFFFF, so a character of four bytes has to vanish as well as the
    // shorter ones.
    for (char32_t c : {0x200Du, 0x200Bu, 0xFE0Fu, 0xFEFFu, 0x2060u, 0xE0001u}) {
        SCOPED_TRACE(std::to_string(c));
        EXPECT_EQ(b.Canvas().TextWidth("a" + Utf8FromChar(c) + "b"), ab);
        // Comparing whole pictures shows that the character leaves no box or other mark after the
        // emoji, which the width alone would not tell.
        EXPECT_EQ(Drawn("😀" + Utf8FromChar(c)), Drawn("😀"));
    }
}

TEST(UnicodeText, MalformedBytesDrawOneReplacementCharacterEach) {
    struct Case {
        const char* bytes;
        int replacements;
    };
    // Some literals are split because a hex escape takes in all hex digits that follow: \x80abc in
    // one piece would be a single escape. The three bytes ED A0 80 encode a surrogate and F4 90 80
    // 80 a value above 0x10FFFF; neither is valid UTF-8, so each of their bytes counts as one
    // replacement.
    const Case cases[] = {{"\xC3", 1}, {"\x80" "abc", 1}, {"\xED\xA0\x80", 3}, {"a\xF4\x90\x80\x80z", 4},
                          {"\xFF\xFE", 2}};
    TBitmap b(10, 10);
    const int32_t fffd = b.Canvas().TextWidth(Utf8FromChar(ReplacementCharacter));
    ASSERT_GT(fffd, 0);
    EXPECT_NE(Drawn(Utf8FromChar(ReplacementCharacter)), Drawn(" "));
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
        const std::string bad = c.bytes, shown = Utf8Sanitized(bad);
        EXPECT_EQ(Drawn(bad), Drawn(shown));
        std::string valid;
        // Collects the well-formed characters. A genuine U+FFFD in the text would be left out too,
        // so the cases must not contain one.
        for (size_t i = 0; i < bad.size(); i = Utf8Next(bad, i))
            if (Utf8CharAt(bad, i) != ReplacementCharacter) Utf8Append(valid, Utf8CharAt(bad, i));
        // In the case with four bad bytes between a and z the valid part is az, so the expected
        // width is that of az plus four replacement characters.
        EXPECT_EQ(b.Canvas().TextWidth(bad), b.Canvas().TextWidth(valid) + c.replacements * fffd);
    }
    // Random bytes never crash measuring or any kind of drawing, and measure as shown.
    std::mt19937 rng(17);
    TPicture p(80, 60);
    // The generator has a fixed seed, so the same 300 strings come on each run and a failure can
    // be repeated.
    for (int n = 0; n < 300; ++n) {
        // Lengths run from 0 to 23, so empty strings are among them.
        std::string s(size_t(rng() % 24), '\0');
        // About one byte in four is a space, which gives word-break places to cut. The others lie
        // from 0x80 to 0xFF, so lead and continuation bytes meet in any order.
        for (char& ch : s) ch = char(rng() % 4 == 0 ? ' ' : 0x80 + rng() % 0x80);
        EXPECT_EQ(p.C().TextWidth(s), p.C().TextWidth(Utf8Sanitized(s)));
        p.C().TextOut(0, 0, s);
        TRect r = Rect(0, 0, 30, 60);
        p.C().DrawText(s, r, DT_WORDBREAK | DT_EXPANDTABS);
        // DrawText may write to its rectangle, so it is set again to give the second call the same
        // starting point.
        r = Rect(0, 0, 30, 60);
        // The leading & puts the search for the underlined character right before bytes that may
        // be malformed.
        p.C().DrawText("&" + s, r, DT_WORDBREAK | DT_CALCRECT);
    }
}

// The lines DrawText draws with word-break at a width, each recovered as the run of whole
// characters that TextOut draws the same (unclipped, so an overlong word shows whole); a line
// that is no such run fails the test.
std::vector<std::string> WrappedLines(const std::string& text, int32_t width) {
    // The picture is wider than the widths the tests wrap at, so a word that passes the width
    // still leaves its ink inside and can be recognised.
    TPicture p(120, 300);
    const int32_t lh = p.C().TextMetrics().tmHeight;
    TRect r = Rect(0, 0, width, 300);
    const int32_t h = p.C().DrawText(text, r, DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
    TRect calc = Rect(0, 0, width, 0);
    // Measuring has to give the height that drawing returned. DT_NOCLIP is left out because
    // nothing is drawn here.
    EXPECT_EQ(p.C().DrawText(text, calc, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT), h);
    EXPECT_EQ(h % lh, 0);
    std::vector<std::string> lines;
    size_t start = 0;
    for (int line = 0; line < h / lh; ++line) {
        while (start < text.size() && text[start] == ' ') ++start;
        const TRect band = Rect(0, line * lh, 120, (line + 1) * lh);
        size_t end = start;
        bool found = false;
        // Adds one character at a time and stops at the first run whose pixels match the whole
        // band. Spaces at the end of a line leave no ink, so the run found stops before them and
        // the next round skips them.
        while (!found && end < text.size()) {
            end = Utf8Next(text, end);
            // A new picture for each try, since ink from a shorter run would stay in it. The text
            // goes at the height of the line, so pixels can be compared at equal coordinates.
            TPicture alone(120, 300);
            alone.C().TextOut(0, line * lh, text.substr(start, end - start));
            found = true;
            for (int y = band.Top; y < band.Bottom && found; ++y)
                for (int x = 0; x < band.Right && found; ++x) found = alone.At(x, y) == p.At(x, y);
        }
        // Also reached when DrawText drew more lines than the text can fill: start is then at the
        // end and the search loop does not run. The failure is added by hand because gtest's
        // ASSERT macros cannot be used in a function that returns a value.
        if (!found) {
            ADD_FAILURE() << "line " << line << " is no run of whole characters from byte " << start;
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    while (start < text.size() && text[start] == ' ') ++start;
    // Together with the runs following one another, this shows that wrapping dropped nothing
    // except spaces at the breaks.
    EXPECT_EQ(start, text.size()) << "text left over after the last line";
    return lines;
}

TEST(UnicodeText, WordBreakLinesEndOnCharacterBoundaries) {
    struct Case {
        const char* text;
        int32_t width;
        bool breaksBetweenIdeographs;
    };
    const Case cases[] = {
        {"Größe Ωμέγα Кот Größe Ωμέγα", 60, false},
        {"日本語日本語日本語日本語", 40, true},
        {"Кот 日本語の文字、日本語。😀 Ωμέγα", 50, true},
        {"\xC3 \x80" "abc \xED\xA0\x80 Größe", 30, false},
    };
    TBitmap b(10, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        const std::vector<std::string> lines = WrappedLines(text, c.width);
        // With a single line no break would have been tested.
        EXPECT_GE(lines.size(), 2u);
        size_t at = 0;
        for (const std::string& line : lines) {
            // Searching from the end of the previous line finds the right one of several equal
            // pieces; at then stands on the first byte after the line.
            at = text.find(line, at) + line.size();
            if (b.Canvas().TextWidth(line) > c.width) {
                EXPECT_EQ(line.find(' '), std::string::npos) << "only one overlong word may pass the width";
            }
            // A byte other than a space after the line means the break fell between two characters
            // that touch, which is expected only in the texts with ideographs.
            if (at < text.size() && text[at] != ' ') {
                EXPECT_TRUE(c.breaksBetweenIdeographs) << "a break inside a word: " << line;
            }
        }
    }
}

TEST(UnicodeText, WordBreakKeepsClosingPunctuationAndSmallKanaOffTheLineStart) {
    const std::string text = "日本語、日本語。東京ッ「日本」語（日本）";
    // Tries 23 widths, from 12 to 78, so that breaks fall at different places of the same text and
    // the punctuation keeps meeting the edge.
    for (int32_t width = 12; width <= 80; width += 3) {
        SCOPED_TRACE(width);
        const std::vector<std::string> lines = WrappedLines(text, width);
        for (size_t i = 0; i < lines.size(); ++i) {
            const char32_t first = Utf8CharAt(lines[i], 0);
            const char32_t last = Utf8CharAt(lines[i], Utf8Prior(lines[i], lines[i].size()));
            // The first line starts where the text does and not at a break, so the rule is checked
            // from the second line on. In the same way the last line is left out of the check of
            // line ends.
            if (i > 0) {
                for (char32_t never : {U'、', U'。', U'ッ', U'」', U'）'}) EXPECT_NE(first, never) << lines[i];
            }
            if (i + 1 < lines.size()) {
                for (char32_t never : {U'「', U'（'}) EXPECT_NE(last, never) << lines[i];
            }
        }
    }
}

TEST(UnicodeText, PrefixUnderlinesTheWholeCharacter) {
    for (const char* word : {"Ωμέγα", "日本", "😀x"}) {
        SCOPED_TRACE(word);
        const std::string text = word;
        // One character of two, three or four bytes, depending on the word.
        const std::string first = text.substr(0, Utf8Next(text, 0));
        TPicture marked, plain;
        TRect r = Rect(0, 0, 200, 40);
        marked.C().DrawText("&" + text, r, 0);
        r = Rect(0, 0, 200, 40);
        plain.C().DrawText(text, r, DT_NOPREFIX);
        TRect calc = Rect(0, 0, 200, 40);
        marked.C().DrawText("&" + text, calc, DT_CALCRECT);
        EXPECT_EQ(calc.Width(), plain.C().TextWidth(text));
        TRect extra;
        // Both pictures hold the same text at the same place, so the pixels that differ are the
        // underline; their bounds are gathered here.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
                if (marked.At(x, y) != plain.At(x, y)) UnionRect(extra, extra, Rect(x, y, x + 1, y + 1));
        ASSERT_FALSE(IsRectEmpty(extra));
        EXPECT_EQ(extra.Left, 0);
        EXPECT_EQ(extra.Right, plain.C().TextWidth(first)) << "the underline spans the first character";
    }
}

TEST(UnicodeText, AFallbackFaceIsFoundOncePerBlock) {
    TBitmap b(10, 10);
    TCanvas& c = b.Canvas();
    c.Font().SetHeight(-15);
    c.TextWidth("Кот Größe Ωμέγα");
    // The counter keeps running, so the checks compare differences. The first measuring above
    // comes before this reading, so a search it needed would not be counted.
    const size_t before = detail::FallbackSearchCount();
    c.TextWidth("Кот Größe Ωμέγα");
    EXPECT_EQ(detail::FallbackSearchCount(), before) << "the requested face has these";
    // Braille is in DejaVu Sans, not in Liberation Sans: one search for the first pattern, none for
    // another of its block.
    c.TextWidth("\u2801");
    EXPECT_EQ(detail::FallbackSearchCount(), before + 1);
    // U+2801, U+2803 and U+2807 share the upper bits 0x28, so the search made for the first one
    // has to serve them all.
    c.TextWidth("\u2803\u2801\u2807");
    EXPECT_EQ(detail::FallbackSearchCount(), before + 1);
    EXPECT_NE(Drawn("\u2803"), Drawn(NoFace));
    if (!HasCjkFace()) GTEST_SKIP() << "no CJK face installed (fonts-noto-cjk): the ideograph blocks are not checked";
    // Thousands of ideographs: one search per block of 256, and the glyph cache stays bounded.
    const size_t cjk = detail::FallbackSearchCount();
    std::string many;
    for (char32_t ch = 0x4E00; ch < 0x4E00 + 6000; ++ch) Utf8Append(many, ch);
    // Measured after the count was read, so its search is included. It adds no block of its own: 日
    // is U+65E5 and the range below ends at U+656F, both in block 0x65.
    const int32_t one = c.TextWidth("日");
    EXPECT_GT(c.TextWidth(many), 0);
    // The range covers the blocks 0x4E to 0x65, which are 24. The bound is 6000 / 256 = 23,
    // rounded down, plus 2, so 25.
    EXPECT_LE(detail::FallbackSearchCount() - cjk, 6000u / 256 + 2);
    EXPECT_LE(c.Font().Face().CachedGlyphCount(), detail::kMaxCachedGlyphs);
    // The width has to be the same after thousands of other glyphs went through the bounded cache.
    EXPECT_EQ(c.TextWidth("日"), one);
}

TEST(UnicodeText, ScreenshotOfSeveralScripts) {
    TPicture p(320, 168);
    const char* lines[] = {"Größe  Ωμέγα  Кот", "日本語  😀  العربية", "bad: [\xC3] [\x80" "abc] [\xED\xA0\x80]",
                           "none: [\xCD\xB8] tab:\tend", "क्षत्रिय  বাংলা  กิ่น  שָׁלוֹם",
                           "e\xCC\x81 n\xCC\x83  👩‍👩‍👧 🇩🇪  ᄒ\xE1\x85\xA1ᆫ"};
    int32_t y = 2;
    for (const char* line : lines) {
        TRect r = Rect(4, y, 316, y + 20);
        p.C().DrawText(line, r, DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE);
        // Looks at 16 rows while the lines stand 18 apart, so ink of the next line cannot make an
        // empty one pass.
        EXPECT_FALSE(IsRectEmpty(p.Ink(Rect(0, y, 320, y + 16)))) << line;
        y += 18;
    }
    p.C().Font().SetHeight(-16);
    p.C().Font().SetStyle(fsBold);
    p.C().Font().SetColor(clNavy);
    // Six lines of 18 bring y from 2 to 110, which leaves 58 rows for the wrapped bold text.
    TRect r = Rect(4, y, 200, 168);
    p.C().DrawText("Bold 日本語の文字 Ωμέγα Кот", r, DT_WORDBREAK);
    p.C().Font().SetColor(clRed);
    const std::string file = std::string(TDG_TEST_OUTPUT_DIR) + "/unicode_text.png";
    p.B.SaveToPNG(file);
    TBitmap large(3 * 320, 3 * 168, pf32bit);  // the same, three times as large, to look at
    large.Canvas().StretchDraw(Rect(0, 0, 3 * 320, 3 * 168), p.B);
    large.SaveToPNG(std::string(TDG_TEST_OUTPUT_DIR) + "/unicode_text_x3.png");
    int32_t w = 0, h = 0;
    // Reads the file back and compares size and pixels, so the picture must pass through the PNG
    // without loss.
    const std::vector<uint32_t> back = LoadPixelsFromPNG(file, w, h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 168);
    EXPECT_EQ(back, p.B.PixelData());
}
