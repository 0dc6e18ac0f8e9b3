#pragma once
// TSpinButton: a pair of small buttons, up on top and down below, each clicking once when
// pressed and again every repeat interval while held over it (the shared press tracker's
// timing). A press moves the focus to FocusControl, so that the edit it belongs to keeps
// the keyboard; without one, a button that is a tab stop takes the focus itself and then
// answers Up and Down.
//
// TSpinEdit: an edit for whole numbers with a spin button inside its right edge. Up and Down
// keys and the buttons step Value by Increment within MinValue .. MaxValue (no limits when the
// two are equal). With EditorEnabled off the text cannot be typed into, only stepped.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/controls/Controls.h"
#include "platform/widgets/Edit.h"
#include "platform/controls/PressTracker.h"
#include "platform/graphics/Bitmap.h"

class TSpinButton : public TCustomControl {
public:
    explicit TSpinButton(TComponent* AOwner);
    ~TSpinButton() override;
    std::string ClassName() const override { return "TSpinButton"; }

    enum TPart { spNone = 0, spUp = 1, spDown = 2 };

    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* v);
    // The half under a client point.
    TPart PartAt(TPoint p) const;
    TRect PartRect(TPart part) const;
    // The part held down and shown pressed now (spNone when none).
    TPart PressedPart() const;

    TNotifyEvent OnUpClick;
    TNotifyEvent OnDownClick;

protected:
    std::unique_ptr<TAccessible> CreateAccessible() override;
    virtual void UpClick();
    virtual void DownClick();
    void Paint() override;
    void WndProc(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void WMGetDlgCode(TMessage& Message) override;
    void WMCancelMode(TMessage& Message) override;
    void WMKillFocus(TMessage& Message) override;
    void WMSetFocus(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;

private:
    void Step(int part);
    void PaintHalf(TCanvas& c, TPart part);

    TWinControl* FFocusControl = nullptr;  // not owned; forgotten when it goes
    TPressTracker FTracker;
    TBitmap FUpGlyph;
    TBitmap FDownGlyph;
};

class TSpinEdit : public TCustomEdit {
public:
    explicit TSpinEdit(TComponent* AOwner);
    ~TSpinEdit() override;
    std::string ClassName() const override { return "TSpinEdit"; }

    int32_t MinValue() const { return FMinValue; }
    int32_t MaxValue() const { return FMaxValue; }
    void SetMinValue(int32_t v);
    void SetMaxValue(int32_t v);
    int32_t Increment() const { return FIncrement; }
    void SetIncrement(int32_t v) { FIncrement = v; }
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool v) { FEditorEnabled = v; }
    // The text as a number, moved into the range; MinValue when the text is no number.
    int32_t Value() const;
    // Moved into the range, then shown (OnChange when the text changes).
    void SetValue(int32_t v);

    TSpinButton* Button() const { return FButton; }
    static constexpr int32_t ButtonWidth = 15;

protected:
    std::unique_ptr<TAccessible> CreateAccessible() override;
    virtual void UpClick();
    virtual void DownClick();
    bool CanUserModify() const override;
    bool AcceptChar(char32_t c) override;
    TRect EditRect() const override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void WMSize(TMessage& Message) override;
    void CMExit(TMessage& Message) override;
    void CMCtl3DChanged(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;

private:
    int32_t CheckValue(int32_t v) const;
    void PlaceButton();

    int32_t FMinValue = 0;
    int32_t FMaxValue = 0;
    int32_t FIncrement = 1;
    bool FEditorEnabled = true;
    TSpinButton* FButton = nullptr;  // owned by the edit
};
