#pragma once
// TRichText: the document of a rich text field without any drawing or window: the UTF-8 text
// with its selection and caret (a TEditText; positions are byte offsets, always at the start of
// a character), character formats in runs over the text, the paragraphs, and undo/redo.
// Caret steps, Backspace and Delete go by characters, word steps treat letters and digits of
// every script as a word, and the length limit counts characters.
//
// A paragraph ends with "\n" (one character, so the caret never stands inside a line break);
// Lines and the plain stream format turn it into CR LF at the edge.
//
// Every change of the text reports the replaced range through OnReplaced (start, removed
// length, inserted length), so a layout can redo just the paragraphs it touched.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/widgets/EditText.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"

// What one character looks like.
struct TCharFormat {
    std::string Name = "MS Sans Serif";
    int32_t Size = 8;  // points
    TFontStyles Style = 0;
    TColor Color = clWindowText;
    bool operator==(const TCharFormat&) const = default;
};

// Length bytes of whole characters in one format; runs cover the text end to end, neighbours
// differ.
struct TFormatRun {
    int32_t Length = 0;
    TCharFormat Format;
    bool operator==(const TFormatRun&) const = default;
};
using TFormatRuns = std::vector<TFormatRun>;

class TRichText {
public:
    TRichText();

    // The text and selection engine (read only: edits go through this class so that formats,
    // paragraphs and undo follow).
    const TEditText& Edit() const { return FEdit; }
    const std::string& Text() const { return FEdit.Text(); }
    int32_t Length() const { return FEdit.Length(); }

    // Replaces everything (runs empty: all in DefFormat); clears undo; caret to the start.
    void SetContent(const std::string& text, const TFormatRuns& runs = {});
    const TFormatRuns& Runs() const { return FRuns; }
    // The runs over start .. start + length (clamped).
    TFormatRuns RunsIn(int32_t start, int32_t length) const;
    // The format of the character at pos (of the last one at the end; DefFormat when empty).
    const TCharFormat& FormatAt(int32_t pos) const;

    // The format new text gets when nothing says otherwise; changing it restyles nothing.
    const TCharFormat& DefFormat() const { return FDefFormat; }
    void SetDefFormat(const TCharFormat& f) { FDefFormat = f; }
    // The format typing at the caret uses: a pending one set on an empty selection, or the
    // format of the character before the caret (the first one's at the start).
    TCharFormat InsertFormat() const;

    // The most characters (grapheme clusters) typing and pasting may leave; 0 = no limit.
    int32_t MaxLength() const { return FMaxLength; }
    void SetMaxLength(int32_t v) { FMaxLength = v < 0 ? 0 : v; }
    // Grapheme clusters in the text (each malformed byte counting as one).
    int32_t CharCount() const { return FEdit.CharCount(); }
    // How many clusters could still go in for the present selection (-1: no limit).
    int32_t RoomLeft() const;

    // Paragraphs: index of the one holding pos, its start and its length without the "\n".
    int32_t ParagraphCount() const { return static_cast<int32_t>(FParaStarts.size()); }
    int32_t ParagraphOf(int32_t pos) const;
    int32_t ParagraphStart(int32_t index) const { return FParaStarts[size_t(index)]; }
    int32_t ParagraphLength(int32_t index) const;

    // Selection (no undo step). A position inside a character moves to its start.
    void SetSelection(int32_t anchor, int32_t caret);
    void MoveCaret(int32_t pos, bool extend);
    void Left(bool extend);
    void Right(bool extend);
    void WordLeft(bool extend);
    void WordRight(bool extend);
    void SelectAll() { SetSelection(0, Length()); }
    // Word steps: where the word before pos starts, and where the next one after pos does.
    int32_t PrevWordStart(int32_t pos) const;
    int32_t NextWordStart(int32_t pos) const;
    // The word (or run of blanks and punctuation) around pos, for double-click selection.
    void WordAt(int32_t pos, int32_t& start, int32_t& end) const;

    // Edits, each one undo step (typing in a row merges). Return whether the text changed.
    // formats: the runs of s (from a rich paste), else s takes InsertFormat.
    bool ReplaceSelection(const std::string& s, const TFormatRuns* formats = nullptr);
    // Typing one character: merges with the typing right before it into one undo step.
    bool Type(char32_t c);
    bool DeleteBackward();
    bool DeleteForward();
    // The program's own change of a range (Lines): not limited by MaxLength; clears undo.
    // The new text takes the format of the character at start.
    void ProgramReplace(int32_t start, int32_t length, const std::string& s);
    // Changes the format of the selection (or the pending typing format when it is empty).
    void ApplyFormat(const std::function<void(TCharFormat&)>& change);

    bool CanUndo() const { return !FUndo.empty(); }
    bool CanRedo() const { return !FRedo.empty(); }
    bool Undo();
    bool Redo();
    void ClearUndo();

    std::function<void(int32_t start, int32_t removed, int32_t inserted)> OnReplaced;
    // Formats changed over start .. start + length (no text change).
    std::function<void(int32_t start, int32_t length)> OnFormatted;

private:
    struct TStep {
        int32_t Start = 0;
        std::string Removed, Inserted;
        TFormatRuns RemovedRuns, InsertedRuns;
        int32_t AnchorBefore = 0, CaretBefore = 0;
        bool Typing = false;
        bool FormatOnly = false;
    };
    void Replace(int32_t start, int32_t length, const std::string& s, const TFormatRuns& runs);
    void EraseRuns(int32_t start, int32_t length);
    void InsertRuns(int32_t pos, const TFormatRuns& runs);
    void Normalize(size_t from, size_t to);
    void UpdateParagraphs(int32_t start, int32_t removed, const std::string& inserted);
    int32_t Boundary(int32_t pos) const;
    bool IsWordAt(int32_t pos) const;
    bool DoStep(TStep step);
    void Apply(const TStep& step, bool forward);

    TEditText FEdit;  // without a limit of its own: the limit here counts characters
    int32_t FMaxLength = 0;
    TFormatRuns FRuns;
    std::vector<int32_t> FParaStarts{0};
    TCharFormat FDefFormat;
    bool FHasPending = false;
    TCharFormat FPending;
    std::vector<TStep> FUndo, FRedo;
};
