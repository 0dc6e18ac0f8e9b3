/*
 * Holds the text as one byte string and the selection as two offsets into it, with the editing
 * operations built on a few primitives. Caret steps go through MoveCaret, which clamps, so a step
 * may aim one position beyond either end. Insertions and deletions end in ReplaceSelection, which
 * alone edits part of the text and applies the length limit. Both offsets stay between 0 and
 * Length(), and the substring and index accesses depend on that.
 */
#include "platform/widgets/EditText.h"

#include <algorithm>

void TEditText::SetText(const std::string& text)
{
    FText = text;
    FAnchor = FCaret = 0;
}

int32_t TEditText::Clamp(int32_t pos) const { return std::clamp(pos, 0, Length()); }

void TEditText::SetSelection(int32_t anchor, int32_t caret)
{
    FAnchor = Clamp(anchor);
    FCaret = Clamp(caret);
}

void TEditText::Select(int32_t start, int32_t length)
{
    start = Clamp(start);
    SetSelection(start, start + length);
}

void TEditText::MoveCaret(int32_t pos, bool extend)
{
    FCaret = Clamp(pos);
    if (!extend) FAnchor = FCaret;
}

void TEditText::Left(bool extend)
{
    if (!extend && HasSelection())
        MoveCaret(SelStart(), false);
    else
        MoveCaret(FCaret - 1, extend);
}

void TEditText::Right(bool extend)
{
    if (!extend && HasSelection())
        MoveCaret(SelEnd(), false);
    else
        MoveCaret(FCaret + 1, extend);
}

int32_t TEditText::RoomLeft() const
{
    if (FMaxLength == 0) return -1;
    // Selected characters count as free because they will be replaced: limit 10, length 8 and 3
    // selected give 10 - 5 = 5. Text set by the program may exceed the limit, hence the floor of
    // 0.
    return std::max(0, FMaxLength - (Length() - SelLength()));
}

bool TEditText::ReplaceSelection(const std::string& s)
{
    int32_t room = RoomLeft();
    std::string put = (room >= 0 && int32_t(s.size()) > room) ? s.substr(0, size_t(room)) : s;
    int32_t start = SelStart();
    if (put.empty() && !HasSelection()) return false;
    FText.replace(size_t(start), size_t(SelLength()), put);
    FAnchor = FCaret = start + int32_t(put.size());
    return true;
}

bool TEditText::DeleteBackward()
{
    if (HasSelection()) return DeleteSelection();
    if (FCaret == 0) return false;
    // Selects the character before the caret, so that ReplaceSelection removes it.
    FAnchor = FCaret - 1;
    return ReplaceSelection(std::string());
}

bool TEditText::DeleteForward()
{
    if (HasSelection()) return DeleteSelection();
    if (FCaret == Length()) return false;
    FAnchor = FCaret + 1;
    return ReplaceSelection(std::string());
}

bool TEditText::IsWordChar(int32_t pos) const
{
    auto c = static_cast<unsigned char>(FText[size_t(pos)]);
    // Windows-1252 letters above 0xC0 (except the two signs) count as letters too.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7) || c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A ||
           c == 0x9C || c == 0x9E || c == 0x9F;
}

int32_t TEditText::PrevWordStart(int32_t pos) const
{
    // In "foo, bar" this goes from 8 to 5, and from 5 back over the separators to 0.
    pos = Clamp(pos);
    while (pos > 0 && !IsWordChar(pos - 1)) --pos;
    while (pos > 0 && IsWordChar(pos - 1)) --pos;
    return pos;
}

int32_t TEditText::NextWordStart(int32_t pos) const
{
    pos = Clamp(pos);
    int32_t n = Length();
    while (pos < n && IsWordChar(pos)) ++pos;
    while (pos < n && !IsWordChar(pos)) ++pos;
    return pos;
}

void TEditText::WordAt(int32_t pos, int32_t& start, int32_t& end) const
{
    pos = Clamp(pos);
    int32_t n = Length();
    start = end = pos;
    if (n == 0) return;
    // At the end of the text (or past the last character) take the run before the point.
    int32_t probe = pos < n ? pos : n - 1;
    bool word = IsWordChar(probe);
    // In "foo, bar" position 4 takes the separators 3 to 5; position 8 is probed at 7 and takes
    // the word 5 to 8.
    start = end = probe;
    while (start > 0 && IsWordChar(start - 1) == word) --start;
    while (end < n && IsWordChar(end) == word) ++end;
}
