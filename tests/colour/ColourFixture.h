#pragma once
// A colour grid on a borderless headless form, and pixel helpers over its client area.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "colour/Tclrgrd.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Forms.h"

class ColourGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App.reset(new TApplication(nullptr));
        Form = TCustomForm::Create<TForm>(nullptr);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(100, 100, 300, 200);
        Form->SetColor(clBtnFace);
        Grid = new TTextFBColorGrid(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(10, 10, 96, 96);
        Grid->OnChange = [this](TObject*) { ++Changes; };
    }
    void TearDown() override
    {
        Form->Free();
        App.reset();
    }
    void Show()
    {
        Form->Show();
        Driver.RunUntilIdle();
    }
    TColor Px(int32_t x, int32_t y) const { return Driver.Pixel(Grid->Handle(), x, y); }
    TPoint At(int32_t x, int32_t y) const { return Driver.ScreenPoint(Grid->Handle(), TPoint{x, y}); }
    // The middle of cell i of a 4 x 4 grid of 24-pixel cells.
    TPoint Cell(int32_t i) const { return At(i % 4 * 24 + 12, i / 4 * 24 + 12); }
    void Focus()
    {
        Grid->SetTabStop(true);
        Grid->SetFocus();
        Driver.RunUntilIdle();
    }
    // The pixels of colour c inside a rectangle of the grid.
    std::set<std::pair<int32_t, int32_t>> PixelsOf(TColor c, const TRect& r) const
    {
        std::set<std::pair<int32_t, int32_t>> found;
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x)
                if (Px(x, y) == c) found.insert({x, y});
        return found;
    }
    // Inside the 3-D frame of cell i (4 x 4, 24 pixels): where only colour and text go.
    static TRect Inner(int32_t i) { return Bounds(i % 4 * 24 + 4, i / 4 * 24 + 4, 16, 16); }

    THeadlessDriver Driver;
    TComponentPtr<TApplication> App;
    TForm* Form = nullptr;
    TTextFBColorGrid* Grid = nullptr;
    int Changes = 0;
};
