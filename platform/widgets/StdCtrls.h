#pragma once
// The standard controls: push button, check box, group box and label, in the classic 3-D look.
//
// Push buttons and check boxes press through TPressTracker: the mouse press shows them pushed
// while the pointer stays on them, releasing on them clicks; Space does the same from the
// keyboard. Enter and Escape reach a button through its form's dialog keys (TDialogButton):
// Enter presses the focused button or else the default one, Escape the cancel one.
#include <cstdint>
#include <string>

#include "platform/controls/Controls.h"
#include "platform/controls/PressTracker.h"

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// ---- TPressControl ------------------------------------------------------------------------------
// A control that presses as one part, like a button: the left button (which also takes the
// focus) and Space go to its tracker; a cancelled mode or a change of Enabled ends the press.
class TPressControl : public TCustomControl {
public:
    explicit TPressControl(TComponent* AOwner);

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyUp(uint16_t& Key, TShiftState Shift) override;
    void WMCancelMode(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;

    TPressTracker FTracker;
};

// ---- TButton ------------------------------------------------------------------------------------
class TButton : public TPressControl, public TDialogButton {
public:
    explicit TButton(TComponent* AOwner);
    ~TButton() override;
    std::string ClassName() const override { return "TButton"; }

    // Enter presses the default button when no other button has the focus.
    bool Default() const { return FDefault; }
    void SetDefault(bool v);
    // Escape presses the cancel button.
    bool Cancel() const { return FCancel; }
    void SetCancel(bool v);
    // Handed to the form when the button is clicked (mrNone: nothing).
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult v) { FModalResult = v; }

    // Shows the pushed look while the mouse or Space holds it.
    bool Down() const;
    // Draws the black ring of the button Enter would press now.
    bool IsActiveDefault() const;

    // TDialogButton
    bool IsDefaultButton() const override { return FDefault; }
    bool IsCancelButton() const override { return FCancel; }
    TModalResult ButtonModalResult() const override { return FModalResult; }
    TControl* ButtonControl() override { return this; }
    void PressButton() override { Click(); }

    void Click() override;

protected:
    std::unique_ptr<TAccessible> CreateAccessible() override;
    void Paint() override;
    // The face inside the frame; TBitBtn draws its glyph there. Offset is (1, 1) when pushed.
    virtual void PaintContent(TCanvas& Canvas, const TRect& Inner, TPoint Offset);
    void WndProc(TMessage& Message) override;
    void WMGetDlgCode(TMessage& Message) override;

private:
    // Every button of the form repaints when the focus moves: the default ring follows it.
    void CMFocusChanged(TMessage& Message);

    bool FDefault = false;
    bool FCancel = false;
    TModalResult FModalResult = mrNone;
};

// ---- TCheckBox ----------------------------------------------------------------------------------
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TPressControl {
public:
    explicit TCheckBox(TComponent* AOwner);
    ~TCheckBox() override;
    std::string ClassName() const override { return "TCheckBox"; }

    bool Checked() const { return FState == cbChecked; }
    // A change raises OnClick, as a click by the user does.
    void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const { return FState; }
    void SetState(TCheckBoxState v);
    // Clicks cycle through the grayed state too.
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool v) { FAllowGrayed = v; }
    // taRightJustify (the default): the box on the left, the caption on its right.
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment v);

    // Where the box and the caption are drawn (client coordinates).
    TRect BoxRect() const;
    TRect CaptionRect();
    // The box's side: 13 pixels at 96 dpi, grown with the screen's resolution.
    static int32_t BoxSize() { return GetSystemMetrics(SM_CXMENUCHECK); }

    // The user's click: the next state, then OnClick (through SetState).
    virtual void Toggle();

protected:
    std::unique_ptr<TAccessible> CreateAccessible() override;
    void Paint() override;
    void WndProc(TMessage& Message) override;
    void WMGetDlgCode(TMessage& Message) override;

private:
    TCheckBoxState FState = cbUnchecked;
    bool FAllowGrayed = false;
    TAlignment FAlignment = taRightJustify;
};

// ---- TGroupBox ----------------------------------------------------------------------------------
// An etched frame with its caption in the top edge; holds other controls.
class TGroupBox : public TCustomControl {
public:
    explicit TGroupBox(TComponent* AOwner);
    std::string ClassName() const override { return "TGroupBox"; }
    // The frame's top line (half the caption height down).
    int32_t FrameTop();

protected:
    std::unique_ptr<TAccessible> CreateAccessible() override;
    void Paint() override;
    void CMTextChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
};

// ---- TLabel -------------------------------------------------------------------------------------
// Windowless text. With AutoSize the label takes the size of its caption (keeping its left
// edge); without it the text is aligned inside the bounds.
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);
    std::string ClassName() const override { return "TLabel"; }

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment v);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v);
    // Draws only the text, leaving what is behind visible.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool v);
    // "&x" underlines x unless ShowAccelChar is off.
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool v);

    // Sizes the label to its text now (what AutoSize does after every change).
    void AdjustBounds();

protected:
    std::unique_ptr<TAccessible> CreateAccessible() override;
    void Paint() override;
    void Loaded() override;
    void CMTextChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;

private:
    uint32_t TextFormat() const;

    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = true;
    bool FTransparent = false;
    bool FWordWrap = false;
    bool FShowAccelChar = true;
};
