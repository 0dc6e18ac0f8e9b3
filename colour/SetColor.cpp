// The Set Colour dialog and its entry function.
#include "colour/SetColor.h"

#include <memory>

#include "platform/widgets/Buttons.h"
#include "platform/widgets/StdCtrls.h"

// Lets the user pick one basic colour. The constructor binds the stored form's controls, and the
// entry function moves the grid's foreground marker to the given colour, runs the form modally and
// reads the marker back after OK.
TSimpleSetColorDlg::TSimpleSetColorDlg(TComponent* AOwner) : TForm(AOwner), FBindings(this)
{
    FBindings.Field("OKBtn", OKBtn)
        .Field("CancelBtn", CancelBtn)
        .Field("TextFBColorGrid1", TextFBColorGrid1)
        .Field("Label1", Label1);
    LoadFormFromResource(*this, "TSimpleSetColorDlg", &FBindings);
}

bool ShowSetColorDialog(TColor& colour)
{
    // Destroyed on every way out, also when a step raises.
    struct TFree {
        void operator()(TSimpleSetColorDlg* d) const { d->Free(); }
    };
    std::unique_ptr<TSimpleSetColorDlg, TFree> dlg(TCustomForm::Create<TSimpleSetColorDlg>(Application));  // 1.
    try {                                                                                               // 2.
        dlg->TextFBColorGrid1->SetForegroundRGB(colour);
    } catch (const Exception&) {
        dlg->TextFBColorGrid1->SetForegroundRGB(clBlack);
    }
    dlg->SetPosition(poOwnerFormCenter);  // over the window the user is in, not the screen's middle
    if (dlg->ShowModal() != mrOk) return false;                                                         // 3., 4.
    colour = dlg->TextFBColorGrid1->ForegroundRGB();                                                    // 5.
    return true;
}                                                                                                       // 6.
