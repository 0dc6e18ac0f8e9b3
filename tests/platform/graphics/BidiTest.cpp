// Right-to-left text: the display order and Arabic joined forms drawn, measuring that matches
// them, wrapped lines reordered one by one, Latin text untouched and without allocation, and
// malformed bytes among Arabic letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "platform/core/Utf8.h"
#include "platform/graphics/Bidi.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/FontEngine.h"
#include "tests/platform/graphics/TextPicture.h"

using detail::TBidiDirection;

namespace {

constexpr uint32_t Red = 0x00FF0000;

const std::string Arabic = "العربية";  // alef lam ain reh beh yeh teh-marbuta
const std::string Hebrew = "עברית";

std::string Utf8Of(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) Utf8Append(out, c);
    return out;
}

struct TPicture : TTextPicture {
    explicit TPicture(int32_t w = 160, int32_t h = 60) : TTextPicture(w, h) {}
};

std::vector<uint32_t> Drawn(const std::string& text) {
    TPicture p;
    p.C().TextOut(4, 4, text);
    return p.B.PixelData();
}

}  // namespace

TEST(Bidi, LinesComeOutInDisplayOrderWithJoinedArabicForms) {
    struct Case {
        const char* text;
        TBidiDirection direction;
        std::u32string visual;
    };
    const Case cases[] = {
        // Left-to-right paragraph (first strong is 'a'): the Hebrew word is reversed, and the number
        // after it joins its right-to-left run (but keeps its own digits' order).
        {"abc עברית 123", TBidiDirection::Auto, U"abc 123 תירבע"},
        // Right-to-left paragraph: the Latin word goes to the left, digits keep their order.
        {"עברית abc", TBidiDirection::Auto, U"abc תירבע"},
        {"123 עברית", TBidiDirection::Auto, U"תירבע 123"},
        // A wrapped line of a right-to-left paragraph that starts with a Latin word.
        {"abc עברית", TBidiDirection::RightToLeft, U"תירבע abc"},
        // Brackets are mirrored inside right-to-left runs.
        {"(עברית)", TBidiDirection::Auto, U"(תירבע)"},
        // Initial, medial and final forms where letters join, isolated alef, right to left.
        {"العربية", TBidiDirection::Auto, U"\uFE94\uFEF4\uFE91\uFEAE\uFECC\uFEDF\uFE8D"},
        // Lam followed by alef is one ligature; a lone letter is isolated.
        {"لا", TBidiDirection::Auto, U"\uFEFB"},
        {"ب", TBidiDirection::Auto, U"\uFE8F"},
        // Letters on both sides of a space do not join across it.
        {"بب بب", TBidiDirection::Auto, U"\uFE90\uFE91 \uFE90\uFE91"},
        // Text with no strong character at all keeps its order.
        {"12 - 34", TBidiDirection::Auto, U"12 - 34"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8Of(detail::VisualText(c.text, c.direction)), Utf8Of(c.visual)) << c.text;
}

TEST(Bidi, EachGlyphKnowsTheByteItStandsFor) {
    const std::string text = "aلاb";  // a, lam, alef, b: the ligature stands for the lam
    const detail::TVisualLine v = detail::LayoutBidiLine(text.data(), text.size(), TBidiDirection::Auto);
    ASSERT_EQ(v.Count, 3u);
    EXPECT_EQ(std::u32string(v.Chars, v.Count), U"a\uFEFBb");
    EXPECT_EQ(std::vector<uint32_t>(v.Source, v.Source + v.Count), (std::vector<uint32_t>{0, 1, 5}));
}

TEST(Bidi, OnlyRightToLeftScriptsAndControlsNeedLayout) {
    // Every code point, alone and after Latin text: the byte check matches the blocks.
    const auto rightToLeft = [](char32_t c) {
        return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC) ||
               (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF) || c == 0x200F || c == 0x202B ||
               c == 0x202E || c == 0x2067;
    };
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string s = "ab" + Utf8FromChar(c);
        ASSERT_EQ(detail::NeedsBidiLayout(s.data(), s.size()), rightToLeft(c)) << std::hex << uint32_t(c);
        ASSERT_EQ(detail::NeedsBidiLayout(s.data(), s.size() - 1), false) << std::hex << uint32_t(c);
    }

    for (const char* s : {"Item 1234", "Größe", "Ωμέγα", "Кот", "Հայերեն", "日本語", "😀", "\xC3", "\x80" "abc",
                          "\xED\xA0\x80", "\xEF\xBB\xBF" "BOM", ""})
        EXPECT_FALSE(detail::NeedsBidiLayout(s, std::char_traits<char>::length(s))) << s;
    for (const char* s : {"עברית", "x العربية", "ܣܘܪܝܝܐ", "ދިވެހި", "\uFB50", "\uFEFB", "a\u200Fb", "\u202Eabc",
                          "\u2067abc", "\U00010800", "\U0001E900"})
        EXPECT_TRUE(detail::NeedsBidiLayout(s, std::char_traits<char>::length(s))) << s;
}

TEST(Bidi, TheCanvasDrawsAndMeasuresTheShapedDisplayOrder) {
    // The hand-written presentation forms in logical order are what the plain word must draw.
    EXPECT_EQ(Drawn(Arabic), Drawn("\uFE8D\uFEDF\uFECC\uFEAE\uFE91\uFEF4\uFE94"));
    EXPECT_NE(Drawn(Arabic), Drawn("\uFE94\uFEF4\uFE91\uFEAE\uFECC\uFEDF\uFE8D"));  // left-to-right forms
    EXPECT_EQ(Drawn("abc " + Hebrew), Drawn("abc \u202D" "תירבע"));  // LRO: the reversed letters as typed

    for (const std::string& word : {Arabic, Hebrew, "abc " + Hebrew + " 123", std::string("مرحبا بالعالم")}) {
        TPicture p;
        detail::TFaceInstance& face = p.C().Font().Face();
        int32_t sum = 0;
        for (char32_t c : detail::VisualText(word)) sum += face.Glyph(c).Advance;
        const int32_t width = p.C().TextWidth(word);
        EXPECT_EQ(width, sum) << word;
        p.C().TextOut(4, 4, word);
        const TRect ink = p.Ink();
        EXPECT_GE(ink.Left, 4 - 2) << word;
        EXPECT_LE(ink.Right, 4 + width + 2) << word;
        EXPECT_GT(ink.Right, 4 + width - 4) << word;  // the last glyph drawn ends where measured
        TRect calc = Rect(0, 0, 0, 0);
        p.C().DrawText(word, calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        EXPECT_EQ(calc.Width(), width) << word;
        p.Clear();
        TRect r = Rect(0, 0, 150, 20);
        p.C().DrawText(word, r, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
        const TRect right = p.Ink();
        EXPECT_LE(right.Right, 150) << word;
        EXPECT_GT(right.Right, 150 - 4) << word;  // alignment stays as asked, on the shaped width
    }
}

TEST(Bidi, WordBreakSplitsInLogicalOrderThenReordersEachLine) {
    const std::string first = "אבג", second = "דהו";
    TPicture p(160, 60);
    const int32_t oneWord = std::max(p.C().TextWidth(first), p.C().TextWidth(second)) + 2;
    const int32_t h = p.C().TextHeight(first);
    TRect calc = Rect(0, 0, oneWord, 0);
    p.C().DrawText(first + " " + second, calc, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(calc.Height(), 2 * h);

    TRect r = Rect(0, 0, oneWord, 60);
    p.C().DrawText(first + " " + second, r, DT_WORDBREAK);
    TPicture one(160, 60), two(160, 60);
    one.C().TextOut(0, 0, first);
    two.C().TextOut(0, h, second);
    EXPECT_EQ(p.Rows(0, h), one.Rows(0, h));  // the first word in logical order is the first line
    EXPECT_EQ(p.Rows(h, 2 * h), two.Rows(h, 2 * h));

    // A Latin word that starts a wrapped line of a right-to-left paragraph goes to the right of
    // the Hebrew after it, as the paragraph's direction orders them.
    const std::string longWord = "אבגדהוזחטיכ";
    const std::string para = longWord + " abc " + second;
    p.Clear();
    ASSERT_LT(p.C().TextWidth("abc " + second), p.C().TextWidth(longWord));
    TRect w = Rect(0, 0, p.C().TextWidth(longWord) + 2, 60);
    TRect wc = w;
    p.C().DrawText(para, wc, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(wc.Height(), 2 * h);
    p.C().DrawText(para, w, DT_WORDBREAK);
    TPicture expected(160, 60);
    TRect e = Rect(0, h, 160, 2 * h);
    expected.C().DrawText("\u202B" "abc " + second, e, DT_SINGLELINE | DT_NOPREFIX);  // RLE: right to left
    EXPECT_EQ(p.Rows(h, 2 * h), expected.Rows(h, 2 * h));
}

TEST(Bidi, TheMnemonicUnderlinesTheLogicalCharacterWhereverItIsDrawn) {
    TPicture p;
    TRect r = Rect(0, 0, 150, 30);
    const std::string word = "אבג";  // no descenders to meet the underline
    p.C().DrawText("&" + word, r, DT_SINGLELINE);
    const int32_t w = p.C().TextWidth(word);
    const int32_t firstWidth = p.C().TextWidth("א");
    const int32_t h = p.C().TextHeight(word);
    detail::TFaceInstance& face = p.C().Font().Face();
    const int32_t uy = face.Ascent + face.UnderlinePos;
    ASSERT_LT(uy, h);
    // The first letter is the rightmost glyph: the underline runs under it only.
    const TRect line = p.Ink(Rect(0, uy, 150, uy + 1));
    EXPECT_EQ(line.Right, w);
    EXPECT_EQ(line.Left, w - firstWidth);
}

TEST(Bidi, LatinTextNeverReachesTheLayoutAndAllocatesNothing) {
    TPicture p;
    // Longer than the Latin text, so that a layout of that would overwrite it in place.
    const std::string arabicLine = Arabic + " " + Arabic + " " + Arabic + " " + Arabic;
    const detail::TVisualLine before =
        detail::LayoutBidiLine(arabicLine.data(), arabicLine.size(), TBidiDirection::Auto);
    const std::u32string laidOut(before.Chars, before.Count);
    const std::string latin = "Größe Item 1234\tΩμέγα";
    // Unclipped: saving the clip region is an allocation of its own.
    const uint32_t format = DT_WORDBREAK | DT_EXPANDTABS | DT_NOCLIP;
    TRect r = Rect(0, 0, 60, 60);
    p.C().DrawText(latin, r, format);  // glyphs rendered, buffers grown
    p.C().TextOut(2, 2, latin);

    const uint64_t a0 = gAllocations.load();
    const int32_t width = p.C().TextWidth(latin);
    EXPECT_EQ(gAllocations.load() - a0, 0u);
    p.C().TextOut(2, 2, latin);
    EXPECT_EQ(gAllocations.load() - a0, 0u);
    r = Rect(0, 0, 60, 60);
    p.C().DrawText(latin, r, format);
    EXPECT_EQ(gAllocations.load() - a0, 0u);
    EXPECT_GT(width, 0);
    // The last layout's result is still there: Latin text did not pass through it.
    EXPECT_EQ(std::u32string(before.Chars, before.Count), laidOut);
    EXPECT_EQ(laidOut.substr(0, 7), U"\uFE94\uFEF4\uFE91\uFEAE\uFECC\uFEDF\uFE8D");

    // Right-to-left text once laid out redraws without allocating in this program either.
    p.C().TextOut(2, 20, Arabic);
    const uint64_t a1 = gAllocations.load();
    p.C().TextOut(2, 20, Arabic);
    EXPECT_EQ(gAllocations.load() - a1, 0u);
}

TEST(Bidi, MalformedBytesAmongArabicLettersAreReplacementCharacters) {
    struct Case {
        std::string text;
        size_t replacements;
    };
    const Case cases[] = {
        {"\xC3" + Arabic, 1}, {"عر\x80بي", 1}, {"\xED\xA0\x80" "عربي", 3}, {"ع\xD8", 1},
        {"\xD8\xD8\xD8", 3}, {"\xD7" "abc", 1}, {"ل\xFF" "ا", 1}, {"\xF0\x90\xA0", 3},
    };
    for (const Case& c : cases) {
        const std::u32string v = detail::VisualText(c.text);
        EXPECT_EQ(size_t(std::count(v.begin(), v.end(), U'\uFFFD')), c.replacements) << c.text;
        TPicture p;
        EXPECT_EQ(p.C().TextWidth(c.text), p.C().TextExtent(c.text).cx);
        p.C().TextOut(2, 2, c.text);
    }
    // Random bytes spliced with Arabic, Hebrew and controls: every glyph points into its line.
    std::mt19937 rng(17);
    const std::string pieces[] = {Arabic, Hebrew, "لا", " ", "(", "1", "\u202E", "\u2067", "a", "\u064E"};
    TPicture p;
    for (int round = 0; round < 400; ++round) {
        std::string s;
        for (int k = int(rng() % 12); k > 0; --k) {
            if (rng() % 3 == 0) s += char(rng() % 256);
            else s += pieces[rng() % std::size(pieces)];
        }
        const detail::TVisualLine v = detail::LayoutBidiLine(s.data(), s.size(), TBidiDirection::Auto);
        ASSERT_LE(v.Count, Utf8Length(s)) << round;
        for (size_t i = 0; i < v.Count; ++i) ASSERT_LT(v.Source[i], s.size()) << round;
        const int32_t width = p.C().TextWidth(s);
        TRect r = Rect(0, 0, 40, 60);
        p.C().DrawText("&" + s, r, DT_WORDBREAK);
        r = Rect(0, 0, 40, 60);
        p.C().DrawText(s, r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        ASSERT_EQ(r.Width(), width) << round;
    }
}
