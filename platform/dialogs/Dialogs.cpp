// The message dialog: layout (icon, wrapped text, a centred row of buttons), the modal run,
// and the application's default error display.
#include "platform/dialogs/Dialogs.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "platform/controls/ControlAccessible.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/graphics/Bitmap.h"

namespace {

// At 96 pixels per inch; the box is laid out at the screen's (ScaleToScreen).
constexpr int32_t DesignMargin = 12;  // around the contents
constexpr int32_t DesignIconSize = 32;
constexpr int32_t DesignButtonWidth = 75;
constexpr int32_t DesignButtonHeight = 25;
constexpr int32_t DesignButtonGap = 8;

struct TButtonInfo {
    const char* Name;
    const char* Caption;
    TModalResult Result;
};
// Indexed by TMsgDlgBtn.
constexpr TButtonInfo ButtonInfos[] = {
    {"Yes", "&Yes", mrYes},          {"No", "&No", mrNo},
    {"OK", "OK", mrOk},              {"Cancel", "Cancel", mrCancel},
    {"Abort", "&Abort", mrAbort},    {"Retry", "&Retry", mrRetry},
    {"Ignore", "&Ignore", mrIgnore}, {"All", "&All", mrAll},
};
// Both the set mask and the button loops in CreateMessageDialog run up to this count and index the
// table by kind, so a value added to TMsgDlgBtn needs its row here at the same position.
constexpr int ButtonKinds = int(sizeof(ButtonInfos) / sizeof(ButtonInfos[0]));

// Null for mtCustom tells CreateMessageDialog to use the application's title instead.
const char* Title(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    case mtCustom: break;
    }
    return nullptr;
}

const char* IconResource(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return "MSGDLG_WARNING";
    case mtError: return "MSGDLG_ERROR";
    case mtInformation: return "MSGDLG_INFORMATION";
    case mtConfirmation: return "MSGDLG_CONFIRMATION";
    case mtCustom: break;
    }
    return nullptr;
}

// A message box answers as an alert, named by its title and described by its message.
class TMessageForm : public TForm {
public:
    using TForm::TForm;

protected:
    std::unique_ptr<TAccessible> CreateAccessible() override
    {
        class TAlert : public TControlAccessible {
        public:
            using TControlAccessible::TControlAccessible;
            TAccessibleRole Role() const override { return TAccessibleRole::Alert; }
            std::string Description() const override
            {
                TComponent* message = FControl.FindComponent("Message");
                return message != nullptr ? static_cast<TControl*>(message)->Caption() : std::string();
            }
        };
        return std::make_unique<TAlert>(*this);
    }
};

// The dialog's icon: a bitmap drawn without its top-left (background) colour, its pixels
// grown to the control's size.
class TMessageIcon : public TGraphicControl {
public:
    TMessageIcon(TComponent* AOwner, const char* resource) : TGraphicControl(AOwner)
    {
        FBitmap.LoadFromResourceName(resource);
        SetBounds(0, 0, FBitmap.Width(), FBitmap.Height());
    }
    std::string ClassName() const override { return "TMessageIcon"; }

protected:
    void Paint() override
    {
        TCanvas& src = FBitmap.Canvas();
        const TColor clear = src.Pixels(0, 0);
        const int32_t w = FBitmap.Width(), h = FBitmap.Height();
        if (w <= 0 || h <= 0) return;
        for (int32_t y = 0; y < Height(); ++y)
            for (int32_t x = 0; x < Width(); ++x)
                if (TColor c = src.Pixels(x * w / Width(), y * h / Height()); c != clear) Canvas().SetPixels(x, y, c);
    }

private:
    TBitmap FBitmap;
};

// Frees the dialog however ShowModal ends.
struct TDialogGuard {
    TCustomForm* Form;
    ~TDialogGuard()
    {
        if (Form != nullptr) Form->Free();
    }
};

void ShowErrorBox(const std::string& message)
{
    // Without a running window system (a console tool, a test without a screen) there is
    // nowhere to show a box.
    if (Application == nullptr || !WindowSystemRunning()) {
        std::cerr << message << std::endl;
        return;
    }
    MessageDlg(message, mtError, MsgDlgButtons({mbOK}));
}

// The initialiser is run for its side effect during static initialisation; the bool merely gives
// the call a place to stand.
const bool gErrorBoxInstalled = [] {
    TApplication::SetDefaultErrorDisplay(ShowErrorBox);
    return true;
}();

}  // namespace

TCustomForm* CreateMessageDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons)
{
    (void)gErrorBoxInstalled;
    if (Application == nullptr) throw EInvalidOperation("A message dialog needs an application");
    if ((Buttons & ((1u << ButtonKinds) - 1)) == 0) Buttons = MsgDlgButtons({mbOK});

    const int32_t Margin = ScaleToScreen(DesignMargin), IconSize = ScaleToScreen(DesignIconSize);
    const int32_t ButtonWidth = ScaleToScreen(DesignButtonWidth), ButtonHeight = ScaleToScreen(DesignButtonHeight);
    const int32_t ButtonGap = ScaleToScreen(DesignButtonGap);
    auto* form = new TMessageForm(Application);
    try {
        form->SetBorderStyle(bsDialog);
        // Over the window the user is in.
        form->SetPosition(poOwnerFormCenter);
        // The form's font is the 96-dpi default, as a stored form's is before it is scaled.
        form->Font().ChangeScale(ScreenPixelsPerInch(), 96);
        const char* title = Title(DlgType);
        form->SetText(title != nullptr ? std::string(title) : Application->Title());

        TCanvas measure;
        measure.Font().Assign(form->Font());
        int32_t x = Margin;
        int32_t contentBottom = Margin;
        if (const char* icon = IconResource(DlgType)) {
            auto* image = new TMessageIcon(form, icon);
            image->SetName("Image");
            image->SetBounds(Margin, Margin, IconSize, IconSize);
            image->SetParent(form);
            x += IconSize + Margin;
            contentBottom = Margin + IconSize;
        }
        // Long messages wrap at half the screen's width.
        int32_t maxText = std::max(200, GetSystemMetrics(SM_CXSCREEN) / 2 - x - Margin);
        TRect textRect = Rect(0, 0, maxText, 0);
        measure.DrawText(Msg.empty() ? std::string(" ") : Msg, textRect,
                         DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        int32_t textTop = Margin;
        if (contentBottom > Margin && textRect.Height() < IconSize) textTop = Margin + (IconSize - textRect.Height()) / 2;
        auto* label = new TLabel(form);
        label->SetName("Message");
        label->SetAutoSize(false);
        label->SetWordWrap(true);
        label->SetShowAccelChar(false);
        label->SetBounds(x, textTop, textRect.Width(), textRect.Height());
        label->SetText(Msg);
        label->SetParent(form);
        contentBottom = std::max(contentBottom, textTop + textRect.Height());

        std::vector<TMsgDlgBtn> kinds;
        for (int b = 0; b < ButtonKinds; ++b)
            if (Buttons & (1u << b)) kinds.push_back(TMsgDlgBtn(b));
        int32_t rowWidth = int32_t(kinds.size()) * ButtonWidth + (int32_t(kinds.size()) - 1) * ButtonGap;
        int32_t clientWidth = std::max(x + textRect.Width() + Margin, rowWidth + 2 * Margin);
        int32_t buttonTop = contentBottom + Margin + 4;
        form->SetClientSize(clientWidth, buttonTop + ButtonHeight + Margin);

        // The first button is also first in tab order, so it takes the focus when the form
        // activates. Escape presses Cancel, else No, else OK.
        TMsgDlgBtn cancel = mbAll;
        for (TMsgDlgBtn c : {mbCancel, mbNo, mbOK})
            if (cancel == mbAll && (Buttons & (1u << c))) cancel = c;
        int32_t bx = (clientWidth - rowWidth) / 2;
        for (size_t i = 0; i < kinds.size(); ++i) {
            const TButtonInfo& info = ButtonInfos[kinds[i]];
            auto* button = new TButton(form);
            button->SetName(info.Name);
            button->SetText(info.Caption);
            button->SetModalResult(info.Result);
            button->SetDefault(i == 0);
            button->SetCancel(kinds[i] == cancel);
            button->SetBounds(bx, buttonTop, ButtonWidth, ButtonHeight);
            button->SetParent(form);
            bx += ButtonWidth + ButtonGap;
        }
    } catch (...) {
        form->Free();
        throw;
    }
    return form;
}

TModalResult MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int32_t HelpCtx)
{
    (void)HelpCtx;  // there is no help system to open
    // If creation throws, it has freed the form itself and no guard exists yet. Otherwise the
    // modal result is computed before the guard frees the form.
    TDialogGuard dialog{CreateMessageDialog(Msg, DlgType, Buttons)};
    return dialog.Form->ShowModal();
}

void ShowMessage(const std::string& Msg) { MessageDlg(Msg, mtCustom, MsgDlgButtons({mbOK})); }
