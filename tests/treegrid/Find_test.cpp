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
    // The field's colour where no text is drawn: its right inner edge.
    uint32_t FieldColour()
    {
        TCustomEdit* f = Grid->FindField();
        Snap();
        return Px(f->Left() + f->Width() - 4, f->Top() + f->Height() / 2);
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
    const char* names[] = {"Größe", "Ωμέγα", "日本語", "ÉTÉ", "😀 abc\x80" "def", "Omega", "Ⱥ \u212A"};
    for (int32_t id = 2; id <= 8; ++id) static_cast<TDemoTreeItem*>(Node(id).Item())->Name = names[id - 2];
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
