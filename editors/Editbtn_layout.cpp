// TButtonEdit: switching the kind, the button at the right edge, the text area's bounds and
// the minimum height.
#include "editors/Editbtn.h"

#include "platform/windows/Windows.h"

namespace {
// A button's size at 96 pixels per inch (the height follows the edit's).
constexpr int32_t kButtonWidth = 15;
constexpr int32_t kButtonHeight = 17;
}  // namespace

void TButtonEdit::SetEditButtonType(TEditButtonType Value)
{
    // 1. Nothing to do for the present kind.
    if (Value == FEditButtonType) return;
    // 2. The old button goes, whatever it was.
    FEditButtonType = Value;
    FreeAndNil(FSpinControl);
    FreeAndNil(FButtonGlyphButton);
    FreeAndNil(FDropGlyphButton);
    // 3. The ellipsis button.
    if (Value == etButton)
        FButtonGlyphButton =
            CreateGlyphButton(20, 20, "Bitmap_ModalDlg", [this](TObject* Sender) { DoButtonClick(Sender); });
    // 4. The spin button keeps the keyboard with the button edit, which hands it to the text.
    if (Value == etSpin) {
        FSpinControl = new TSpinButton(this);
        FSpinControl->SetBounds(-20, -20, ScaleToScreen(kButtonWidth), ScaleToScreen(kButtonHeight));
        FSpinControl->SetVisible(false);
        FSpinControl->SetParent(this);
        FSpinControl->SetParentCtl3D(false);
        FSpinControl->SetFocusControl(this);
        FSpinControl->OnUpClick = [this](TObject*) { DoUpClick(); };
        FSpinControl->OnDownClick = [this](TObject*) { DoDownClick(); };
        FSpinControl->SetEnabled(Enabled());
        FSpinControl->SetVisible(true);
    }
    // 5. The drop-down button.
    if (Value == etDropButton)
        FDropGlyphButton = CreateGlyphButton(-20, -20, "Bitmap_DropDown", [this](TObject*) { DoDropButtonClick(); });
    // 6. The multi-line kinds take Enter and scroll vertically.
    const bool multiLine = Value == etMemo || Value == etRTF;
    SetWantReturns(multiLine);
    SetScrollBars(multiLine ? ssVertical : ssNone);
    // 7. Formats: RTF source only for etRTF.
    FTextControl->SetPlainRTF(Value != etRTF);
    if (FTextControl->PlainRTF()) {
        FTextControl->SetInputFormat(ifText);
        FTextControl->SetOutputFormat(ofText);
    } else {
        FTextControl->SetInputFormat(ifRTF);
        FTextControl->SetOutputFormat(ofRTF);
    }
    // 8. A plain kind drops the formatting new text would get.
    if (Value != etRTF) FTextControl->DefAttributes().Assign(FTextControl->Font());
    // 9.
    PlaceButtons();
    LayoutText();
    // 10.
    if (OnChangeType) OnChangeType(this);
}

TSpeedButton* TButtonEdit::CreateGlyphButton(int32_t ALeft, int32_t ATop, const char* Glyph, TNotifyEvent Click)
{
    auto* button = new TSpeedButton(this);
    button->SetBounds(ALeft, ATop, ScaleToScreen(kButtonWidth), ScaleToScreen(kButtonHeight));
    button->SetVisible(false);
    button->SetParent(this);
    button->OnClick = std::move(Click);
    button->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
        TextMouseUp(Sender, Button, Shift, X, Y);
    };
    button->LoadGlyph(Glyph, 2);
    button->SetCursor(crArrow);
    // A button made while the edit is disabled must not look (or be) usable.
    button->SetEnabled(Enabled());
    button->SetVisible(true);
    return button;
}

TControl* TButtonEdit::RightButton() const
{
    if (FSpinControl != nullptr) return FSpinControl;
    if (FDropGlyphButton != nullptr) return FDropGlyphButton;
    return FButtonGlyphButton;
}

void TButtonEdit::PlaceButtons()
{
    for (TControl* button : {static_cast<TControl*>(FButtonGlyphButton), static_cast<TControl*>(FDropGlyphButton),
                             static_cast<TControl*>(FSpinControl)})
        if (button != nullptr) button->SetBounds(Width() - button->Width(), 0, button->Width(), Height());
}

void TButtonEdit::LayoutText()
{
    if (!HasParent() || !HandleAllocated() || FTextControl == nullptr) return;
    // 1.
    TRect R;
    R.Left = FLeftIndent;
    R.Top = FTopIndent;
    R.Bottom = ClientHeight();
    const TControl* button = RightButton();
    R.Right = ClientWidth() - (button != nullptr ? button->Width() : 0);
    // 2. Never lower than one line of text, even if that reaches below the client area.
    if (R.Bottom - R.Top < MinTextHeight() + 5) R.Bottom = MinTextHeight() + R.Top + 4;
    // 3.
    FTextControl->SetBoundsRect(R);
}

int32_t TButtonEdit::MinTextHeight() const
{
    return 2 * GetSystemMetrics(SM_CYBORDER) - 2 * Font().Height() - Font().Size();
}

void TButtonEdit::EnsureMinHeight()
{
    if (Height() < MinTextHeight()) SetHeight(MinTextHeight());
}
