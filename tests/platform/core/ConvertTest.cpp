/*
 * Checks number parsing, the wording of conversion errors and the line handling of string lists.
 * Messages are compared whole, so changing a text in the code under test breaks these tests.
 */
#include <gtest/gtest.h>

#include "platform/core/Convert.h"
#include "platform/core/Exception.h"
#include "platform/core/StringList.h"

TEST(Convert, StrToIntAcceptsSigned32BitDecimalAndHex)
{
    const struct {
        const char* Text;
        int32_t Value;
    } cases[] = {{"0", 0}, {"-7", -7}, {"+12", 12}, {"  42", 42}, {"2147483647", INT32_MAX},
                 {"-2147483648", INT32_MIN}, {"$FF", 255}, {"0x10", 16}};
    for (const auto& c : cases) EXPECT_EQ(StrToInt(c.Text), c.Value) << c.Text;
}

TEST(Convert, StrToIntRefusesWithTheQuotedText)
{
    // Covers one step beyond each 32-bit limit and prefixes without digits. Leading blanks are
    // accepted above, but a trailing one is refused here.
    for (const char* text : {"12a", "", "-", "2147483648", "-2147483649", "1 2", "12 ", "0x"}) {
        try {
            StrToInt(text);
            // ADD_FAILURE does not leave the test, so the remaining texts are still tried.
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

TEST(TStringList, TextSplitsAtAnyLineBreak)
{
    TStringList list;
    list.SetText("a\r\nb\nc\rd");
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list[3], "d");
    // Whatever breaks came in, each line goes out with CR LF, the last one included.
    EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_EQ(list.IndexOf("c"), 2);
    EXPECT_THROW(list.Strings(4), EListError);
}
