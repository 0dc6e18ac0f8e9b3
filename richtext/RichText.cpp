// The rich text document: edits over TEditText with format runs, paragraph starts and undo.
#include "richtext/RichText.h"

#include <algorithm>

#include "platform/core/Grapheme.h"
#include "platform/core/Utf8.h"

namespace {

int32_t RunsLength(const TFormatRuns& runs)
{
    int32_t n = 0;
    for (const TFormatRun& r : runs) n += r.Length;
    return n;
}

}  // namespace

TRichText::TRichText() = default;

// Replaces everything and forgets the undo history. The runs are taken only if their lengths add
// up to the text's size in bytes; otherwise the whole text gets the default format.
void TRichText::SetContent(const std::string& text, const TFormatRuns& runs)
{
    int32_t oldLength = Length();
    FEdit.SetText(text);
    FRuns.clear();
    if (!text.empty()) {
        if (RunsLength(runs) == int32_t(text.size()))
            FRuns = runs;
        else
            FRuns.push_back({int32_t(text.size()), FDefFormat});
        Normalize(0, FRuns.size());
    }
    // Paragraph 0 starts at 0 even in empty text, so there is at least one paragraph. "ab\ncd"
    // gives the starts 0 and 3.
    FParaStarts.assign(1, 0);
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') FParaStarts.push_back(int32_t(i + 1));
    FHasPending = false;
    ClearUndo();
    // Called last, when text, runs and starts agree, since a listener may read the document
    // straight away.
    if (OnReplaced) OnReplaced(0, oldLength, Length());
}

// ---- runs -------------------------------------------------------------------------------------

TFormatRuns TRichText::RunsIn(int32_t start, int32_t length) const
{
    // Cuts the runs to the range, so the lengths returned add up to the part of it inside the
    // text. With two runs of 5, asking for 4 bytes from 3 gives 2 and 2.
    TFormatRuns out;
    start = std::clamp(start, 0, Length());
    int32_t end = std::clamp(start + std::max(0, length), start, Length());
    int32_t pos = 0;
    for (const TFormatRun& r : FRuns) {
        int32_t rs = pos, re = pos + r.Length;
        pos = re;
        if (re <= start) continue;
        if (rs >= end) break;
        out.push_back({std::min(re, end) - std::max(rs, start), r.Format});
    }
    return out;
}

// A position between two runs takes the later one, and the end of the text takes the last. The
// reference may point into FRuns, so it must not be held across an edit.
const TCharFormat& TRichText::FormatAt(int32_t pos) const
{
    if (FRuns.empty()) return FDefFormat;
    int32_t at = 0;
    for (const TFormatRun& r : FRuns) {
        at += r.Length;
        if (pos < at) return r.Format;
    }
    return FRuns.back().Format;
}

// A format chosen without a selection comes first, then the default for empty text, then the start
// of the selection, and last the text around the caret.
TCharFormat TRichText::InsertFormat() const
{
    if (FHasPending) return FPending;
    if (Length() == 0) return FDefFormat;
    if (FEdit.HasSelection()) return FormatAt(FEdit.SelStart());
    int32_t caret = FEdit.Caret();
    // At a paragraph start the text there sets the look, not the previous paragraph's end.
    if (caret == 0 || (FEdit.Text()[size_t(caret - 1)] == '\n' && caret < Length() &&
                       FEdit.Text()[size_t(caret)] != '\n'))
        return FormatAt(caret);
    return FormatAt(caret - 1);
}

void TRichText::Normalize(size_t from, size_t to)
{
    // Only the neighbourhood of an edit can hold empty runs or equal neighbours.
    if (from > 0) --from;
    // The range grows by one run on either side, because an edit can make its neighbours equal to
    // what lies next to them.
    to = std::min(to + 1, FRuns.size());
    size_t i = from;
    while (i < to && i < FRuns.size()) {
        if (FRuns[i].Length == 0) {
            FRuns.erase(FRuns.begin() + ptrdiff_t(i));
            // i stays where it is after an erase, so the run that moved into its place is checked
            // too; to shrinks with the list.
            --to;
            continue;
        }
        if (i + 1 < FRuns.size() && FRuns[i + 1].Format == FRuns[i].Format) {
            FRuns[i].Length += FRuns[i + 1].Length;
            FRuns.erase(FRuns.begin() + ptrdiff_t(i + 1));
            --to;
            continue;
        }
        ++i;
    }
}

// start stays fixed while the text after it moves up. From runs 4, 4, 4, erasing 7 at 2 cuts 2
// from the first, removes the second whole and cuts 1 from the third, leaving 2 and 3.
void TRichText::EraseRuns(int32_t start, int32_t length)
{
    int32_t pos = 0;
    size_t i = 0;
    size_t first = FRuns.size();
    while (length > 0 && i < FRuns.size()) {
        int32_t rs = pos, re = pos + FRuns[i].Length;
        if (re <= start) {
            pos = re;
            ++i;
            continue;
        }
        first = std::min(first, i);
        int32_t cut = std::min(start + length, re) - std::max(start, rs);
        FRuns[i].Length -= cut;
        length -= cut;
        if (FRuns[i].Length == 0) {
            FRuns.erase(FRuns.begin() + ptrdiff_t(i));
        } else {
            pos = rs + FRuns[i].Length;
            ++i;
        }
    }
    // The runs on both sides of the gap now touch and may have the same format.
    if (first < FRuns.size()) Normalize(first, first + 1);
}

// Inserting 2 bytes at 4 into a single run of 6 gives 4, 2, 2, which become one run again if the
// formats match. At a boundary between runs nothing is split.
void TRichText::InsertRuns(int32_t at, const TFormatRuns& runs)
{
    if (runs.empty()) return;
    int32_t pos = 0;
    size_t i = 0;
    while (i < FRuns.size() && pos + FRuns[i].Length <= at) pos += FRuns[i++].Length;
    if (i < FRuns.size() && pos < at) {
        // Inside run i: split it.
        TFormatRun tail = FRuns[i];
        // Worked out before the next line shortens run i, as it needs the old length.
        tail.Length = pos + FRuns[i].Length - at;
        FRuns[i].Length = at - pos;
        FRuns.insert(FRuns.begin() + ptrdiff_t(i + 1), tail);
        ++i;
    }
    FRuns.insert(FRuns.begin() + ptrdiff_t(i), runs.begin(), runs.end());
    Normalize(i, i + runs.size());
}

// ---- paragraphs -------------------------------------------------------------------------------

int32_t TRichText::ParagraphOf(int32_t pos) const
{
    // A line break belongs to the paragraph it ends: with starts 0 and 3, position 2 is in
    // paragraph 0 and position 3 in paragraph 1.
    auto it = std::upper_bound(FParaStarts.begin(), FParaStarts.end(), pos);
    return int32_t(it - FParaStarts.begin()) - 1;
}

int32_t TRichText::ParagraphLength(int32_t index) const
{
    // The line break is not counted, hence the - 1; the last paragraph has none and runs to the
    // end of the text.
    int32_t end = size_t(index + 1) < FParaStarts.size() ? FParaStarts[size_t(index + 1)] - 1 : Length();
    return end - FParaStarts[size_t(index)];
}

void TRichText::UpdateParagraphs(int32_t start, int32_t removed, const std::string& inserted)
{
    // Starts after removed line breaks go; later ones shift; inserted breaks add starts.
    auto first = std::upper_bound(FParaStarts.begin(), FParaStarts.end(), start);
    // A start goes when the break just before it was removed, so it lies after start and up to
    // start + removed. For starts 0, 3, 6, removing the byte at 2 drops 3 and moves 6 to 5.
    auto last = std::upper_bound(first, FParaStarts.end(), start + removed);
    first = FParaStarts.erase(first, last);
    int32_t delta = int32_t(inserted.size()) - removed;
    for (auto it = first; it != FParaStarts.end(); ++it) *it += delta;
    std::vector<int32_t> added;
    for (size_t i = 0; i < inserted.size(); ++i)
        if (inserted[i] == '\n') added.push_back(start + int32_t(i) + 1);
    // The new starts lie after start and no later than the inserted text's end, so the list stays
    // sorted for the binary search in ParagraphOf.
    FParaStarts.insert(first, added.begin(), added.end());
}

// ---- selection --------------------------------------------------------------------------------

int32_t TRichText::Boundary(int32_t pos) const
{
    // Limits the position to the text and moves it to a character boundary, so that no edit splits
    // a character's bytes.
    pos = std::clamp(pos, 0, Length());
    return int32_t(Utf8Boundary(Text(), size_t(pos)));
}

// Moving the caret or selection drops a pending format, which was meant for the old place.
void TRichText::SetSelection(int32_t anchor, int32_t caret)
{
    FEdit.SetSelection(Boundary(anchor), Boundary(caret));
    FHasPending = false;
}

void TRichText::MoveCaret(int32_t pos, bool extend)
{
    FEdit.MoveCaret(Boundary(pos), extend);
    FHasPending = false;
}

// With a selection and no extending, the caret goes to the selection's near edge without a further
// step; otherwise it moves by a whole cluster.
void TRichText::Left(bool extend)
{
    if (!extend && FEdit.HasSelection())
        FEdit.MoveCaret(FEdit.SelStart(), false);
    else
        FEdit.MoveCaret(int32_t(GraphemePrior(Text(), size_t(FEdit.Caret()))), extend);
    FHasPending = false;
}

void TRichText::Right(bool extend)
{
    if (!extend && FEdit.HasSelection())
        FEdit.MoveCaret(FEdit.SelEnd(), false);
    else
        FEdit.MoveCaret(int32_t(GraphemeNext(Text(), size_t(FEdit.Caret()))), extend);
    FHasPending = false;
}

// A word is a run of letters and digits of any script (and '_'); blanks and punctuation
// separate words.
bool TRichText::IsWordAt(int32_t pos) const
{
    const char32_t c = Utf8CharAt(Text(), size_t(pos));
    return c == '_' || IsLetterOrDigit(c);
}

// Skips separators first, then the word before them. In "one two", 7 leads to 4, and 4 leads to 0.
int32_t TRichText::PrevWordStart(int32_t pos) const
{
    const std::string& t = Text();
    size_t p = size_t(Boundary(pos));
    while (p > 0 && !IsWordAt(int32_t(GraphemePrior(t, p)))) p = GraphemePrior(t, p);
    while (p > 0 && IsWordAt(int32_t(GraphemePrior(t, p)))) p = GraphemePrior(t, p);
    return int32_t(p);
}

// Leaves the current word first, then skips what follows it, so "foo, bar" goes from 0 to 5.
int32_t TRichText::NextWordStart(int32_t pos) const
{
    const std::string& t = Text();
    size_t p = size_t(Boundary(pos));
    while (p < t.size() && IsWordAt(int32_t(p))) p = GraphemeNext(t, p);
    while (p < t.size() && !IsWordAt(int32_t(p))) p = GraphemeNext(t, p);
    return int32_t(p);
}

// Separators form runs of their own: in "ab  cd" position 2 gives 2 to 4, the two blanks.
void TRichText::WordAt(int32_t pos, int32_t& start, int32_t& end) const
{
    const std::string& t = Text();
    start = end = Boundary(pos);
    if (t.empty()) return;
    // At the end of the text take the run before the point.
    size_t probe = size_t(start) < t.size() ? size_t(start) : GraphemePrior(t, t.size());
    const bool word = IsWordAt(int32_t(probe));
    size_t s = probe, e = probe;
    while (s > 0 && IsWordAt(int32_t(GraphemePrior(t, s))) == word) s = GraphemePrior(t, s);
    while (e < t.size() && IsWordAt(int32_t(e)) == word) e = GraphemeNext(t, e);
    start = int32_t(s);
    end = int32_t(e);
}

void TRichText::WordLeft(bool extend)
{
    FEdit.MoveCaret(PrevWordStart(FEdit.Caret()), extend);
    FHasPending = false;
}

void TRichText::WordRight(bool extend)
{
    FEdit.MoveCaret(NextWordStart(FEdit.Caret()), extend);
    FHasPending = false;
}

// ---- edits ------------------------------------------------------------------------------------

int32_t TRichText::RoomLeft() const
{
    // A maximum of 0 means no limit, reported as -1 because 0 means full.
    if (FMaxLength == 0) return -1;
    // Selected clusters will be replaced, so they count as room: with a limit of 10, 10 in the
    // text and 3 selected, 3 more fit.
    const int32_t selected = int32_t(GraphemeCount(std::string_view(Text()).substr(size_t(FEdit.SelStart()),
                                                                                  size_t(FEdit.SelLength()))));
    return std::max(0, FMaxLength - (FEdit.CharCount() - selected));
}

// start and length must lie inside the text on character boundaries, and runs must add up to the
// size of s. The listener is told after text, runs and starts have all been brought into line.
void TRichText::Replace(int32_t start, int32_t length, const std::string& s, const TFormatRuns& runs)
{
    // Undo, redo and the program restore exactly what was there: no limit applies here.
    FEdit.SetSelection(start, start + length);
    FEdit.ReplaceSelection(s);
    EraseRuns(start, length);
    InsertRuns(start, runs);
    UpdateParagraphs(start, length, s);
    if (OnReplaced) OnReplaced(start, length, int32_t(s.size()));
}

void TRichText::Apply(const TStep& step, bool forward)
{
    // The text stays the same, so its size gives the range, and the old selection still fits in
    // both directions.
    if (step.FormatOnly) {
        int32_t n = int32_t(step.Inserted.size());
        EraseRuns(step.Start, n);
        InsertRuns(step.Start, forward ? step.InsertedRuns : step.RemovedRuns);
        FEdit.SetSelection(step.AnchorBefore, step.CaretBefore);
        if (OnFormatted) OnFormatted(step.Start, n);
        return;
    }
    if (forward) {
        Replace(step.Start, int32_t(step.Removed.size()), step.Inserted, step.InsertedRuns);
        FEdit.MoveCaret(step.Start + int32_t(step.Inserted.size()), false);
    } else {
        // Going back swaps the roles: what was inserted is taken out and what was removed returns,
        // along with the earlier selection.
        Replace(step.Start, int32_t(step.Inserted.size()), step.Removed, step.RemovedRuns);
        FEdit.SetSelection(step.AnchorBefore, step.CaretBefore);
    }
}

bool TRichText::DoStep(TStep step)
{
    FHasPending = false;
    // A new edit makes the undone steps useless, because their offsets refer to a text that no
    // longer follows.
    FRedo.clear();
    Apply(step, true);
    if (step.Typing && !FUndo.empty()) {
        TStep& last = FUndo.back();
        // Typing merges when it removes nothing and starts where the last step's text ends: "a" at
        // 5 and "b" at 6 become one step with "ab" at 5. Typing over a selection starts a step of
        // its own, which later letters can join.
        if (last.Typing && step.Removed.empty() && last.Start + int32_t(last.Inserted.size()) == step.Start) {
            last.Inserted += step.Inserted;
            last.InsertedRuns.insert(last.InsertedRuns.end(), step.InsertedRuns.begin(), step.InsertedRuns.end());
            return true;
        }
    }
    FUndo.push_back(std::move(step));
    return true;
}

bool TRichText::ReplaceSelection(const std::string& s, const TFormatRuns* formats)
{
    // What does not fit is cut after its last whole cluster that does.
    std::string in = s;
    int32_t room = RoomLeft();
    if (room >= 0) {
        size_t keep = 0;
        for (int32_t n = 0; n < room && keep < in.size(); ++n) keep = GraphemeNext(in, keep);
        in.resize(keep);
    }
    // Empty text with a selection is a deletion, and both delete methods rely on that.
    if (in.empty() && !FEdit.HasSelection()) return false;
    TStep step;
    // Everything about the old state is recorded before DoStep, which changes the text and the
    // selection.
    step.Start = FEdit.SelStart();
    step.Removed = FEdit.SelText();
    step.RemovedRuns = RunsIn(step.Start, FEdit.SelLength());
    step.Inserted = in;
    step.AnchorBefore = FEdit.Anchor();
    step.CaretBefore = FEdit.Caret();
    if (!in.empty()) {
        // Compared with the uncut s, since the formats describe the text as passed in; the loop
        // then shortens them to what fits.
        if (formats != nullptr && RunsLength(*formats) >= int32_t(s.size())) {
            // The formats of what fits.
            int32_t left = int32_t(in.size());
            for (const TFormatRun& r : *formats) {
                if (left == 0) break;
                step.InsertedRuns.push_back({std::min(left, r.Length), r.Format});
                left -= step.InsertedRuns.back().Length;
            }
        } else {
            step.InsertedRuns.push_back({int32_t(in.size()), InsertFormat()});
        }
    }
    return DoStep(std::move(step));
}

bool TRichText::Type(char32_t c)
{
    if (RoomLeft() == 0) return false;
    TStep step;
    step.Start = FEdit.SelStart();
    step.Removed = FEdit.SelText();
    step.RemovedRuns = RunsIn(step.Start, FEdit.SelLength());
    step.Inserted = Utf8FromChar(c);
    // The format is read here because DoStep drops the pending one.
    step.InsertedRuns.push_back({int32_t(step.Inserted.size()), InsertFormat()});
    step.AnchorBefore = FEdit.Anchor();
    step.CaretBefore = FEdit.Caret();
    // A line break ends the typing that merges, so undo takes back a line at a time.
    step.Typing = c != '\n';
    return DoStep(std::move(step));
}

bool TRichText::DeleteBackward()
{
    if (!FEdit.HasSelection()) {
        if (FEdit.Caret() == 0) return false;
        // Selecting the cluster before the caret lets ReplaceSelection do the removal and record
        // it for undo.
        FEdit.SetSelection(FEdit.Caret(), int32_t(GraphemePrior(Text(), size_t(FEdit.Caret()))));
    }
    return ReplaceSelection(std::string());
}

bool TRichText::DeleteForward()
{
    if (!FEdit.HasSelection()) {
        if (FEdit.Caret() == Length()) return false;
        FEdit.SetSelection(FEdit.Caret(), int32_t(GraphemeNext(Text(), size_t(FEdit.Caret()))));
    }
    return ReplaceSelection(std::string());
}

void TRichText::ProgramReplace(int32_t start, int32_t length, const std::string& s)
{
    start = Boundary(start);
    // The end is moved to a character boundary as well, and the length follows from it.
    length = Boundary(start + std::clamp(length, 0, Length() - start)) - start;
    TFormatRuns runs;
    // The new text takes on the look of the text it replaces, which must be read before Replace
    // removes it.
    if (!s.empty()) runs.push_back({int32_t(s.size()), Length() == 0 ? FDefFormat : FormatAt(start)});
    Replace(start, length, s, runs);
    FEdit.MoveCaret(start + int32_t(s.size()), false);
    FHasPending = false;
    // Recorded steps hold offsets into the text before this change, so they could no longer be
    // applied correctly.
    ClearUndo();
}

void TRichText::ApplyFormat(const std::function<void(TCharFormat&)>& change)
{
    // Without a selection nothing in the text changes; the format waits for the next insertion.
    if (!FEdit.HasSelection()) {
        TCharFormat f = InsertFormat();
        change(f);
        FPending = f;
        FHasPending = true;
        return;
    }
    TStep step;
    step.FormatOnly = true;
    step.Start = FEdit.SelStart();
    step.Removed = step.Inserted = FEdit.SelText();
    step.RemovedRuns = RunsIn(step.Start, FEdit.SelLength());
    step.InsertedRuns = step.RemovedRuns;
    for (TFormatRun& r : step.InsertedRuns) change(r.Format);
    // A change without effect adds no step and leaves the redo list alone.
    if (step.InsertedRuns == step.RemovedRuns) return;
    step.AnchorBefore = FEdit.Anchor();
    step.CaretBefore = FEdit.Caret();
    DoStep(std::move(step));
}

bool TRichText::Undo()
{
    if (FUndo.empty()) return false;
    TStep step = std::move(FUndo.back());
    FUndo.pop_back();
    Apply(step, false);
    FHasPending = false;
    FRedo.push_back(std::move(step));
    return true;
}

bool TRichText::Redo()
{
    if (FRedo.empty()) return false;
    TStep step = std::move(FRedo.back());
    FRedo.pop_back();
    // Applied directly, not through DoStep, which would clear the steps still waiting to be
    // redone.
    Apply(step, true);
    FHasPending = false;
    step.Typing = false;  // what was redone does not merge with new typing
    FUndo.push_back(std::move(step));
    return true;
}

void TRichText::ClearUndo()
{
    FUndo.clear();
    FRedo.clear();
}
