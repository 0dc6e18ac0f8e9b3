#pragma once
// Ssetdate: the Set Date dialog, a calendar with OK and Cancel loaded from its stored form,
// and the one function through which the program asks the user for a date.
#include <string>

#include "platform/controls/Forms.h"
#include "platform/components/Streaming.h"
#include "platform/core/DateTime.h"

class TBitBtn;
class TExtCalendar;

class TSimpleSetDateDlg : public TForm {
public:
    explicit TSimpleSetDateDlg(TComponent* AOwner);
    std::string ClassName() const override { return "TSimpleSetDateDlg"; }

    TBitBtn* OKBtn = nullptr;
    TBitBtn* CancelBtn = nullptr;
    TExtCalendar* SetDateExtCalendar = nullptr;

    // A double click on a day confirms it: its first click has already made it the shown date.
    void SetDateExtCalendarDblClick(TObject* Sender);

private:
    TFormBindings<TSimpleSetDateDlg> FBindings;
};

// Shows the dialog modally on date (0: today). True when the user confirmed; date then holds
// the chosen day without a time of day. On false date is unchanged.
bool ShowSetDateDialog(TDateTime& date);
