/*
 * Pins down the exact results of the text conversions, the wording of their errors, the line
 * handling of TStringList and the case folding of single bytes. The tests share no state and can
 * run in any order. Where many inputs follow one rule they stand in a table, and the failing entry
 * is printed with the message.
 */
#include <gtest/gtest.h>

#include "platform/core/Convert.h"
#include "platform/core/Exception.h"
#include "platform/core/StringList.h"

// Blanks are allowed in front, and both ends of the 32-bit range are accepted.
TEST(Convert, StrToIntAcceptsSigned32BitDecimalAndHex)
{
    const struct {
        const char* Text;
        int32_t Value;
    } cases[] = {{"0", 0}, {"-7", -7}, {"+12", 12}, {"  42", 42}, {"2147483647", INT32_MAX},
                 {"-2147483648", INT32_MIN}, {"$FF", 255}, {"0x10", 16}};
    for (const auto& c : cases) EXPECT_EQ(StrToInt(c.Text), c.Value) << c.Text;
}

// The refused texts include the first number beyond each limit, a trailing blank and a prefix or
// sign without digits. ADD_FAILURE lets the loop go on to the remaining texts.
TEST(Convert, StrToIntRefusesWithTheQuotedText)
{
    for (const char* text : {"12a", "", "-", "2147483648", "-2147483649", "1 2", "12 ", "0x"}) {
        try {
            StrToInt(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), std::string("'") + text + "' is not a valid integer value");
        }
    }
    EXPECT_EQ(StrToIntDef("12a", -3), -3);
    EXPECT_EQ(IntToStr(-2147483648LL), "-2147483648");
}

TEST(Convert, NotRedefinedNamesClassAndOperation)
{
    try {
        RaiseNotRedefined("TSortableObject", "Compare");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Not redefined TSortableObject.Compare");
    }
}

// A CR LF pair counts as one break, so there are four lines, not five. Text joins them with CR LF
// and also ends the last line with it.
TEST(TStringList, TextSplitsAtAnyLineBreak)
{
    TStringList list;
    list.SetText("a\r\nb\nc\rd");
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list[3], "d");
    EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_EQ(list.IndexOf("c"), 2);
    EXPECT_THROW(list.Strings(4), EListError);
}

// The distance between the two cases is not constant: 0xC0 to 0xE0 is 0x20, 0x8A to 0x9A is 0x10
// and 0x9F to 0xFF is 0x60. Adding a fixed offset would therefore fail.
TEST(Convert, AnsiFoldingCoversTheCodePagesLettersOnly)
{
    const struct {
        unsigned char Upper, Lower;
    } letters[] = {{'A', 'a'}, {'Z', 'z'}, {0xC0, 0xE0}, {0xC9, 0xE9}, {0xDE, 0xFE},
                   {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};
    for (const auto& l : letters) {
        EXPECT_EQ(AnsiLowerChar(char(l.Upper)), char(l.Lower)) << int(l.Upper);
        EXPECT_EQ(AnsiLowerChar(char(l.Lower)), char(l.Lower)) << int(l.Lower);
    }
    // Not letters, or without a capital in the code page: unchanged.
    const unsigned char others[] = {'@', '[', '1', 0xD7, 0xDF, 0xF7, 0x80};
    for (unsigned char c : others)
        EXPECT_EQ(AnsiLowerChar(char(c)), char(c)) << int(c);
    EXPECT_EQ(AnsiCompareText("\xC9t\xC9", "\xE9T\xE9"), 0);
    // Digits compare as characters, not as numbers: '1' sorts before '9', so 10 comes before 9.
    EXPECT_LT(AnsiCompareText("Item 10", "item 9"), 0);
    EXPECT_LT(AnsiCompareText("Item", "ITEMS"), 0);
    EXPECT_GT(AnsiCompareText("b", "A"), 0);
}
