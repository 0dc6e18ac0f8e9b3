// Pasted text, as tab- or comma-separated fields: reading any text either gives a table or
// refuses it with a conversion error; a table written back with its quoting reads back the same.
#include "platform/core/DelimitedText.h"
#include "platform/core/Exception.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
std::string Written(const TTextTable& table, char separator)
{
    std::string text;
    for (size_t i = 0; i < table.size(); ++i) {
        if (i > 0) text += '\n';
        for (size_t j = 0; j < table[i].size(); ++j) {
            if (j > 0) text += separator;
            AppendDelimitedField(text, table[i][j], separator);
        }
    }
    return text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = AsText(data, size);
    for (const char separator : {'\t', ','}) {
        TTextTable table;
        try {
            table = ParseDelimitedText(text, separator);
        } catch (const EConvertError&) {
            continue;
        }
        for (const auto& row : table) FUZZ_CHECK(!row.empty());
        // A last line of one empty field writes as nothing: it cannot come back.
        if (!table.empty() && table.back().size() == 1 && table.back()[0].empty()) continue;
        FUZZ_CHECK(ParseDelimitedText(Written(table, separator), separator) == table);
    }
    return 0;
}
