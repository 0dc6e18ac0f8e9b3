// Finding nodes by their text, and the texts copying gives.
//
// Find (Ctrl+F) walks the whole tree in the current order, closed subtrees included, from the
// current node and round; a match's path opens only when it is found, so the scan itself never
// refills the visible list. The walk steps by the cached child positions (PositionOfChild), so
// each step is constant time and a search allocates nothing.
// Typing a row's first letters (goEditing off) walks the same way over the open nodes only.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/core/Clock.h"
#include "platform/core/Folding.h"
#include "platform/core/Utf8.h"
#include "platform/widgets/Edit.h"
#include "treegrid/TreeGrd.h"

namespace {
// The field's tint while its text matches nothing.
const TColor kNoMatchColor = TColor(0x00C0C0FF);
constexpr int32_t kFindFieldWidth = 160;
constexpr int32_t kFindFieldHeight = 21;  // an edit's height for the grid's font at 96 dpi
constexpr int32_t kFindFieldMargin = 2;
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

// The prepared needle, checked in line for every node a search passes; a caller that did not
// prepare its needle has it made here.
inline const TNeedle& NeedleOf(const std::string& folded)
{
    if (Prepared.Source == &folded && Prepared.Of.size() == folded.size()) return Prepared;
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

TVellTreeNode* LastShownDescendant(TVellTreeNode* n)
{
    for (int64_t steps = 0, limit = n->Tree()->NodeCount(); steps <= limit; ++steps) {
        const int32_t last = n->LastVisibleChild();
        if (last < 0) return n;
        n = n->ChildAt(last);
    }
    throw ETVellTreeError(2);
}

// The node before n in pre-order over the shown nodes, the last one before the root.
TVellTreeNode* PrevShown(TVellTreeNode* n, TVellTreeNode* root)
{
    TVellTreeNode* p = n->Parent();
    if (n == root || p == nullptr) return LastShownDescendant(root);
    const int32_t j = p->PrevVisibleSibling(p->PositionOfChild(n));
    return j < 0 ? p : LastShownDescendant(p->ChildAt(j));
}
}  // namespace

// ---- the search field ---------------------------------------------------------------------------

// A text field that searches its grid as its text changes; Enter and F3 find the next match,
// with Shift the previous; Escape closes it, and so does the focus going elsewhere.
class TTreeFindField : public TCustomEdit {
public:
    explicit TTreeFindField(TTreeCustomGrid* grid) : TCustomEdit(grid), FGrid(grid) {}
    std::string ClassName() const override { return "TTreeFindField"; }

    // Searches again and shows the outcome in the field's colour.
    void Search(bool forward, bool fromCurrent)
    {
        const std::string text = Text();
        const bool found = text.empty() || FGrid->FindText(text, forward, fromCurrent);
        SetColor(found ? clWindow : kNoMatchColor);
    }

protected:
    void Change() override
    {
        TCustomEdit::Change();
        if (Visible()) Search(true, true);
    }
    void KeyDown(uint16_t& Key, TShiftState Shift) override
    {
        const bool back = (Shift & ssShift) != 0;
        if (Key == VK_RETURN || Key == VK_F3) {
            Key = 0;
            Search(!back, false);
            return;
        }
        if (Key == VK_ESCAPE) {
            Key = 0;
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
    TTreeCustomGrid* FGrid;
};

void TTreeCustomGrid::ShowFindField()
{
    if (!HandleAllocated()) return;
    if (!EndEditingForTree()) return;
    if (FFindField == nullptr) {
        FFindField = new TTreeFindField(this);
        FFindField->SetVisible(false);
        FFindField->SetParent(this);
    }
    PlaceFindField();
    FFindField->SetColor(clWindow);
    FFindField->SetVisible(true);
    FFindField->SetFocus();
    FFindField->SelectAll();
}

void TTreeCustomGrid::PlaceFindField()
{
    if (FFindField == nullptr) return;
    // Sizes at 96 dots per inch, scaled to the screen like the rest of the grid.
    const int32_t h = ScaleToScreen(kFindFieldHeight);
    const int32_t margin = ScaleToScreen(kFindFieldMargin);
    const int32_t w = std::min(ScaleToScreen(kFindFieldWidth), std::max(GridClientWidth() - 2 * margin, 1));
    FFindField->SetBounds(GridClientWidth() - w - margin, GridClientHeight() - h - margin, w, h);
}

void TTreeCustomGrid::WMSize(TMessage& Message)
{
    TFixSelCustomGrid::WMSize(Message);
    if (FindFieldShown()) PlaceFindField();
}

void TTreeCustomGrid::HideFindField()
{
    if (!FindFieldShown()) return;
    // Hidden first, so that the field's losing the focus finds nothing more to close.
    const bool focused = FFindField->Focused();
    FFindField->SetVisible(false);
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
    FNodeText.clear();
    GetNodeText(node, FNodeText);
    if (foldedNeedle.empty()) return true;
    const TNeedle& needle = NeedleOf(foldedNeedle);
    const std::string_view text = FNodeText;
    if (!needle.Ascii) return !IsAscii(text) && SearchKeyContains(TextSearchKey(text), needle.Key);
    const std::string_view ascii = needle.AsciiKey;
    shortest = std::min(shortest, ascii.size());
    const unsigned first = Byte(ascii[0]);
    // Over the places a match can start: where the text goes past ASCII, the keys decide.
    size_t at = 0;
    for (; at + shortest <= text.size(); ++at) {
        const unsigned a = Byte(text[at]);
        if (a >= 0x80) break;
        if (LowerAscii(a) != first) continue;
        size_t j = 1;
        while (j < ascii.size() && at + j < text.size() && Byte(text[at + j]) < 0x80 &&
               LowerAscii(Byte(text[at + j])) == Byte(ascii[j]))
            ++j;
        const size_t end = at + j;
        if (end < text.size() && Byte(text[end]) >= 0x80) break;  // a mark may follow, or a letter go on
        if (j == ascii.size()) return true;
    }
    // Ran out of places to start: a match cannot start within the last bytes either, since
    // no character folds to more ASCII letters than it has bytes.
    if (at + shortest > text.size()) return false;
    return SearchKeyContains(TextSearchKey(text), needle.Key);
}

bool TTreeCustomGrid::NodeTextStartsWith(TVellTreeNode* node, const std::string& foldedPrefix)
{
    FNodeText.clear();
    GetNodeText(node, FNodeText);
    const TNeedle& prefix = NeedleOf(foldedPrefix);
    const std::string_view text = FNodeText;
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

bool TTreeCustomGrid::FindText(const std::string& Text, bool Forward, bool FromCurrent)
{
    TVellTreeNode* root = FAttachedTree != nullptr ? FAttachedTree->RootNode() : nullptr;
    if (root == nullptr || Text.empty()) return false;
    const std::string needle = Utf8Folded(Text);
    const size_t shortest = PrepareNeedle(needle).AsciiKey.size();
    TVellTreeNode* start = NodeAtRow(Row());
    if (start == nullptr) start = root;
    TVellTreeNode* n = start;
    TVellTreeNode* found = nullptr;
    if (FromCurrent && NodeTextContains(n, needle, shortest)) found = n;
    // Once round the shown nodes: back at start, start itself is the last one compared.
    for (int64_t steps = 0, limit = FAttachedTree->NodeCount(); found == nullptr; ++steps) {
        if (steps > limit) throw ETVellTreeError(2);
        n = Forward ? NextShown(n, root) : PrevShown(n, root);
        if (NodeTextContains(n, needle, shortest)) found = n;
        if (n == start) break;
    }
    // A match that cannot be reached (its path would not open) is no match.
    if (found == nullptr || !GoToNode(found)) {
        MessageBeep(MB_PLAIN);
        return false;
    }
    return true;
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
    const TRect row = AreaBounds({0, Row(), 0, Row()}, true);
    const int32_t overlap = row.Bottom - FFindField->Top();
    if (IsRectEmpty(row) || overlap <= 0) return true;
    const int32_t step = std::max(RowHeights(Row()), 1);
    ScrollFirstRowTo(FirstScrollRow() + (overlap + step - 1) / step);
    return true;
}

// ---- typing a row's first letters ---------------------------------------------------------------

bool TTreeCustomGrid::TypeAhead(char32_t Key)
{
    if (HasOption(goEditing) || FAttachedTree == nullptr || Key < ' ') return false;
    const uint64_t now = Clock().Milliseconds();
    const bool continues = !FTypedPrefix.empty() && now - FTypedAt < kTypeAheadPause;
    FTypedAt = now;
    if (!continues) FTypedPrefix.clear();
    Utf8Append(FTypedPrefix, FoldCase(Key));
    PrepareNeedle(FTypedPrefix);
    TVellTreeNode* root = FAttachedTree->RootNode();
    if (root == nullptr) return true;
    // A longer prefix may still fit the current row; a new one looks from the next row on.
    // The walk goes by the tree, so a visible list that is out of date is not refilled first.
    TVellTreeNode* start = NodeAtRow(Row());
    if (start == nullptr) start = root;
    TVellTreeNode* const first = continues ? start : NextShown(start, root, true);
    TVellTreeNode* n = first;
    for (int64_t steps = 0, limit = FAttachedTree->NodeCount(); steps <= limit; ++steps) {
        if (NodeTextStartsWith(n, FTypedPrefix)) {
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
    if (node == nullptr) return;
    if (Text.empty() && OnGetCellText) OnGetCellText(this, ColIndex(ACol), RowIndex(ARow), node, Text);
    if (ColIndex(ACol) == FTreeColumn) Text.insert(0, static_cast<size_t>(2 * node->NodeLevel()), ' ');
}
