// The month calendar grid: cell mapping, layout rebuild, painting of the day cells, the date
// properties and steps, the midnight timer and the drop translation.
#include "calendar/MoreCal.h"


#include "platform/controls/ExtCtrls.h"
#include "platform/components/Streaming.h"
#include "platform/core/Convert.h"
#include "platform/core/Exception.h"

namespace {

constexpr int32_t kMinYear = 1;
constexpr int32_t kMaxYear = 9999;

// EncodeDate for signed parts: anything outside its range fails the same way.
bool TryEncodeParts(int32_t y, int32_t m, int32_t d, TDateTime& date)
{
    if (y < kMinYear || y > kMaxYear || m < 1 || m > 12 || d < 1 || d > 31) return false;
    return TryEncodeDate(uint16_t(y), uint16_t(m), uint16_t(d), date);
}

TDateTime EncodeParts(int32_t y, int32_t m, int32_t d)
{
    TDateTime date = 0;
    if (!TryEncodeParts(y, m, d, date)) throw EConvertError("Invalid argument to date encode");
    return date;
}

void DecodeParts(TDateTime date, int32_t& y, int32_t& m, int32_t& d)
{
    uint16_t yy = 0, mm = 0, dd = 0;
    DecodeDate(date, yy, mm, dd);
    y = yy, m = mm, d = dd;
}

// Clears a flag when the scope ends, also by an exception.
class TFlagScope {
public:
    explicit TFlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
    ~TFlagScope() { FFlag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
};

}  // namespace

// ---- creation -----------------------------------------------------------------------------------

TMoreCalendar::TMoreCalendar(TComponent* AOwner) : TFixSelDrawGrid(AOwner)
{
    FTodayColor = clSilver;
    FMidnightTimer = new TTimer(this);
    FMidnightTimer->SetInterval(1000);
    FMidnightTimer->OnTimer = [this](TObject* Sender) { MidnightCheck(Sender); };
    FMidnightTimer->SetEnabled(true);
    FKnownToday = Date();
    FUseCurrentDate = true;
    SetFixedCols(0);
    SetFixedRows(1);
    SetColCount(7);
    SetRowCount(7);
    SetScrollBars(ssNone);
    SetControlStyle(ControlStyle() & ~csOpaque);
    SetOptions(TGridOptions((Options() & ~GridOpt(goRangeSelect)) | GridOpt(goDrawFocusSelected)));
    // Previous 0 lies in another month than today, so the whole control is repainted.
    FShownDate = Date();
    RebuildMonth(0);
    SetSelectByMoving(false);
    OnExtDragDrop = [this](TObject* Sender, TObject* Source, int32_t X, int32_t Y, TShiftState Shift) {
        CalendarExtDragDrop(Sender, Source, X, Y, Shift);
    };
}

TMoreCalendar::~TMoreCalendar()
{
    TTimer* timer = FMidnightTimer;
    FMidnightTimer = nullptr;
    if (timer != nullptr) timer->Free();
}

TDateTime TMoreCalendar::MinDate() { return EncodeDate(kMinYear, 1, 1); }
TDateTime TMoreCalendar::MaxDate() { return EncodeDate(kMaxYear, 12, 31); }

// ---- virtual operations -------------------------------------------------------------------------

int32_t TMoreCalendar::MonthLength(int32_t year, int32_t month) const
{
    static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return kDays[month - 1] + (month == 2 && LeapYear(year) ? 1 : 0);
}

bool TMoreCalendar::LeapYear(int32_t year) const
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

void TMoreCalendar::RebuildMonth(TDateTime previous)
{
    // 1. Lets SelectCell allow the move of a read-only calendar's current cell.
    TFlagScope rebuilding(FRebuilding);
    // 2.
    int32_t y = 0, m = 0, d = 0;
    DecodeParts(FShownDate, y, m, d);
    TDateTime first = 0;
    if (!TryEncodeParts(y, m, 1, first)) {
        FShownDate = Date();
        DecodeParts(FShownDate, y, m, d);
        first = EncodeParts(y, m, 1);
    }
    // 3. Day 1 lies in week row 1, in column (k + 6) mod 7.
    const int32_t k = (DayOfWeek(first) - FStartOfWeek + 7) % 7;
    FDayShift = k == 0 ? -5 : 2 - k;
    // 4.
    const int32_t n = d - FDayShift;
    MoveCurrentCell(n % 7, n / 7 + 1, true, false);
    // 5.
    int32_t py = 0, pm = 0, pd = 0;
    DecodeParts(previous, py, pm, pd);
    if (py != y || pm != m) Invalidate();
}

int32_t TMoreCalendar::ShownMonthLength() const { return MonthLength(Year(), Month()); }

// ---- cell mapping -------------------------------------------------------------------------------

TMoreCalendar::TCellMonth TMoreCalendar::ClassifyCell(int32_t ACol, int32_t ARow, int32_t& y, int32_t& m,
                                                      int32_t& d) const
{
    if (ACol < 0 || ACol > 6 || ARow < 1 || ARow > 6) return cmNone;
    int32_t day = 0;
    DecodeParts(FShownDate, y, m, day);
    const int32_t n = ACol + FDayShift + 7 * (ARow - 1);
    const int32_t length = ShownMonthLength();
    if (n > length) {
        d = n - length;
        if (m == 12) ++y, m = 1;
        else ++m;
        return cmNext;
    }
    if (n < 1) {
        if (m == 1) --y, m = 12;
        else --m;
        d = n + MonthLength(y, m);
        return cmPrevious;
    }
    d = n;
    return cmShown;
}

TDateTime TMoreCalendar::DateOfCell(int32_t ACol, int32_t ARow) const
{
    int32_t y = 0, m = 0, d = 0;
    TDateTime date = 0;
    if (ClassifyCell(ACol, ARow, y, m, d) == cmNone || !TryEncodeParts(y, m, d, date)) return 0;
    return date;
}

std::string TMoreCalendar::LabelOfCell(int32_t ACol, int32_t ARow) const
{
    if (ARow == 0) {
        if (ACol < 0 || ACol > 6) return std::string();
        return FormatSettings().ShortDayNames[size_t((ACol + FStartOfWeek) % 7)];
    }
    int32_t y = 0, m = 0, d = 0;
    const TCellMonth kind = ClassifyCell(ACol, ARow, y, m, d);
    // The neighbouring months of 1 January 1 and 31 December 9999 have no dates.
    if (kind == cmNone || y < kMinYear || y > kMaxYear) return std::string();
    switch (kind) {
    case cmNext: return "A" + IntToStr(d);
    case cmPrevious: return "B" + IntToStr(d);
    default: return IntToStr(d);
    }
}

// ---- painting -----------------------------------------------------------------------------------

void TMoreCalendar::DrawCell(int32_t ACol, int32_t ARow, TRect ARect, TFixSelGridDrawState AState)
{
    TCanvas& c = Canvas();
    // 1. The focused current cell keeps the highlight, so the user sees where the keys act.
    const bool focusedSelected = (AState & fgFocused) != 0 && (AState & fgSelected) != 0;
    if (DateOfCell(ACol, ARow) == Date() && !focusedSelected) c.Brush().SetColor(FTodayColor);
    // 2.
    std::string s = LabelOfCell(ACol, ARow);
    if (s.empty() || s[0] == 'A' || s[0] == 'B') {
        if (!s.empty()) s.erase(0, 1);
        c.Font().SetColor(clGrayText);
    }
    // 3.
    const int32_t x = ARect.Left + (ARect.Right - ARect.Left - c.TextWidth(s)) / 2;
    const int32_t y = ARect.Top + (ARect.Bottom - ARect.Top - c.TextHeight(s)) / 2;
    c.Brush().SetStyle(bsSolid);
    c.TextRect(ARect, x, y, s);
}

bool TMoreCalendar::SelectCell(int32_t ACol, int32_t ARow)
{
    if (FRebuilding || !FReadOnly) return TFixSelDrawGrid::SelectCell(ACol, ARow);
    return false;
}

// ---- showing dates ------------------------------------------------------------------------------

void TMoreCalendar::ShownDateChanged()
{
    if (OnChange) OnChange(this);
}

void TMoreCalendar::ShowDate(TDateTime x)
{
    const TDateTime previous = FShownDate;
    FShownDate = x == 0 ? Date() : x;
    RebuildMonth(previous);
    ShownDateChanged();
}

void TMoreCalendar::SetShownParts(int32_t y, int32_t m, int32_t d)
{
    const TDateTime date = EncodeParts(y, m, d);
    const TDateTime previous = FShownDate;
    FShownDate = date;
    FUseCurrentDate = false;
    RebuildMonth(previous);
    ShownDateChanged();
}

int32_t TMoreCalendar::Day() const
{
    int32_t y = 0, m = 0, d = 0;
    DecodeParts(FShownDate, y, m, d);
    return d;
}

int32_t TMoreCalendar::Month() const
{
    int32_t y = 0, m = 0, d = 0;
    DecodeParts(FShownDate, y, m, d);
    return m;
}

int32_t TMoreCalendar::Year() const
{
    int32_t y = 0, m = 0, d = 0;
    DecodeParts(FShownDate, y, m, d);
    return y;
}

void TMoreCalendar::SetDay(int32_t v)
{
    if (v <= 0 || v == Day() || v > ShownMonthLength()) return;
    SetShownParts(Year(), Month(), v);
}

void TMoreCalendar::SetMonth(int32_t v)
{
    if (v <= 0 || v == Month() || v > 12) return;
    SetShownParts(Year(), v, Day());
}

void TMoreCalendar::SetYear(int32_t v)
{
    if (v <= 0 || v == Year()) return;
    SetShownParts(v, Month(), Day());
}

void TMoreCalendar::SetStartOfWeek(TDayOfWeek v)
{
    if (v == FStartOfWeek || v > 6) return;
    FStartOfWeek = v;
    RebuildMonth(FShownDate);
    // The header and every day move to other columns: show them now.
    InvalidateGrid();
}

void TMoreCalendar::SetTodayColor(TColor v)
{
    if (v == FTodayColor) return;
    FTodayColor = v;
    InvalidateGrid();
}

void TMoreCalendar::StepMonth(int32_t delta)
{
    // 1.
    int32_t y = 0, m = 0, d0 = 0;
    DecodeParts(FShownDate, y, m, d0);
    // 2.
    const int32_t a = delta <= 0 ? 1 : MonthLength(y, m);
    // 3. The step leaves the calendar's range at its first and its last month.
    TDateTime edge = 0;
    if (!TryEncodeParts(y, m, a, edge)) return;
    const TDateTime target = edge + delta;
    if (target < MinDate() || target > MaxDate()) return;
    int32_t y2 = 0, m2 = 0, unused = 0;
    DecodeParts(target, y2, m2, unused);
    // 4.
    const int32_t length = MonthLength(y2, m2);
    const int32_t d2 = d0 < length ? d0 : length;
    // 5.
    ShowDate(EncodeParts(y2, m2, d2));
}

void TMoreCalendar::StepYear(int32_t delta)
{
    const int32_t target = Year() + delta;
    if (target < kMinYear || target > kMaxYear) return;
    if (LeapYear(Year()) && Month() == 2 && Day() == 29) SetDay(28);
    SetYear(target);
}

// ---- input --------------------------------------------------------------------------------------

void TMoreCalendar::Click()
{
    TFixSelDrawGrid::Click();
    ShowDate(DateOfCell(Col(), Row()));
}

// Dragging over the days selects nothing and raises nothing.
void TMoreCalendar::MouseMove(TShiftState, int32_t, int32_t) {}

void TMoreCalendar::WMSize(TMessage& Message)
{
    // The platform's handling only (bounds, alignment, OnResize): seven columns and rows fill
    // the control, so the engine's scroll bar arrangement has nothing to do.
    TCustomControl::WMSize(Message);
    SetDefaultColWidth((ClientWidth() - 6 * GridLineWidth()) / 7);
    SetDefaultRowHeight((ClientHeight() - 6 * GridLineWidth()) / 7);
    // Before the control had a size, the engine could not place the current cell on the
    // shown day (it keeps the current cell within the columns it can show).
    RebuildMonth(FShownDate);
}

void TMoreCalendar::MidnightCheck(TObject*)
{
    const TDateTime today = Date();
    if (today == FKnownToday) return;
    FKnownToday = today;
    InvalidateGrid();
}

void TMoreCalendar::CalendarExtDragDrop(TObject* Sender, TObject* Source, int32_t X, int32_t Y, TShiftState Shift)
{
    const TGridCell cell = CellAtPoint(X, Y);
    if (OnCalendarDragDropEvent) OnCalendarDragDropEvent(Sender, Source, DateOfCell(cell.Col, cell.Row), Shift);
}

// ---- published properties -----------------------------------------------------------------------

TDG_CLASSES_FILE(MoreCal);

namespace {

constexpr const char* kCalendarBorderStyleNames[] = {"bsNone", "bsSingle"};

// The calendar publishes only what makes sense for a fixed 7 x 7 month: its own properties and
// a few of the grid's. The grid's counts, sizes and options are set by the calendar itself.
const TClassRegistration<TMoreCalendar, TCustomControl> regMoreCalendar(
    "TMoreCalendar", [](TPublished<TMoreCalendar>& p) {
        for (const char* name : {"Caption", "Hint", "Cursor", "DragCursor", "DragMode", "ParentCtl3D",
                                 "OnMouseMove", "OnMouseUp", "OnResize", "OnStartDrag"})
            p.Remove(name);
        using C = TMoreCalendar;
        auto never = [](const C&) { return false; };
        p.Integer("Day", &C::Day, &C::SetDay).StoredWhen(never);
        p.Integer("Month", &C::Month, &C::SetMonth).StoredWhen(never);
        p.Integer("Year", &C::Year, &C::SetYear).StoredWhen(never);
        p.Integer(
            "StartOfWeek", [](const C& c) { return int32_t(c.StartOfWeek()); },
            [](C& c, int32_t v) {
                if (v >= 0 && v <= 6) c.SetStartOfWeek(TDayOfWeek(v));
            });
        p.Boolean("ReadOnly", &C::ReadOnly, &C::SetReadOnly, false);
        p.Boolean("UseCurrentDate", &C::UseCurrentDate, &C::SetUseCurrentDate, true);
        p.Color("TodayColor", &C::TodayColor, &C::SetTodayColor, clSilver);
        p.Event("OnChange", &C::OnChange);
        p.Event("OnCalendarDragDropEvent", &C::OnCalendarDragDropEvent);
        p.Enum("BorderStyle", &C::BorderStyle, &C::SetBorderStyle, bsSingle, kCalendarBorderStyleNames);
        p.Color("Color", &TControl::Color, &TControl::SetColor, clWindow)
            .StoredWhen([](const C& c) { return !c.ParentColor(); });
        p.Font("FixedFont", [](const C& c) -> const TFont& { return c.FixedFont(); }, &C::SetFixedFont);
        p.Integer("GridLineWidth", &C::GridLineWidth, &C::SetGridLineWidth, 1);
        p.Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, false);
        p.Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
    });

}  // namespace
