// The month calendar grid: cells and dates, the date properties and steps, clicks, read-only
// calendars, the day-name header and the looks of grey days and of today.
#include <functional>
#include <string>
#include <vector>

#include "CalendarFixture.h"
#include "platform/core/Exception.h"
#include "platform/windows/Messages.h"

namespace {

class MoreCalTest : public CalendarFixture {
protected:
    void SetUp() override
    {
        CalendarFixture::SetUp();
        Cal = new TMoreCalendar(Form);
        Cal->SetParent(Form);
        Cal->SetBounds(10, 10, 220, 170);
        Cal->OnChange = [this](TObject*) { ++Changes; };
        ShowForm();
    }
    TMoreCalendar* Cal = nullptr;
    int Changes = 0;
};

TEST_F(MoreCalTest, CreationShowsTodayOnSevenBySevenCells)
{
    EXPECT_EQ(Cal->ShownDate(), D(2001, 4, 19));
    EXPECT_EQ(Cal->KnownToday(), D(2001, 4, 19));
    EXPECT_EQ(Cal->ColCount(), 7);
    EXPECT_EQ(Cal->RowCount(), 7);
    EXPECT_EQ(Cal->FixedCols(), 0);
    EXPECT_EQ(Cal->FixedRows(), 1);
    EXPECT_FALSE(Cal->HasOption(goRangeSelect));
    EXPECT_TRUE(Cal->HasOption(goDrawFocusSelected));
    EXPECT_TRUE(Cal->UseCurrentDate());
    EXPECT_EQ(Cal->TodayColor(), clSilver);
    // 1 April 2001 is a Sunday, so the 19th sits in column 4 of the third week.
    EXPECT_EQ(Cal->Col(), 4);
    EXPECT_EQ(Cal->Row(), 3);
    EXPECT_EQ(Cal->DateOfCell(Cal->Col(), Cal->Row()), Cal->ShownDate());
    // Seven columns and rows share the client area.
    EXPECT_EQ(Cal->DefaultColWidth(), (Cal->ClientWidth() - 6) / 7);
    EXPECT_EQ(Cal->DefaultRowHeight(), (Cal->ClientHeight() - 6) / 7);
}

struct MappingCase {
    int Year, Month;
    TDayOfWeek StartOfWeek;
    int32_t DayShift;
    int32_t Col, Row;
    const char* Label;
    TDateTime Date;  // 0: no date
};

TEST_F(MoreCalTest, CellsMapToDaysOfTheShownAndTheNeighbouringMonths)
{
    const std::vector<MappingCase> cases = {
        // A Sunday 1st with Sunday first: no grey days before it.
        {2001, 4, 0, 1, 0, 1, "1", D(2001, 4, 1)},
        {2001, 4, 0, 1, 1, 5, "30", D(2001, 4, 30)},
        {2001, 4, 0, 1, 2, 5, "A1", D(2001, 5, 1)},
        // A Saturday 1st: six grey days of August before it.
        {2001, 9, 0, -5, 0, 1, "B26", D(2001, 8, 26)},
        {2001, 9, 0, -5, 5, 1, "B31", D(2001, 8, 31)},
        {2001, 9, 0, -5, 6, 1, "1", D(2001, 9, 1)},
        // Monday first: the Sunday 1st goes to the last column.
        {2001, 4, 1, -5, 6, 1, "1", D(2001, 4, 1)},
        {2001, 4, 1, -5, 0, 1, "B26", D(2001, 3, 26)},
        // A non-leap February starting on the first weekday fills four rows; then March 1..14.
        {2009, 2, 0, 1, 6, 4, "28", D(2009, 2, 28)},
        {2009, 2, 0, 1, 0, 5, "A1", D(2009, 3, 1)},
        {2009, 2, 0, 1, 6, 6, "A14", D(2009, 3, 14)},
        // A 31-day month starting in column 6 ends in column 1 of the last row.
        {2000, 1, 0, -5, 1, 6, "31", D(2000, 1, 31)},
        {2000, 1, 0, -5, 2, 6, "A1", D(2000, 2, 1)},
        {2000, 1, 0, -5, 0, 1, "B26", D(1999, 12, 26)},
        // Before 1 January 1 and after 31 December 9999 there are no dates.
        {1, 1, 0, 0, 0, 1, "", 0},
        {1, 1, 0, 0, 1, 1, "1", D(1, 1, 1)},
        {9999, 12, 0, -2, 5, 5, "31", D(9999, 12, 31)},
        {9999, 12, 0, -2, 6, 5, "", 0},
        {9999, 12, 0, -2, 0, 1, "B28", D(9999, 11, 28)},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Year) + "-" + std::to_string(c.Month) + " start " +
                     std::to_string(c.StartOfWeek) + " cell " + std::to_string(c.Col) + "," + std::to_string(c.Row));
        Cal->SetStartOfWeek(c.StartOfWeek);
        Cal->ShowDate(D(c.Year, c.Month, 10));
        EXPECT_EQ(Cal->DayShift(), c.DayShift);
        EXPECT_EQ(Cal->LabelOfCell(c.Col, c.Row), c.Label);
        EXPECT_EQ(Cal->DateOfCell(c.Col, c.Row), c.Date);
        // The current cell stays on the shown day.
        EXPECT_EQ(Cal->DateOfCell(Cal->Col(), Cal->Row()), D(c.Year, c.Month, 10));
    }
    EXPECT_EQ(Cal->DateOfCell(3, 0), 0);
}

TEST_F(MoreCalTest, HeaderShowsTheLocaleDayNamesFromTheStartOfWeek)
{
    const auto saved = FormatSettings().ShortDayNames;
    FormatSettings().ShortDayNames = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
    std::string sunday, monday;
    for (int32_t c = 0; c < 7; ++c) sunday += Cal->LabelOfCell(c, 0);
    Cal->SetStartOfWeek(1);
    for (int32_t c = 0; c < 7; ++c) monday += Cal->LabelOfCell(c, 0);
    FormatSettings().ShortDayNames = saved;
    EXPECT_EQ(sunday, "SuMoTuWeThFrSa");
    EXPECT_EQ(monday, "MoTuWeThFrSaSu");
    // Values beyond Saturday are no day of the week.
    Cal->SetStartOfWeek(7);
    EXPECT_EQ(Cal->StartOfWeek(), 1);
}

TEST_F(MoreCalTest, DayMonthYearWritesIgnoreOutOfRangeValues)
{
    Cal->ShowDate(D(2001, 4, 30));
    Changes = 0;
    struct Ignored {
        const char* What;
        std::function<void(TMoreCalendar&)> Write;
    };
    const std::vector<Ignored> writes = {
        {"Day 31 of April", [](TMoreCalendar& c) { c.SetDay(31); }},
        {"Day 0", [](TMoreCalendar& c) { c.SetDay(0); }},
        {"Day unchanged", [](TMoreCalendar& c) { c.SetDay(30); }},
        {"Month 13", [](TMoreCalendar& c) { c.SetMonth(13); }},
        {"Month -1", [](TMoreCalendar& c) { c.SetMonth(-1); }},
        {"Year 0", [](TMoreCalendar& c) { c.SetYear(0); }},
    };
    for (const Ignored& w : writes) {
        SCOPED_TRACE(w.What);
        w.Write(*Cal);
        EXPECT_EQ(Cal->ShownDate(), D(2001, 4, 30));
    }
    EXPECT_EQ(Changes, 0);
    EXPECT_TRUE(Cal->UseCurrentDate());

    Cal->SetMonth(6);
    EXPECT_EQ(Cal->ShownDate(), D(2001, 6, 30));
    EXPECT_EQ(Changes, 1);
    EXPECT_FALSE(Cal->UseCurrentDate());
    EXPECT_EQ(Cal->DateOfCell(Cal->Col(), Cal->Row()), D(2001, 6, 30));
}

TEST_F(MoreCalTest, ImpossibleDatesRaiseAndLeaveTheShownDate)
{
    Cal->ShowDate(D(2001, 4, 30));
    Changes = 0;
    try {
        Cal->SetMonth(2);
        ADD_FAILURE() << "30 February was accepted";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Invalid argument to date encode");
    }
    EXPECT_THROW(Cal->SetYear(10000), EConvertError);
    EXPECT_EQ(Cal->ShownDate(), D(2001, 4, 30));
    EXPECT_EQ(Changes, 0);
}

struct StepCase {
    TDateTime From;
    bool Years;
    int32_t Delta;
    TDateTime To;
    int Changes;
};

TEST_F(MoreCalTest, StepsByMonthAndYearClampTheDayAndStopAtTheYearLimits)
{
    const std::vector<StepCase> cases = {
        {D(2001, 3, 31), false, -1, D(2001, 2, 28), 1},
        {D(2000, 3, 31), false, -1, D(2000, 2, 29), 1},
        {D(2001, 1, 31), false, +1, D(2001, 2, 28), 1},
        {D(2001, 12, 15), false, +1, D(2002, 1, 15), 1},
        {D(2002, 1, 15), false, -1, D(2001, 12, 15), 1},
        {D(1, 1, 15), false, -1, D(1, 1, 15), 0},
        {D(9999, 12, 15), false, +1, D(9999, 12, 15), 0},
        // From a leap day the year step first goes back to the 28th: two changes.
        {D(2000, 2, 29), true, +1, D(2001, 2, 28), 2},
        {D(2000, 2, 29), true, -1, D(1999, 2, 28), 2},
        {D(2001, 2, 28), true, -1, D(2000, 2, 28), 1},
        {D(1, 6, 10), true, -1, D(1, 6, 10), 0},
        {D(9999, 6, 10), true, +1, D(9999, 6, 10), 0},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(DateToStr(c.From) + (c.Years ? " year " : " month ") + std::to_string(c.Delta));
        Cal->ShowDate(c.From);
        Changes = 0;
        if (c.Years) Cal->StepYear(c.Delta);
        else Cal->StepMonth(c.Delta);
        EXPECT_EQ(Cal->ShownDate(), c.To);
        EXPECT_EQ(Changes, c.Changes);
        EXPECT_EQ(Cal->DateOfCell(Cal->Col(), Cal->Row()), c.To);
    }
}

TEST_F(MoreCalTest, ClickOnAGreyDaySwitchesToItsMonth)
{
    int clicks = 0;
    Cal->OnClick = [&](TObject*) { ++clicks; };
    Cal->ShowDate(D(2001, 4, 15));
    ASSERT_EQ(Cal->LabelOfCell(4, 5), "A3");
    Changes = 0;
    Driver->Click(CellCentre(Cal, 4, 5));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Cal->ShownDate(), D(2001, 5, 3));
    // 1 May 2001 is a Tuesday: the 3rd is in column 4 of the first week.
    EXPECT_EQ(Cal->Col(), 4);
    EXPECT_EQ(Cal->Row(), 1);

    // A grey day of the previous month.
    ASSERT_EQ(Cal->LabelOfCell(0, 1), "B29");
    Driver->Click(CellCentre(Cal, 0, 1));
    EXPECT_EQ(Cal->ShownDate(), D(2001, 4, 29));

    // A cell without date shows today.
    Cal->ShowDate(D(1, 1, 20));
    Driver->Advance(1000);  // not a double click with the click before
    Driver->Click(CellCentre(Cal, 0, 1));
    EXPECT_EQ(Cal->ShownDate(), D(2001, 4, 19));
}

TEST_F(MoreCalTest, ReadOnlyCalendarRefusesTheUserButNotTheProgram)
{
    Cal->ShowDate(D(2001, 4, 15));
    Cal->SetReadOnly(true);
    Driver->Click(CellCentre(Cal, 5, 4));
    EXPECT_EQ(Cal->ShownDate(), D(2001, 4, 15));
    Driver->KeyPress(VK_RIGHT);
    Driver->KeyPress(VK_DOWN);
    EXPECT_EQ(Cal->ShownDate(), D(2001, 4, 15));
    EXPECT_EQ(Cal->DateOfCell(Cal->Col(), Cal->Row()), D(2001, 4, 15));

    Cal->ShowDate(D(2001, 6, 2));
    EXPECT_EQ(Cal->DateOfCell(Cal->Col(), Cal->Row()), D(2001, 6, 2));
    Cal->SetDay(20);
    EXPECT_EQ(Cal->DateOfCell(Cal->Col(), Cal->Row()), D(2001, 6, 20));
}

TEST_F(MoreCalTest, ArrowKeysOfTheGridMoveTheShownDate)
{
    Cal->ShowDate(D(2001, 4, 15));
    Cal->SetFocus();
    Run();
    Driver->KeyPress(VK_RIGHT);
    EXPECT_EQ(Cal->ShownDate(), D(2001, 4, 16));
    Driver->KeyPress(VK_DOWN);
    EXPECT_EQ(Cal->ShownDate(), D(2001, 4, 23));
}

TEST_F(MoreCalTest, NeighbouringDaysAreGreyAndTheShownMonthsBlack)
{
    Cal->ShowDate(D(2001, 9, 10));
    Run();
    const int grey = int(ColorToRGB(clGrayText) & 0xFF);
    // Row 1: August 26..31 grey, 1 September black; the last row: October grey.
    for (int32_t c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(DarkestChannel(Cal, c, 1), grey);
    }
    EXPECT_LT(DarkestChannel(Cal, 6, 1), 40);
    EXPECT_LT(DarkestChannel(Cal, 0, 6), 40);  // the 30th
    EXPECT_EQ(DarkestChannel(Cal, 1, 6), grey);  // 1 October
}

TEST_F(MoreCalTest, TodayIsHighlightedUnlessItIsTheFocusedCurrentCell)
{
    // Today (the 19th, column 4 of week 3) is not the current cell: TodayColor.
    Cal->ShowDate(D(2001, 4, 10));
    Run();
    EXPECT_EQ(Background(Cal, 4, 3), ColorToRGB(clSilver));
    EXPECT_EQ(Background(Cal, 5, 3), ColorToRGB(clWindow));
    Cal->SetTodayColor(clYellow);
    Run();
    EXPECT_EQ(Background(Cal, 4, 3), ColorToRGB(clYellow));

    // Current but without the focus: still today's colour.
    Cal->ShowDate(D(2001, 4, 19));
    Run();
    EXPECT_EQ(Background(Cal, 4, 3), ColorToRGB(clYellow));
    // Current and focused: the highlight shows where the keys act.
    Cal->SetFocus();
    Run();
    EXPECT_EQ(Background(Cal, 4, 3), ColorToRGB(clHighlight));
}

TEST_F(MoreCalTest, TodaysHighlightMovesAtMidnight)
{
    Driver->VirtualClock().SetNow(D(2001, 4, 19) + (86400.0 - 0.5) / 86400.0);
    Cal->ShowDate(D(2001, 4, 10));
    Run();
    ASSERT_EQ(Background(Cal, 4, 3), ColorToRGB(clSilver));
    Driver->Advance(1000);
    EXPECT_EQ(Cal->KnownToday(), D(2001, 4, 20));
    EXPECT_EQ(Background(Cal, 4, 3), ColorToRGB(clWindow));
    EXPECT_EQ(Background(Cal, 5, 3), ColorToRGB(clSilver));
    EXPECT_EQ(Cal->ShownDate(), D(2001, 4, 10));
}

}  // namespace

// A date past 9999 (5e7 lies in year 138,800) or before year 1 has no month to show: the
// calendar shows today instead of a year cut to 16 bits.
TEST_F(MoreCalTest, DatesOutsideTheCalendarShowToday)
{
    for (TDateTime far : {5e7, 2958466.0, -1e6}) {
        Cal->ShowDate(D(1999, 1, 2));
        Cal->ShowDate(far);
        EXPECT_EQ(Cal->ShownDate(), D(2001, 4, 19)) << far;
        EXPECT_EQ(Cal->Year(), 2001) << far;
        EXPECT_EQ(Cal->DateOfCell(Cal->Col(), Cal->Row()), D(2001, 4, 19)) << far;
    }
}
