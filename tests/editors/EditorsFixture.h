#pragma once
// A shown headless form with a push button first in the tab order (so an editor has the focus
// only when a test gives it) and helpers for keys with held modifiers, menus and pixels.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/controls/Forms.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/StdCtrls.h"

class EditorsTest : public ::testing::Test {
protected:
    THeadlessDriver Driver;
    TApplication App{nullptr};
    TForm* Form = nullptr;
    TButton* Other = nullptr;

    void SetUp() override
    {
        Form = TCustomForm::Create<TForm>(&App);
        Form->SetBounds(100, 100, 400, 300);
        Form->SetColor(clBtnFace);
        Other = new TButton(Form);
        Other->SetParent(Form);
        Other->SetBounds(300, 250, 75, 23);
        Form->Show();
        Run();
    }
    void TearDown() override { Driver.OnModal(nullptr); }

    void Run() { Driver.RunUntilIdle(); }

    template <class T>
    T* Make(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        T* c = new T(Form);
        c->SetParent(Form);
        c->SetBounds(x, y, w, h);
        Run();
        return c;
    }

    static TPoint At(const TControl* c, int32_t x, int32_t y) { return c->ClientToScreen(TPoint{x, y}); }
    TColor Pixel(TWinControl* c, int32_t x, int32_t y) { return Driver.Pixel(c->Handle(), x, y); }
    int Count(TWinControl* c, const TRect& r, TColor color)
    {
        int n = 0;
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x)
                if (Pixel(c, x, y) == color) ++n;
        return n;
    }

    // A key with its modifiers held in key events of their own and no typed text, unlike the
    // driver's KeyPress, which also types the character of a shifted letter.
    void Press(uint16_t vk, TKeyModifier m = kmNone)
    {
        if (m == kmNone) {
            Driver.KeyPress(vk);
        } else {
            Driver.KeyDown(vk, m);  // modifiers first, released after the key
            Driver.KeyUp(vk, m);
        }
        Run();
    }

    // Runs act once the next modal loop (menu or dialog) starts.
    void WhenModal(std::function<void(HWND)> act)
    {
        Driver.OnModal([this, act](HWND wnd) {
            Driver.OnModal(nullptr);
            act(wnd);
        });
    }

    // The captions of a menu's items, "Caption|shortcut|enabled flag" each.
    static std::vector<std::string> Describe(const TMenuItem* root)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < root->Count(); ++i) {
            const TMenuItem* item = root->Items(i);
            out.push_back(item->Caption() + "|" + ShortCutToText(item->ShortCut()) + "|" + (item->Enabled() ? "1" : "0"));
        }
        return out;
    }
};
