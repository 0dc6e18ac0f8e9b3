#pragma once
// MoreCal: a month shown as a grid of 7 x 7 cells on top of the grid engine. Row 0 holds the
// abbreviated day names; rows 1..6 hold six weeks, the shown month's days drawn normally and
// the neighbouring months' days in grey. The engine does the painting loop, the current cell,
// keyboard and mouse; the calendar maps cells to dates and keeps the current cell on the shown
// date. A one-second timer notices midnight and moves the today highlight.
//
// How a change flows: ShowDate / Day / Month / Year / a click -> ShownDate -> RebuildMonth
// (DayShift, current cell, repaint when the month changed) -> ShownDateChanged (OnChange).
#include <cstdint>
#include <functional>
#include <string>

#include "grid/Fixselgd.h"
#include "platform/core/DateTime.h"

class TTimer;

// 0 = Sunday .. 6 = Saturday.
using TDayOfWeek = uint8_t;

using TCalendarDragDropEvent =
    std::function<void(TObject* Sender, TObject* Source, TDateTime aDate, TShiftState Shift)>;

class TMoreCalendar : public TFixSelDrawGrid {
public:
    explicit TMoreCalendar(TComponent* AOwner);
    ~TMoreCalendar() override;
    std::string ClassName() const override { return "TMoreCalendar"; }

    // -- properties --
    int32_t Day() const;
    void SetDay(int32_t v);
    int32_t Month() const;
    void SetMonth(int32_t v);
    int32_t Year() const;
    void SetYear(int32_t v);
    TDayOfWeek StartOfWeek() const { return FStartOfWeek; }
    // Values above 6 are ignored.
    void SetStartOfWeek(TDayOfWeek v);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool v) { FReadOnly = v; }
    bool UseCurrentDate() const { return FUseCurrentDate; }
    void SetUseCurrentDate(bool v) { FUseCurrentDate = v; }
    TColor TodayColor() const { return FTodayColor; }
    void SetTodayColor(TColor v);

    TDateTime ShownDate() const { return FShownDate; }
    TDateTime KnownToday() const { return FKnownToday; }
    // Day number of the cell in column 0 of week row 1 (-5 .. 1).
    int32_t DayShift() const { return FDayShift; }
    TTimer* MidnightTimer() const { return FMidnightTimer; }

    // -- operations --
    // The date of a cell, or 0 for the header, cells outside the grid and days beyond the
    // calendar's range (before 1 January 1, after 31 December 9999).
    TDateTime DateOfCell(int32_t ACol, int32_t ARow) const;
    // A day of the shown month in decimal; "A<n>" for the next month, "B<n>" for the previous
    // one; "" for a cell without date; the day name in row 0.
    std::string LabelOfCell(int32_t ACol, int32_t ARow) const;
    // 0 shows today.
    void ShowDate(TDateTime x);
    // delta -1 or +1; the day is clamped to the new month's length. Nothing happens where the
    // step would leave years 1 .. 9999.
    void StepMonth(int32_t delta);
    void StepYear(int32_t delta);

    // -- virtual operations, in slot order --
    virtual int32_t MonthLength(int32_t year, int32_t month) const;
    virtual bool LeapYear(int32_t year) const;
    virtual void RebuildMonth(TDateTime previous);
    virtual int32_t ShownMonthLength() const;

    void DrawCell(int32_t ACol, int32_t ARow, TRect ARect, TFixSelGridDrawState AState) override;
    bool SelectCell(int32_t ACol, int32_t ARow) override;

    // -- events --
    TNotifyEvent OnChange;
    TCalendarDragDropEvent OnCalendarDragDropEvent;

    // The first and the last date the calendar can show.
    static TDateTime MinDate();
    static TDateTime MaxDate();

protected:
    std::unique_ptr<TAccessible> CreateAccessible() override;
    // Raises OnChange.
    virtual void ShownDateChanged();
    void Click() override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void WMSize(TMessage& Message) override;

private:
    void MidnightCheck(TObject* Sender);
    void CalendarExtDragDrop(TObject* Sender, TObject* Source, int32_t X, int32_t Y, TShiftState Shift);
    // Replaces ShownDate by (y, m, d) and rebuilds; an impossible date raises and changes nothing.
    void SetShownParts(int32_t y, int32_t m, int32_t d);
    enum TCellMonth { cmNone, cmShown, cmNext, cmPrevious };
    // Which month a week cell belongs to, with that day's year, month and day (which may lie
    // outside the calendar's range).
    TCellMonth ClassifyCell(int32_t ACol, int32_t ARow, int32_t& y, int32_t& m, int32_t& d) const;

    // Fields, in order.
    TColor FTodayColor = clSilver;
    TDateTime FKnownToday = 0;
    TDateTime FShownDate = 0;
    int32_t FDayShift = 1;
    bool FReadOnly = false;
    TDayOfWeek FStartOfWeek = 0;
    bool FRebuilding = false;
    bool FUseCurrentDate = true;
    TTimer* FMidnightTimer = nullptr;  // owned as a component
};
