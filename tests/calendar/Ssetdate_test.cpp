// The Set Date dialog: its stored form, and ShowSetDateDialog answered by the driver with the
// mouse and the keyboard. TDG_SCREENSHOT_DIR=<folder> also writes a picture of the dialog.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "CalendarFixture.h"
#include "calendar/Ssetdate.h"
#include "platform/widgets/Buttons.h"
#include "platform/windows/Messages.h"

namespace {

// Opens the Set Date dialog through its public function and answers it with simulated input.
// RunDialog registers a callback for the modal loop and then makes the blocking call; the callback
// finds the dialog from its window handle and passes it to the test's answer. An answer has to end
// by closing the dialog, because the call returns only then. The date goes in and comes out
// through the same reference, so tests compare it after the call. The tests of the stored form and
// of scaling create the dialog directly instead.
class SetDateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The driver and its clock are set up before the application, so everything created later
        // sees the fixed moment as now.
        Driver = std::make_unique<THeadlessDriver>();
        Driver->VirtualClock().SetNow(DefaultNow());
        App = std::make_unique<TApplication>(nullptr);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the application goes while the driver still exists.
        App.reset();
        Driver.reset();
    }
    // Runs the dialog on date, answering it with answer(dialog) once its modal loop starts.
    bool RunDialog(TDateTime& date, std::function<void(TSimpleSetDateDlg&)> answer)
    {
        // Must be registered before the call below, which does not return until the dialog closes.
        // The answer is captured by value, so the callback holds its own copy.
        Driver->OnModal([this, answer](HWND modal) {
            auto* dlg = dynamic_cast<TSimpleSetDateDlg*>(TWinControl::FindControl(modal));
            // A failed assertion here returns from the callback only, not from the test, and the
            // answer is then not run.
            ASSERT_NE(dlg, nullptr);
            Driver->RunUntilIdle();
            answer(*dlg);
        });
        return ShowSetDateDialog(date);
    }
    void Click(const TControl* c)
    {
        const TRect r = c->ClientRect();
        Driver->Click(c->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
    }
    static TPoint Cell(TSimpleSetDateDlg& dlg, int32_t col, int32_t row)
    {
        TMoreCalendar* g = dlg.SetDateExtCalendar->DayGrid();
        // Cell bounds are relative to the grid's client area, so the grid itself converts the
        // middle to screen coordinates.
        const TRect r = g->CellBounds(col, row);
        return g->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    }

    std::unique_ptr<THeadlessDriver> Driver;
    std::unique_ptr<TApplication> App;
};

TEST_F(SetDateTest, DialogComesFromItsStoredForm)
{
    // Created but not shown, so the checks see the values as loaded from the stored form.
    TComponentPtr<TSimpleSetDateDlg> dlg(TCustomForm::Create<TSimpleSetDateDlg>(App.get()));
    EXPECT_EQ(dlg->Caption(), "Set Date");
    EXPECT_EQ(dlg->ClientWidth(), 311);
    EXPECT_EQ(dlg->ClientHeight(), 155);
    EXPECT_EQ(dlg->BorderStyle(), bsDialog);
    EXPECT_EQ(dlg->Position(), poScreenCenter);
    EXPECT_EQ(dlg->Font().Name(), "MS Sans Serif");
    EXPECT_EQ(dlg->Font().Height(), -11);
    EXPECT_TRUE(dlg->Font().Style() & fsBold);
    EXPECT_EQ(dlg->ActiveControl(), dlg->OKBtn);

    struct ButtonCase {
        TBitBtn* Button;
        TRect Bounds;
        TBitBtnKind Kind;
        const char* Caption;
        TModalResult Result;
    };
    for (const ButtonCase& b : {ButtonCase{dlg->OKBtn, Bounds(227, 8, 77, 27), bkOK, "OK", mrOk},
                                ButtonCase{dlg->CancelBtn, Bounds(227, 40, 77, 27), bkCancel, "Cancel", mrCancel}}) {
        SCOPED_TRACE(b.Caption);
        EXPECT_EQ(b.Button->BoundsRect(), b.Bounds);
        EXPECT_EQ(b.Button->Kind(), b.Kind);
        EXPECT_EQ(b.Button->Caption(), b.Caption);
        EXPECT_EQ(b.Button->ModalResult(), b.Result);
        EXPECT_EQ(b.Button->Margin(), 2);
        EXPECT_EQ(b.Button->Spacing(), 4);
    }
    EXPECT_TRUE(dlg->OKBtn->Default());
    EXPECT_TRUE(dlg->CancelBtn->Cancel());

    // The calendar has its own font settings: the dialog's text is bold while the calendar's is
    // not, and the fixed font is larger, at -13 against -11.
    TExtCalendar* cal = dlg->SetDateExtCalendar;
    EXPECT_EQ(cal->BoundsRect(), Bounds(8, 8, 211, 140));
    EXPECT_EQ(cal->Font().Height(), -11);
    EXPECT_FALSE(cal->Font().Style() & fsBold);
    EXPECT_EQ(cal->FixedFont().Name(), "MS Sans Serif");
    EXPECT_EQ(cal->FixedFont().Height(), -13);
    EXPECT_EQ(cal->StartOfWeek(), 0);
    EXPECT_EQ(cal->TodayColor(), clSilver);
    // The stored form must connect this event; a double click on a day could not close the dialog
    // through it otherwise.
    EXPECT_TRUE(cal->OnDblClick);
}

TEST_F(SetDateTest, ZeroOpensOnTodayAndOkReturnsIt)
{
    // Zero stands for no date given, and the dialog then starts on today. The result is the plain
    // date, without the 10:00 of the test clock.
    TDateTime date = 0;
    // Recorded inside the callback while the dialog is open, before Enter closes it.
    bool focusOnOk = false;
    EXPECT_TRUE(RunDialog(date, [&](TSimpleSetDateDlg& dlg) {
        focusOnOk = dlg.OKBtn->Focused();
        TMoreCalendar* g = dlg.SetDateExtCalendar->DayGrid();
        EXPECT_EQ(g->DateOfCell(g->Col(), g->Row()), D(2001, 4, 19));
        if (const char* dir = std::getenv("TDG_SCREENSHOT_DIR"))
            Driver->SavePNG(dlg.Handle(), std::string(dir) + "/set_date_dialog.png");
        Driver->KeyPress(VK_RETURN);
    }));
    EXPECT_TRUE(focusOnOk);
    EXPECT_EQ(date, D(2001, 4, 19));
}

TEST_F(SetDateTest, CancelAndEscapeLeaveTheDate)
{
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        TDateTime date = D(2001, 3, 15);
        EXPECT_FALSE(RunDialog(date, [&](TSimpleSetDateDlg& dlg) {
            EXPECT_EQ(dlg.SetDateExtCalendar->SelectedDate(), D(2001, 3, 15));
            Driver->KeyPress(VK_NEXT);  // the focus is on OK: no change
            // March 2001 starts in column 4, so column 3 of row 2 is the 7th. Selecting it gives
            // the dialog a changed date, which both ways of leaving must discard.
            Driver->Click(Cell(dlg, 3, 2));
            if (escape) Driver->KeyPress(VK_ESCAPE);
            else Click(dlg.CancelBtn);
        }));
        EXPECT_EQ(date, D(2001, 3, 15));
    }
}

TEST_F(SetDateTest, ClickPageDownTwiceAndOkReturnTheClampedDay)
{
    TDateTime date = D(2001, 3, 15);
    EXPECT_TRUE(RunDialog(date, [&](TSimpleSetDateDlg& dlg) {
        // March 2001 starts on a Thursday: the 31st is in column 6 of week 5.
        ASSERT_EQ(dlg.SetDateExtCalendar->DayGrid()->LabelOfCell(6, 5), "31");
        // The click also moves the focus from OK to the grid, which the Page Down keys need. They
        // go from 31 March to 30 April and then to 30 May: the second step starts from the clamped
        // 30th.
        Driver->Click(Cell(dlg, 6, 5));
        Driver->KeyPress(VK_NEXT);
        Driver->KeyPress(VK_NEXT);
        Click(dlg.OKBtn);
    }));
    EXPECT_EQ(date, D(2001, 5, 30));
}

TEST_F(SetDateTest, DoubleClickOnAGreyDayReturnsThatDay)
{
    TDateTime date = D(2001, 4, 15);
    EXPECT_TRUE(RunDialog(date, [&](TSimpleSetDateDlg& dlg) {
        ASSERT_EQ(dlg.SetDateExtCalendar->DayGrid()->LabelOfCell(4, 5), "A3");
        // The first click selects 3 May and redraws the grid for May, where the cell under the
        // pointer is now the 31st. Getting 3 May back shows that the second click does not select
        // again, and a true result shows that the double click accepts without OK.
        Driver->DoubleClick(Cell(dlg, 4, 5));
    }));
    EXPECT_EQ(date, D(2001, 5, 3));
}

TEST_F(SetDateTest, TimeOfDayIsNotReturned)
{
    // The fraction 0.75 is 18:00. OK without touching the calendar still drops it.
    TDateTime date = D(2001, 3, 15) + 0.75;
    EXPECT_TRUE(RunDialog(date, [&](TSimpleSetDateDlg& dlg) { Click(dlg.OKBtn); }));
    EXPECT_EQ(date, D(2001, 3, 15));
}

}  // namespace

TEST_F(SetDateTest, ADateFarPastTheLastYearOpensOnToday)
{
    // The value is a day count far beyond 31 December 9999. OK then returns today rather than
    // handing the old value back.
    TDateTime date = 5e7;
    int32_t shownYear = 0;
    EXPECT_TRUE(RunDialog(date, [&](TSimpleSetDateDlg& dlg) {
        shownYear = dlg.SetDateExtCalendar->DayGrid()->Year();
        Driver->KeyPress(VK_RETURN);
    }));
    EXPECT_EQ(shownYear, 2001);
    EXPECT_EQ(date, D(2001, 4, 19));
}

// Uses no fixture because the resolution must be in the configuration before the driver is
// constructed. At 192 dpi each stored measure is 192 / 96 = 2 times as large: 311 becomes 622, and
// the OK button's left edge moves from 227 to 454.
TEST(SetDateScaled, At192DpiTheDialogIsTwiceItsSizeWithItsCalendarCells)
{
    THeadlessConfig config;
    config.PixelsPerInch = 192;
    THeadlessDriver driver(config);
    driver.VirtualClock().SetNow(DefaultNow());
    TApplication app(nullptr);
    TComponentPtr<TSimpleSetDateDlg> dlg(TCustomForm::Create<TSimpleSetDateDlg>(&app));
    EXPECT_EQ(dlg->ClientWidth(), 622);
    EXPECT_EQ(dlg->ClientHeight(), 310);
    EXPECT_EQ(dlg->Font().Height(), -22);
    EXPECT_EQ(dlg->OKBtn->BoundsRect(), Bounds(454, 16, 154, 54));
    dlg->Show();
    driver.RunUntilIdle();
    if (const char* dir = std::getenv("TDG_SCREENSHOT_DIR")) driver.SavePNG(dlg->Handle(), std::string(dir) + "/set_date_192dpi.png");
    // The day grid fills the calendar as it does at 96 dpi, below the doubled strip of the
    // month and year: seven columns across its width.
    TMoreCalendar* days = dlg->SetDateExtCalendar->DayGrid();
    EXPECT_EQ(days->Top(), 40);
    // The 14 spare pixels allow for grid lines and for rounding. A client width of 422, for
    // example, gives columns of (422 - 6) / 7 = 59, and 7 * 59 = 413 meets the limit of 408.
    // Columns left at their 96 dpi width of about 29 would fail.
    EXPECT_GE(7 * days->CellBounds(0, 1).Width(), days->ClientWidth() - 14);
}
