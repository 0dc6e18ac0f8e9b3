// The calendar with month and year navigation: layout, title, keys, spin buttons, the Today
// button, focus and the forwarded double click.
#include <string>
#include <vector>

#include "CalendarFixture.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/windows/Messages.h"

namespace {

// Drives a calendar that wraps a day grid, two spin buttons, two title labels and a Today button,
// using simulated keys and clicks, and reads the result from the grid's shown date and the title
// captions. SetUp builds and shows the calendar, then keeps a pointer to its inner grid. Tests
// that press keys call FocusGrid first, since the fixture puts another button ahead in the tab
// order. The change handler adds to one shared counter, so a test that checks it sets it to zero
// just before the step it measures.
class ExtCalTest : public CalendarFixture {
protected:
    void SetUp() override
    {
        // Has to come first: it creates the driver, sets the clock and makes the form that the
        // calendar is placed on.
        CalendarFixture::SetUp();
        Cal = new TExtCalendar(Form);
        Cal->SetParent(Form);
        Cal->SetBounds(8, 8, 211, 140);
        // The sender must be the outer calendar, not the grid inside it. Mouse events differ: they
        // arrive with the inner control as sender.
        Cal->OnChange = [this](TObject* Sender) {
            ++Changes;
            EXPECT_EQ(Sender, Cal);
        };
        ShowForm();
        Grid = Cal->DayGrid();
    }
    void FocusGrid()
    {
        Grid->SetFocus();
        Run();
    }
    static TPoint Centre(const TControl* c, const TRect& r) { return At(c, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }

    TExtCalendar* Cal = nullptr;
    TMoreCalendar* Grid = nullptr;
    int Changes = 0;
};

// The strip is 20 pixels high and the grid takes the other 120 of 140. The year spin button ends
// at 196 + 10 = 206, so 5 pixels stay free on the right. Each label fills the gap between its spin
// button and the Today button, which is why the expected label widths are computed from that
// button's position.
TEST_F(ExtCalTest, TitleStripLayout)
{
    ASSERT_EQ(Cal->ClientWidth(), 211);
    EXPECT_EQ(Cal->MonthSpin()->BoundsRect(), Bounds(0, 0, 10, 20));
    EXPECT_EQ(Cal->YearSpin()->BoundsRect(), Bounds(196, 0, 10, 20));
    EXPECT_EQ(Grid->BoundsRect(), Bounds(0, 20, 211, 120));
    const TBitBtn* today = Cal->TodayButton();
    EXPECT_EQ(today->Height(), 20);
    EXPECT_GT(today->Width(), 5);
    // Centred: the room on both sides differs by the rounding of one division at most.
    const int32_t leftRoom = today->Left(), rightRoom = 211 - today->Left() - today->Width();
    EXPECT_LE(std::abs(leftRoom - rightRoom), 1);
    EXPECT_EQ(Cal->MonthLabel()->BoundsRect(), Bounds(10, 3, today->Left() - 10, 17));
    EXPECT_EQ(Cal->YearLabel()->BoundsRect(),
              Bounds(today->Left() + today->Width(), 3, 196 - today->Left() - today->Width(), 17));
    EXPECT_FALSE(Cal->MonthSpin()->TabStop());
    EXPECT_FALSE(today->TabStop());
    EXPECT_TRUE(Grid->TabStop());
}

TEST_F(ExtCalTest, TitleUsesTheEnglishMonthNames)
{
    EXPECT_EQ(Cal->MonthLabel()->Caption(), "April");
    EXPECT_EQ(Cal->YearLabel()->Caption(), "2001");
    // The format settings outlive this test, so they are put back right after the one selection
    // that runs with the changed name. January is chosen because index 0 is the name that was
    // replaced.
    const auto saved = FormatSettings().LongMonthNames;
    FormatSettings().LongMonthNames[0] = "Janvier";
    Cal->SelectDate(D(2002, 1, 4));
    FormatSettings().LongMonthNames = saved;
    EXPECT_EQ(Cal->MonthLabel()->Caption(), "January");
    EXPECT_EQ(Cal->YearLabel()->Caption(), "2002");
    for (int m = 1; m <= 12; ++m) {
        Cal->SelectDate(D(1999, m, 1));
        EXPECT_EQ(Cal->MonthLabel()->Caption(), MonthNames[size_t(m - 1)]);
    }
    EXPECT_STREQ(MonthNames[11], "December");
}

struct KeyCase {
    TDateTime From;
    uint16_t Key;
    TKeyModifier Mods;
    TDateTime To;
};

TEST_F(ExtCalTest, KeysMoveByDayWeekMonthAndYear)
{
    FocusGrid();
    // A month or year step keeps the day if the target month has it and otherwise takes that
    // month's last day: 31 January gives 28 February. A week step adds or subtracts 7 days across
    // month and year ends, so 3 January 2002 goes up to 27 December 2001. Down from 28 December
    // 9999 is dropped whole, not shortened to the 31st. Space goes to the clock's today, 19 April
    // 2001.
    const std::vector<KeyCase> cases = {
        {D(2001, 1, 31), VK_NEXT, kmNone, D(2001, 2, 28)},
        {D(2000, 2, 29), VK_NEXT, kmCtrl, D(2001, 2, 28)},
        {D(2001, 3, 31), VK_PRIOR, kmNone, D(2001, 2, 28)},
        {D(2001, 5, 15), VK_PRIOR, kmCtrl, D(2000, 5, 15)},
        // Only Ctrl alone steps years.
        {D(2001, 5, 15), VK_NEXT, kmCtrl | kmShift, D(2001, 6, 15)},
        {D(2001, 3, 1), VK_LEFT, kmNone, D(2001, 2, 28)},
        {D(2002, 1, 3), VK_UP, kmNone, D(2001, 12, 27)},
        {D(2001, 2, 28), VK_RIGHT, kmNone, D(2001, 3, 1)},
        {D(2001, 12, 28), VK_DOWN, kmNone, D(2002, 1, 4)},
        // Nothing lies beyond the first and the last day.
        {D(1, 1, 1), VK_LEFT, kmNone, D(1, 1, 1)},
        {D(9999, 12, 28), VK_DOWN, kmNone, D(9999, 12, 28)},
        {D(2001, 5, 15), VK_SPACE, kmNone, D(2001, 4, 19)},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(DateToStr(c.From) + " key " + std::to_string(c.Key));
        Cal->SelectDate(c.From);
        Driver->KeyPress(c.Key, c.Mods);
        EXPECT_EQ(Grid->ShownDate(), c.To);
        // The grid did not move its current cell on top of the key's own move.
        EXPECT_EQ(Grid->DateOfCell(Grid->Col(), Grid->Row()), c.To);
    }
    // Crossing into a new year changes both title labels but must raise a single change event. The
    // counter is cleared after the selection so that only the key is counted.
    Cal->SelectDate(D(2001, 12, 28));
    Changes = 0;
    Driver->KeyPress(VK_DOWN);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Cal->MonthLabel()->Caption(), "January");
    EXPECT_EQ(Cal->YearLabel()->Caption(), "2002");
}

// A TMoreCalendar on its own ignores the arrow keys when read-only, as its own tests check. Inside
// this calendar the same key must still move the date from the 10th to the 11th.
TEST_F(ExtCalTest, ReadOnlyGridStillFollowsTheKeys)
{
    FocusGrid();
    Grid->SetReadOnly(true);
    Cal->SelectDate(D(2001, 4, 10));
    Driver->KeyPress(VK_RIGHT);
    EXPECT_EQ(Grid->ShownDate(), D(2001, 4, 11));
}

TEST_F(ExtCalTest, SpinButtonsStepMonthsAndYears)
{
    // Up goes back and Down goes forward. The clamped day is not remembered: 31 March goes to 28
    // February, and the step forward gives 28 March, not the 31st.
    Cal->SelectDate(D(2001, 3, 31));
    TExtSpinButton* month = Cal->MonthSpin();
    TExtSpinButton* year = Cal->YearSpin();
    Driver->Click(Centre(month, month->PartRect(TSpinButton::spUp)));
    EXPECT_EQ(Grid->ShownDate(), D(2001, 2, 28));
    Driver->Click(Centre(month, month->PartRect(TSpinButton::spDown)));
    EXPECT_EQ(Grid->ShownDate(), D(2001, 3, 28));
    Driver->Click(Centre(year, year->PartRect(TSpinButton::spUp)));
    EXPECT_EQ(Grid->ShownDate(), D(2000, 3, 28));
    Driver->Click(Centre(year, year->PartRect(TSpinButton::spDown)));
    EXPECT_EQ(Grid->ShownDate(), D(2001, 3, 28));
    EXPECT_EQ(Cal->MonthLabel()->Caption(), "March");
    EXPECT_EQ(Cal->YearLabel()->Caption(), "2001");
}

TEST_F(ExtCalTest, TodayButtonShowsTodayAndFocusesTheGrid)
{
    Cal->SelectDate(D(1999, 7, 4));
    // Establishes that the focus is elsewhere, so the checks after the click show that the click
    // moved it. The outer calendar counts as focused when its inner grid is.
    EXPECT_FALSE(Cal->Focused());
    const TBitBtn* today = Cal->TodayButton();
    Driver->Click(Centre(today, today->ClientRect()));
    EXPECT_EQ(Grid->ShownDate(), D(2001, 4, 19));
    EXPECT_TRUE(Grid->Focused());
    EXPECT_TRUE(Cal->Focused());
    EXPECT_EQ(Cal->SelectedDate(), D(2001, 4, 19));
}

TEST_F(ExtCalTest, MouseDownAndDoubleClickAreForwardedWithTheInnerSender)
{
    std::vector<TObject*> pressed;
    Cal->OnMouseDown = [&](TObject* Sender, TMouseButton, TShiftState, int32_t, int32_t) { pressed.push_back(Sender); };
    TDateTime atDblClick = 0;
    TObject* dblSender = nullptr;
    Cal->OnDblClick = [&](TObject* Sender) {
        dblSender = Sender;
        // The date is read inside the handler to prove the order: the day under the pointer is
        // already selected when the double click is forwarded.
        atDblClick = Grid->ShownDate();
    };
    Cal->SelectDate(D(2001, 4, 10));
    // April 2001 starts in column 0 of row 1, so column 2 of row 3 is day 2 * 7 + 2 + 1 = 17.
    Driver->DoubleClick(CellCentre(Grid, 2, 3));  // the 17th
    EXPECT_EQ(dblSender, Grid);
    EXPECT_EQ(atDblClick, D(2001, 4, 17));
    Driver->Click(Centre(Cal->MonthLabel(), Cal->MonthLabel()->ClientRect()));
    // Stops the test before front() and back() could be called on an empty list. It asks for at
    // least two presses, leaving open how many a double click reports.
    ASSERT_GE(pressed.size(), 2u);
    EXPECT_EQ(pressed.front(), Grid);
    EXPECT_EQ(pressed.back(), Cal->MonthLabel());
}

}  // namespace
