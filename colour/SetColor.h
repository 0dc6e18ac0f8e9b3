#pragma once
// The Set Colour dialog: one of the 16 basic colours picked on a colour grid (the "X" marker)
// and confirmed with OK.
#include "colour/Tclrgrd.h"
#include "platform/controls/Forms.h"
#include "platform/components/Streaming.h"

class TBitBtn;
class TLabel;

class TSimpleSetColorDlg : public TForm {
public:
    // Built from its stored form.
    explicit TSimpleSetColorDlg(TComponent* AOwner);
    std::string ClassName() const override { return "TSimpleSetColorDlg"; }

    TBitBtn* OKBtn = nullptr;
    TBitBtn* CancelBtn = nullptr;
    TTextFBColorGrid* TextFBColorGrid1 = nullptr;
    TLabel* Label1 = nullptr;

private:
    TFormBindings<TSimpleSetColorDlg> FBindings;
};

// Shows the dialog with colour marked (when it is one of the 16, system colours resolved).
// True when the user confirmed: colour then holds the RGB value of the marked cell, black when
// none is marked. False (Cancel, Escape, closing): colour is left as it was.
bool ShowSetColorDialog(TColor& colour);
