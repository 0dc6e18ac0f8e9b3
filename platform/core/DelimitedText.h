#pragma once
// Tables of texts as delimited text: one line per row, fields split by a separator (a tab for
// plain text, a comma for CSV). A field that holds the separator, a quote or a line break is
// put in quotes with its quotes doubled, so that nothing of it is lost on the way back.
#include <string>
#include <string_view>
#include <vector>

using TTextTable = std::vector<std::vector<std::string>>;

// Appends the field to out, quoted when it has to be.
void AppendDelimitedField(std::string& out, std::string_view field, char separator);
// Reads delimited text back into rows of fields. Lines end with LF or CR LF (a last line break
// ends the table); quoted fields may hold anything. Raises EConvertError naming the line of a
// quote that is never closed or of a quoted field with text after its closing quote.
TTextTable ParseDelimitedText(std::string_view text, char separator);
