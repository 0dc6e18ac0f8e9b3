// Our RTF subset: what we write reads back, and faults in the input are refused.
#include <gtest/gtest.h>

#include "richtext/Rtf.h"

namespace {

TCharFormat F(const char* name, int32_t size, TFontStyles style, TColor color)
{
    return TCharFormat{name, size, style, color};
}

TEST(Rtf, WrittenRunsReadBack)
{
    const std::string text = "Plain {braces} \\ back\nboldé red\tend";
    const TFormatRuns runs = {
        {22, F("Arial", 8, 0, clWindowText)},
        {7, F("Arial", 12, fsBold | fsUnderline, clWindowText)},
        {4, F("Courier New", 10, fsItalic | fsStrikeOut, clRed)},
        {3, F("Arial", 8, 0, TColor(0x123456))},
    };
    ASSERT_EQ(text.size(), 36u);
    std::string rtf = WriteRtf(text, runs);
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi", 0), 0u);
    EXPECT_NE(rtf.find("\\'e9"), std::string::npos);
    EXPECT_NE(rtf.find("\\{braces\\}"), std::string::npos);
    std::string back;
    TFormatRuns backRuns;
    ReadRtf(rtf, TCharFormat(), false, back, backRuns);
    EXPECT_EQ(back, text);
    EXPECT_EQ(backRuns, runs);

    // Plain: the text only, all in the default format.
    TCharFormat def = F("Times New Roman", 9, 0, clBlue);
    ReadRtf(rtf, def, true, back, backRuns);
    EXPECT_EQ(back, text);
    ASSERT_EQ(backRuns.size(), 1u);
    EXPECT_EQ(backRuns[0], (TFormatRun{36, def}));
}

TEST(Rtf, ReadsWhatOtherWritersAdd)
{
    // Destinations we skip, unknown words, \line, \~, a trailing zero.
    const std::string rtf = std::string("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                                        "{\\*\\generator Something;}{\\stylesheet{\\s0 Normal;}}"
                                        "\\viewkind4\\pard\\f0\\fs20 a\\line b\\~c\\par\r\n}") + '\0';
    std::string text;
    TFormatRuns runs;
    ReadRtf(rtf, TCharFormat(), false, text, runs);
    EXPECT_EQ(text, "a\nb\u00A0c\n");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Format.Name, "Arial");
    EXPECT_EQ(runs[0].Format.Size, 10);
}

TEST(Rtf, FontNamesWithTabsLineBreaksAndSemicolonsReadBack)
{
    const std::string names[] = {"Tab\tFace", "Line\nFace", "Semi;colon", "All\t\n;{}\\é", "Größe Ωμέγα 日本語 😀"};
    std::string text;
    TFormatRuns runs;
    for (const std::string& name : names) {
        text += "ab";
        runs.push_back({2, F(name.c_str(), 10, 0, clWindowText)});
    }
    std::string back;
    TFormatRuns backRuns;
    ReadRtf(WriteRtf(text, runs), TCharFormat(), false, back, backRuns);
    EXPECT_EQ(back, text);
    ASSERT_EQ(backRuns.size(), runs.size());
    for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(backRuns[i].Format.Name, runs[i].Format.Name);
}

// Binary data is stepped over by its count, whatever bytes it holds (braces, backslashes);
// a count past the end is a fault.
TEST(Rtf, BinaryDataIsSkippedByItsCount)
{
    std::string text;
    TFormatRuns runs;
    ReadRtf("{\\rtf1 A{\\*\\pict\\bin5 }{\\\\}}B{\\pict\\bin2 {{}C}", TCharFormat(), false, text, runs);
    EXPECT_EQ(text, "ABC");
    EXPECT_THROW(ReadRtf("{\\rtf1 {\\pict\\bin50 abc}}", TCharFormat(), false, text, runs), ERichEditError);
}

// \uN reads as its character, its \ucN fallback dropped.
TEST(Rtf, UnicodeWordsReadAsTheirCharacters)
{
    const struct {
        const char* Rtf;
        const char* Text;
    } cases[] = {
        {"{\\rtf1 caf\\u233e!}", "café!"},                           // default \uc1
        {"{\\rtf1 \\u8364?5}", "€5"},
        {"{\\rtf1 \\u8364\\'80x}", "€x"},                            // a \'hh fallback is one character
        {"{\\rtf1 \\uc2 \\u252ue \\u20320ab}", "ü 你"},             // two fallback characters each
        {"{\\rtf1 \\uc0 \\u233 x}", "éx"},                           // no fallback at all
        {"{\\rtf1 {\\uc3 \\u233abc}\\u233de}", "éée"},               // \uc ends with its group
        {"{\\rtf1 \\u-3?\\u-4064x}", "\uFFFD\uF020"},                // negative counts from 65536
        {"{\\rtf1 \\u233{x}y}", "éxy"},                              // a brace ends the fallback early
        {"{\\rtf1 \\u233\\par z}", "éz"},                            // a control word is one fallback character
        {"{\\rtf1 \\u937?\\u956?\\u941?\\u947?\\u945?}", "Ωμέγα"},
        {"{\\rtf1 \\u-10179?\\u-8704?!}", "😀!"},                     // a surrogate pair is one character
        {"{\\rtf1 \\uc2\\u55357??\\u56832??}", "😀"},
        {"{\\rtf1 \\u-10179?x\\u-8704?y}", "\uFFFDx\uFFFDy"},          // surrogates apart are no character
        {"{\\rtf1 \\u-10179?}", "\uFFFD"},
        {"{\\rtf1 \\u-10179?\\u233?}", "\uFFFDé"},
        {"{\\rtf1 \\u128512?}", "😀"},                                // a code point past 16 bits as it is
        {"{\\rtf1 \\u233\xC3\xA9x}", "éx"},                             // a raw UTF-8 fallback is one character
        {"{\\rtf1 \\emdash\\lquote a\\rquote\\endash}", "—‘a’–"},
        // \upr holds an ANSI text and, in \ud, the same in Unicode: the Unicode one is read.
        {"{\\rtf1 a{\\upr{\\'3f\\'3f}{\\*\\ud{\\u26085?\\u26412?}}}b}", "a日本b"},
        {"{\\rtf1 {\\upr{x{y}}{\\*\\ud{z}w}}!}", "zw!"},
    };
    for (const auto& k : cases) {
        std::string text;
        TFormatRuns runs;
        ReadRtf(k.Rtf, TCharFormat(), false, text, runs);
        EXPECT_EQ(text, k.Text) << k.Rtf;
        ASSERT_EQ(runs.size(), 1u) << k.Rtf;
        EXPECT_EQ(size_t(runs[0].Length), text.size()) << k.Rtf;
    }
}

// \'hh goes through the code page of the font in effect, else the document's (Windows-1252 by
// default and for a page unknown here); raw bytes are UTF-8 where they form a character.
TEST(Rtf, CodePageBytesReadThroughTheDeclaredPage)
{
    const struct {
        const char* Rtf;
        const char* Text;
    } cases[] = {
        {"{\\rtf1\\ansi \\'e9\\'80\\'9f}", "é€Ÿ"},
        {"{\\rtf1\\ansi\\ansicpg1251 \\'ca\\'ee\\'f2}", "Кот"},
        {"{\\rtf1\\ansi\\ansicpg1253 \\'d9\\'ec\\'dd\\'e3\\'e1}", "Ωμέγα"},
        {"{\\rtf1\\ansi\\ansicpg1250 \\'8a\\'b9}", "Šą"},
        {"{\\rtf1\\ansi\\ansicpg1254 \\'d0\\'fd}", "Ğı"},
        {"{\\rtf1\\ansi\\ansicpg1257 \\'e0\\'db}", "ąŪ"},
        // Double-byte pages: a lead byte and its trail are one character, as \'hh or raw bytes.
        {"{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\'93\\'fa\\'96\\'7b a\\'b1}", "あ日本 aｱ"},
        {"{\\rtf1\\ansi\\ansicpg936 \\'c4\\'e3\\'ba\\'c3}", "你好"},
        {"{\\rtf1\\ansi\\ansicpg949 \\'c7\\'d1\\'b1\\'db}", "한글"},
        {"{\\rtf1\\ansi\\ansicpg950 \\'a4\\'a4\\'a4\\'e5}", "中文"},
        {"{\\rtf1\\ansi\\ansicpg932 \\'82x}", "\uFFFDx"},         // a lead byte without its trail
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \\'82\\'a0}", "あ"},
        {"{\\rtf1\\mac \\'8e}", "é"},
        {"{\\rtf1\\pc \\'82\\'db}", "é█"},
        {"{\\rtf1\\ansi \\'81}", "\uFFFD"},
        // A font's character set picks its page; \plain and the fonts without one go back to
        // the document's.
        {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset161 Greek;}{\\f2\\fcharset204 Cyr;}}"
         "\\'e9\\f1\\'e1\\f2\\'e0{\\f1\\'e2}\\'e1\\plain\\'e9}",
         "éαаβбé"},
        {"{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset238 B;}{\\f2\\fcharset162 C;}"
         "{\\f3\\fcharset186 D;}{\\f4\\fcharset1 E;}{\\f5\\cpg1251 F;}}\\'b9\\f0\\'b9\\f2\\'fd\\f3\\'e0\\f4\\'e9\\f5\\'e9}",
         "ą¹ıąéй"},
        // Raw bytes: UTF-8 where well-formed, else the page's.
        {"{\\rtf1\\ansi\\ansicpg1251 \xD0\x9A\xCA!}", "КК!"},
        {"{\\rtf1 Gr\xC3\xB6\xC3\x9F" "e \xE6\x97\xA5 \xF0\x9F\x98\x80 \xE9}", "Größe 日 😀 é"},
    };
    for (const auto& k : cases) {
        std::string text;
        TFormatRuns runs;
        ReadRtf(k.Rtf, TCharFormat(), true, text, runs);
        EXPECT_EQ(text, k.Text) << k.Rtf;
    }
    // A font name in its own character set.
    std::string text;
    TFormatRuns runs;
    ReadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 \\'c0\\'f0\\'e8\\'e0\\'eb;}}\\f0 x}", TCharFormat(), false, text,
            runs);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Format.Name, "Ариал");
}

// What a word processor set up for Russian writes: the Cyrillic as \'hh of its page, and the
// same letters as \uN with a \'hh fallback.
TEST(Rtf, ReadsCyrillicFromAWordProcessor)
{
    const std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0\\nouicompat\\deflang1049{\\fonttbl{\\f0\\fnil\\fcharset204 Calibri;}"
        "{\\f1\\fnil\\fcharset0 Calibri;}}\r\n"
        "{\\*\\generator Writer 1.0;}\\viewkind4\\uc1 \r\n"
        "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang1049\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2, \\'ec\\'e8\\'f0!"
        "\\f1\\lang1033  Hello \\f0\\u1050\\'ca\\u1086\\'ee\\u1090\\'f2\\par\r\n}\r\n";
    std::string text;
    TFormatRuns runs;
    ReadRtf(rtf, TCharFormat(), false, text, runs);
    EXPECT_EQ(text, "Привет, мир! Hello Кот\n");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Format.Name, "Calibri");
    EXPECT_EQ(runs[0].Format.Size, 11);
    EXPECT_EQ(size_t(runs[0].Length), text.size());
}

// Writing: ASCII as itself, what Windows-1252 has as \'hh, everything else as \uN and \'3f;
// reading that back gives the same text and formats, whatever the script.
TEST(Rtf, TextOfEveryScriptRoundTrips)
{
    const struct {
        std::string Text;
        const char* Written;
    } cases[] = {
        {"Größe", "Gr\\'f6\\'dfe"},
        {"€ and Ÿ", "\\'80 and \\'9f"},
        {"Ωμέγα", "\\u937\\'3f\\u956\\'3f\\u941\\'3f\\u947\\'3f\\u945\\'3f"},
        {"Кот", "\\u1050\\'3f\\u1086\\'3f\\u1090\\'3f"},
        {"日本語", "\\u26085\\'3f\\u26412\\'3f\\u-30050\\'3f"},
        {"😀", "\\u-10179\\'3f\\u-8704\\'3f"},
        {"العربية", "\\u1575\\'3f\\u1604\\'3f"},
        {"a\x01" "b\x7F", "a\\'01b\\'7f"},
    };
    const TCharFormat bold = F("Arial", 12, fsBold, clRed), plain = F("Times New Roman", 9, 0, clWindowText);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Text);
        // The text twice, in two formats, so that a run boundary falls between characters.
        const std::string text = k.Text + "\n" + k.Text;
        const TFormatRuns runs = {{int32_t(k.Text.size()) + 1, bold}, {int32_t(k.Text.size()), plain}};
        const std::string rtf = WriteRtf(text, runs);
        EXPECT_NE(rtf.find(k.Written), std::string::npos) << rtf;
        for (char c : rtf) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "RTF is 7-bit";
        std::string back;
        TFormatRuns backRuns;
        ReadRtf(rtf, TCharFormat(), false, back, backRuns);
        EXPECT_EQ(back, text);
        EXPECT_EQ(backRuns, runs);
    }
    // A malformed byte has no character to keep: it goes as U+FFFD, one per byte.
    std::string back;
    TFormatRuns backRuns;
    ReadRtf(WriteRtf("a\xC3|\x80" "b|\xED\xA0\x80", {{10, plain}}), TCharFormat(), false, back, backRuns);
    EXPECT_EQ(back, "a\uFFFD|\uFFFDb|\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(backRuns, (TFormatRuns{{int32_t(back.size()), plain}}));
}

TEST(Rtf, MalformedInputIsRefused)
{
    const struct {
        const char* Name;
        const char* Data;
        const char* Says;
    } cases[] = {
        {"not rtf", "hello", "does not start with"},
        {"unterminated", "{\\rtf1 abc", "a '}' is missing"},
        {"extra text", "{\\rtf1 abc}x", "text after the end"},
        {"bad hex", "{\\rtf1 \\'zz}", "two hex digits"},
        {"undefined font", "{\\rtf1 \\f3 x}", "font 3"},
        {"undefined colour", "{\\rtf1{\\colortbl;}\\cf2 x}", "colour 2"},
        {"huge number", "{\\rtf1 \\fs12345678901 x}", "too long"},
        {"backslash at end", "{\\rtf1 \\", "at the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string text = "kept";
        TFormatRuns runs;
        try {
            ReadRtf(c.Data, TCharFormat(), false, text, runs);
            ADD_FAILURE() << "accepted";
        } catch (const ERichEditError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Says), std::string::npos) << e.what();
        }
        EXPECT_EQ(text, "kept");
    }
    // Nesting deeper than anyone writes is refused, not recursed into.
    std::string deep = "{\\rtf1 " + std::string(10000, '{') + std::string(10000, '}') + "}";
    std::string text;
    TFormatRuns runs;
    EXPECT_THROW(ReadRtf(deep, TCharFormat(), false, text, runs), ERichEditError);
}

}  // namespace
