// Editing the demo's cells in place by real input: the typed editors of the columns, values
// stored in the items and summed up the tree, refused values with their error boxes, and the
// Set Date and Set Colour dialogs behind the ellipsis buttons.
#include <string>
#include <vector>

#include "calendar/ExtCal.h"
#include "calendar/Ssetdate.h"
#include "colour/SetColor.h"
#include "editors/CellEdit.h"
#include "grid/CellInplaceEdit.h"
#include "platform/widgets/Buttons.h"
#include "platform/core/DateTime.h"
#include "tests/app/DemoFormFixture.h"

namespace {
// Display columns as the form stores them (no column moved).
constexpr int32_t kTreeCol = 1, kStringCol = 2, kNumericCol = 3, kLogicalCol = 4, kDateCol = 5, kColourCol = 6;

// Each test drives a cell as a user would: Open moves the current cell there and presses F2, the
// driver types or clicks, and the test then compares the editor (Ed) with the stored item
// (ItemAt). The two are read apart because an edited value reaches the item only when the editor
// stops.
class DemoEditing : public DemoForm {
protected:
    // Runs after the fixture's own SetUp, which has to come first because the search reads Grid.
    void SetUp() override
    {
        DemoForm::SetUp();
        // The LeafRow < 0 test ends the search at the first row without children. With the demo
        // tree fully open that is row 7: row 1 is the root, and items 1 to 5 lead down to item 6.
        for (int32_t r = 1; r < Grid->RowCount() && LeafRow < 0; ++r)
            if (!Grid->NodeAtRow(r)->HasChildren()) LeafRow = r;
        // Catches both a search that found nothing (-1) and a childless root (row 1), since the
        // tests need a leaf with ancestors. A failure here keeps the test body from running.
        ASSERT_GT(LeafRow, 1);
        Grid->SetFocus();
        Driver.RunUntilIdle();
    }
    TCellInplaceEdit* Ed() const { return Grid->InplaceEditor(); }
    // Both halves are needed: there may be no editor object yet, and after an edit it can exist
    // with its window hidden.
    bool Shown() const { return Ed() != nullptr && IsWindowVisible(Ed()->Handle()); }
    // The row must be a data row whose node carries a TDemoTreeItem, as the result of the cast is
    // dereferenced at once. The reference is to the stored item, so tests also use it to set
    // values before opening a cell.
    TDemoTreeItem& ItemAt(int32_t row) const { return *dynamic_cast<TDemoTreeItem*>(Grid->NodeAtRow(row)->Item()); }
    // Does not check that an editor appeared, because some tests open cells that refuse one;
    // callers ask Shown() themselves. The move is allowed to settle before F2, which acts on the
    // current cell.
    void Open(int32_t col, int32_t row)
    {
        Grid->MoveCurrentCell(col, row, true, true);
        Driver.RunUntilIdle();
        Driver.KeyPress(VK_F2);
    }
    void ClickIn(TControl* c, int32_t x, int32_t y) { Driver.Click(c->ClientToScreen(TPoint{x, y})); }
    // Needs an open editor of the etButton kind. When the button brings up a modal dialog, the
    // handler given to OnModal has answered it by the time this returns. The ASSERT leaves only
    // this helper, not the calling test.
    void ClickEllipsis()
    {
        TControl* b = Ed()->ButtonEdit()->ButtonGlyphButton();
        ASSERT_NE(b, nullptr);
        ClickIn(b, b->Width() / 2, b->Height() / 2);
    }
    // -1 means not found yet and is also what keeps the loop in SetUp running.
    int32_t LeafRow = -1;
};
}  // namespace

TEST_F(DemoEditing, NameAndStringAreTypedAndConfirmedWithEnter)
{
    Open(kTreeCol, LeafRow);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Ed()->EditButtonType(), etNone);
    EXPECT_EQ(Ed()->Text(), ItemAt(LeafRow).Name);
    EXPECT_EQ(Ed()->Color(), clWindow);
    // No selecting or deleting first: typing into a freshly opened editor replaces the whole old
    // text, otherwise the name below would be the old one with "Renamed" added.
    Driver.TypeText("Renamed");
    Driver.KeyPress(VK_RETURN);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(ItemAt(LeafRow).Name, "Renamed");
    EXPECT_EQ(Form->CellText(Grid->NodeAtRow(LeafRow), kTreeCol, LeafRow), "Renamed");

    Open(kStringCol, LeafRow);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Ed()->EditButtonType(), etNone);
    Driver.TypeText("some text");
    Driver.KeyPress(VK_RETURN);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(ItemAt(LeafRow).StringAttr, "some text");
}

// Column 0 holds the marks and has no value to edit, so F2 there must leave the editor closed.
TEST_F(DemoEditing, TheMarkingColumnNeverOpensAnEditor)
{
    Open(0, LeafRow);
    EXPECT_FALSE(Shown());
}

TEST_F(DemoEditing, ALeafsNumericIsSpunAndTypedAndTheSumsFollowUpTheTree)
{
    std::vector<TDemoTreeItem*> ancestors;
    // Collected from the parent upwards, so the last entry is the root. The check of row 1 at the
    // end relies on this when it uses before.back().
    for (TVellTreeNode* n = Grid->NodeAtRow(LeafRow)->Parent(); n != nullptr; n = n->Parent())
        ancestors.push_back(dynamic_cast<TDemoTreeItem*>(n->Item()));
    ASSERT_FALSE(ancestors.empty());
    std::vector<int32_t> before;
    for (TDemoTreeItem* a : ancestors) before.push_back(a->NumericAttr);
    const int32_t old = ItemAt(LeafRow).NumericAttr;

    Open(kNumericCol, LeafRow);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Ed()->EditButtonType(), etSpin);
    EXPECT_EQ(Ed()->Text(), std::to_string(old));
    Driver.TypeText("7");
    EXPECT_EQ(Ed()->Text(), "7");
    TControl* spin = Ed()->ButtonEdit()->SpinControl();
    ASSERT_NE(spin, nullptr);
    // The upper half of the spin control steps up and the lower half steps down, hence a quarter
    // and three quarters of its height. From the typed 7, two clicks up give 9 and one down gives
    // 8.
    ClickIn(spin, spin->Width() / 2, spin->Height() / 4);  // up
    ClickIn(spin, spin->Width() / 2, spin->Height() / 4);
    EXPECT_EQ(Ed()->Text(), "9");
    ClickIn(spin, spin->Width() / 2, spin->Height() * 3 / 4);  // down
    EXPECT_EQ(Ed()->Text(), "8");
    // The item changes only when the editor stops.
    EXPECT_EQ(ItemAt(LeafRow).NumericAttr, old);
    Driver.KeyPress(VK_RETURN);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(ItemAt(LeafRow).NumericAttr, 8);
    // Only one leaf changed, so each ancestor moves by the same difference, whatever its other
    // leaves hold: if the leaf went from 3 to 8, every sum on the path grows by 5.
    for (size_t i = 0; i < ancestors.size(); ++i) EXPECT_EQ(ancestors[i]->NumericAttr, before[i] + 8 - old) << i;
    EXPECT_EQ(Form->CellText(Grid->NodeAtRow(1), kNumericCol, 1), std::to_string(before.back() + 8 - old));
}

TEST_F(DemoEditing, SumsBeyondTheLeafRangeDoNotWrap)
{
    // Two leaves of one folder at the ends of the 32-bit range, then both at the top.
    const int32_t other = LeafRow + 1;
    // The second row must be a leaf of the same folder; then every ancestor of one leaf sums both,
    // and a single expected text fits the whole path.
    ASSERT_FALSE(Grid->NodeAtRow(other)->HasChildren());
    ASSERT_EQ(Grid->NodeAtRow(other)->Parent(), Grid->NodeAtRow(LeafRow)->Parent());
    struct {
        const char* First;
        const char* Second;
        const char* Sum;
    } const cases[] = {
        {"2147483647", "1", "2147483648"},
        {"-2147483648", "-1", "-2147483649"},
        {"2147483647", "2147483647", "4294967294"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Sum);
        Open(kNumericCol, LeafRow);
        // The "\r" is Enter and stores the value. Each case overwrites both leaves, so nothing is
        // carried over: the second sum is -2147483648 + -1 = -2147483649. The texts match at every
        // level only while all other leaves hold 0.
        Driver.TypeText(std::string(c.First) + "\r");
        Open(kNumericCol, other);
        Driver.TypeText(std::string(c.Second) + "\r");
        ASSERT_FALSE(Shown());
        for (TVellTreeNode* n = Grid->NodeAtRow(LeafRow)->Parent(); n != nullptr; n = n->Parent())
            EXPECT_EQ(Form->CellText(n, kNumericCol, 1), c.Sum) << n->Item()->GetId();
    }
    // A leaf keeps to the 32-bit range: one more is refused and changes nothing.
    RecordErrorBoxes();
    Open(kNumericCol, LeafRow);
    // One above the largest 32-bit value. The last case left this leaf at 2147483647, which is
    // therefore the value expected to survive.
    Driver.TypeText("2147483648\r");
    EXPECT_EQ(ErrorBoxes, std::vector<std::string>{"'2147483648' is not a valid integer value"});
    EXPECT_EQ(ItemAt(LeafRow).NumericAttr, 2147483647);
    Driver.KeyPress(VK_ESCAPE);
}

TEST_F(DemoEditing, SpinButtonsOnATextThatIsNoNumberGiveZero)
{
    Open(kNumericCol, LeafRow);
    ASSERT_TRUE(Shown());
    Driver.TypeText("x");
    TControl* spin = Ed()->ButtonEdit()->SpinControl();
    // Down on "x" gives 0, not -1: a text that is no number is replaced by zero and the step is
    // not applied to it.
    ClickIn(spin, spin->Width() / 2, spin->Height() * 3 / 4);
    EXPECT_EQ(Ed()->Text(), "0");
    // After a spin click the text has to be selected again, so that "41" replaces the 0 instead of
    // being added to it.
    Ed()->SelectAllText();
    Driver.TypeText("41");
    ClickIn(spin, spin->Width() / 2, spin->Height() / 4);
    EXPECT_EQ(Ed()->Text(), "42");
    Driver.KeyPress(VK_ESCAPE);
}

TEST_F(DemoEditing, AFoldersNumericIsRefusedWithTheLeafOnlyMessage)
{
    RecordErrorBoxes();
    const int32_t sum = ItemAt(1).NumericAttr;
    // Row 1 is the root, whose number is the sum of its children and not a value of its own.
    Open(kNumericCol, 1);
    EXPECT_FALSE(Shown());
    ASSERT_FALSE(ErrorBoxes.empty());
    // The number of boxes is left open; what counts is that there is at least one and that none
    // says anything else.
    for (const std::string& m : ErrorBoxes) EXPECT_EQ(m, "This parameter may be edited for a leaf item only");
    EXPECT_EQ(ItemAt(1).NumericAttr, sum);
    // Typing there opens no editor and no box: it goes to the next row by its first letter.
    ErrorBoxes.clear();
    const std::string target(ItemAt(LeafRow).Name.View());
    Driver.Advance(1100);
    Driver.TypeText(target.substr(0, 1));
    EXPECT_TRUE(ErrorBoxes.empty());
    EXPECT_FALSE(Shown());
    // The leaf's name begins with "I", as in "Item No 6", while the current row is "Root Item".
    // The first row below it with that letter is row 2, "Item No 1".
    EXPECT_EQ(Grid->Row(), 2);
    EXPECT_EQ(ItemAt(2).Name.View().substr(0, 1), target.substr(0, 1));
}

// Ctrl+V stores each value as its editor would; one refused value leaves every cell as it was
// and the box names the row, the column and the value.
TEST_F(DemoEditing, PastedValuesAreCheckedAsTheEditorsCheckThem)
{
    RecordErrorBoxes();
    Grid->MoveCurrentCell(kNumericCol, LeafRow, true, true);
    Driver.RunUntilIdle();
    // The tabs spread the values rightwards from the current cell: 5 into Numeric, No into Logical
    // and the date into Date.
    SetClipboardText("5\tNo\t01/02/2003");
    Driver.KeyPress('V', kmCtrl);
    EXPECT_TRUE(ErrorBoxes.empty());
    EXPECT_EQ(ItemAt(LeafRow).NumericAttr, 5);
    EXPECT_FALSE(ItemAt(LeafRow).LogicalAttr);
    EXPECT_EQ(DateToStr(ItemAt(LeafRow).DateAttr), "01/02/2003");
    // The refused value stands second, first and third in turn. In "7\tYes\tsoon" both 7 and Yes
    // are valid, yet the row must still read 5 and No afterwards, which shows that nothing is
    // stored before all values have passed.
    for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
             {"7\tMaybe", "into row " + std::to_string(LeafRow) + ", column \"Logical\": only \"Yes\" or \"No\""},
             {"x7", "into row " + std::to_string(LeafRow) + ", column \"Numeric\": not a whole number"},
             {"7\tYes\tsoon", ", column \"Date\": not a date"}}) {
        ErrorBoxes.clear();
        SetClipboardText(text);
        Driver.KeyPress('V', kmCtrl);
        ASSERT_EQ(ErrorBoxes.size(), 1u) << text;
        EXPECT_NE(ErrorBoxes[0].find(message), std::string::npos) << ErrorBoxes[0];
        EXPECT_EQ(ItemAt(LeafRow).NumericAttr, 5) << text;
        EXPECT_FALSE(ItemAt(LeafRow).LogicalAttr) << text;
    }
}

TEST_F(DemoEditing, ANonNumberIsRefusedWithTheConversionErrorAndTheEditorStays)
{
    RecordErrorBoxes();
    const int32_t old = ItemAt(LeafRow).NumericAttr;
    Open(kNumericCol, LeafRow);
    ASSERT_TRUE(Shown());
    Driver.TypeText("12a");
    Driver.KeyPress(VK_RETURN);
    ASSERT_FALSE(ErrorBoxes.empty());
    EXPECT_NE(ErrorBoxes.front().find("12a"), std::string::npos) << ErrorBoxes.front();
    // A refusal keeps the editor open with the typed text, so the user can correct it. Escape is
    // then the way out without storing.
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Ed()->Text(), "12a");
    EXPECT_EQ(ItemAt(LeafRow).NumericAttr, old);
    Driver.KeyPress(VK_ESCAPE);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(ItemAt(LeafRow).NumericAttr, old);
}

TEST_F(DemoEditing, LogicalOffersYesAndNoInAList)
{
    // Set beforehand so that the list must open on index 0, "Yes".
    ItemAt(LeafRow).LogicalAttr = true;
    Open(kLogicalCol, LeafRow);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Ed()->EditButtonType(), etComboBox);
    TCellComboBox* combo = Ed()->ComboBox();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->Style(), csDropDownList);
    ASSERT_EQ(combo->Items().Count(), 2);
    EXPECT_EQ(combo->Items()[0], "Yes");
    EXPECT_EQ(combo->Items()[1], "No");
    EXPECT_EQ(combo->ItemIndex(), 0);
    // The list takes no free text; a letter picks the entry that begins with it.
    Driver.TypeText("N");
    EXPECT_EQ(Ed()->Text(), "No");
    Driver.KeyPress(VK_RETURN);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(ItemAt(LeafRow).LogicalAttr);

    Open(kLogicalCol, LeafRow);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Ed()->ComboBox()->ItemIndex(), 1);
    Driver.TypeText("Y");
    Driver.KeyPress(VK_RETURN);
    EXPECT_TRUE(ItemAt(LeafRow).LogicalAttr);
}

TEST_F(DemoEditing, TheDateButtonOpensSetDateAndAnInvalidDateIsRefused)
{
    const TDateTime chosen = EncodeDate(2021, 3, 14);
    ItemAt(LeafRow).DateAttr = EncodeDate(2020, 1, 2);
    TDateTime shown = 0;
    int32_t dialogs = 0;
    // One handler serves both openings. It notes the date offered before selecting another, then
    // presses OK the first time and Cancel the second, with the counter telling them apart.
    Driver.OnModal([&](HWND wnd) {
        auto* dlg = dynamic_cast<TSimpleSetDateDlg*>(TWinControl::FindControl(wnd));
        ASSERT_NE(dlg, nullptr);
        ++dialogs;
        shown = dlg->SetDateExtCalendar->SelectedDate();
        dlg->SetDateExtCalendar->SelectDate(chosen);
        Driver.Click(Centre(dialogs == 1 ? dlg->OKBtn : dlg->CancelBtn));
    });
    Open(kDateCol, LeafRow);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Ed()->EditButtonType(), etButton);
    EXPECT_EQ(Ed()->Text(), DateToStr(EncodeDate(2020, 1, 2)));
    ClickEllipsis();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(shown, EncodeDate(2020, 1, 2));
    EXPECT_EQ(Ed()->Text(), DateToStr(chosen));
    // OK changes only the editor's text; the item keeps the old date until Enter.
    EXPECT_EQ(ItemAt(LeafRow).DateAttr, EncodeDate(2020, 1, 2));
    Driver.KeyPress(VK_RETURN);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(ItemAt(LeafRow).DateAttr, chosen);

    // An invalid date: the dialog starts on today and, cancelled, changes nothing; the typed
    // text is refused at the stop.
    Open(kDateCol, LeafRow);
    ASSERT_TRUE(Shown());
    Driver.TypeText("99.99.x");
    ClickEllipsis();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(shown, Date());
    // The handler selected a date this time too, so the unchanged text shows that Cancel discards
    // the selection.
    EXPECT_EQ(Ed()->Text(), "99.99.x");
    RecordErrorBoxes();
    Driver.KeyPress(VK_RETURN);
    ASSERT_FALSE(ErrorBoxes.empty());
    EXPECT_NE(ErrorBoxes.front().find("99.99.x"), std::string::npos) << ErrorBoxes.front();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Ed()->Text(), "99.99.x");
    EXPECT_EQ(ItemAt(LeafRow).DateAttr, chosen);
    Driver.KeyPress(VK_ESCAPE);
    EXPECT_FALSE(Shown());
}

TEST_F(DemoEditing, TheColourButtonOpensSetColourAndTheEditorTakesNoTyping)
{
    ItemAt(LeafRow).ColourAttr = clYellow;
    TColor offered = 0;
    TColor chosen = 0;
    Driver.OnModal([&](HWND wnd) {
        auto* dlg = dynamic_cast<TSimpleSetColorDlg*>(TWinControl::FindControl(wnd));
        ASSERT_NE(dlg, nullptr);
        offered = dlg->TextFBColorGrid1->ForegroundRGB();
        dlg->TextFBColorGrid1->SetForegroundRGB(clBlue);
        // Read back from the grid after setting, so the check against clBlue below also proves
        // that the grid offers exactly that colour.
        chosen = dlg->TextFBColorGrid1->ForegroundRGB();
        Driver.Click(Centre(dlg->OKBtn));
    });
    Open(kColourCol, LeafRow);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Ed()->EditButtonType(), etButton);
    // The editor shows the value as its background and has no text, which is why typing must leave
    // it empty.
    EXPECT_EQ(Ed()->Color(), clYellow);
    EXPECT_EQ(Ed()->Text(), "");
    Driver.TypeText("abc");
    EXPECT_EQ(Ed()->Text(), "");
    ClickEllipsis();
    EXPECT_EQ(offered, clYellow);
    EXPECT_EQ(chosen, clBlue);
    EXPECT_EQ(Ed()->Color(), clBlue);
    EXPECT_EQ(ItemAt(LeafRow).ColourAttr, clYellow);
    Driver.KeyPress(VK_RETURN);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(ItemAt(LeafRow).ColourAttr, clBlue);
}

TEST_F(DemoEditing, EscapeCancelsAndKeepsTheValue)
{
    // A copy of the text, so the comparison after Escape does not depend on the item itself.
    const std::string name = ItemAt(LeafRow).Name;
    const int32_t number = ItemAt(LeafRow).NumericAttr;
    Open(kTreeCol, LeafRow);
    ASSERT_TRUE(Shown());
    Driver.TypeText("Other");
    Driver.KeyPress(VK_ESCAPE);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(ItemAt(LeafRow).Name, name);
    Open(kNumericCol, LeafRow);
    ASSERT_TRUE(Shown());
    Driver.TypeText("5");
    Driver.KeyPress(VK_ESCAPE);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(ItemAt(LeafRow).NumericAttr, number);
}
