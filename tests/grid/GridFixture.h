#pragma once
// A grid on a shown form of the headless backend, with pixel access in grid client coordinates.
#include <gtest/gtest.h>

#include <memory>

#include "grid/Fixselgd.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Forms.h"

class GridFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        FDriver = std::make_unique<THeadlessDriver>();
        Form = new TForm(nullptr);
        Form->SetBounds(10, 10, 700, 500);
        Grid = new TFixSelDrawGrid(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, 400, 300);
        Form->Show();
        Run();
    }
    void TearDown() override
    {
        Form->Free();
        FDriver.reset();
    }
    void Run() { FDriver->RunUntilIdle(); }
    TColor Px(int32_t x, int32_t y) { return FDriver->Pixel(Grid->Handle(), x, y); }
    // The colour a TColor paints as.
    static TColor Rgb(TColor c) { return ColorToRGB(c); }
    THeadlessDriver& Driver() { return *FDriver; }

    TForm* Form = nullptr;
    TFixSelDrawGrid* Grid = nullptr;

private:
    std::unique_ptr<THeadlessDriver> FDriver;
};
