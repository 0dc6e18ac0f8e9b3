// In-place editing by real input: what opens the editor and in which order the events come,
// confirming, refusing and cancelling, following the current cell, scrolling, sizing and Tab.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "editors/CellEdit.h"
#include "grid/CellInplaceEdit.h"
#include "platform/widgets/StdCtrls.h"
#include "tests/grid/GridFixture.h"

namespace {
// Drives a grid with simulated keys, clicks and clock steps, and judges in-place editing by the
// order of its events. SetUp installs handlers that append one line per event to Events; a test
// usually clears that list just before the action it studies and compares the whole list after, so
// an extra, absent or swapped event fails. The handlers read Editable, Valid and Kind when they
// are called, so a test changes the grid's answers by setting these fields, before the step that
// asks. Shown and ExpectOverCell then check what is visible, apart from the events.
class GridEditing : public GridFixture {
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        // A second control for the focus to go to: the Tab and focus-loss tests check whether it
        // or the grid ends up focused.
        Other = new TButton(Form);
        Other->SetParent(Form);
        Other->SetBounds(500, 400, 75, 23);
        Grid->SetColCount(10);
        Grid->SetRowCount(30);
        Grid->SetOptions(Grid->Options() | GridOpt(goEditing));
        Grid->OnGetCellEditable = [this](TObject*, int32_t c, int32_t r, bool& e) {
            Log("editable", c, r);
            e = Editable;
        };
        Grid->OnGetEditButtonType = [this](TObject*, int32_t c, int32_t r, TEditButtonType& t) {
            Log("type", c, r);
            t = Kind;
        };
        Grid->OnGetEditorEnabled = [this](TObject*, int32_t c, int32_t r, bool&) { Log("enabled", c, r); };
        Grid->OnGetEditText = [this](TObject*, int32_t c, int32_t r, std::string& v) {
            Log("text", c, r);
            // Column and row are joined without a separator, so cell (1, 1) loads "xyz11" and (2,
            // 3) loads "xyz23". For etRTF the text stays as it was passed in.
            if (Kind != etRTF) v = "xyz" + std::to_string(c) + std::to_string(r);
        };
        Grid->OnSetEditorProperties = [this](TObject*, int32_t c, int32_t r, TCellInplaceEdit*& e) {
            Log("properties", c, r);
            EXPECT_EQ(e, Grid->InplaceEditor());
        };
        Grid->OnSetEditorPosition = [this](TObject*, int32_t c, int32_t r, TCellInplaceEdit*& e) {
            Log("position", c, r);
            // The position event must come when the editor's window is already visible, not before
            // it is shown.
            EXPECT_TRUE(IsWindowVisible(e->Handle()));
        };
        Grid->OnEditorStop = [this](TObject*, int32_t c, int32_t r, const std::string& v, bool confirmed,
                                    bool& valid) {
            // The sign tells confirming from cancelling and the editor's text follows it:
            // confirming "ab" in cell (1, 1) logs "stop+ab 1,1", cancelling it "stop-ab 1,1".
            Log(std::string(confirmed ? "stop+" : "stop-") + v, c, r);
            valid = Valid;
        };
        Grid->SetFocus();
        Run();
    }
    // OpenEvents builds its expected lines in this same "what column,row" form, so a change of
    // format has to be made in both.
    void Log(const std::string& what, int32_t c, int32_t r)
    {
        Events.push_back(what + " " + std::to_string(c) + "," + std::to_string(r));
    }
    // Uses the cell's bounds at the moment of the call; take the point after any scrolling or
    // sizing, not before.
    TPoint CellPoint(int32_t col, int32_t row)
    {
        const TRect r = Grid->CellBounds(col, row);
        return Driver().ScreenPoint(Grid->Handle(), {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    }
    // One millisecond more than the double-click time, so that the next click cannot pair with an
    // earlier one.
    void Pause() { Driver().Advance(GetDoubleClickTime() + 1); }
    TCellInplaceEdit* Ed() const { return Grid->InplaceEditor(); }
    // The null test comes first because the grid may have no editor yet; a hidden editor counts as
    // not shown too.
    bool Shown() const { return Ed() != nullptr && IsWindowVisible(Ed()->Handle()); }
    // Compares with the grid's current cell, so it also proves that the editor followed a move. A
    // failed ASSERT leaves just this helper; the calling test runs on.
    void ExpectOverCell(const char* what)
    {
        ASSERT_TRUE(Shown()) << what;
        const TRect b = Ed()->BoundsRect(), c = Grid->CellBounds(Grid->Col(), Grid->Row());
        EXPECT_EQ(b.Left, c.Left) << what;
        EXPECT_EQ(b.Top, c.Top) << what;
        EXPECT_EQ(b.Right, c.Right) << what;
        EXPECT_EQ(b.Bottom, c.Bottom) << what;
    }
    // The events of one opening, in their required order. With asked false the "editable" question
    // is left out, as when goAlwaysShowEditor carries the editor to another cell: (2, 1, false)
    // begins with "type 2,1".
    std::vector<std::string> OpenEvents(int32_t c, int32_t r, bool asked = true)
    {
        std::vector<std::string> e;
        const std::string at = " " + std::to_string(c) + "," + std::to_string(r);
        if (asked) e.push_back("editable" + at);
        for (const char* s : {"type", "enabled", "text", "properties", "position"}) e.push_back(s + at);
        return e;
    }

    TButton* Other = nullptr;
    std::vector<std::string> Events;
    bool Editable = true;
    bool Valid = true;
    TEditButtonType Kind = etNone;
};
}  // namespace

struct OpenCase {
    const char* name;
    std::function<void()> open;
};

TEST_F(GridEditing, EachTriggerOpensTheEditorOverTheCellAfterTheEventsInOrder)
{
    // The actions ask for Col() and Row() when they run, which is after the loop has moved the
    // current cell.
    const std::vector<OpenCase> cases = {
        {"F2", [this] { Driver().KeyPress(VK_F2); }},
        {"click on the current cell", [this] { Driver().Click(CellPoint(Grid->Col(), Grid->Row())); }},
        {"double click", [this] { Driver().DoubleClick(CellPoint(Grid->Col(), Grid->Row())); }},
        {"typed character", [this] { Driver().KeyPress('Q'); }},
    };
    int32_t row = 1;
    for (const OpenCase& c : cases) {
        Pause();
        // The row is raised before use, so the four cases run in rows 2 to 5 of column 2 and
        // expect different texts, "xyz22" to "xyz25". Events is cleared after the move, so nothing
        // the move logs is counted.
        Grid->MoveCurrentCell(2, ++row, true, true);
        Run();
        Events.clear();
        c.open();
        EXPECT_EQ(Events, OpenEvents(2, row)) << c.name;
        ExpectOverCell(c.name);
        EXPECT_TRUE(Ed()->Focused()) << c.name;
        // The case is recognised by the first letter of its name, so another name starting with
        // "t" would expect "q" as well. The typed character replaces the loaded text, although the
        // text event is still raised.
        EXPECT_EQ(Ed()->Text(), c.name[0] == 't' ? std::string("q") : "xyz2" + std::to_string(row)) << c.name;
        Driver().KeyPress(VK_RETURN);
        EXPECT_FALSE(Shown()) << c.name;
        EXPECT_FALSE(Grid->EditingOn()) << c.name;
        EXPECT_TRUE(Grid->Focused()) << c.name;
    }
}

TEST_F(GridEditing, NotEditableKeepsItClosedAndAsksEachTime)
{
    Editable = false;
    Driver().KeyPress(VK_F2);
    Driver().KeyPress('A');
    Driver().KeyPress(VK_BACK);
    Driver().Click(CellPoint(Grid->Col(), Grid->Row()));
    // Four triggers give four questions and nothing after them: a refusal ends the opening before
    // the button type is asked for. Events was not cleared here, so SetUp must leave it empty.
    EXPECT_EQ(Events, (std::vector<std::string>(4, "editable 1,1")));
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(Grid->EditingOn());
    // A space never begins editing.
    Editable = true;
    Events.clear();
    Driver().KeyPress(VK_SPACE);
    EXPECT_TRUE(Events.empty());
}

TEST_F(GridEditing, TheButtonTypeChoosesTheKindAndMemoKindsGrow)
{
    // A memo kind is three default rows high and up to three times that height wide, cut at the
    // grid's client width. With rows of 24 pixels that is 72 high and at most 216 wide.
    const int32_t h = Grid->DefaultRowHeight(), H = 3 * h;
    struct KindCase {
        TEditButtonType kind;
        int32_t col, row;
        bool grows;
    };
    for (const KindCase& k : std::vector<KindCase>{{etSpin, 1, 2, false}, {etButton, 2, 2, false},
                                                   {etMemo, 1, 3, true}, {etRTF, 3, 2, true}}) {
        Kind = k.kind;
        Grid->MoveCurrentCell(k.col, k.row, true, true);
        Driver().KeyPress(VK_F2);
        ASSERT_TRUE(Shown());
        EXPECT_EQ(Ed()->EditButtonType(), k.kind);
        const TRect c = Grid->CellBounds(k.col, k.row), b = Ed()->BoundsRect();
        EXPECT_EQ(b.Left, c.Left);
        EXPECT_EQ(b.Top, c.Top);
        EXPECT_EQ(b.Bottom, k.grows ? c.Top + H : c.Bottom) << int(k.kind);
        EXPECT_EQ(b.Right, k.grows ? std::min(c.Left + 3 * H, Grid->GridClientWidth()) : c.Right) << int(k.kind);
        Driver().KeyPress(VK_ESCAPE);
        EXPECT_FALSE(Shown());
    }
    // In the last visible row a memo grows upwards, its top never above 0.
    Kind = etMemo;
    const GridLayout L = Grid->CurrentLayout();
    // Below the last full row there is no room to grow, so the bottom stays on the cell and the
    // top moves up, stopping at 0.
    Grid->MoveCurrentCell(1, L.Vert.LastFullCell, true, true);
    Driver().KeyPress(VK_F2);
    const TRect c = Grid->CellBounds(Grid->Col(), Grid->Row()), b = Ed()->BoundsRect();
    EXPECT_EQ(b.Bottom, c.Bottom);
    EXPECT_EQ(b.Top, std::max(c.Bottom - H, 0));
    // Scrolling relocates it to the plain cell.
    Grid->ScrollTo(Grid->FirstScrollCol(), Grid->FirstScrollRow() + 1);
    Run();
    ExpectOverCell("after scrolling");
}

TEST_F(GridEditing, EnterConfirmsARefusedValueStaysWithItsText)
{
    Driver().KeyPress(VK_F2);
    // Typing right after F2 replaces the loaded text, so the editor holds "ab" and not "xyz11ab".
    Driver().TypeText("ab");
    Valid = false;
    Events.clear();
    // The button edit hands the grid both the key-down and the character of Enter: a refused
    // value is asked for once for each.
    Driver().KeyPress(VK_RETURN);
    EXPECT_EQ(Events, (std::vector<std::string>(2, "stop+ab 1,1")));
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(Grid->EditingOn());
    EXPECT_EQ(Ed()->Text(), "ab");
    EXPECT_TRUE(Ed()->Focused());
    // Clicking another cell with the refused value moves nothing.
    Driver().Click(CellPoint(3, 4));
    EXPECT_EQ(Grid->Col(), 1);
    EXPECT_EQ(Grid->Row(), 1);
    EXPECT_TRUE(Ed()->Focused());
    Valid = true;
    Events.clear();
    Driver().KeyPress(VK_RETURN);
    // An accepted value is asked for once: the first question closes the editor, so Enter's second
    // message has no edit left to confirm.
    EXPECT_EQ(Events, (std::vector<std::string>{"stop+ab 1,1"}));
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(Grid->EditingOn());
}

TEST_F(GridEditing, EscapeCancelsEvenWhenTheHandlerRefuses)
{
    Driver().KeyPress(VK_F2);
    Driver().TypeText("zz");
    Valid = false;
    Events.clear();
    Driver().KeyPress(VK_ESCAPE);
    // The handler does answer false here, but for an unconfirmed stop the answer has no effect on
    // closing.
    EXPECT_EQ(Events, (std::vector<std::string>{"stop-zz 1,1"}));
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(Grid->EditingOn());
    EXPECT_TRUE(Grid->Focused());
}

TEST_F(GridEditing, ClickingAnotherCellStopsTheEditAndMoves)
{
    Driver().KeyPress(VK_F2);
    Events.clear();
    Driver().Click(CellPoint(3, 4));
    // The event names the cell that was edited, not the one clicked. No opening events follow, so
    // a click on another cell moves there without starting an edit.
    EXPECT_EQ(Events, (std::vector<std::string>{"stop+xyz11 1,1"}));
    EXPECT_EQ(Grid->Col(), 3);
    EXPECT_EQ(Grid->Row(), 4);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(Grid->EditingOn());
}

TEST_F(GridEditing, AlwaysShowEditorFollowsTheCurrentCell)
{
    Grid->SetOptions(Grid->Options() | GridOpt(goAlwaysShowEditor));
    Run();
    EXPECT_TRUE(Grid->EditingOn());
    ExpectOverCell("at once");
    Events.clear();
    Driver().KeyPress(VK_RIGHT);
    // The old cell's stop comes before the new cell's opening events, and the new cell is not
    // asked whether it is editable.
    std::vector<std::string> expected{"stop+xyz11 1,1"};
    for (const std::string& e : OpenEvents(2, 1, false)) expected.push_back(e);
    EXPECT_EQ(Events, expected);
    EXPECT_EQ(Grid->Col(), 2);
    ExpectOverCell("after Right");
    EXPECT_EQ(Ed()->Text(), "xyz21");
    // Escape neither cancels nor closes.
    Events.clear();
    Driver().KeyPress(VK_ESCAPE);
    EXPECT_TRUE(Events.empty());
    EXPECT_TRUE(Shown());
    // A refused value brings the current cell back to the editor's.
    Valid = false;
    Driver().KeyPress(VK_DOWN);   // stays in the editor
    EXPECT_EQ(Grid->Row(), 1);
    // Left would lead to column 1, but the refused value keeps the current cell at column 2, with
    // the editor still over it.
    Driver().KeyPress(VK_LEFT);
    EXPECT_EQ(Grid->Col(), 2);
    ExpectOverCell("refused");
}

TEST_F(GridEditing, TheEditorFollowsColumnSizing)
{
    Grid->SetOptions(Grid->Options() | GridOpt(goColSizing));
    Driver().KeyPress(VK_F2);
    ASSERT_TRUE(Shown());
    const TRect c = Grid->CellBounds(1, 1);
    // The right edge of column 1, at a height inside the fixed row, is where a drag sizes the
    // column. Dragging by 30 pixels must widen it by exactly 30 while the edit goes on.
    const TPoint from = Driver().ScreenPoint(Grid->Handle(), {c.Right, 5});
    Driver().MouseDown(from);
    Driver().MouseMove({from.X + 30, from.Y});
    Driver().MouseUp({from.X + 30, from.Y});
    Run();
    EXPECT_EQ(Grid->ColWidths(1), Grid->DefaultColWidth() + 30);
    EXPECT_TRUE(Grid->EditingOn());
    ExpectOverCell("after sizing");
}

// Only the combo-box part lets the editor's own surface answer the Tab query (with goTabs);
// the text part of the button-edit kinds never asks for Tab, so there Tab leaves the grid.
TEST_F(GridEditing, TabMovesToTheNextCellOnlyWhenTheEditorAsksForIt)
{
    struct TabCase {
        const char* name;
        TEditButtonType kind;
        bool tabs;
        bool nextCell;  // else the focus goes on to the next control
    };
    for (const TabCase& c : std::vector<TabCase>{{"combo box with goTabs", etComboBox, true, true},
                                                 {"combo box without goTabs", etComboBox, false, false},
                                                 {"text with goTabs", etNone, true, false}}) {
        Kind = c.kind;
        // The option is removed first because the previous case may have set it. The focus is
        // likewise put back on the grid below, since a case may end with it on Other.
        const TGridOptions base = TGridOptions(Grid->Options() & ~GridOpt(goTabs));
        Grid->SetOptions(c.tabs ? TGridOptions(base | GridOpt(goTabs)) : base);
        Grid->MoveCurrentCell(1, 1, true, true);
        Grid->SetFocus();
        Run();
        Driver().KeyPress(VK_F2);
        ASSERT_TRUE(Shown()) << c.name;
        Events.clear();
        Driver().KeyPress(VK_TAB);
        // The value is confirmed in all three cases; what differs is where the focus goes
        // afterwards.
        EXPECT_EQ(Events, (std::vector<std::string>{"stop+xyz11 1,1"})) << c.name;
        EXPECT_EQ(Grid->Col(), c.nextCell ? 2 : 1) << c.name;
        EXPECT_EQ(Grid->Focused(), c.nextCell) << c.name;
        EXPECT_EQ(Other->Focused(), !c.nextCell) << c.name;
        EXPECT_FALSE(Shown()) << c.name;
        EXPECT_FALSE(Grid->EditingOn()) << c.name;
    }
}

TEST_F(GridEditing, WithADoubleClickHandlerOnlyTheDelayedClickOpens)
{
    int dbl = 0;
    Grid->OnDblClick = [&](TObject*) { ++dbl; };
    Driver().Click(CellPoint(1, 1));
    // The opening waits for the double-click time plus 10 ms: still closed at plus 9, open one
    // millisecond later. With a time of 500 ms that is closed at 509 and open at 510.
    Driver().Advance(GetDoubleClickTime() + 9);
    EXPECT_FALSE(Shown());
    Driver().Advance(1);
    ExpectOverCell("after the double-click time");
    Driver().KeyPress(VK_RETURN);
    Pause();
    Driver().DoubleClick(CellPoint(1, 1));
    // Far longer than the delay, to show that the double click also dropped the opening its first
    // click would have led to.
    Driver().Advance(2000);
    EXPECT_EQ(dbl, 1);
    EXPECT_FALSE(Shown());
}

TEST_F(GridEditing, PageKeysInTheEditorGoToTheGrid)
{
    Driver().KeyPress(VK_F2);
    Events.clear();
    Driver().KeyPress(VK_NEXT);
    EXPECT_EQ(Events, (std::vector<std::string>{"stop+xyz11 1,1"}));
    // Only the direction is checked, since the distance of a page depends on how many rows fit.
    EXPECT_GT(Grid->Row(), 1);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(Grid->EditingOn());
}

TEST_F(GridEditing, LeavingTheGridWithARefusedValueBringsTheFocusBack)
{
    Driver().KeyPress(VK_F2);
    Driver().TypeText("no");
    Valid = false;
    Events.clear();
    Other->SetFocus();
    Run();
    // One event: giving the focus back to the editor after the refusal does not ask about the
    // value a second time.
    EXPECT_EQ(Events, (std::vector<std::string>{"stop+no 1,1"}));
    EXPECT_TRUE(Ed()->Focused());
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(Grid->EditingOn());
    Valid = true;
    Other->SetFocus();
    Run();
    EXPECT_TRUE(Other->Focused());
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(Grid->EditingOn());
}

namespace {
// A grid whose editor refuses the digit 7 and, with MaxLength -1, cannot be typed into.
class TRestrictedGrid : public TFixSelDrawGrid {
public:
    using TFixSelDrawGrid::TFixSelDrawGrid;
    // 0 lets the user type, while -1 makes EditorCanModify false and leaves the loaded text as it
    // is.
    int32_t MaxLength = 0;
    bool EditorAcceptsKey(char32_t Key) override { return Key != '7'; }
    int32_t GetEditMaxLength() override { return MaxLength; }
};
}  // namespace

TEST_F(GridEditing, CharactersTypedIntoTheComboBoxAreFiltered)
{
    auto* g = new TRestrictedGrid(Form);
    g->SetParent(Form);
    g->SetBounds(0, 310, 300, 150);
    g->SetColCount(4);
    g->SetRowCount(4);
    g->SetOptions(g->Options() | GridOpt(goEditing));
    g->OnGetEditButtonType = [](TObject*, int32_t, int32_t, TEditButtonType& t) { t = etComboBox; };
    g->OnGetEditText = [](TObject*, int32_t, int32_t, std::string& v) { v = "old"; };
    for (const int32_t maxLength : {0, -1}) {
        g->MaxLength = maxLength;
        g->SetFocus();
        Run();
        Driver().KeyPress(VK_F2);
        ASSERT_NE(g->InplaceEditor(), nullptr);
        EXPECT_EQ(g->EditorCanModify(), maxLength != -1);
        const int beeps = Driver().Backend().BeepCount();
        Driver().TypeText("a7b");
        // With 0 the typed "a7b" replaces "old" and loses its 7, giving "ab"; with -1 none of the
        // three characters gets in. Both passes must beep exactly once over the three characters.
        EXPECT_EQ(g->InplaceEditor()->Text(), maxLength == 0 ? "ab" : "old") << maxLength;
        EXPECT_EQ(Driver().Backend().BeepCount(), beeps + 1) << maxLength;
        Driver().KeyPress(VK_ESCAPE);
        EXPECT_FALSE(g->EditingOn());
    }
}

TEST_F(GridEditing, TypedTextReachesOnSetEditTextButLoadingDoesNot)
{
    int appChanges = 0;
    Grid->OnSetEditText = [&](TObject*, int32_t c, int32_t r, const std::string& v) { Log("set " + v, c, r); };
    // This replaces the fixture's handler, so no "properties" line is logged. It hooks the
    // editor's change event while the editor is opening, and the count must still be 0 once the
    // text is loaded.
    Grid->OnSetEditorProperties = [&](TObject*, int32_t, int32_t, TCellInplaceEdit*& e) {
        e->SetOnChange([&](TObject*) { ++appChanges; });
    };
    for (TEditButtonType kind : {etNone, etComboBox}) {
        Kind = kind;
        Events.clear();
        appChanges = 0;
        Driver().KeyPress(VK_F2);
        EXPECT_EQ(appChanges, 0) << int(kind);
        Events.clear();
        Driver().TypeText("ab");
        // One event per character, with the whole text so far. The application's own change
        // handler counts the same two changes, so neither notification displaces the other.
        EXPECT_EQ(Events, (std::vector<std::string>{"set a 1,1", "set ab 1,1"})) << int(kind);
        EXPECT_EQ(appChanges, 2) << int(kind);
        Driver().KeyPress(VK_ESCAPE);
    }
}

TEST_F(GridEditing, AnExceptionFromOnEditorStopStillClosesTheEditor)
{
    Driver().KeyPress(VK_F2);
    ASSERT_TRUE(Shown());
    bool thrown = false;
    Grid->OnEditorStop = [&](TObject*, int32_t, int32_t, const std::string&, bool, bool& valid) {
        valid = false;
        thrown = true;
        throw Exception("conversion failed");
    };
    // The exception reaches the caller, yet the editor is hidden by then, even though valid was
    // set to false before the throw.
    EXPECT_THROW(Grid->CloseInplaceEditor(true), Exception);
    EXPECT_TRUE(thrown);
    EXPECT_FALSE(Shown());
    // The guard is down again: the next edit's stop raises the event.
    int stops = 0;
    Grid->OnEditorStop = [&](TObject*, int32_t, int32_t, const std::string&, bool, bool&) { ++stops; };
    EXPECT_TRUE(Grid->CloseInplaceEditor(true));  // nothing held any more
    EXPECT_EQ(stops, 0);
    // The count is not reset after this, so the final 1 also shows that ending the edit here
    // raised no stop event.
    Grid->EndEditing(true);
    Driver().KeyPress(VK_F2);
    Driver().KeyPress(VK_RETURN);
    EXPECT_EQ(stops, 1);
}

TEST_F(GridEditing, HomeEndLeftRightLeaveTheEditorOnlyWithAlwaysShowEditor)
{
    struct KeyCase {
        uint16_t key;
        // With ten columns, one of them fixed, Home goes to column 1 and End to column 9. Without
        // the option the keys move the caret inside the editor and the column stays 4.
        int32_t always, plain;  // the column afterwards, starting at 4
    };
    for (const bool always : {true, false}) {
        Grid->SetOptions(always ? TGridOptions(Grid->Options() | GridOpt(goAlwaysShowEditor))
                                : TGridOptions(Grid->Options() & ~GridOpt(goAlwaysShowEditor)));
        for (const KeyCase& k : std::vector<KeyCase>{{VK_HOME, 1, 4}, {VK_END, 9, 4}, {VK_LEFT, 3, 4}, {VK_RIGHT, 5, 4}}) {
            // Back to column 4 before every key, so that one key's move does not shift the column
            // expected for the next.
            Grid->MoveCurrentCell(4, 2, true, true);
            Run();
            // With goAlwaysShowEditor the editor is open after the move; otherwise F2 opens it
            // unless an earlier key left it open.
            if (!Grid->EditingOn()) Driver().KeyPress(VK_F2);
            ASSERT_TRUE(Shown()) << k.key;
            ASSERT_TRUE(Ed()->Focused()) << k.key;
            Driver().KeyPress(k.key);
            EXPECT_EQ(Grid->Col(), always ? k.always : k.plain) << k.key << " always " << always;
            EXPECT_TRUE(Shown()) << k.key;
            ExpectOverCell("after the key");
        }
        // Closes the edit before the next pass changes the option, so that pass does not inherit
        // an open editor.
        Grid->EndEditing(true);
    }
}
