// Shaping checked against HarfBuzz's own command-line shaper (hb-shape, package libharfbuzz-bin)
// on the same font file at the same pixel size: the same glyphs, clusters, advances and offsets
// in every script of the table; and combining marks land where the precomposed letter has them.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/Utf8.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/FontEngine.h"
#include "platform/graphics/Shaping.h"
#include "tests/platform/graphics/TextPicture.h"

namespace {

// Shapes text here and with an outside command, and compares the two glyph by glyph. The command's
// printed output is parsed into records, and the shaped line is turned into the same records, its
// byte offsets renumbered as characters, so that the lists compare directly. The canvas must then
// measure the width the advances add up to. The other tests look at results from outside: the ink
// bounds of drawn text, the identity and number of cached lines, and the size, colour and glyph
// count of emoji.
struct TRef {
    uint32_t Index, Cluster;
    int32_t Advance, XOffset, YOffset;
    bool operator==(const TRef&) const = default;
};

// Inside single quotes the shell takes everything literally except the quote itself, so each one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// hb-shape's glyphs for the text: "[gid=cluster@x,y+advance|...]".
std::vector<TRef> HbShape(const std::string& file, int32_t size, const std::string& text) {
    // Numeric glyph ids are what the pattern below can match and what can be compared with our
    // indexes. Error output is joined in so that the failure message shows why no glyphs came
    // back.
    const std::string cmd = "hb-shape --no-glyph-names --font-size=" + std::to_string(size) + " " + Quoted(file) +
                            " " + Quoted(text) + " 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (size_t got = fread(buf, 1, sizeof buf, p)) out.append(buf, got);
        pclose(p);
    }
    std::vector<TRef> refs;
    // The groups are glyph, cluster, x, y and advance, and the offsets may be absent. "5=2@-3,0+7"
    // gives glyph 5, cluster 2, offset -3,0 and advance 7; "5=2+7" gives the same with zero
    // offsets. The advance is printed last but comes third in TRef, hence m[5] before m[3].
    const std::regex glyph(R"((\d+)=(\d+)(?:@(-?\d+),(-?\d+))?\+(-?\d+))");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), glyph); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        refs.push_back({uint32_t(std::stoul(m[1])), uint32_t(std::stoul(m[2])), std::stoi(m[5]),
                        m[3].matched ? std::stoi(m[3]) : 0, m[4].matched ? std::stoi(m[4]) : 0});
    }
    EXPECT_FALSE(refs.empty()) << cmd << "\n" << out;
    return refs;
}

// The shell reports a nonzero status when it can't find the command, so zero means it is there and
// runs.
bool HasHbShape() { return std::system("hb-shape --version >/dev/null 2>&1") == 0; }

}  // namespace

TEST(Shaping, GlyphsAndAdvancesEqualHarfBuzzsOwnShaperInEveryScript) {
    // Without the reference there is nothing to compare with, so a missing tool fails the test
    // rather than skipping it.
    ASSERT_TRUE(HasHbShape()) << "hb-shape missing: install libharfbuzz-bin (scripts/setup does)";
    struct Case {
        const char* family;
        const char* text;
    };
    // Each text is drawn by the family's face alone.
    const Case cases[] = {
        {"Liberation Sans", "Cafe\xCC\x81 n\xCC\x83o AVATAR"},  // combining marks, kerning
        {"DejaVu Sans", "\xCE\x9B\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82 \xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82"},
        {"DejaVu Sans", "\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xD0\xB5\xD1\x89\xD1\x91"},
        {"Noto Sans Arabic", "\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9 \xD9\x84\xD8\xA7"},
        {"Noto Sans Hebrew", "\xD7\xA9\xD6\xB8\xD7\x81\xD7\x9C\xD7\x95\xD6\xB9\xD7\x9D"},
        {"Noto Sans Devanagari", "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7\xE0\xA4\xA4\xE0\xA5\x8D\xE0\xA4\xB0\xE0\xA4\xBF\xE0\xA4\xAF \xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\x82\xE0\xA4\xA6\xE0\xA5\x80"},
        {"Noto Sans Bengali", "\xE0\xA6\xAC\xE0\xA6\xBE\xE0\xA6\x82\xE0\xA6\xB2\xE0\xA6\xBE \xE0\xA6\x95\xE0\xA7\x8D\xE0\xA6\xB7\xE0\xA6\xBF"},
        {"Noto Sans Thai", "\xE0\xB8\x81\xE0\xB8\xB4\xE0\xB9\x88\xE0\xB8\x99 \xE0\xB8\x9B\xE0\xB8\xB9\xE0\xB9\x88"},
        {"Noto Sans CJK KR", "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB\xE1\x84\x80\xE1\x85\xB3\xE1\x86\xAF \xED\x95\x9C"},
        {"Noto Sans Tamil", "\xE0\xAE\xA4\xE0\xAE\xAE\xE0\xAE\xBF\xE0\xAE\xB4\xE0\xAF\x8D"},
        {"Noto Sans Georgian", "\xE1\x83\xA5\xE1\x83\x90\xE1\x83\xA0\xE1\x83\x97\xE1\x83\xA3\xE1\x83\x9A\xE1\x83\x98"},
        {"Noto Sans Armenian", "\xD5\x80\xD5\xA1\xD5\xB5\xD5\xA5\xD6\x80\xD5\xA5\xD5\xB6"},
        {"Noto Sans Khmer", "\xE1\x9E\x97\xE1\x9E\xB6\xE1\x9E\x9F\xE1\x9E\xB6\xE1\x9E\x81\xE1\x9F\x92\xE1\x9E\x98\xE1\x9F\x82\xE1\x9E\x9A"},
        {"Noto Sans Ethiopic", "\xE1\x8A\xA0\xE1\x88\x9B\xE1\x88\xAD\xE1\x8A\x9B"},
    };
    int checked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + ": " + c.text);
        const TResolvedFont font = ResolveFont(c.family, 0);
        // An unknown name resolves to a substitute family, so a different name coming back means
        // this one is absent. Such a case is left out of the count checked at the end.
        if (font.Family != c.family) continue;  // not installed here
        for (int32_t size : {13, 32}) {
            // A negative height gives the em size in pixels, the same measure as the size passed
            // to hb-shape.
            detail::TFaceInstance& face = detail::FaceFor(c.family, -size, 0);
            const std::string text = c.text;
            const detail::TShapedLine& line = detail::ShapeLine(face, text.data(), text.size(), {});
            // hb-shape numbers clusters by character, ours are byte offsets.
            std::vector<uint32_t> charAt(text.size() + 1, 0);
            // Steps by whole characters, so only the byte where a character starts gets a number.
            // In the first case the two-byte mark at byte 4 is character 4, and the space after
            // it, at byte 6, is character 5.
            for (size_t i = 0, k = 0; i < text.size(); i = Utf8Next(text, i), ++k) charAt[i] = uint32_t(k);
            std::vector<TRef> ours;
            int32_t width = 0;
            for (const detail::TShapedGlyph& g : line.Glyphs) {
                // A glyph index means something only within its own font file, so one from a
                // fallback face could not be compared with hb-shape's.
                EXPECT_EQ(g.Face, &face) << "a glyph from another face";
                ours.push_back({g.Index, charAt[g.Cluster], g.Advance, g.XOffset, g.YOffset});
                width += g.Advance;
            }
            EXPECT_EQ(ours, HbShape(font.File, size, text)) << "at " << size << " px";
            // The bitmap only lends its canvas. Given the same family and height, TextWidth must
            // equal the sum of the advances just shaped, or text would be laid out to one width
            // and drawn to another.
            TBitmap b(1, 1);
            b.Canvas().Font().SetName(c.family);
            b.Canvas().Font().SetHeight(-size);
            EXPECT_EQ(b.Canvas().TextWidth(text), width) << "measured otherwise than shaped";
        }
        ++checked;
    }
    // There are 14 cases, so two may be left out; a missing DejaVu Sans alone accounts for two.
    EXPECT_GE(checked, 12) << "fewer than 12 scripts' faces installed (fonts-noto-core, fonts-noto-cjk)";
}

// A letter with a combining mark draws as the precomposed letter does, in the default face.
TEST(Shaping, CombiningMarksLandWhereThePrecomposedLetterHasThem) {
    const char* const pairs[][2] = {{"e\xCC\x81", "\xC3\xA9"}, {"n\xCC\x83", "\xC3\xB1"}, {"A\xCC\x8A", "\xC3\x85"},
                                    {"o\xCC\x88", "\xC3\xB6"}, {"c\xCC\xA7", "\xC3\xA7"}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p[1]);
        TTextPicture combined(80, 60), precomposed(80, 60);
        for (TTextPicture* pic : {&combined, &precomposed}) pic->C().Font().SetHeight(-32);
        combined.C().TextOut(10, 5, p[0]);
        precomposed.C().TextOut(10, 5, p[1]);
        const TRect a = combined.Ink(), b = precomposed.Ink();
        // Each edge may differ by one pixel, since the mark is positioned as a glyph of its own
        // while the precomposed letter is a single outline.
        EXPECT_LE(std::abs(a.Left - b.Left), 1);
        EXPECT_LE(std::abs(a.Right - b.Right), 1);
        EXPECT_LE(std::abs(a.Top - b.Top), 1);
        EXPECT_LE(std::abs(a.Bottom - b.Bottom), 1);
        // The precomposed letter alone takes the unshaped path with its hinted advance.
        EXPECT_LE(std::abs(combined.C().TextWidth(p[0]) - combined.C().TextWidth(p[1])), 1);
    }
}

// Shaped lines are kept, and the cache stays under its bound.
TEST(Shaping, ShapedLinesAreCachedAndBounded) {
    detail::TFaceInstance& face = detail::FaceFor("Liberation Sans", -13, 0);
    const std::string text = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
    const detail::TShapedLine* first = &detail::ShapeLine(face, text.data(), text.size(), {});
    // The same address shows that the second call returned the kept line instead of shaping it
    // again.
    EXPECT_EQ(&detail::ShapeLine(face, text.data(), text.size(), {}), first);
    // Every text is different and there are ten more than the bound, so lines must be dropped on
    // the way. The pointer above is not used from here on, because its line may be among them.
    for (int i = 0; i < int(detail::kMaxShapedLines) + 10; ++i) {
        const std::string t = text + std::to_string(i);
        detail::ShapeLine(face, t.data(), t.size(), {});
        ASSERT_LE(detail::CachedShapedLineCount(), detail::kMaxShapedLines);
    }
}

// Emoji come in colour from the colour face, scaled to the line; a sequence with joiners or a
// flag is one glyph where the face has one.
TEST(Shaping, EmojiAreColourGlyphsScaledToTheLineAndSequencesAreOneGlyph) {
    if (ResolveFont("Noto Color Emoji", 0).Family != "Noto Color Emoji")
        GTEST_SKIP() << "no colour emoji face installed (fonts-noto-color-emoji)";
    const std::string face = "\xF0\x9F\x98\x80";
    const std::string family = "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
    const std::string flag = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";
    for (int32_t size : {11, 24}) {
        SCOPED_TRACE(size);
        TTextPicture p(120, 60);
        p.C().Font().SetHeight(-size);
        p.C().TextOut(5, 5, face);
        // Colour glyphs do not take the font's red, so Ink would miss them; Painted counts
        // whatever is not white.
        const TRect ink = p.Painted();
        const int32_t lineHeight = p.C().TextHeight(face);
        ASSERT_FALSE(IsRectEmpty(ink));
        EXPECT_GE(ink.Top, 5);
        EXPECT_LE(ink.Bottom, 5 + lineHeight);
        // In whole pixels this asks for at least 8 at size 11 and 18 at size 24.
        EXPECT_GE(ink.Height(), size * 3 / 4) << "not scaled to the line";
        int yellow = 0;
        for (int32_t y = ink.Top; y < ink.Bottom; ++y)
            for (int32_t x = ink.Left; x < ink.Right; ++x) {
                // Pixels are 0x00RRGGBB: strong red, fairly strong green and little blue count as
                // yellow. More than a quarter of the bounding box must be so, which leaves room
                // for corners, eyes and mouth.
                const uint32_t c = p.At(x, y);
                yellow += ((c >> 16) & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) > 0x90 && (c & 0xFF) < 0x60;
            }
        EXPECT_GT(yellow, ink.Width() * ink.Height() / 4) << "the smiling face is not yellow";
        // The canvas font had only its height set, not its family, so the emoji must be found
        // through fallback from the default face.
        detail::TFaceInstance& f = p.C().Font().Face();
        for (const std::string& seq : {family, flag}) {
            const detail::TShapedLine& line = detail::ShapeLine(f, seq.data(), seq.size(), {});
            EXPECT_EQ(line.Glyphs.size(), 1u) << seq;
            // A sequence drawn as separate parts would be wider than the single face.
            EXPECT_EQ(p.C().TextWidth(seq), p.C().TextWidth(face)) << seq;
        }
    }
}
