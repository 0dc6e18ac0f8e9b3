// Finding nodes by text under real key and mouse input: the search field of Ctrl+F (closed
// subtrees opened, both directions wrapping, the no-match beep and tint, hidden nodes, closing
// it), and typing a row's first letters with goEditing off.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/widgets/Edit.h"
#include "tests/treegrid/TreeGridFixture.h"

namespace {
// root -1: 1 "Alpha" (2 "beta", 3 "Gamma" (4 "Delta" (5 "ÉTÉ"))), 6 "alphabet",
//          7 "Omega" (hidden), 8 "Gammon"
class TreeGridFind : public TreeGridFixture {
protected:
    void SetUp() override
    {
        TreeGridFixture::SetUp();
        AddItems({{1, -1}, {2, 1}, {3, 1}, {4, 3}, {5, 4}, {6, -1}, {7, -1}, {8, -1}});
        const char* names[] = {"Alpha", "beta", "Gamma", "Delta", "ÉTÉ", "alphabet", "Omega", "Gammon"};
        for (int32_t id = 1; id <= 8; ++id) static_cast<TDemoTreeItem*>(Node(id).Item())->Name = names[id - 1];
        Node(7).SetHidden(true);
        Grid->SetAttrsCount(1);
        Grid->SetMarkingColumn(0);
        Grid->SetTreeColumn(1);
        Grid->SetColWidths(1, 200);
        Grid->OnGetNodeText = [](TObject*, TVellTreeNode* node, std::string& text) {
            text = static_cast<TDemoTreeItem*>(node->Item())->Name;
        };
        Grid->AttachTree(Tree.get());
        Form->SetActiveControl(Grid);
        Grid->SetFocus();
        Run();
    }
    int32_t Current() { return Grid->ItemIdAtRow(Grid->Row()); }
    int32_t Beeps() { return Driver().Backend().BeepCount(); }
    void OpenFind()
    {
        Driver().KeyPress('F', kmCtrl);
        ASSERT_TRUE(Grid->FindFieldShown());
    }
    // The field's colour where no text is drawn: the margin below the text, at its left.
    uint32_t FieldColour()
    {
        TCustomEdit* f = Grid->FindField();
        Snap();
        return Px(f->Left() + 4, f->Top() + f->Height() - 3);
    }
};
}  // namespace

TEST_F(TreeGridFind, CtrlFOpensTheFieldOverTheBottomRightCornerWithTheFocus)
{
    OpenFind();
    TCustomEdit* f = Grid->FindField();
    EXPECT_TRUE(f->Focused());
    EXPECT_EQ(f->Left() + f->Width(), Grid->GridClientWidth() - 2);
    EXPECT_EQ(f->Top() + f->Height(), Grid->GridClientHeight() - 2);
    EXPECT_EQ(FieldColour(), Rgb(clWindow));
    // The character of Ctrl+F types nothing.
    EXPECT_EQ(f->Text(), "");
    if (const char* dir = std::getenv("TDG_SCREENSHOT_DIR")) Driver().SavePNG(Form->Handle(), std::string(dir) + "/treegrid_find.png");
    // It keeps to the corner when the grid changes size.
    Grid->SetBounds(0, 0, 500, 300);
    Run();
    EXPECT_EQ(f->Left() + f->Width(), Grid->GridClientWidth() - 2);
    EXPECT_EQ(f->Top() + f->Height(), Grid->GridClientHeight() - 2);
}

TEST_F(TreeGridFind, TypingFindsInsideClosedSubtreesAndOpensThePath)
{
    Node(1).CloseNode();  // closes 3 and 4 too
    ASSERT_EQ(Tree->VisibleIndex(&Node(4)), -1);
    OpenFind();
    Driver().TypeText("del");
    EXPECT_EQ(Current(), 4);
    EXPECT_TRUE(Node(1).Opened());
    EXPECT_TRUE(Node(3).Opened());
    EXPECT_FALSE(Node(4).Opened());  // the match keeps its own state
    EXPECT_EQ(Grid->RowCount(), Tree->VisibleCount() + Grid->FixedRows());
    // Its row is painted where the grid shows it, and the field stays open with the focus.
    EXPECT_TRUE(Grid->FindField()->Focused());
    const int32_t beeps = Beeps();
    Driver().TypeText("x");  // "delx": nothing
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(Current(), 4);
    EXPECT_EQ(FieldColour(), Rgb(TColor(0x00C0C0FF)));
    Driver().KeyPress(VK_BACK);
    EXPECT_EQ(Current(), 4);
    EXPECT_EQ(FieldColour(), Rgb(clWindow));
    EXPECT_EQ(Beeps(), beeps + 1);
}

TEST_F(TreeGridFind, EnterAndF3FindTheNextWithShiftThePreviousWrapping)
{
    Grid->SelectItem(RootItemId);
    OpenFind();
    Driver().TypeText("ALPHA");  // case-insensitive: "Alpha" and "alphabet"
    EXPECT_EQ(Current(), 1);
    const struct {
        uint16_t Key;
        TKeyModifier Mods;
        int32_t Expected;
    } steps[] = {
        {VK_RETURN, kmNone, 6}, {VK_RETURN, kmNone, 1},  // wraps past the end
        {VK_RETURN, kmShift, 6},                          // wraps past the start
        {VK_F3, kmShift, 1},    {VK_F3, kmNone, 6},
    };
    for (const auto& s : steps) {
        Driver().KeyPress(s.Key, s.Mods);
        EXPECT_EQ(Current(), s.Expected) << s.Key << " " << s.Mods;
    }
    EXPECT_TRUE(Grid->FindFieldShown());
    // A single match found again from itself is no failure.
    const int32_t beeps = Beeps();
    for (int i = 0; i < 4; ++i) Driver().KeyPress(VK_BACK);
    Driver().TypeText("mmon");
    EXPECT_EQ(Grid->FindField()->Text(), "Ammon");  // only "Gammon" holds it
    EXPECT_EQ(Current(), 8);
    Driver().KeyPress(VK_F3);
    EXPECT_EQ(Current(), 8);
    EXPECT_EQ(Beeps(), beeps);
}

// Letters beyond ASCII fold both ways; hidden nodes are found only while they are shown.
TEST_F(TreeGridFind, LettersFoldAndHiddenNodesFollowShowHidden)
{
    OpenFind();
    Driver().TypeText("été");
    EXPECT_EQ(Current(), 5);
    TCustomEdit* f = Grid->FindField();
    f->SetText("omega");
    EXPECT_EQ(Current(), 7);
    Grid->SelectItem(RootItemId);
    Tree->SetShowHidden(false);
    Grid->RefreshTree();
    Run();
    const int32_t beeps = Beeps();
    Driver().KeyPress(VK_F3);
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(Current(), RootItemId);
}

// Case folds in every script, and a match covers whole characters: no needle finds a part of a
// character, a malformed byte finds only itself (not U+FFFD), and a folded form longer or
// shorter in bytes than the text's character still matches it.
TEST_F(TreeGridFind, UnicodeTextFoldsAndMatchesWholeCharacters)
{
    const char* names[] = {"Größe", "Ωμέγα", "日本語", "ÉTÉ", "😀 abc\x80" "def", "Omega", "Ⱥ \u212A",
                           "Straße", "λόγος", "5 µm", "cafe\u0301"};
    AddItems({{9, -1}, {10, -1}, {11, -1}, {12, -1}});
    for (int32_t id = 2; id <= 12; ++id) static_cast<TDemoTreeItem*>(Node(id).Item())->Name = names[id - 2];
    const struct {
        const char* Needle;
        int32_t Found;  // RootItemId: nothing, with a beep
    } cases[] = {
        {"ΩΜΈΓΑ", 3}, {"GRÖ", 2}, {"ößE", 2}, {"本語", 4}, {"😀", 6}, {"été", 5},
        {"\x80" "d", 6},            // the malformed byte itself
        {"\uFFFD", RootItemId},     // is not the replacement character
        {"\xC3", RootItemId},       // the first byte of ö alone
        {"\xB6", RootItemId},       // its second byte: no match starts inside a character
        {"\xE6\x97", RootItemId},  // the start of 日: none ends inside one either
        {"ⱥ", 8},                   // folded from two bytes to three
        {"K", 8},                   // the Kelvin sign folds to k, three bytes to one
        {"ωμέγα ", RootItemId},
        {"STRASSE", 9},             // full folding: ß is ss
        {"ΛΌΓΟΣ", 10},              // final sigma, tonos
        {"5 μm", 11},               // the micro sign is mu
        {"café", 12},               // é finds e with a combining acute
        {"CAFE", RootItemId},       // e alone is not é
    };
    OpenFind();
    TCustomEdit* f = Grid->FindField();
    for (const auto& c : cases) {
        f->SetText("");
        Grid->SelectItem(RootItemId);
        Run();
        const int32_t beeps = Beeps();
        f->SetText(c.Needle);
        EXPECT_EQ(Current(), c.Found) << c.Needle;
        EXPECT_EQ(Beeps(), beeps + (c.Found == RootItemId ? 1 : 0)) << c.Needle;
    }
}

TEST_F(TreeGridFind, EscapeOrAClickElsewhereClosesTheFieldAndKeepsTheRow)
{
    OpenFind();
    Driver().TypeText("gam");
    EXPECT_EQ(Current(), 3);
    Driver().KeyPress(VK_ESCAPE);
    EXPECT_FALSE(Grid->FindFieldShown());
    EXPECT_TRUE(Grid->Focused());
    EXPECT_EQ(Current(), 3);
    // Opened again, the last text is selected: typing replaces it.
    OpenFind();
    EXPECT_EQ(Grid->FindField()->SelText(), "gam");
    Driver().TypeText("bet");
    EXPECT_EQ(Current(), 6);  // "alphabet", the first after Gamma
    // A click on a cell of the grid: the field goes, the click does what it does.
    const TRect r = Grid->CellBounds(2, RowOf(2));
    Driver().Advance(1000);
    Driver().Click(Driver().ScreenPoint(Grid->Handle(), {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
    EXPECT_FALSE(Grid->FindFieldShown());
    EXPECT_EQ(Current(), 2);
}

TEST_F(TreeGridFind, WithoutEditingTypingGoesToTheNextVisibleRowByItsFirstLetters)
{
    Grid->SetOptions(Grid->Options() & TGridOptions(~GridOpt(goEditing)));
    Node(3).CloseNode();  // "Delta" is no visible row any more
    Grid->RefreshTree();
    Grid->SelectItem(RootItemId);
    Run();
    const struct {
        const char* Typed;
        uint64_t PauseBefore;
        int32_t Expected;
    } steps[] = {
        {"g", 0, 3},      // Gamma
        {"a", 0, 3},      // "ga" still fits the current row
        {"mmo", 0, 8},    // "gammo": Gammon
        {"g", 1100, 3},   // after a pause a new prefix, from the next row on (wrapping)
        {"a", 1100, 6},   // "a" from Gamma on: alphabet
        {"a", 1100, 1},   // and round again: Alpha
        {"d", 1100, 1},   // Delta is in a closed subtree: nothing, with a beep
    };
    for (const auto& s : steps) {
        Driver().Advance(s.PauseBefore);
        const int32_t beeps = Beeps();
        Driver().TypeText(s.Typed);
        EXPECT_EQ(Current(), s.Expected) << s.Typed;
        EXPECT_EQ(Beeps(), beeps + (s.Typed[0] == 'd' ? 1 : 0)) << s.Typed;
    }
    EXPECT_FALSE(Grid->EditingOn());
}

// The same letter typed again steps through the rows starting with it, round the tree; with
// goEditing on, a cell that cannot be edited leaves the typing to the same search.
TEST_F(TreeGridFind, TheSameLetterAgainCyclesAndCellsThatCannotBeEditedTypeAhead)
{
    for (const bool editing : {false, true}) {
        Grid->SetOptions(editing ? Grid->Options() | GridOpt(goEditing) : Grid->Options() & TGridOptions(~GridOpt(goEditing)));
        Grid->OnGetCellEditable = [](TObject*, int32_t, int32_t, bool& e) { e = false; };
        Grid->SelectItem(RootItemId);
        Driver().Advance(1100);
        const struct {
            const char* Typed;
            int32_t Expected;
        } steps[] = {{"g", 3}, {"g", 8}, {"g", 3}, {"a", 3}, {"m", 3}};  // "ggga...": no repeat, no row
        for (const auto& s : steps) {
            Driver().TypeText(s.Typed);
            EXPECT_EQ(Current(), s.Expected) << s.Typed << " editing " << editing;
        }
        EXPECT_FALSE(Grid->EditingOn());
        Driver().Advance(1100);
        Driver().TypeText("a");  // from Gamma on: alphabet
        EXPECT_EQ(Current(), 6) << editing;
        Driver().TypeText("a");  // and the next row starting with "a", round the tree: Alpha
        EXPECT_EQ(Current(), 1) << editing;
    }
}

// An empty field shows its hint; each search says "N of M" at the field's right (counted over
// closed folders too, nothing opened), and whether it went round the tree; Up and Down step
// between the matches like Shift+Enter and Enter.
TEST_F(TreeGridFind, TheFieldCountsTheMatchesAndSaysWhenTheSearchWrapped)
{
    OpenFind();
    TCustomEdit* f = Grid->FindField();
    EXPECT_EQ(f->TextHint(), "Find in the tree");
    const auto greyIn = [&](int32_t from, int32_t to) {
        Snap();
        int32_t n = 0;
        for (int32_t x = f->Left() + from; x < f->Left() + to; ++x)
            for (int32_t y = f->Top() + 2; y < f->Top() + f->Height() - 2; ++y) n += Px(x, y) == Rgb(clGrayText);
        return n;
    };
    const int32_t w = f->Width() - f->Height();  // the filter toggle at the right end left out
    EXPECT_GT(greyIn(2, w / 2), 0);  // the hint
    EXPECT_EQ(greyIn(w * 3 / 4, w - 2), 0);  // no count yet
    Node(3).CloseNode();  // Gamma's subtree closed: its matches count all the same
    Grid->RefreshTree();
    Driver().TypeText("a");  // Alpha, beta, Gamma, Delta, alphabet, Omega (hidden, shown), Gammon
    EXPECT_EQ(greyIn(2, w / 4), 0);  // text typed: the hint is gone
    EXPECT_GT(greyIn(w * 3 / 4, w - 2), 0);  // the count
    const struct {
        uint16_t Key;
        TKeyModifier Mods;
        int32_t Current;
        int64_t Ordinal;
        bool Wrapped;
    } steps[] = {
        {VK_DOWN, kmNone, 2, 2, false},     // beta
        {VK_RETURN, kmNone, 3, 3, false},   // Gamma
        {VK_DOWN, kmNone, 4, 4, false},     // Delta, inside the closed folder: it opens
        {VK_F3, kmNone, 6, 5, false},       // alphabet
        {VK_DOWN, kmNone, 7, 6, false},     // Omega
        {VK_DOWN, kmNone, 8, 7, false},     // Gammon
        {VK_DOWN, kmNone, 1, 1, true},      // round the end to Alpha
        {VK_UP, kmNone, 8, 7, true},        // back past the start
        {VK_RETURN, kmShift, 7, 6, false},  // Omega
    };
    for (const auto& s : steps) {
        Driver().KeyPress(s.Key, s.Mods);
        EXPECT_EQ(Current(), s.Current) << s.Key;
        EXPECT_EQ(Grid->FindMatchOrdinal(), s.Ordinal) << s.Key;
        EXPECT_EQ(Grid->FindMatchCount(), 7) << s.Key;
        EXPECT_EQ(Grid->FindWrapped(), s.Wrapped) << s.Key;
    }
    EXPECT_TRUE(Grid->FindFieldShown());
}

// With FindInAllColumns the attribute texts match too; the matched part of a drawn text is
// highlighted while the field is open, and only then.
TEST_F(TreeGridFind, EveryColumnCanBeSearchedAndMatchesAreHighlighted)
{
    Grid->OnGetCellText = [](TObject*, int32_t col, int32_t row, TVellTreeNode* node, std::string& text) {
        if (node != nullptr && row != 0 && col == 2) text = node->Item()->GetId() == 8 ? "quartz" : "plain";
    };
    Run();
    OpenFind();
    Driver().TypeText("quar");
    EXPECT_EQ(Grid->FindMatchCount(), 0);
    Grid->SetFindInAllColumns(true);
    Driver().KeyPress(VK_RETURN);
    EXPECT_EQ(Current(), 8);
    EXPECT_EQ(Grid->FindMatchCount(), 1);
    // "quar" of "quartz" stands on the match colour; the rest of the cell does not.
    const TRect cell = Grid->CellBounds(2, Grid->Row());
    const auto matchColourIn = [&](int32_t from, int32_t to) {
        Snap();
        int32_t n = 0;
        for (int32_t x = cell.Left + from; x < cell.Left + to; ++x)
            for (int32_t y = cell.Top + 2; y < cell.Bottom - 2; ++y) n += Px(x, y) == 0x00FFFF80u;
        return n;
    };
    size_t start = 0, end = 0;
    ASSERT_TRUE(Grid->FindMatchIn("a QUARTZ", start, end));
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 6u);
    EXPECT_GT(matchColourIn(2, 20), 20);
    EXPECT_EQ(matchColourIn(40, Grid->ColWidths(2) - 2), 0);
    Driver().KeyPress(VK_ESCAPE);
    EXPECT_FALSE(Grid->FindMatchIn("quartz", start, end));
    EXPECT_EQ(matchColourIn(2, 20), 0);
}

// Past ASCII the highlight covers what the full folding matched: whole clusters, also where
// the folded forms differ in length from the text.
TEST_F(TreeGridFind, TheHighlightCoversMatchesThatFoldToOtherLengths)
{
    Run();
    const struct {
        const char* Typed;
        const char* Text;
        size_t Start, End;
    } cases[] = {
        {"STRASSE", "Die Stra\u00DFe", 4, 11},
        {"\u00C9", "cafe\u0301 au lait", 3, 6},
        {"\u03A3\u039F\u03A6", "\u1F10\u03C3\u03BF\u03C6\u03AF\u03B1", 3, 9},
    };
    for (const auto& c : cases) {
        OpenFind();
        Driver().TypeText(c.Typed);
        size_t start = 0, end = 0;
        ASSERT_TRUE(Grid->FindMatchIn(c.Text, start, end)) << c.Typed;
        EXPECT_EQ(start, c.Start) << c.Typed;
        EXPECT_EQ(end, c.End) << c.Typed;
        Driver().KeyPress(VK_ESCAPE);
    }
}

// A match is brought up above the field also with no fixed column and the grid scrolled right
// (the first column then has no bounds to measure the row by).
TEST_F(TreeGridFind, AMatchIsNeverLeftUnderTheFieldWhenScrolledRight)
{
    for (int32_t id = 20; id < 60; ++id) {
        AddItems({{id, -1}});
        static_cast<TDemoTreeItem*>(Node(id).Item())->Name = "row" + std::to_string(id);
    }
    Grid->SetMarking(false);
    Grid->SetFixedCols(0);
    Grid->SetAttrsCount(4);
    for (int32_t c = 0; c < Grid->ColCount(); ++c) Grid->SetColWidths(c, 250);
    Grid->RefreshTree();
    Run();
    Grid->MoveCurrentCell(Grid->ColCount() - 1, Grid->FixedRows(), true, true);
    Run();
    ASSERT_GT(Grid->FirstScrollCol(), 0);
    OpenFind();
    Driver().TypeText("row45");
    ASSERT_EQ(Current(), 45);
    const TRect cell = Grid->CellBounds(Grid->Col(), Grid->Row());
    EXPECT_FALSE(IsRectEmpty(cell));
    EXPECT_LE(cell.Bottom, Grid->FindField()->Top());
}

// Typing collects characters, not bytes, and folds them as find does.
TEST_F(TreeGridFind, TypingAheadTakesCharactersOfEveryScript)
{
    Grid->SetOptions(Grid->Options() & TGridOptions(~GridOpt(goEditing)));
    const char* names[] = {"Größe", "Ωμέγα", "日本語", "ÉTÉ", "😀", "Omega", "ωmega"};
    for (int32_t id = 2; id <= 8; ++id) static_cast<TDemoTreeItem*>(Node(id).Item())->Name = names[id - 2];
    Grid->SelectItem(RootItemId);
    Run();
    const struct {
        const char* Typed;
        int32_t Expected;
    } steps[] = {
        {"Ω", 3}, {"日本", 4}, {"é", 5}, {"😀", 6}, {"ωM", 8}, {"grÖ", 2},
    };
    for (const auto& s : steps) {
        Driver().Advance(1100);
        Driver().TypeText(s.Typed);
        EXPECT_EQ(Current(), s.Expected) << s.Typed;
    }
}

TEST_F(TreeGridFind, OpeningThePathToAMatchAnnouncesEveryNodeThatOpens)
{
    // Delta (4) waits for more children, which the event adds as they would come from a disk.
    Node(1).CloseNode();
    Node(4).SetChildrenToLoad(true);
    std::vector<int32_t> heard;
    Grid->OnBeforeOpenNode = [&](TObject*, TVellTreeNode* node) {
        heard.push_back(node->Item()->GetId());
        if (node->ChildrenToLoad()) AddItems({{40, node->Item()->GetId()}});
    };
    OpenFind();
    Driver().TypeText("del");
    EXPECT_EQ(Current(), 4);
    // Ancestors announced before they open, parents first; the match itself stays closed.
    EXPECT_EQ(heard, (std::vector<int32_t>{1, 3}));
    EXPECT_TRUE(Node(4).ChildrenToLoad());
    Driver().KeyPress(VK_ESCAPE);
    Driver().KeyPress(VK_ADD);
    EXPECT_EQ(heard, (std::vector<int32_t>{1, 3, 4}));
    // After the child it had already (5).
    EXPECT_EQ(Grid->ItemIdAtRow(Grid->Row() + 2), 40);
}

namespace {
// The ids of the rows, top to bottom.
std::vector<int32_t> RowIds(TTreeDrawGrid* grid)
{
    std::vector<int32_t> ids;
    for (int32_t r = grid->FixedRows(); r < grid->RowCount(); ++r) ids.push_back(grid->ItemIdAtRow(r));
    return ids;
}
}  // namespace

// Ctrl+Shift+F opens the field in filter mode: only the matches and the folders that hold them
// are rows, the field says how many of all; Ctrl+Shift+F in the field and Escape bring the
// whole tree back with the current item kept, marks and open states as they were.
TEST_F(TreeGridFind, FilterModeShowsOnlyMatchesWithTheirFoldersAndEscapeShowsAllAgain)
{
    using TIds = std::vector<int32_t>;
    const TIds all = RowIds(Grid);
    ASSERT_EQ(all, (TIds{-1, 1, 2, 3, 4, 5, 6, 7, 8}));
    Node(2).SetMarked(true);
    Driver().KeyPress('F', kmCtrl | kmShift);
    ASSERT_TRUE(Grid->FindFieldFilters());
    EXPECT_EQ(Grid->FindField()->TextHint(), "Filter the tree");
    Driver().TypeText("ga");  // Gamma, Omega, Gammon; Delta and ÉTÉ below Gamma match nothing
    EXPECT_EQ(RowIds(Grid), (TIds{-1, 1, 3, 7, 8}));
    EXPECT_EQ(Grid->FilterShownCount(), 4);
    EXPECT_EQ(Grid->FilterTotalCount(), 8);
    EXPECT_EQ(Current(), 3);
    Driver().KeyPress(VK_DOWN);  // stepping goes over the matches that are rows
    EXPECT_EQ(Current(), 7);
    Driver().TypeText("m");  // "gam": Omega goes, and with it the current row
    EXPECT_EQ(RowIds(Grid), (TIds{-1, 1, 3, 8}));
    EXPECT_EQ(Current(), 3);
    Driver().TypeText("mo");  // "gammo": Gammon alone
    EXPECT_EQ(RowIds(Grid), (TIds{-1, 8}));
    // Ctrl+Shift+F: the whole tree, the field still open for finding.
    Driver().KeyPress('F', kmCtrl | kmShift);
    EXPECT_FALSE(Grid->FindFieldFilters());
    EXPECT_TRUE(Grid->FindFieldShown());
    EXPECT_EQ(RowIds(Grid), all);
    // The toggle at the field's right end does the same.
    TCustomEdit* f = Grid->FindField();
    Driver().Click(Driver().ScreenPoint(f->Handle(), {f->Width() - f->Height() / 2, f->Height() / 2}));
    EXPECT_TRUE(Grid->FindFieldFilters());
    EXPECT_EQ(RowIds(Grid), (TIds{-1, 8}));
    Driver().KeyPress(VK_ESCAPE);
    EXPECT_FALSE(Grid->FindFieldShown());
    EXPECT_EQ(RowIds(Grid), all);
    EXPECT_EQ(Current(), 8);
    EXPECT_TRUE(Node(2).Marked());
    EXPECT_EQ(Grid->FilterText(), "");
}

// The filter as API: OnFilterNode decides with the text's verdict; hidden nodes follow the
// tree's rule; a folder whose children are not loaded yet is counted as skipped.
TEST_F(TreeGridFind, TheFilterFollowsOnFilterNodeHiddenNodesAndSkipsFoldersNotLoaded)
{
    using TIds = std::vector<int32_t>;
    Grid->SetFilterText("OMEGA");
    EXPECT_EQ(RowIds(Grid), (TIds{-1, 7}));  // hidden, but hidden items are shown
    Tree->SetShowHidden(false);
    Grid->SetFilterText("");
    Grid->SetFilterText("omega");
    EXPECT_EQ(RowIds(Grid), (TIds{-1}));
    Tree->SetShowHidden(true);
    Grid->SetFilterText("");
    Grid->OnFilterNode = [](TObject*, TVellTreeNode* node, bool& accept) {
        accept = accept || node->Item()->GetId() == 5;  // ÉTÉ too
    };
    Grid->SetFilterText("beta");
    EXPECT_EQ(RowIds(Grid), (TIds{-1, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Grid->FilterSkippedFolders(), 0);
    Grid->OnFilterNode = nullptr;
    Grid->SetFilterText("");
    Node(6).SetChildrenToLoad(true);  // alphabet: its children come when it opens
    Grid->SetFilterText("zzz");
    EXPECT_EQ(RowIds(Grid), (TIds{-1}));
    EXPECT_EQ(Grid->FilterSkippedFolders(), 1);
    Grid->SetFilterText("");
    EXPECT_EQ(RowIds(Grid).size(), 9u);
}

// Children that arrive while the tree is filtered (a folder loading them as it opens) follow
// the filter: only the matching ones become rows.
TEST_F(TreeGridFind, ChildrenLoadedWhileFilteredFollowTheFilter)
{
    using TIds = std::vector<int32_t>;
    Node(6).CloseNode();
    Node(6).SetChildrenToLoad(true);  // alphabet
    Grid->OnBeforeOpenNode = [&](TObject*, TVellTreeNode* node) {
        if (!node->ChildrenToLoad() || node->Item()->GetId() != 6) return;
        // Named before they are added, as items read from somewhere are.
        for (const auto& [id, name] : {std::pair<int32_t, const char*>{60, "x"}, {61, "alpha kid"}}) {
            auto* item = new TDemoTreeItem;
            item->SetItemId(id);
            item->ParentId = 6;
            item->Name = name;
            ASSERT_GE(Manager->AddItem(item), 0);
        }
        node->SetChildrenToLoad(false);
    };
    Grid->SetFilterText("alpha");
    EXPECT_EQ(RowIds(Grid), (TIds{-1, 1, 6}));
    EXPECT_EQ(Grid->FilterSkippedFolders(), 1);  // alphabet's children were not there to search
    Grid->SelectItem(6);
    Driver().KeyPress(VK_ADD);  // opens alphabet: its children come, and only the match shows
    EXPECT_EQ(RowIds(Grid), (TIds{-1, 1, 6, 61}));
    Grid->SetFilterText("");
    EXPECT_EQ(RowIds(Grid), (TIds{-1, 1, 2, 3, 4, 5, 6, 60, 61, 7, 8}));
}

// The folders skipped are those still to load as the tree is now, however often the tree asks
// the filter again: a refresh leaves the count as it was, a folder that loads or goes leaves
// it, and the field says so after the change without another keystroke.
TEST_F(TreeGridFind, TheSkippedFoldersAreThoseStillToLoadAfterEveryChange)
{
    for (const int32_t id : {6, 8}) {  // alphabet and Gammon wait for their children
        Node(id).CloseNode();
        Node(id).SetChildrenToLoad(true);
    }
    Grid->OnBeforeOpenNode = [&](TObject*, TVellTreeNode* node) {
        if (node->ChildrenToLoad() && node->Item()->GetId() == 6) AddItems({{60, 6}});
    };
    Driver().KeyPress('F', kmCtrl | kmShift);
    Driver().TypeText("alpha");
    EXPECT_EQ(Grid->FilterSkippedFolders(), 2);
    EXPECT_EQ(Grid->FindFieldStatus(), "2 of 8, folders not loaded skipped");
    // The field widens so that the status stands beside the typed text, not over it.
    TCanvas measure;
    measure.Font().Assign(Grid->FindField()->Font());
    EXPECT_GT(Grid->FindField()->Width(), measure.TextWidth("alpha") + measure.TextWidth(Grid->FindFieldStatus()));
    // The tree filters every node again, twice: the same two folders.
    Tree->UpdateShownAll();
    Tree->UpdateShownAll();
    Grid->RefreshTree();
    EXPECT_EQ(Grid->FilterSkippedFolders(), 2);
    Manager->DeleteItem(8);
    Grid->RefreshTree();
    EXPECT_EQ(Grid->FilterSkippedFolders(), 1);
    EXPECT_EQ(Grid->FindFieldStatus(), "2 of 7, folders not loaded skipped");
    Node(6).OpenNode();  // loads its child, which does not match
    Tree->UpdateShownAll();
    Grid->RefreshTree();
    EXPECT_EQ(Grid->FilterSkippedFolders(), 0);
    EXPECT_EQ(Grid->FindFieldStatus(), "2 of 8");
    EXPECT_EQ(Grid->FindField()->Width(), 160);  // its design width again
}

// A filter text wider than the grid: the field stops at the grid's width, and the text
// scrolls in the room the status leaves, so that the caret is never under the status.
TEST_F(TreeGridFind, ALongTextKeepsItsCaretLeftOfTheStatus)
{
    Node(6).CloseNode();
    Node(6).SetChildrenToLoad(true);  // the long status: folders not loaded skipped
    Driver().KeyPress('F', kmCtrl | kmShift);
    Driver().TypeText("alpha and a text far too long for any find field of this grid to hold whole, "
                      "however wide the grid is made and however small the font is");
    ASSERT_EQ(Grid->FindFieldStatus(), "0 of 8, folders not loaded skipped");
    TCustomEdit* field = Grid->FindField();
    TCanvas measure;
    measure.Font().Assign(field->Font());
    ASSERT_GT(measure.TextWidth(field->Text()), field->ClientWidth());  // the field could not grow enough
    EXPECT_LT(field->Width(), Grid->ClientWidth());
    // The whole status fits right of the caret, at the text's end.
    const int32_t caret = field->XFromPos(int32_t(field->Text().size()));
    EXPECT_GT(caret, field->ClientWidth() / 4);  // the text fills its part
    EXPECT_LT(caret + measure.TextWidth(Grid->FindFieldStatus()), field->ClientWidth());
}

// Ctrl+F while an editor is open ends the edit with its value first, then opens the field.
TEST_F(TreeGridFind, CtrlFWithAnOpenEditorStoresItsValueFirst)
{
    std::string stored;
    Grid->SetOptions(Grid->Options() | GridOpt(goEditing));
    Grid->OnGetEditText = [](TObject*, int32_t, int32_t, std::string& v) { v = "old"; };
    Grid->OnEditorStop = [&](TObject*, int32_t, int32_t, const std::string& v, bool confirmed, bool&) {
        if (confirmed) stored = v;
    };
    Grid->SelectItem(2);
    Driver().KeyPress(VK_F2);
    ASSERT_TRUE(Grid->EditingOn());
    Driver().TypeText("x");
    Driver().KeyPress('F', kmCtrl);
    EXPECT_FALSE(Grid->EditingOn());
    EXPECT_EQ(stored, "x");
    EXPECT_TRUE(Grid->FindFieldShown());
    EXPECT_TRUE(Grid->FindField()->Focused());
}
