// The calendars for assistive technology: the day grid is a table of days (the header row the
// day names, each cell its day number, the shown day selected); the calendar around it is
// named by the shown date.
#include "calendar/ExtCal.h"
#include "calendar/MoreCal.h"
#include "grid/GridAccessible.h"

namespace {

class TMoreCalendarAccessible : public TGridAccessible {
public:
    explicit TMoreCalendarAccessible(TMoreCalendar& calendar) : TGridAccessible(calendar), FCalendar(calendar) {}
    TAccessibleRole Role() const override { return TAccessibleRole::Calendar; }
    std::string Name() const override { return DateToStr(FCalendar.ShownDate()); }
    // "A3" and "B30" (days of the next and the previous month) are read as their numbers.
    std::string CellText(int32_t col, int32_t row) override
    {
        std::string label = FCalendar.LabelOfCell(col, row);
        if (row > 0 && !label.empty() && (label[0] == 'A' || label[0] == 'B')) label.erase(0, 1);
        return label;
    }
    TAccessibleStates CellStates(int32_t col, int32_t row) override
    {
        TAccessibleStates s = TGridAccessible::CellStates(col, row) & ~asSelected;
        const TDateTime date = FCalendar.DateOfCell(col, row);
        if (row > 0 && date != 0 && int64_t(date) == int64_t(FCalendar.ShownDate())) s |= asSelected;
        return s;
    }
    std::vector<std::string> CellActions(int32_t, int32_t row) override
    {
        if (row == 0 || FCalendar.ReadOnly()) return {};
        return {"activate"};
    }
    // "activate" shows the cell's day, as a click does.
    bool CellAction(int32_t col, int32_t row, const std::string& action) override
    {
        const TDateTime date = FCalendar.DateOfCell(col, row);
        if (action != "activate" || date == 0 || FCalendar.ReadOnly()) return false;
        FCalendar.ShowDate(date);
        return true;
    }

private:
    TMoreCalendar& FCalendar;
};

class TExtCalendarAccessible : public TControlAccessible {
public:
    explicit TExtCalendarAccessible(TExtCalendar& calendar) : TControlAccessible(calendar), FCalendar(calendar) {}
    TAccessibleRole Role() const override { return TAccessibleRole::Panel; }
    std::string Name() const override { return DateToStr(FCalendar.SelectedDate()); }

private:
    TExtCalendar& FCalendar;
};

}  // namespace

std::unique_ptr<TAccessible> TMoreCalendar::CreateAccessible() { return std::make_unique<TMoreCalendarAccessible>(*this); }
std::unique_ptr<TAccessible> TExtCalendar::CreateAccessible() { return std::make_unique<TExtCalendarAccessible>(*this); }
