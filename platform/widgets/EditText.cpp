/*
 * Edits a UTF-8 string under a selection held as two byte offsets, the anchor and the caret.
 * Selections and caret moves pass through Clamp, which snaps a position to the start of its
 * cluster, while typing and deleting end in ReplaceSelection: it cuts the new text to the room
 * left, splices it in and collapses the selection behind it. Splice and SetText drop the cached
 * cluster count, so CharCount counts again when next asked.
 */
#include "platform/widgets/EditText.h"

#include <algorithm>
#include <string_view>

#include "platform/core/Grapheme.h"
#include "platform/core/Utf8.h"

void TEditText::SetText(const std::string& text)
{
    FText = text;
    FCharCount = -1;
    FAnchor = FCaret = 0;
}

int32_t TEditText::Clamp(int32_t pos) const
{
    return static_cast<int32_t>(GraphemeBoundary(FText, size_t(std::clamp(pos, 0, Length()))));
}

int32_t TEditText::Prior(int32_t pos) const { return static_cast<int32_t>(GraphemePrior(FText, size_t(pos))); }
int32_t TEditText::Next(int32_t pos) const { return static_cast<int32_t>(GraphemeNext(FText, size_t(pos))); }

void TEditText::SetSelection(int32_t anchor, int32_t caret)
{
    FAnchor = Clamp(anchor);
    FCaret = Clamp(caret);
}

void TEditText::Select(int32_t start, int32_t length)
{
    // Snapped first, so that the length is measured from the cluster's start and not from a byte
    // inside it.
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
        MoveCaret(Prior(FCaret), extend);
}

void TEditText::Right(bool extend)
{
    if (!extend && HasSelection())
        MoveCaret(SelEnd(), false);
    else
        MoveCaret(Next(FCaret), extend);
}

int32_t TEditText::RoomLeft() const
{
    if (FMaxLength == 0) return -1;
    // The selected clusters are about to be replaced, so they count as room: with a limit of 10, 8
    // in the text and 3 selected, 5 more fit. A text that SetText made longer than the limit gives
    // 0, since a negative result means no limit.
    const auto selected = static_cast<int32_t>(GraphemeCount(std::string_view(FText).substr(size_t(SelStart()), size_t(SelLength()))));
    return std::max(0, FMaxLength - (CharCount() - selected));
}

void TEditText::Splice(int32_t start, int32_t end, const std::string& s)
{
    FText.replace(size_t(start), size_t(end - start), s);
    // A change can regroup clusters far from it (flags pair up from the start of a run of them):
    // counted again when next asked.
    FCharCount = -1;
}

int32_t TEditText::CharCount() const
{
    if (FCharCount < 0) FCharCount = static_cast<int32_t>(GraphemeCount(FText));
    return FCharCount;
}

bool TEditText::ReplaceSelection(const std::string& s)
{
    const int32_t room = RoomLeft();
    std::string_view put = s;
    if (room >= 0) {
        size_t end = 0;
        for (int32_t n = 0; n < room && end < put.size(); ++n) end = GraphemeNext(put, end);
        put = put.substr(0, end);
    }
    const int32_t start = SelStart();
    // Nothing to insert and nothing to remove counts as no change. With a selection the edit goes
    // on even if no part of s fits: the selection is then just deleted.
    if (put.empty() && !HasSelection()) return false;
    Splice(start, SelEnd(), std::string(put));
    // Malformed bytes on both sides of the change may have joined into one character: the caret
    // goes after it.
    size_t caret = size_t(start) + put.size();
    if (GraphemeBoundary(FText, caret) != caret) caret = GraphemeNext(FText, GraphemeBoundary(FText, caret));
    FAnchor = FCaret = static_cast<int32_t>(caret);
    return true;
}

bool TEditText::DeleteBackward()
{
    if (HasSelection()) return DeleteSelection();
    if (FCaret == 0) return false;
    FAnchor = Prior(FCaret);
    return ReplaceSelection(std::string());
}

bool TEditText::DeleteForward()
{
    if (HasSelection()) return DeleteSelection();
    if (FCaret == Length()) return false;
    FAnchor = Next(FCaret);
    return ReplaceSelection(std::string());
}

bool TEditText::IsWordChar(int32_t pos) const
{
    const char32_t c = Utf8CharAt(FText, size_t(pos));
    return c == '_' || IsLetterOrDigit(c);
}

int32_t TEditText::PrevWordStart(int32_t pos) const
{
    // For "ab, cd" from 4: back over the blank and the comma to 2, then over the word to 0.
    pos = Clamp(pos);
    while (pos > 0 && !IsWordChar(Prior(pos))) pos = Prior(pos);
    while (pos > 0 && IsWordChar(Prior(pos))) pos = Prior(pos);
    return pos;
}

int32_t TEditText::NextWordStart(int32_t pos) const
{
    pos = Clamp(pos);
    const int32_t n = Length();
    while (pos < n && IsWordChar(pos)) pos = Next(pos);
    while (pos < n && !IsWordChar(pos)) pos = Next(pos);
    return pos;
}

void TEditText::WordAt(int32_t pos, int32_t& start, int32_t& end) const
{
    pos = Clamp(pos);
    const int32_t n = Length();
    start = end = pos;
    if (n == 0) return;
    // At the end of the text (or past the last character) take the run before the point.
    const int32_t probe = pos < n ? pos : Prior(n);
    // The class of this one character decides the run, so position 2 in "ab, cd" selects the comma
    // and the blank, 2 to 4.
    const bool word = IsWordChar(probe);
    start = end = probe;
    while (start > 0 && IsWordChar(Prior(start)) == word) start = Prior(start);
    while (end < n && IsWordChar(end) == word) end = Next(end);
}
