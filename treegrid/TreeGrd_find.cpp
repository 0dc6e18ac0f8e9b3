// Finding nodes by their text, and the texts copying gives.
//
// Find (Ctrl+F) walks the whole tree in the current order, closed subtrees included, from the
// current node and round; a match's path opens only when it is found, so the scan itself never
// refills the visible list. The walk steps by the cached child positions (PositionOfChild), so
// each step is constant time and a search allocates nothing.
// Typing a row's first letters (where typing starts no editor) walks the same way over the open nodes only.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Folding.h"
#include "platform/core/Grapheme.h"
#include "platform/core/Utf8.h"
#include "platform/widgets/Edit.h"
#include "treegrid/TreeGrd.h"

namespace {
// The field's tint while its text matches nothing.
const TColor kNoMatchColor = TColor(0x00C0C0FF);
// Behind the part of a cell's text that matches the find field's text.
const TColor kMatchColor = TColor(0x0080FFFF);
constexpr int32_t kFindFieldWidth = 160;
constexpr int32_t kFindFieldHeight = 21;  // an edit's height for the grid's font at 96 dpi
constexpr int32_t kFindFieldMargin = 2;
const char* const kFindHint = "Find in the tree";
const char* const kWrappedStatus = ", wrapped";
const char* const kFilterHint = "Filter the tree";
const char* const kSkippedStatus = ", folders not loaded skipped";
const std::string kStatusGap = "  ";  // between the typed text and the status
// A pause this long in typing starts a new prefix.
constexpr uint64_t kTypeAheadPause = 1000;

inline unsigned Byte(char c) { return static_cast<unsigned char>(c); }
inline unsigned LowerAscii(unsigned b) { return b - 'A' < 26 ? b + 0x20 : b; }

// Text past ASCII is compared by its search keys: the full folding of the canonical form, so
// "STRASSE" finds "Stra\u00DFe" and an accent typed as a combining mark finds the accented
// letter. ASCII text keeps the byte comparison: its key is itself folded, so a needle whose key
// is ASCII (also "\u017F" or the Kelvin sign) is compared as ASCII, and one whose key is not
// cannot match it at all.
struct TNeedle {
    const std::string* Source = nullptr;  // the folded needle this was made from
    std::string Of;
    std::u32string Key;
    bool Ascii = true;       // the key is ASCII ...
    std::string AsciiKey;    // ... and this is it
};

// The needle of the search under way, made once per search (finding runs on the thread of the
// windows).
TNeedle Prepared;

const TNeedle& PrepareNeedle(const std::string& folded)
{
    TNeedle& n = Prepared;
    n.Source = &folded;
    n.Of = folded;
    Utf8SearchKey(folded, n.Key);
    n.Ascii = std::all_of(n.Key.begin(), n.Key.end(), [](char32_t c) { return c < 0x80; });
    n.AsciiKey.assign(n.Key.begin(), n.Key.end());
    return n;
}

// The prepared needle, checked in line for every text a search compares: find, the filter and
// the highlight each keep a needle of their own, so the one prepared may be another's.
inline const TNeedle& NeedleOf(const std::string& folded)
{
    if (Prepared.Source == &folded && Prepared.Of == folded) return Prepared;
    return PrepareNeedle(folded);
}

std::u32string_view TextSearchKey(std::string_view text)
{
    thread_local std::u32string key;
    Utf8SearchKey(text, key);
    return key;
}

bool IsAscii(std::string_view s)
{
    // Eight bytes at a time: this runs over the rest of every name a search passes.
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        if (w & 0x8080808080808080ull) return false;
    }
    for (; i < s.size(); ++i)
        if (Byte(s[i]) >= 0x80) return false;
    return true;
}

// The fewest bytes of text a match of the folded needle covers: no character folds to more
// ASCII letters than it has bytes. Prepares the needle, so it is said once per new needle.
size_t ShortestMatch(const std::string& folded)
{
    const TNeedle& n = PrepareNeedle(folded);
    return n.Ascii ? n.AsciiKey.size() : 0;
}

// Whether text holds the folded needle (not empty). An ASCII needle is compared byte by byte
// over the places a match can start; where the text goes past ASCII, the keys decide. The
// ASCII match's place comes back in [start, end).
bool TextContains(std::string_view text, const TNeedle& needle, size_t shortest, size_t* start = nullptr,
                  size_t* end = nullptr)
{
    if (!needle.Ascii) return !IsAscii(text) && SearchKeyContains(TextSearchKey(text), needle.Key);
    const std::string_view ascii = needle.AsciiKey;
    shortest = std::min(shortest, ascii.size());
    const unsigned first = Byte(ascii[0]);
    size_t at = 0;
    for (; at + shortest <= text.size(); ++at) {
        const unsigned a = Byte(text[at]);
        if (a >= 0x80) break;
        if (LowerAscii(a) != first) continue;
        size_t j = 1;
        while (j < ascii.size() && at + j < text.size() && Byte(text[at + j]) < 0x80 &&
               LowerAscii(Byte(text[at + j])) == Byte(ascii[j]))
            ++j;
        const size_t e = at + j;
        if (e < text.size() && Byte(text[e]) >= 0x80) break;  // a mark may follow, or a letter go on
        if (j == ascii.size()) {
            if (start != nullptr) *start = at, *end = e;
            return true;
        }
    }
    // Ran out of places to start: a match cannot start within the last bytes either.
    if (at + shortest > text.size()) return false;
    return SearchKeyContains(TextSearchKey(text), needle.Key);
}

// Whether text starts with the folded prefix (type-ahead).
bool TextStartsWith(std::string_view text, const TNeedle& prefix)
{
    if (!prefix.Ascii) return !IsAscii(text) && SearchKeyStartsWith(TextSearchKey(text), prefix.Key);
    const std::string_view ascii = prefix.AsciiKey;
    for (size_t j = 0; j <= ascii.size(); ++j) {
        // Past ASCII in the text (or a mark right after the prefix): the keys decide.
        if (j < text.size() && Byte(text[j]) >= 0x80) return SearchKeyStartsWith(TextSearchKey(text), prefix.Key);
        if (j == ascii.size()) return true;
        if (j == text.size() || LowerAscii(Byte(text[j])) != Byte(ascii[j])) return false;
    }
    return true;
}

// Where the folded needle first occurs in text: [start, end) in bytes, on cluster boundaries.
// Past ASCII the keys do not map back to bytes: the match ends at the first boundary whose
// prefix holds it and starts at the last boundary before that whose piece still holds it.
// Both are found by bisection over the cluster boundaries (a longer prefix holds whatever a
// shorter one holds, a piece starting later holds less), so a drawn cell costs a few keys.
bool FindFolded(std::string_view text, const std::string& folded, size_t shortest, size_t& start, size_t& end)
{
    if (folded.empty()) return false;
    const TNeedle& needle = NeedleOf(folded);
    start = end = std::string_view::npos;
    if (!TextContains(text, needle, shortest, &start, &end)) return false;
    if (start != std::string_view::npos) return true;
    std::vector<size_t> bounds{0};
    while (bounds.back() < text.size()) bounds.push_back(GraphemeNext(text, bounds.back()));
    // The first boundary after 0 whose prefix holds the match (the whole text does).
    const auto e = std::partition_point(bounds.begin() + 1, bounds.end() - 1, [&](size_t b) {
        return !SearchKeyContains(TextSearchKey(text.substr(0, b)), needle.Key);
    });
    end = *e;
    // The last boundary before end whose piece up to end still holds it (0 does).
    const auto s = std::partition_point(bounds.begin() + 1, e, [&](size_t b) {
        return SearchKeyContains(TextSearchKey(text.substr(b, end - b)), needle.Key);
    });
    start = *(s - 1);
    return true;
}

// When every character of text is the same one (typed more than once): that character alone;
// empty otherwise.
std::string Utf8FirstCharOnly(std::string_view text)
{
    size_t length = 1;
    Utf8CharAt(text, 0, &length);
    if (length >= text.size() || text.size() % length != 0) return {};
    for (size_t at = length; at < text.size(); at += length)
        if (text.compare(at, length, text.substr(0, length)) != 0) return {};
    return std::string(text.substr(0, length));
}

// The node after n in pre-order over the shown nodes, the root after the last one; with
// openOnly over the visible rows (the children of closed nodes left out).
TVellTreeNode* NextShown(TVellTreeNode* n, TVellTreeNode* root, bool openOnly = false)
{
    const int32_t first = openOnly && !n->Opened() ? -1 : n->FirstVisibleChild();
    if (first >= 0) return n->ChildAt(first);
    for (int64_t steps = 0, limit = root->Tree()->NodeCount(); n != root && n->Parent() != nullptr; ++steps) {
        if (steps > limit) throw ETVellTreeError(2);
        TVellTreeNode* p = n->Parent();
        const int32_t j = p->NextVisibleSibling(p->PositionOfChild(n));
        if (j >= 0) return p->ChildAt(j);
        n = p;
    }
    return root;
}

}  // namespace

// ---- the search field ---------------------------------------------------------------------------

// A text field that searches its grid as its text changes; Enter and F3 find the next match,
// with Shift the previous; Escape closes it, and so does the focus going elsewhere. The toggle
// at its right end (or Ctrl+Shift+F) turns filter mode on and off.
class TTreeFindField : public TCustomEdit {
public:
    explicit TTreeFindField(TTreeCustomGrid* grid) : TCustomEdit(grid), FGrid(grid) {}
    std::string ClassName() const override { return "TTreeFindField"; }

    // Searches again and shows the outcome: the field's colour, and whether it went round; in
    // filter mode how many rows the filter leaves of all.
    void Search(bool forward, bool fromCurrent)
    {
        const std::string text = Text();
        const bool found = text.empty() || FGrid->FindText(text, forward, fromCurrent);
        SetColor(found ? clWindow : kNoMatchColor);
        std::string status;
        if (FFilterMode && !text.empty()) {
            status = FilterStatus();
        } else if (found && !text.empty()) {
            status = std::to_string(FGrid->FindMatchOrdinal()) + " of " + std::to_string(FGrid->FindMatchCount());
            if (FGrid->FindWrapped()) status += kWrappedStatus;
        }
        SetStatus(status);
        // The rows show the matched part of their texts.
        FGrid->Invalidate();
    }
    // After the tree changed under the filter: its counts again, nothing searched.
    void RefreshFilterStatus()
    {
        if (FFilterMode && !Text().empty()) SetStatus(FilterStatus());
    }
    void SetStatus(const std::string& status)
    {
        if (FStatus == status) return;
        FStatus = status;
        FStatusWidth = 0;
        if (!FStatus.empty()) {
            TCanvas measure;
            measure.Font().Assign(Font());
            FStatusWidth = measure.TextWidth(kStatusGap + FStatus);
        }
        FGrid->PlaceFindField();
        Updated(false);  // the text's room changed: the caret stays in view
    }
    // What shows the text and the status side by side: the text's width, the status's with a
    // gap before it, and the frame, margins and toggle around them.
    int32_t ContentWidth() const
    {
        TCanvas measure;
        measure.Font().Assign(Font());
        return ClientWidth() - (TextRect().Right - TextRect().Left) - StatusRoom() + measure.TextWidth(Text()) + 1 +
               FStatusWidth;
    }
    const std::string& Status() const { return FStatus; }
    bool FilterMode() const { return FFilterMode; }
    // Filter mode shows only the matching rows while the field is open; off shows every row.
    void SetFilterMode(bool on)
    {
        FFilterMode = on;
        SetTextHint(on ? kFilterHint : kFindHint);
        FGrid->SetFilterText(on ? Text() : std::string());
        if (Visible()) Search(true, true);
    }

protected:
    // The filter toggle at the field's right end: a square the text leaves free.
    TRect ToggleRect() const
    {
        const TRect e = TCustomEdit::EditRect();
        const int32_t side = e.Bottom - e.Top;
        return TRect{e.Right - side, e.Top, e.Right, e.Bottom};
    }
    // The text's part leaves the status its room, so that the caret is never under it.
    TRect EditRect() const override
    {
        TRect r = TCustomEdit::EditRect();
        r.Right = ToggleRect().Left - StatusRoom();
        return r;
    }
    // The status's width, but at most half of what the toggle leaves: the text keeps the rest
    // of a field as wide as the grid.
    int32_t StatusRoom() const
    {
        const TRect r = TCustomEdit::EditRect();
        return std::min(FStatusWidth, std::max(ToggleRect().Left - r.Left, 0) / 2);
    }
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override
    {
        if (Button == mbLeft && PtInRect(ToggleRect(), TPoint{X, Y})) {
            SetFilterMode(!FFilterMode);
            return;
        }
        TCustomEdit::MouseDown(Button, Shift, X, Y);
    }
    // The status stands grey in its room right of the text; the toggle draws a funnel, sunken
    // while filter mode is on.
    void Paint() override
    {
        TCustomEdit::Paint();
        PaintToggle();
        if (FStatus.empty()) return;
        TCanvas& c = Canvas();
        const TRect text = TextRect();
        const TRect room{EditRect().Right, text.Top, ToggleRect().Left, text.Bottom};
        c.Font().Assign(Font());
        c.Font().SetColor(clGrayText);
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(Color());
        c.SetBkMode(bkOpaque);
        c.SaveClip();
        c.IntersectClipRect(room);
        c.TextOut(room.Left, room.Top, kStatusGap + FStatus);
        c.RestoreClip();
    }
    void Change() override
    {
        TCustomEdit::Change();
        if (!Visible()) return;
        FGrid->PlaceFindField();
        if (FFilterMode) FGrid->SetFilterText(Text());
        Search(true, true);
    }
    void KeyDown(uint16_t& Key, TShiftState Shift) override
    {
        const bool back = (Shift & ssShift) != 0;
        if (Key == VK_RETURN || Key == VK_F3) {
            Key = 0;
            Search(!back, false);
            return;
        }
        // Ctrl+Shift+F turns filter mode on and off.
        if (Key == 'F' && (Shift & (ssShift | ssCtrl | ssAlt)) == (ssShift | ssCtrl)) {
            Key = 0;
            SetFilterMode(!FFilterMode);
            return;
        }
        // Up and Down step to the previous and the next match while the field is open.
        if ((Key == VK_UP || Key == VK_DOWN) && (Shift & (ssShift | ssCtrl | ssAlt)) == 0) {
            Search(Key == VK_DOWN, false);
            Key = 0;
            return;
        }
        if (Key == VK_ESCAPE) {
            Key = 0;
            // The whole tree comes back, with the current item kept.
            if (FFilterMode) SetFilterMode(false);
            FGrid->HideFindField();
            return;
        }
        TCustomEdit::KeyDown(Key, Shift);
    }
    void KeyPress(char32_t& Key) override
    {
        // The characters of the keys above, and Ctrl+F's own, type nothing.
        if (Key == '\r' || Key == '\x1b' || Key == '\x06') {
            Key = 0;
            return;
        }
        TCustomEdit::KeyPress(Key);
    }
    // Enter and Escape belong to the field, not to the form's default and cancel buttons.
    void WMGetDlgCode(TMessage& Message) override
    {
        TCustomEdit::WMGetDlgCode(Message);
        Message.Result |= DLGC_WANTALLKEYS;
    }
    void WMKillFocus(TMessage& Message) override
    {
        TCustomEdit::WMKillFocus(Message);
        // A click elsewhere closes the field; the current row stays as find left it.
        if (Visible()) SetVisible(false);
    }

private:
    // How many rows the filter leaves of all, and whether folders not loaded went unsearched.
    std::string FilterStatus() const
    {
        std::string status = std::to_string(FGrid->FilterShownCount()) + " of " + std::to_string(FGrid->FilterTotalCount());
        if (FGrid->FilterSkipsFolders()) status += kSkippedStatus;
        return status;
    }
    void PaintToggle()
    {
        TCanvas& c = Canvas();
        TRect t = ToggleRect();
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(FFilterMode ? clBtnShadow : clBtnFace);
        c.FillRect(t);
        c.Frame3D(t, FFilterMode ? clBtnShadow : clBtnHighlight, FFilterMode ? clBtnHighlight : clBtnShadow, 1);
        // A funnel: a row of shrinking lines, then its stem.
        c.Brush().SetColor(FFilterMode ? clBtnHighlight : clBtnText);
        const int32_t cx = (t.Left + t.Right) / 2, top = t.Top + (t.Bottom - t.Top) / 4;
        const int32_t half = std::max((t.Right - t.Left) / 3, 2);
        for (int32_t i = 0; i < half; ++i) c.FillRect(TRect{cx - half + i, top + i, cx + half - i + 1, top + i + 1});
        c.FillRect(TRect{cx - 1, top + half, cx + 1, std::min(top + 2 * half, t.Bottom - 1)});
    }

    TTreeCustomGrid* FGrid;
    std::string FStatus;
    int32_t FStatusWidth = 0;  // the status's with the gap before it, in the field's font
    bool FFilterMode = false;
};

void TTreeCustomGrid::ShowFindField(bool Filter)
{
    if (!HandleAllocated()) return;
    if (!EndEditingForTree()) return;
    if (FFindField == nullptr) {
        FFindField = new TTreeFindField(this);
        FFindField->SetTextHint(kFindHint);
        FFindField->SetVisible(false);
        FFindField->SetParent(this);
    }
    PlaceFindField();
    FFindField->SetColor(clWindow);
    FFindField->SetStatus("");
    FFindField->SetVisible(true);
    FFindField->SetFocus();
    FFindField->SelectAll();
    if (Filter != FFindField->FilterMode()) FFindField->SetFilterMode(Filter);
}

bool TTreeCustomGrid::FindFieldFilters() const
{
    return FindFieldShown() && FFindField->FilterMode();
}

void TTreeCustomGrid::PlaceFindField()
{
    if (FFindField == nullptr) return;
    // Sizes at 96 dots per inch, scaled to the screen like the rest of the grid.
    const int32_t h = ScaleToScreen(kFindFieldHeight);
    const int32_t margin = ScaleToScreen(kFindFieldMargin);
    // As wide as the text and the status need, never narrower than its design width, never
    // wider than the grid.
    const int32_t wanted = std::max(ScaleToScreen(kFindFieldWidth), FFindField->ContentWidth());
    const int32_t w = std::min(wanted, std::max(GridClientWidth() - 2 * margin, 1));
    FFindField->SetBounds(GridClientWidth() - w - margin, GridClientHeight() - h - margin, w, h);
}

void TTreeCustomGrid::WMSize(TMessage& Message)
{
    HideCellHint();  // the cells moved under the pointer
    TFixSelCustomGrid::WMSize(Message);
    if (FindFieldShown()) PlaceFindField();
}

void TTreeCustomGrid::HideFindField()
{
    if (!FindFieldShown()) return;
    // Hidden first, so that the field's losing the focus finds nothing more to close.
    const bool focused = FFindField->Focused();
    FFindField->SetVisible(false);
    Invalidate();  // the matched parts lose their highlight
    if (focused && CanFocus()) SetFocus();
}

bool TTreeCustomGrid::FindFieldShown() const
{
    return FFindField != nullptr && FFindField->Visible();
}

TCustomEdit* TTreeCustomGrid::FindField() const
{
    return FFindField;
}

// ---- find ---------------------------------------------------------------------------------------

void TTreeCustomGrid::GetNodeText(TVellTreeNode* node, std::string& Text)
{
    if (OnGetNodeText) {
        OnGetNodeText(this, node, Text);
        return;
    }
    // The tree column's text, asked with no row: a search also compares nodes that have none.
    if (OnGetCellText) OnGetCellText(this, FTreeColumn, -1, node, Text);
}

bool TTreeCustomGrid::NodeTextContains(TVellTreeNode* node, const std::string& foldedNeedle, size_t shortest)
{
    if (foldedNeedle.empty()) return true;
    const TNeedle& needle = NeedleOf(foldedNeedle);
    if (!FFindAllColumns) {
        FNodeText.clear();
        GetNodeText(node, FNodeText);
        return TextContains(FNodeText, needle, shortest);
    }
    for (int32_t col = 0; col < ColCount(); ++col) {
        if (Marking() && col == FMarkingColumn) continue;
        FNodeText.clear();
        GetSortText(col, node, FNodeText);
        if (TextContains(FNodeText, needle, shortest)) return true;
    }
    return false;
}

bool TTreeCustomGrid::NodeTextStartsWith(TVellTreeNode* node, const std::string& foldedPrefix)
{
    FNodeText.clear();
    GetNodeText(node, FNodeText);
    return TextStartsWith(FNodeText, NeedleOf(foldedPrefix));
}

bool TTreeCustomGrid::FindText(const std::string& Text, bool Forward, bool FromCurrent)
{
    TVellTreeNode* root = FAttachedTree != nullptr ? FAttachedTree->RootNode() : nullptr;
    FFindNeedle = Utf8Folded(Text);
    FFindShortest = ShortestMatch(FFindNeedle);
    FFindWrapped = false;
    FFindCount = FFindOrdinal = 0;
    if (root == nullptr || Text.empty()) return false;
    TVellTreeNode* current = NodeAtRow(Row());
    if (current == nullptr) current = root;
    // One walk over every shown node in the current order, from the root: it counts the
    // matches and notes the ones either side of the current node, so that the count and the
    // next match come from the same pass, and nothing opens on the way.
    TVellTreeNode *first = nullptr, *last = nullptr, *after = nullptr, *before = nullptr;
    int64_t afterOrdinal = 0, beforeOrdinal = 0;
    bool passed = false;
    TVellTreeNode* n = root;
    for (int64_t steps = 0, limit = FAttachedTree->NodeCount();; ++steps) {
        if (steps > limit) throw ETVellTreeError(2);
        const bool isCurrent = n == current;
        passed = passed || isCurrent;
        if (NodeTextContains(n, FFindNeedle, FFindShortest)) {
            ++FFindCount;
            if (first == nullptr) first = n;
            last = n;
            if (passed && after == nullptr && (!isCurrent || FromCurrent)) after = n, afterOrdinal = FFindCount;
            if (!passed || (isCurrent && FromCurrent)) before = n, beforeOrdinal = FFindCount;
        }
        n = NextShown(n, root);
        if (n == root) break;
    }
    if (FFindCount == 0) {
        MessageBeep(MB_PLAIN);
        return false;
    }
    // Past the end (or, backwards, the start) the search goes round.
    TVellTreeNode* found = Forward ? after : before;
    FFindWrapped = found == nullptr;
    if (found == nullptr) found = Forward ? first : last;
    FFindOrdinal = !FFindWrapped ? (Forward ? afterOrdinal : beforeOrdinal) : (Forward ? 1 : FFindCount);
    // A match that cannot be reached (its path would not open) is no match.
    if (!GoToNode(found)) {
        MessageBeep(MB_PLAIN);
        return false;
    }
    return true;
}

bool TTreeCustomGrid::FindMatchIn(std::string_view Text, size_t& Start, size_t& End) const
{
    if (!FindFieldShown() || FFindNeedle.empty()) return false;
    return FindFolded(Text, FFindNeedle, FFindShortest, Start, End);
}

void TTreeCustomGrid::DrawTextWithFindMatch(const std::string& Text, TRect R, uint32_t Format)
{
    TCanvas& c = Canvas();
    size_t start = 0, end = 0;
    if (!FindMatchIn(Text, start, end)) {
        c.DrawText(Text, R, Format);
        return;
    }
    // The matched part's place in the line as DrawText puts the line.
    const int32_t width = c.TextWidth(Text);
    int32_t x = R.Left;
    if (Format & DT_RIGHT) x = R.Right - width;
    else if (Format & DT_CENTER) x = (R.Left + R.Right - width) / 2;
    const int32_t from = x + c.TextWidth(Text.substr(0, start));
    const int32_t to = x + c.TextWidth(Text.substr(0, end));
    const TColor brush = c.Brush().Color();
    c.Brush().SetColor(kMatchColor);
    c.FillRect(TRect{std::max(from, R.Left), R.Top, std::min(to, R.Right), std::min(R.Top + c.TextHeight(Text), R.Bottom)});
    c.Brush().SetColor(brush);
    const TBkMode mode = c.BkMode();
    c.SetBkMode(bkTransparent);
    c.DrawText(Text, R, Format);
    c.SetBkMode(mode);
}

bool TTreeCustomGrid::GoToNode(TVellTreeNode* node)
{
    const int32_t id = node->Item()->GetId();
    if (FAttachedTree->VisibleIndex(node) < 0 && node->Parent() != nullptr) {
        // Opening the parent opens every closed ancestor; the node keeps its own state. A
        // before-open handler that raises leaves the path closed: the search reports no match.
        try {
            OpenItem(node->Parent()->Item()->GetId());
        } catch (const Exception&) {
            return false;
        }
        // The handler may have changed the tree: the node is looked up again.
        node = FAttachedTree->FindNode(id);
        if (node == nullptr || FAttachedTree->VisibleIndex(node) < 0) return false;
    }
    SelectItem(id);
    if (ItemIdAtRow(Row()) != id) return false;  // an open edit refused to end
    // The field lies over the bottom rows: a match under it comes up above it.
    if (!FindFieldShown()) return true;
    // The current cell is in view after SelectItem; column 0 may be scrolled away.
    const TRect row = AreaBounds({Col(), Row(), Col(), Row()}, true);
    const int32_t overlap = row.Bottom - FFindField->Top();
    if (IsRectEmpty(row) || overlap <= 0) return true;
    const int32_t step = std::max(RowHeights(Row()), 1);
    ScrollFirstRowTo(FirstScrollRow() + (overlap + step - 1) / step);
    return true;
}

// ---- filtering ----------------------------------------------------------------------------------

bool TTreeCustomGrid::FilterAccepts(const TVellTreeNode& node)
{
    auto* n = const_cast<TVellTreeNode*>(&node);
    // A folder whose children arrive when it opens has nothing to search yet. Noted once
    // however often the tree asks again; one that has loaded since drops out when counted.
    if (StillToLoad(n)) FFilterSkipped.insert(n->NodeId());
    bool accept = NodeTextContains(n, FFilterNeedle, FFilterShortest);
    if (OnFilterNode) OnFilterNode(this, n, accept);
    return accept;
}

void TTreeCustomGrid::SetFilterText(const std::string& Text)
{
    if (Text == FFilterText) return;
    if (!EndEditingForTree()) return;
    const int32_t id = ItemIdAtRow(Row());
    FFilterText = Text;
    FFilterNeedle = Utf8Folded(Text);
    FFilterShortest = ShortestMatch(FFilterNeedle);
    // The tree asks about every node again: the folders skipped are counted afresh.
    FFilterSkipped.clear();
    if (FAttachedTree != nullptr) {
        if (Text.empty())
            FAttachedTree->SetNodeFilter(nullptr);
        else
            FAttachedTree->SetNodeFilter([this](const TVellTreeNode& n) { return FilterAccepts(n); });
        FAttachedTree->UpdateShownAll();
        SyncRowCount();
        // The current item stays current while it is shown, so also when the whole tree comes
        // back; else the first row below the root.
        TVellTreeNode* node = id >= 0 ? FAttachedTree->FindNode(id) : nullptr;
        if (node != nullptr && FAttachedTree->VisibleIndex(node) >= 0)
            SelectItem(id);
        else if (RowCount() > FixedRows())
            MoveCurrentCell(Col(), std::min(FixedRows() + 1, RowCount() - 1), true, true);
    }
    InvalidateGrid();
}

int64_t TTreeCustomGrid::FilterShownCount() const
{
    TVellTreeNode* root = FAttachedTree != nullptr ? FAttachedTree->RootNode() : nullptr;
    return root != nullptr ? root->ShownDescendantCount() : 0;
}

int64_t TTreeCustomGrid::FilterTotalCount() const
{
    return FAttachedTree != nullptr ? FAttachedTree->NodeCount() - 1 : 0;  // the root is no item of the user's
}

bool TTreeCustomGrid::StillToLoad(const TVellTreeNode* node)
{
    return node != nullptr && node->ChildrenToLoad() && !node->HasChildren();
}

bool TTreeCustomGrid::NotedFolderStillToLoad(int32_t id) const
{
    return FAttachedTree != nullptr && StillToLoad(FAttachedTree->FindNode(id));
}

int64_t TTreeCustomGrid::FilterSkippedFolders() const
{
    std::erase_if(FFilterSkipped, [this](int32_t id) { return !NotedFolderStillToLoad(id); });
    return static_cast<int64_t>(FFilterSkipped.size());
}

bool TTreeCustomGrid::FilterSkipsFolders() const
{
    // Each folder that loaded or went is dropped once; the first that is still to load ends
    // the look, so a status shown after every change costs no walk over the folders.
    while (!FFilterSkipped.empty()) {
        const auto first = FFilterSkipped.begin();
        if (NotedFolderStillToLoad(*first)) return true;
        FFilterSkipped.erase(first);
    }
    return false;
}

void TTreeCustomGrid::ShowFilterStatus()
{
    if (FindFieldFilters()) FFindField->RefreshFilterStatus();
}

const std::string& TTreeCustomGrid::FindFieldStatus() const
{
    static const std::string none;
    return FFindField != nullptr ? FFindField->Status() : none;
}

// ---- typing a row's first letters ---------------------------------------------------------------

bool TTreeCustomGrid::TypeAhead(char32_t Key)
{
    // With goEditing the engine passes on only what starts no editor (a cell that cannot be edited).
    if (FAttachedTree == nullptr || Key < ' ' || EditingOn()) return false;
    const uint64_t now = Clock().Milliseconds();
    const bool continues = !FTypedPrefix.empty() && now - FTypedAt < kTypeAheadPause;
    FTypedAt = now;
    if (!continues) FTypedPrefix.clear();
    Utf8Append(FTypedPrefix, FoldCase(Key));
    TVellTreeNode* root = FAttachedTree->RootNode();
    if (root == nullptr) return true;
    // The same letter typed again steps to the next row that starts with it.
    const std::string repeated = Utf8FirstCharOnly(FTypedPrefix);
    const std::string& prefix = repeated.empty() ? FTypedPrefix : repeated;
    // A longer prefix may still fit the current row; a new one, or a repeated letter, looks
    // from the next row on. The walk goes by the tree, so a visible list that is out of date
    // is not refilled first.
    TVellTreeNode* start = NodeAtRow(Row());
    if (start == nullptr) start = root;
    TVellTreeNode* const first = continues && repeated.empty() ? start : NextShown(start, root, true);
    TVellTreeNode* n = first;
    for (int64_t steps = 0, limit = FAttachedTree->NodeCount(); steps <= limit; ++steps) {
        if (NodeTextStartsWith(n, prefix)) {
            SelectItem(n->Item()->GetId());
            return true;
        }
        n = NextShown(n, root, true);
        if (n == first) break;
    }
    MessageBeep(MB_PLAIN);
    return true;
}

// ---- copying ------------------------------------------------------------------------------------

void TTreeCustomGrid::GetCopyText(int32_t ACol, int32_t ARow, std::string& Text)
{
    TFixSelCustomGrid::GetCopyText(ACol, ARow, Text);
    TVellTreeNode* node = NodeAtRow(ARow);
    if (node == nullptr) {
        // A header row copies what it shows: OnGetCellText's text, or the caption.
        if (ARow >= FixedRows() || !Text.empty()) return;
        if (OnGetCellText) OnGetCellText(this, ColIndex(ACol), RowIndex(ARow), nullptr, Text);
        if (Text.empty() && RowIndex(ARow) == 0) Text = ColumnCaption(ColIndex(ACol));
        return;
    }
    if (Text.empty() && OnGetCellText) OnGetCellText(this, ColIndex(ACol), RowIndex(ARow), node, Text);
    if (ColIndex(ACol) == FTreeColumn) Text.insert(0, static_cast<size_t>(2 * node->NodeLevel()), ' ');
}
