#pragma once
// A shown form on the headless screen for the edit, spin and dialog tests, with helpers that
// click and read pixels in a control's client coordinates.
#include <gtest/gtest.h>

#include <string>

#include "platform/backend/headless/Headless.h"
#include "platform/controls/Forms.h"

class EditsTest : public ::testing::Test {
protected:
    THeadlessDriver Driver;
    TApplication App{nullptr};
    TForm* Form = nullptr;

    void SetUp() override
    {
        Form = TCustomForm::Create<TForm>(&App);
        Form->SetBounds(100, 100, 320, 200);
        Form->SetColor(clBtnFace);
        Form->Show();
        Driver.RunUntilIdle();
    }

    template <class T>
    T* Make(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        T* c = new T(Form);
        c->SetParent(Form);
        c->SetBounds(x, y, w, h);
        Driver.RunUntilIdle();
        return c;
    }

    TPoint At(TControl* c, int32_t x, int32_t y) const { return c->ClientToScreen(TPoint{x, y}); }
    void Click(TControl* c, int32_t x, int32_t y, TKeyModifier m = kmNone) { Driver.Click(At(c, x, y), TMouseButton::Left, m); }
    TColor Pixel(TWinControl* c, int32_t x, int32_t y) { return Driver.Pixel(c->Handle(), x, y); }
    // Counts the pixels of a colour in a client rectangle.
    int Count(TWinControl* c, const TRect& r, TColor color)
    {
        int n = 0;
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x)
                if (Pixel(c, x, y) == color) ++n;
        return n;
    }
    // A key with modifiers held in key events of their own and no typed text, unlike the
    // driver's KeyPress, which also types the character of a shifted letter.
    void Press(uint16_t vk, TKeyModifier m = kmNone)
    {
        if (m == kmNone) {
            Driver.KeyPress(vk);
        } else {
            Driver.KeyDown(vk, m);  // modifiers first, released after the key
            Driver.KeyUp(vk, m);
        }
    }
    void Save(const std::string& name) { Driver.SavePNG(Form->Handle(), name); }
};
