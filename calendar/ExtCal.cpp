// The calendar with month and year navigation: creation, title, keys, layout and focus.
#include "calendar/ExtCal.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/components/Streaming.h"
#include "platform/core/Convert.h"

// UpdateTitle reads entry month - 1, so the names must stay in calendar order: March, month 3, is
// entry 2.
const std::array<const char*, 12> MonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                                "July",    "August",   "September", "October", "November", "December"};

// Builds the grid and the title strip as children owned by the calendar, with empty bounds that
// WMSize fills in later. WMSize uses the grid, labels, spin buttons and Today button without a
// null check, so the calendar takes its own size only after all of them exist. The last call fills
// the title for the date the grid already shows.
TExtCalendar::TExtCalendar(TComponent* AOwner) : TCustomControl(AOwner)
{
    // Shared by the inner controls, so the calendar's OnMouseDown gets the control that was
    // pressed as Sender, with X and Y passed on unconverted.
    auto mouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
        ForwardMouseDown(Sender, Button, Shift, X, Y);
    };
    // 1.
    SetControlStyle(ControlStyle() | csFramed | csOpaque);
    // 2.
    FDayGrid = new TMoreCalendar(this);
    FDayGrid->SetBounds(0, 0, 0, 0);
    FDayGrid->SetVisible(true);
    FDayGrid->SetParent(this);
    // The grid takes the Tab key for the calendar; the spin buttons and the Today button have
    // their tab stops turned off.
    FDayGrid->SetTabStop(true);
    FDayGrid->SetTabOrder(0);
    FDayGrid->OnKeyDown = [this](TObject* Sender, uint16_t& Key, TShiftState Shift) {
        DayGridKeyDown(Sender, Key, Shift);
    };
    // The grid raises this from ShowDate and from its day, month and year setters, so keys, clicks
    // and spin buttons need no title update of their own.
    FDayGrid->OnChange = [this](TObject* Sender) { UpdateTitle(Sender); };
    // The calendar's handler is looked up at each double click, so it may be assigned or replaced
    // after construction.
    FDayGrid->OnDblClick = [this](TObject* Sender) {
        if (OnDblClick) OnDblClick(Sender);
    };
    FDayGrid->OnMouseDown = mouseDown;
    // aDate is 0 when the drop hits no day cell, for example the row of weekday names.
    FDayGrid->OnCalendarDragDropEvent = [this](TObject* Sender, TObject* Source, TDateTime aDate, TShiftState Shift) {
        if (OnCalendarDragDrop) OnCalendarDragDrop(Sender, Source, aDate, Shift);
    };
    FDayGrid->OnExtDragOver = [this](TObject* Sender, TObject* Source, int32_t X, int32_t Y, TDragState State,
                                     bool& Accept, TShiftState Shift) {
        if (OnExtDragOver) OnExtDragOver(Sender, Source, X, Y, State, Accept, Shift);
    };
    // 3.
    for (TLabel** label : {&FMonthLabel, &FYearLabel}) {
        *label = new TLabel(this);
        (*label)->SetVisible(true);
        (*label)->SetParent(this);
        (*label)->SetAlignment(taCenter);
        (*label)->SetAutoSize(false);
        (*label)->OnMouseDown = mouseDown;
    }
    // 4.
    FMonthSpin = new TExtSpinButton(this);
    FMonthSpin->SetTabStop(false);
    FMonthSpin->SetBounds(0, 0, 0, 0);
    FMonthSpin->SetVisible(true);
    FMonthSpin->SetParent(this);
    // StepMonth keeps the day where it can and otherwise takes the month's last: 31 March 2023
    // steps back to 28 February.
    FMonthSpin->OnUpClick = [this](TObject*) { FDayGrid->StepMonth(-1); };
    FMonthSpin->OnDownClick = [this](TObject*) { FDayGrid->StepMonth(+1); };
    FMonthSpin->OnMouseDown = mouseDown;
    // 5.
    FTodayButton = new TBitBtn(this);
    FTodayButton->SetCaption("Today");
    FTodayButton->SetBounds(0, 0, 0, 0);
    FTodayButton->SetTabStop(false);
    FTodayButton->SetStyle(bsNew);
    FTodayButton->SetVisible(true);
    FTodayButton->SetParent(this);
    FTodayButton->OnClick = [this](TObject*) { GoToday(); };
    FTodayButton->OnMouseDown = mouseDown;
    // 6.
    FYearSpin = new TExtSpinButton(this);
    FYearSpin->SetTabStop(false);
    FYearSpin->SetBounds(0, 0, 0, 0);
    FYearSpin->SetVisible(true);
    FYearSpin->SetParent(this);
    // From 29 February 2024 the grid first sets day 28 and then year 2023, so the title update and
    // OnChange run twice for one click.
    FYearSpin->OnUpClick = [this](TObject*) { FDayGrid->StepYear(-1); };
    FYearSpin->OnDownClick = [this](TObject*) { FDayGrid->StepYear(+1); };
    FYearSpin->OnMouseDown = mouseDown;
    // 7.
    SetBounds(Left(), Top(), 200, 100);
    // 8.
    UpdateTitle(FDayGrid);
}

void TExtCalendar::SetStartOfWeek(int32_t v)
{
    // The range is checked before the cast, so a negative or large number is ignored instead of
    // being converted to some other weekday.
    if (v >= 0 && v <= 6) FDayGrid->SetStartOfWeek(TDayOfWeek(v));
}

// Encodes the date again from year, month and day, which drops any time of day that ShowDate was
// given.
TDateTime TExtCalendar::SelectedDate() const
{
    return EncodeDate(uint16_t(FDayGrid->Year()), uint16_t(FDayGrid->Month()), uint16_t(FDayGrid->Day()));
}

void TExtCalendar::GoToday()
{
    // Returns the focus to the grid, so the arrow and page keys work right after a click on the
    // button.
    if (FDayGrid->CanFocus()) FDayGrid->SetFocus();
    FDayGrid->ShowDate(Date());
}

bool TExtCalendar::Focused() const { return FDayGrid->Focused(); }

// Runs through the grid's OnChange and once from the constructor. OnChange comes last, with the
// calendar as sender, so a handler already finds the new captions.
void TExtCalendar::UpdateTitle(TObject*)
{
    FYearLabel->SetCaption(IntToStr(FDayGrid->Year()));
    const int32_t m = FDayGrid->Month();
    FMonthLabel->SetCaption(m >= 1 && m <= 12 ? MonthNames[size_t(m - 1)] : "");
    if (OnChange) OnChange(this);
}

void TExtCalendar::ForwardMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (OnMouseDown) OnMouseDown(Sender, Button, Shift, X, Y);
}

void TExtCalendar::MoveDays(int32_t days)
{
    // The shown date can carry a time of day, which the move keeps. The upper test is therefore
    // against the day after MaxDate: 18:00 on 31 December 9999 is still accepted.
    const TDateTime target = FDayGrid->ShownDate() + days;
    // Past the first or the last day there is nothing to show.
    if (target < TMoreCalendar::MinDate() || target >= TMoreCalendar::MaxDate() + 1) return;
    FDayGrid->ShowDate(target);
}

void TExtCalendar::DayGridKeyDown(TObject*, uint16_t& Key, TShiftState Shift)
{
    // An exact comparison: Ctrl with Shift held as well steps by month, not by year.
    const bool ctrlOnly = Shift == ssCtrl;
    switch (Key) {
    case VK_SPACE: GoToday(); break;
    case VK_PRIOR:
        if (ctrlOnly) FDayGrid->StepYear(-1);
        else FDayGrid->StepMonth(-1);
        break;
    case VK_NEXT:
        if (ctrlOnly) FDayGrid->StepYear(+1);
        else FDayGrid->StepMonth(+1);
        break;
    case VK_LEFT: MoveDays(-1); break;
    case VK_UP: MoveDays(-7); break;
    case VK_RIGHT: MoveDays(+1); break;
    case VK_DOWN: MoveDays(+7); break;
    // Other keys leave with Key unchanged, so the grid still handles them.
    default: return;
    }
    // The grid must not move its current cell for these keys as well.
    Key = 0;
}

// Places the strip from both ends towards the middle. With a client width of 200 at 96 dpi and a
// caption 30 wide, the button starts at (200 - 30 - 5) / 2 = 82 and is 35 wide; the month label
// fills 10 to 82 and the year label 117 to 185, where the year's spin button begins.
void TExtCalendar::WMSize(TMessage& Message)
{
    TCustomControl::WMSize(Message);
    // The strip above the days is laid out in 96-dpi pixels, grown with the screen.
    auto px = [](int32_t v) { return ScaleToScreen(v); };
    const int32_t W = ClientWidth(), H = ClientHeight();
    const int32_t strip = px(20);
    FMonthSpin->SetBounds(0, 0, px(10), strip);
    FYearSpin->SetBounds(W - px(15), 0, px(10), strip);
    FDayGrid->SetBounds(0, strip, W, H - strip);
    TCanvas& canvas = Canvas();
    // The caption is measured with the calendar's font, so the canvas must have it before
    // TextWidth is called.
    canvas.Font().Assign(Font());
    const int32_t t = canvas.TextWidth(FTodayButton->Caption());
    FTodayButton->SetBounds((W - t - px(5)) / 2, 0, t + px(5), strip);
    FMonthLabel->SetBounds(FMonthSpin->Left() + FMonthSpin->Width(), px(3), FTodayButton->Left() - px(10), px(17));
    const int32_t yearLeft = FTodayButton->Left() + FTodayButton->Width();
    FYearLabel->SetBounds(yearLeft, px(3), FYearSpin->Left() - yearLeft, px(17));
}

void TExtCalendar::WMSetFocus(TMessage& Message)
{
    TCustomControl::WMSetFocus(Message);
    // Keys are handled in the grid, so focus given to the calendar is passed on, and Focused
    // answers for the grid.
    if (FDayGrid->CanFocus()) FDayGrid->SetFocus();
}

// ---- published properties -----------------------------------------------------------------------

TDG_CLASSES_FILE(ExtCal);

namespace {

const TClassRegistration<TExtSpinButton, TSpinButton> regExtSpinButton("TExtSpinButton", nullptr);

const TClassRegistration<TExtCalendar, TCustomControl> regExtCalendar("TExtCalendar", [](TPublished<TExtCalendar>& p) {
    for (const char* name : {"Align", "Caption", "Color", "Ctl3D", "Cursor", "DragCursor", "DragMode", "Enabled",
                             "Hint", "ParentColor", "ParentCtl3D", "ParentShowHint", "ShowHint", "Visible", "OnClick",
                             "OnResize", "OnStartDrag"})
        p.Remove(name);
    using C = TExtCalendar;
    // FixedFont has a const and a non-const overload; the lambda picks the const one.
    p.Font("FixedFont", [](const C& c) -> const TFont& { return c.FixedFont(); }, &C::SetFixedFont);
    p.Integer("StartOfWeek", &C::StartOfWeek, &C::SetStartOfWeek);
    // The default repeats the colour set in the grid's constructor; change both together.
    p.Color("TodayColor", &C::TodayColor, &C::SetTodayColor, clSilver).Info().IsStored = nullptr;
    p.Event("OnChange", &C::OnChange);
    p.Event("OnCalendarDragDrop", &C::OnCalendarDragDrop);
    p.Event("OnExtDragOver", &C::OnExtDragOver);
});

}  // namespace
