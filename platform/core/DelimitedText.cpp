#include "platform/core/DelimitedText.h"

#include "platform/core/Exception.h"

void AppendDelimitedField(std::string& out, std::string_view field, char separator)
{
    if (field.find_first_of(std::string{separator, '"', '\n', '\r'}) == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

TTextTable ParseDelimitedText(std::string_view text, char separator)
{
    TTextTable rows;
    if (text.empty()) return rows;
    std::vector<std::string> row;
    std::string field;
    size_t line = 1;
    size_t i = 0;
    const auto lineEnd = [&](size_t at) { return text[at] == '\n' || (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n'); };
    while (true) {
        field.clear();
        if (i < text.size() && text[i] == '"') {
            const size_t openedOn = line;
            for (++i;; ++i) {
                if (i >= text.size())
                    throw EConvertError("The quote opened on line " + std::to_string(openedOn) + " is never closed");
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (text[i] == '\n') ++line;
                field += text[i];
            }
            if (i < text.size() && text[i] != separator && !lineEnd(i))
                throw EConvertError("Text follows a closing quote on line " + std::to_string(line));
        } else {
            while (i < text.size() && text[i] != separator && !lineEnd(i)) field += text[i++];
        }
        row.push_back(field);
        if (i >= text.size()) break;
        if (text[i] == separator) {
            ++i;
            continue;
        }
        i += text[i] == '\r' ? 2 : 1;
        ++line;
        rows.push_back(std::move(row));
        row.clear();
        if (i >= text.size()) return rows;  // a last line break ends the table
    }
    rows.push_back(std::move(row));
    return rows;
}
