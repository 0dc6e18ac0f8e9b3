#include "platform/core/Utf8.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<char32_t> Decoded(std::string_view s)
{
    std::vector<char32_t> out;
    for (size_t pos = 0; pos < s.size();) out.push_back(Utf8Decode(s, pos));
    return out;
}

TEST(Utf8, DecodesEveryLengthAndRoundTrips)
{
    const std::string text = "A\xC3\xA9\xCE\xA9\xE6\x97\xA5\xF0\x9F\x98\x80";  // A é Ω 日 😀
    EXPECT_EQ(Decoded(text), (std::vector<char32_t>{U'A', U'é', U'Ω', U'日', U'😀'}));
    std::string back;
    for (char32_t c : Decoded(text)) Utf8Append(back, c);
    EXPECT_EQ(back, text);
    EXPECT_TRUE(Utf8Valid(text));
    EXPECT_EQ(Utf8Length(text), 5u);
}

TEST(Utf8, MalformedBytesReadAsOneReplacementEach)
{
    struct Case {
        const char* name;
        std::string bytes;
        size_t characters;
    };
    const Case cases[] = {
        {"stray continuation", "a\x80z", 3},
        {"truncated at the end", "a\xE6\x97", 3},
        {"truncated by ASCII", "\xE6" "a", 2},
        {"overlong slash", "\xC0\xAF", 2},
        {"overlong three bytes", "\xE0\x80\xAF", 3},
        {"surrogate", "\xED\xA0\x80", 3},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 4},
        {"byte FF", "\xFF", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Utf8Valid(c.bytes));
        EXPECT_EQ(Utf8Length(c.bytes), c.characters);
        const std::string clean = Utf8Sanitized(c.bytes);
        EXPECT_TRUE(Utf8Valid(clean));
        EXPECT_NE(clean.find("\xEF\xBF\xBD"), std::string::npos);
    }
    // Reading never changes what is stored, and two malformed texts stay different.
    EXPECT_NE(Utf8CompareText("\x80", "\x81"), 0);
    EXPECT_NE(Utf8Folded("\x80"), Utf8Folded("\x81"));
    EXPECT_NE(Utf8CompareText("\x80", "\xEF\xBF\xBD"), 0);
}

TEST(Utf8, StepsNeverSplitACharacter)
{
    const std::string text = "a\xCE\xA9\xF0\x9F\x98\x80z";  // a Ω 😀 z: starts 0 1 3 7, size 8
    std::vector<size_t> forward{0}, backward{text.size()};
    for (size_t p = 0; p < text.size();) forward.push_back(p = Utf8Next(text, p));
    for (size_t p = text.size(); p > 0;) backward.push_back(p = Utf8Prior(text, p));
    EXPECT_EQ(forward, (std::vector<size_t>{0, 1, 3, 7, 8}));
    EXPECT_EQ(backward, (std::vector<size_t>{8, 7, 3, 1, 0}));
    // From inside a character: back to its start, on to its end.
    EXPECT_EQ(Utf8Boundary(text, 5), 3u);
    EXPECT_EQ(Utf8Next(text, 5), 7u);
    EXPECT_EQ(Utf8Prior(text, 5), 3u);
    EXPECT_EQ(Utf8Truncated(text, 5), "a\xCE\xA9");
    // Malformed bytes are single steps.
    const std::string bad = "\xE6\x97" "a";
    EXPECT_EQ(Utf8Next(bad, 0), 1u);
    EXPECT_EQ(Utf8Prior(bad, 2), 1u);
}

TEST(Utf8, LettersAndCaseOfSeveralScripts)
{
    for (char32_t c : {U'a', U'Z', U'é', U'ß', U'Ω', U'ж', U'日', U'あ', U'ب'}) EXPECT_TRUE(IsLetter(c)) << int(c);
    for (char32_t c : {U'1', U' ', U'-', U'😀', U'×', U'€'}) EXPECT_FALSE(IsLetter(c)) << int(c);
    EXPECT_TRUE(IsLetterOrDigit(U'٣'));  // an Arabic-Indic digit

    EXPECT_EQ(FoldCase(U'Ω'), U'ω');
    EXPECT_EQ(FoldCase(U'Ж'), U'ж');
    EXPECT_EQ(FoldCase(U'Ä'), U'ä');
    EXPECT_EQ(UpperChar(U'ω'), U'Ω');
    EXPECT_EQ(Utf8Folded("Größe ΩΜΈΓΑ Кот"), "größe ωμέγα кот");
    EXPECT_TRUE(Utf8SameText("ΩΜΈΓΑ", "ωμέγα"));
    EXPECT_FALSE(Utf8SameText("ωμέγα", "ωμεγα"));
    EXPECT_LT(Utf8CompareText("alpha", "Beta"), 0);
    EXPECT_LT(Utf8CompareText("Ab", "abc"), 0);
    EXPECT_GT(Utf8CompareText("ω", "Α"), 0);
}

}  // namespace

// Natural order: digit runs by value, letters folded in any script, ties by leading zeros.
TEST(Utf8Natural, DigitRunsCompareAsNumbers)
{
    const struct {
        const char* A;
        const char* B;
        int32_t Sign;
    } cases[] = {
        {"Item No 2", "Item No 10", -1},
        {"Item No 10", "item no 9", 1},
        {"Item No 123", "Item No 2", 1},
        {"a9b", "a10a", -1},
        {"file007", "file7", 1},      // equal values: fewer leading zeros first
        {"file007x", "file7y", -1},   // ...but only when nothing else differs
        {"x00", "x0", 1},
        {"99999999999999999999", "100000000000000000000", -1},  // longer than any integer
        {"ÉTÉ 2", "été 10", -1},
        {"Straße", "STRASSE", 1},    // one cluster against one: "ss" after "s"
        {"ärger", "bar", -1},    // a letter with its mark next to the letter
        {"é 2", "é 10", -1},  // canonically equal letters, then the numbers
        {"abc", "abc", 0},
        {"ab", "abc", -1},
        {"", "0", -1},
        {"2", "a", -1},              // digits before letters, as in the character order
    };
    for (const auto& c : cases) {
        const int32_t got = Utf8CompareNatural(c.A, c.B);
        EXPECT_EQ((got > 0) - (got < 0), c.Sign) << c.A << " / " << c.B;
        const int32_t back = Utf8CompareNatural(c.B, c.A);
        EXPECT_EQ((back > 0) - (back < 0), -c.Sign) << c.B << " / " << c.A;
    }
}
