#pragma once
// TEditText: the text of an edit field with its selection and caret, and the editing operations
// on them, without any drawing or window. The single-line edit drives it from keys and mouse; a
// multi-line or rich text field can drive the same engine (a line break is just another
// character here).
//
// The text is UTF-8. Positions are byte offsets, always on a boundary of a grapheme cluster
// (what a reader sees as one character: a letter with its marks, an emoji sequence, a flag):
// every position given is moved back to the start of the cluster it falls inside, caret steps,
// deletions and MaxLength go by whole clusters, and a malformed byte is a cluster of its own
// (shown as U+FFFD), so nothing that is typed or deleted ever splits a character.
//
// The selection runs between the anchor (where it started) and the caret (where it is growing);
// SelStart is the smaller of the two. An empty selection is just the caret.
#include <cstdint>
#include <string>

class TEditText {
public:
    const std::string& Text() const { return FText; }
    // Replaces the whole text (not cut to MaxLength: the program may set what it likes);
    // the caret goes to the start with nothing selected.
    void SetText(const std::string& text);

    // The most clusters (not bytes) typing and pasting may leave; 0 = no limit.
    int32_t MaxLength() const { return FMaxLength; }
    void SetMaxLength(int32_t v) { FMaxLength = v < 0 ? 0 : v; }

    // The end position (bytes) and the number of clusters.
    int32_t Length() const { return static_cast<int32_t>(FText.size()); }
    // Counted on demand after a change: only MaxLength asks, once per typed or pasted text.
    int32_t CharCount() const;
    int32_t Caret() const { return FCaret; }
    int32_t Anchor() const { return FAnchor; }
    int32_t SelStart() const { return FAnchor < FCaret ? FAnchor : FCaret; }
    int32_t SelEnd() const { return FAnchor < FCaret ? FCaret : FAnchor; }
    int32_t SelLength() const { return SelEnd() - SelStart(); }
    bool HasSelection() const { return FAnchor != FCaret; }
    std::string SelText() const { return FText.substr(size_t(SelStart()), size_t(SelLength())); }

    // Positions outside the text are clamped, positions inside a character move to its start.
    void SetSelection(int32_t anchor, int32_t caret);
    // Selects start .. start + length, caret at the end (negative length: caret at the start).
    void Select(int32_t start, int32_t length);
    // Moves the caret; with extend the anchor stays, else the selection collapses there.
    void MoveCaret(int32_t pos, bool extend);
    void SelectAll() { SetSelection(0, Length()); }

    // Caret steps. Left and Right without extend collapse a selection to its near end first.
    void Left(bool extend);
    void Right(bool extend);
    void WordLeft(bool extend) { MoveCaret(PrevWordStart(FCaret), extend); }
    void WordRight(bool extend) { MoveCaret(NextWordStart(FCaret), extend); }
    void Home(bool extend) { MoveCaret(0, extend); }
    void End(bool extend) { MoveCaret(Length(), extend); }

    // The edits. Each returns whether the text changed. ReplaceSelection cuts what does not
    // fit into MaxLength (the start of s is kept, whole characters) and puts the caret after
    // what went in (after the character it ends inside when malformed bytes joined).
    bool ReplaceSelection(const std::string& s);
    bool DeleteSelection() { return HasSelection() && ReplaceSelection(std::string()); }
    // Backspace: the selection, or the character before the caret.
    bool DeleteBackward();
    // Delete: the selection, or the character after the caret.
    bool DeleteForward();
    // How many characters could still go in for the present selection (-1: no limit).
    int32_t RoomLeft() const;

    // Word boundaries: a word is a run of letters and digits of any script (and '_');
    // punctuation, blanks and malformed bytes separate.
    int32_t PrevWordStart(int32_t pos) const;
    int32_t NextWordStart(int32_t pos) const;
    // The word (or run of separators) around pos, for double-click selection.
    void WordAt(int32_t pos, int32_t& start, int32_t& end) const;

private:
    int32_t Clamp(int32_t pos) const;
    bool IsWordChar(int32_t pos) const;
    int32_t Prior(int32_t pos) const;
    int32_t Next(int32_t pos) const;
    // Replaces the bytes start .. end (both boundaries).
    void Splice(int32_t start, int32_t end, const std::string& s);

    std::string FText;
    mutable int32_t FCharCount = 0;  // -1: not counted since the last change
    int32_t FMaxLength = 0;
    int32_t FAnchor = 0;  // fixed end of the selection
    int32_t FCaret = 0;   // moving end of the selection; where the caret is drawn
};
