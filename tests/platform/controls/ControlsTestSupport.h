#pragma once
// A headless screen with an application on it, and small controls that record what reaches
// them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/controls/Controls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"

// A focusable control that paints itself in one colour and logs its events. WantedKeys is its
// answer to WM_GETDLGCODE.
class TProbeControl : public TCustomControl {
public:
    TProbeControl(TComponent* owner, TWinControl* parent, const std::string& name, TRect bounds,
                  std::vector<std::string>* log = nullptr)
        : TCustomControl(owner), Log(log)
    {
        SetName(name);
        SetBoundsRect(bounds);
        SetTabStop(true);
        SetParent(parent);
        OnEnter = [this](TObject*) { Note("enter " + Name()); };
        OnExit = [this](TObject*) { Note("exit " + Name()); };
    }
    LRESULT WantedKeys = 0;
    TColor PaintColor = clLime;
    int Paints = 0;
    std::vector<std::string>* Log;
    void Note(const std::string& s)
    {
        if (Log != nullptr) Log->push_back(s);
    }
    using TCustomControl::Canvas;

protected:
    void Paint() override
    {
        ++Paints;
        Canvas().Brush().SetColor(PaintColor);
        Canvas().FillRect(ClientRect());
    }
    void WMGetDlgCode(TMessage& m) override { m.Result = WantedKeys; }
};

// What a push button needs from the form: the default / cancel roles and a click that hands
// the button's ModalResult to the form.
class TTestButton : public TProbeControl, public TDialogButton {
public:
    TTestButton(TComponent* owner, TWinControl* parent, const std::string& name, TRect bounds,
                std::vector<std::string>* log = nullptr)
        : TProbeControl(owner, parent, name, bounds, log) {}
    bool Default = false;
    bool Cancel = false;
    TModalResult Result = mrNone;
    int Presses = 0;

    bool IsDefaultButton() const override { return Default; }
    bool IsCancelButton() const override { return Cancel; }
    TModalResult ButtonModalResult() const override { return Result; }
    TControl* ButtonControl() override { return this; }
    void PressButton() override { Click(); }
    using TProbeControl::Click;

protected:
    void Click() override
    {
        ++Presses;
        Note("press " + Name());
        if (TCustomForm* form = GetParentForm(this); form != nullptr && Result != mrNone)
            form->SetModalResult(Result);
        TProbeControl::Click();
    }
};

class ControlsTest : public ::testing::Test {
protected:
    ControlsTest() : App(std::make_unique<TApplication>(nullptr))
    {
        TApplication::SetErrorDisplay([this](const std::string& m) { Errors.push_back(m); });
    }
    ~ControlsTest() override
    {
        App.reset();
        TApplication::SetErrorDisplay(nullptr);
    }

    // A shown form at (100, 80) with a client area of w x h.
    TForm* NewForm(int32_t w = 300, int32_t h = 200)
    {
        auto* form = TCustomForm::Create<TForm>(App.get());
        form->SetBorderStyle(bsSingle);
        form->SetBounds(100, 80, 50, 50);
        form->SetClientWidth(w);
        form->SetClientHeight(h);
        return form;
    }
    void ShowForm(TForm* form)
    {
        form->Show();
        Driver.RunUntilIdle();
    }
    // A key pressed and released with the modifiers held, the loop running after each step
    // (the window system's key state is the present one, not the one of the message).
    void Press(uint16_t vk, TKeyModifier mods = kmNone)
    {
        Driver.KeyDown(vk, mods);
        Driver.KeyUp(vk, mods);
    }
    // A point in a control's client coordinates, on the screen.
    static TPoint At(TControl* c, int32_t x, int32_t y) { return c->ClientToScreen({x, y}); }

    THeadlessDriver Driver;
    std::unique_ptr<TApplication> App;
    std::vector<std::string> Errors;
};
