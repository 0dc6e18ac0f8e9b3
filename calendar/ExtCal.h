#pragma once
// ExtCal: a month calendar under a 20-pixel title strip that holds, from left to right, a spin
// button for the month, the month's name, a "Today" button, the year and a spin button for the
// year. Keys on the grid move by day, week, month and year; the title follows every change of
// the shown date through the grid's OnChange.
#include <array>
#include <cstdint>
#include <string>

#include "calendar/MoreCal.h"
#include "platform/widgets/Spin.h"

class TBitBtn;
class TLabel;

// A spin button that publishes its mouse-down event.
class TExtSpinButton : public TSpinButton {
public:
    explicit TExtSpinButton(TComponent* AOwner) : TSpinButton(AOwner) {}
    std::string ClassName() const override { return "TExtSpinButton"; }
};

// The title's month names, whatever the user's locale.
extern const std::array<const char*, 12> MonthNames;

class TExtCalendar : public TCustomControl {
public:
    explicit TExtCalendar(TComponent* AOwner);
    std::string ClassName() const override { return "TExtCalendar"; }

    TMoreCalendar* DayGrid() const { return FDayGrid; }
    TBitBtn* TodayButton() const { return FTodayButton; }
    TExtSpinButton* MonthSpin() const { return FMonthSpin; }
    TExtSpinButton* YearSpin() const { return FYearSpin; }
    TLabel* MonthLabel() const { return FMonthLabel; }
    TLabel* YearLabel() const { return FYearLabel; }

    // -- properties (the grid's) --
    TFont& FixedFont() { return FDayGrid->FixedFont(); }
    const TFont& FixedFont() const { return FDayGrid->FixedFont(); }
    void SetFixedFont(const TFont& f) { FDayGrid->SetFixedFont(f); }
    int32_t StartOfWeek() const { return FDayGrid->StartOfWeek(); }
    void SetStartOfWeek(int32_t v);
    TColor TodayColor() const { return FDayGrid->TodayColor(); }
    void SetTodayColor(TColor v) { FDayGrid->SetTodayColor(v); }

    // -- operations --
    // 0 shows today.
    void SelectDate(TDateTime date) { FDayGrid->ShowDate(date); }
    // The shown day without a time of day.
    TDateTime SelectedDate() const;
    void GoToday();

    // The grid has the focus for the calendar.
    bool Focused() const override;

    // -- events (OnDblClick and OnMouseDown are the control's own, raised for the inner ones) --
    TNotifyEvent OnChange;
    TCalendarDragDropEvent OnCalendarDragDrop;
    TExtDragOverEvent OnExtDragOver;

protected:
    std::unique_ptr<TAccessible> CreateAccessible() override;
    void WMSize(TMessage& Message) override;
    void WMSetFocus(TMessage& Message) override;

private:
    void UpdateTitle(TObject* Sender);
    void DayGridKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
    void ForwardMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    // Moves the shown date by days, within the calendar's range.
    void MoveDays(int32_t days);

    // Fields, in order; all owned as components.
    TMoreCalendar* FDayGrid = nullptr;
    TBitBtn* FTodayButton = nullptr;
    TExtSpinButton* FMonthSpin = nullptr;
    TExtSpinButton* FYearSpin = nullptr;
    TLabel* FMonthLabel = nullptr;
    TLabel* FYearLabel = nullptr;
};
