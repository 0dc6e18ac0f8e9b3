// Finding nodes by their text, and the texts copying gives.
//
// Find (Ctrl+F) walks the whole tree in the current order, closed subtrees included, from the
// current node and round; a match's path opens only when it is found, so the scan itself never
// refills the visible list. The walk steps by the cached child positions (PositionOfChild), so
// each step is constant time and a search allocates nothing.
// Typing a row's first letters (goEditing off) walks the same way over the open nodes only.
#include <algorithm>

#include "platform/core/Clock.h"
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

// Find and typing compare folded characters. A malformed byte compares as a value of its own
// above every character, as Utf8CompareText has it, so that it matches only the same byte.
constexpr char32_t kMalformedKey = MaxCodePoint + 1;

inline unsigned Byte(char c) { return static_cast<unsigned char>(c); }
inline unsigned LowerAscii(unsigned b) { return b - 'A' < 26 ? b + 0x20 : b; }

// The character of a node's text at pos, folded; pos moves past it.
char32_t TextKey(std::string_view text, size_t& pos)
{
    const unsigned b = Byte(text[pos]);
    size_t length = 1;
    const char32_t c = Utf8CharAt(text, pos, &length);
    pos += length;
    return c == ReplacementCharacter && length == 1 ? kMalformedKey + b : FoldCase(c);
}

// The same for the needle, which Utf8Folded has folded already.
char32_t NeedleKey(std::string_view folded, size_t& pos)
{
    const unsigned b = Byte(folded[pos]);
    size_t length = 1;
    const char32_t c = Utf8CharAt(folded, pos, &length);
    pos += length;
    return c == ReplacementCharacter && length == 1 ? kMalformedKey + b : c;
}

// Whether text from at, a character's start, goes on with the folded needle from j. Characters
// are compared whole, so a match ends on a character's end; the folded forms of a character
// may differ in length from it, so nothing is assumed about the byte lengths.
bool FoldedRestMatches(std::string_view text, size_t at, std::string_view folded, size_t j)
{
    while (j < folded.size()) {
        if (at >= text.size()) return false;
        const unsigned a = Byte(text[at]), b = Byte(folded[j]);
        if ((a | b) < 0x80) {
            if (LowerAscii(a) != b) return false;
            ++at, ++j;
        } else if (TextKey(text, at) != NeedleKey(folded, j)) {
            return false;
        }
    }
    return true;
}

// The same from the needle's start, with ASCII on both sides compared here and the rest there.
inline bool FoldedStartsWith(std::string_view text, size_t at, std::string_view folded, size_t j = 0)
{
    for (; j < folded.size(); ++j, ++at) {
        if (at >= text.size()) return false;
        const unsigned a = Byte(text[at]), b = Byte(folded[j]);
        if ((a | b) >= 0x80) return FoldedRestMatches(text, at, folded, j);
        if (LowerAscii(a) != b) return false;
    }
    return true;
}

// The fewest bytes of text a match of the folded needle covers. Only ASCII folds to ASCII, and
// a character outside it takes two bytes at least, whatever the length of its folded form.
size_t ShortestMatch(std::string_view folded)
{
    size_t bytes = 0;
    for (size_t j = 0; j < folded.size();) {
        if (Byte(folded[j]) < 0x80) {
            ++j, ++bytes;
            continue;
        }
        bytes += NeedleKey(folded, j) >= kMalformedKey ? 1 : 2;  // a malformed byte matches itself
    }
    return bytes;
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
    const std::string_view text = FNodeText;
    const unsigned first = Byte(foldedNeedle[0]);
    // Matches start only where characters start. An ASCII character folds to ASCII, so it can
    // start only a needle that starts with the same ASCII byte; any other character is compared.
    for (size_t at = 0; at + shortest <= text.size();) {
        const unsigned a = Byte(text[at]);
        if (a < 0x80) {
            if (LowerAscii(a) == first && FoldedStartsWith(text, at + 1, foldedNeedle, 1)) return true;
            ++at;
        } else {
            if (FoldedStartsWith(text, at, foldedNeedle)) return true;
            size_t length = 1;
            Utf8CharAt(text, at, &length);
            at += length;
        }
    }
    return false;
}

bool TTreeCustomGrid::NodeTextStartsWith(TVellTreeNode* node, const std::string& foldedPrefix)
{
    FNodeText.clear();
    GetNodeText(node, FNodeText);
    return FoldedStartsWith(FNodeText, 0, foldedPrefix);
}

bool TTreeCustomGrid::FindText(const std::string& Text, bool Forward, bool FromCurrent)
{
    TVellTreeNode* root = FAttachedTree != nullptr ? FAttachedTree->RootNode() : nullptr;
    if (root == nullptr || Text.empty()) return false;
    const std::string needle = Utf8Folded(Text);
    const size_t shortest = ShortestMatch(needle);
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
