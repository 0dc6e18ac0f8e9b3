// Delimited text: quoted fields read back as they were written; malformed quoting is refused
// by line.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/DelimitedText.h"
#include "platform/core/Exception.h"

TEST(DelimitedText, QuotedFieldsReadBackAndMalformedQuotesAreNamed)
{
    // The cells hold what forces quoting: the separator, a line break and quotes. The empty cell
    // must survive as a field of its own.
    const TTextTable table = {{"a\tb", "x"}, {"line\r\nbreak", "say \"hi\""}, {"", "last"}};
    std::string text;
    for (const auto& row : table) {
        // The break goes before each row but the first, so the text ends without one and the next
        // check can add it.
        if (!text.empty()) text += '\n';
        for (size_t j = 0; j < row.size(); ++j) {
            if (j > 0) text += '\t';
            AppendDelimitedField(text, row[j], '\t');
        }
    }
    EXPECT_EQ(ParseDelimitedText(text, '\t'), table);
    EXPECT_EQ(ParseDelimitedText(text + "\r\n", '\t'), table);  // a last line break ends it
    EXPECT_EQ(ParseDelimitedText("1\t2\r\n3", '\t'), (TTextTable{{"1", "2"}, {"3"}}));
    // A separator at the end opens one more, empty field.
    EXPECT_EQ(ParseDelimitedText("a\t", '\t'), (TTextTable{{"a", ""}}));
    EXPECT_EQ(ParseDelimitedText("x\"y", '\t'), (TTextTable{{"x\"y"}}));  // unquoted quotes stay
    for (const auto& [bad, message] : std::vector<std::pair<std::string, std::string>>{
             {"a\n\"open\tb", "The quote opened on line 2 is never closed"},
             {"\"q\"x\tb", "Text follows a closing quote on line 1"}}) {
        try {
            ParseDelimitedText(bad, '\t');
            ADD_FAILURE() << bad;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
}

