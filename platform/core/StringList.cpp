/*
 * Holds text and object pointer together in one entry, so inserting or deleting moves both and
 * they stay paired. Access by index is checked and throws EListError when out of range. Text and
 * SetText convert between the list and one block of lines; the objects do not take part in that.
 */
#include "platform/core/StringList.h"

#include "platform/core/Exception.h"

void TStringList::CheckIndex(int32_t index) const
{
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
}

const std::string& TStringList::Strings(int32_t index) const
{
    CheckIndex(index);
    // The reference points into the list, so adding or removing entries can make it invalid.
    return FItems[static_cast<size_t>(index)].Text;
}

void TStringList::SetStrings(int32_t index, const std::string& s)
{
    CheckIndex(index);
    FItems[static_cast<size_t>(index)].Text = s;
}

TObject* TStringList::Objects(int32_t index) const
{
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)].Object;
}

void TStringList::SetObjects(int32_t index, TObject* object)
{
    CheckIndex(index);
    FItems[static_cast<size_t>(index)].Object = object;
}

int32_t TStringList::Add(const std::string& s, TObject* object)
{
    FItems.push_back({s, object});
    return Count() - 1;
}

void TStringList::Insert(int32_t index, const std::string& s, TObject* object)
{
    // Count is a valid index here and appends.
    if (index < 0 || index > Count()) throw EListError(Format("List index out of bounds (%d)", index));
    FItems.insert(FItems.begin() + index, Entry{s, object});
}

void TStringList::Delete(int32_t index)
{
    CheckIndex(index);
    FItems.erase(FItems.begin() + index);
}

int32_t TStringList::IndexOf(const std::string& s) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (FItems[static_cast<size_t>(i)].Text == s) return i;
    return -1;
}

std::string TStringList::Text() const
{
    std::string result;
    for (const Entry& e : FItems) {
        result += e.Text;
        result += "\r\n";
    }
    return result;
}

// Replaces the whole list, with null objects. Empty lines are kept: "a\n\nb" gives "a", "" and
// "b".
void TStringList::SetText(const std::string& text)
{
    FItems.clear();
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            FItems.push_back({text.substr(start, i - start), nullptr});
            // CR LF counts as one break; without this step it would add an empty line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    // Takes a last line that has no break after it. Text that ends in a break adds no empty entry,
    // so the output of Text gives back the same number of lines.
    if (start < text.size()) FItems.push_back({text.substr(start), nullptr});
}

bool TStringList::operator==(const TStringList& other) const
{
    // Entries match when the texts are equal and the object pointers are the same; the objects'
    // contents are not compared.
    return FItems == other.FItems;
}
