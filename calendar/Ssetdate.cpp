// The Set Date dialog and its entry function.
#include "calendar/Ssetdate.h"

#include "calendar/ExtCal.h"
#include "platform/widgets/Buttons.h"

// Asks the user for one day. The form binds its stored names to members, and the entry function
// seeds the calendar, waits for OK and copies the picked day back.
TSimpleSetDateDlg::TSimpleSetDateDlg(TComponent* AOwner) : TForm(AOwner), FBindings(this)
{
    // Registered before the load, which resolves the form's names through these bindings.
    FBindings.Handler("SetDateExtCalendarDblClick", &TSimpleSetDateDlg::SetDateExtCalendarDblClick);
    FBindings.Field("OKBtn", OKBtn).Field("CancelBtn", CancelBtn).Field("SetDateExtCalendar", SetDateExtCalendar);
    LoadFormFromResource(*this, "TSimpleSetDateDlg", &FBindings);
}

void TSimpleSetDateDlg::SetDateExtCalendarDblClick(TObject*) { OKBtn->Click(); }

bool ShowSetDateDialog(TDateTime& date)
{
    // 1. 6. Freed however the steps end.
    TComponentPtr<TSimpleSetDateDlg> dlg(TCustomForm::Create<TSimpleSetDateDlg>(Application));
    // 2.
    try {
        dlg->SetDateExtCalendar->SelectDate(date);
    } catch (const Exception&) {
        dlg->SetDateExtCalendar->SelectDate(0);
    }
    // 3. 4.
    dlg->SetPosition(poOwnerFormCenter);  // over the window the user is in, not the screen's middle
    if (dlg->ShowModal() != mrOk) return false;
    // 5.
    date = dlg->SetDateExtCalendar->SelectedDate();
    return true;
}
