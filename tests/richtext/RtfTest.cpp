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
    const std::string text = "Plain {braces} \\ back\nbold\xe9 red\tend";
    const TFormatRuns runs = {
        {22, F("Arial", 8, 0, clWindowText)},
        {6, F("Arial", 12, fsBold | fsUnderline, clWindowText)},
        {4, F("Courier New", 10, fsItalic | fsStrikeOut, clRed)},
        {3, F("Arial", 8, 0, TColor(0x123456))},
    };
    ASSERT_EQ(text.size(), 35u);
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
    EXPECT_EQ(backRuns[0], (TFormatRun{35, def}));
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
    EXPECT_EQ(text, "a\nb\xa0" "c\n");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Format.Name, "Arial");
    EXPECT_EQ(runs[0].Format.Size, 10);
}

TEST(Rtf, FontNamesWithTabsLineBreaksAndSemicolonsReadBack)
{
    const std::string names[] = {"Tab\tFace", "Line\nFace", "Semi;colon", "All\t\n;{}\\\xe9"};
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

// \uN reads as the Windows-1252 letter where there is one, its \ucN fallback dropped, and as
// the fallback where there is none.
TEST(Rtf, UnicodeLettersReadAsTheCodePageLetterOrTheirFallback)
{
    const struct {
        const char* Rtf;
        const char* Text;
    } cases[] = {
        {"{\\rtf1 caf\\u233e!}", "caf\xe9!"},                     // default \uc1
        {"{\\rtf1 \\u8364?5}", "\x80" "5"},                         // the euro sign at 0x80
        {"{\\rtf1 \\u8364\\'80x}", "\x80x"},                        // a \'hh fallback is one character
        {"{\\rtf1 \\uc2 \\u252ue \\u20320ab}", "\xfc ab"},          // two fallback characters; none in the code page
        {"{\\rtf1 \\uc0 \\u233 x}", "\xe9x"},                        // no fallback at all
        {"{\\rtf1 {\\uc3 \\u233abc}\\u233de}", "\xe9\xe9" "e"},       // \uc ends with its group
        {"{\\rtf1 \\u-3?\\u-4064x}", "?x"},  // negative counts from 65536: neither is in the code page
        {"{\\rtf1 \\u233{x}y}", "\xe9xy"},                            // a brace ends the fallback early
        {"{\\rtf1 \\u233\\par z}", "\xe9z"},                          // a control word is one fallback character
    };
    for (const auto& k : cases) {
        std::string text;
        TFormatRuns runs;
        ReadRtf(k.Rtf, TCharFormat(), false, text, runs);
        EXPECT_EQ(text, k.Text) << k.Rtf;
    }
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
