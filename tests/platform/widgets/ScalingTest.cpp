// A stored form on a screen with more than 96 pixels per inch: every position, size and font
// height is scaled once the form is loaded, and a check box draws its box at the larger size.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/backend/headless/Headless.h"
#include "platform/components/Streaming.h"
#include "platform/controls/Forms.h"
#include "platform/widgets/StdCtrls.h"

namespace {

const char* const kForm = R"(new TForm Form1
  ClientWidth = 301
  ClientHeight = 151
  Font.Name = "MS Sans Serif"
  Font.Height = -11
  new TGroupBox Group
    Left = 8
    Top = 6
    Width = 150
    Height = 101
    Caption = "Group"
    new TButton Button
      Left = 9
      Top = 15
      Width = 75
      Height = 25
      Caption = "OK"
    end
  end
  new TCheckBox Check
    Left = 170
    Top = 10
    Width = 97
    Height = 17
    Caption = "Check"
    Checked = true
    Font.Name = "MS Sans Serif"
    Font.Height = -13
    ParentFont = false
  end
end
)";

struct TLoaded {
    TRect Group, Button, Check;
    int32_t ClientWidth, ClientHeight, FormFont, ButtonFont, CheckFont, CheckFontSize, BoxSide;
    int32_t TickPixels;  // window-text pixels inside the check box's frame
};

TLoaded LoadAt(int ppi)
{
    THeadlessConfig config;
    config.PixelsPerInch = ppi;
    THeadlessDriver driver(config);
    TApplication app(nullptr);
    TForm* form = TCustomForm::Create<TForm>(nullptr);
    form->SetName("Form1");
    form->SetBorderStyle(bsNone);
    LoadFormDescription(*form, kForm, "test.form", nullptr);
    auto* check = static_cast<TCheckBox*>(form->FindComponent("Check"));
    auto* button = static_cast<TControl*>(form->FindComponent("Button"));
    form->Show();
    driver.RunUntilIdle();
    TLoaded r{};
    r.Group = static_cast<TControl*>(form->FindComponent("Group"))->BoundsRect();
    r.Button = button->BoundsRect();
    r.Check = check->BoundsRect();
    r.ClientWidth = form->ClientWidth();
    r.ClientHeight = form->ClientHeight();
    r.FormFont = form->Font().Height();
    r.ButtonFont = button->Font().Height();
    r.CheckFont = check->Font().Height();
    r.CheckFontSize = check->Font().Size();
    const TRect box = check->BoxRect();
    r.BoxSide = box.Width();
    // Inside the two lines of the sunken frame.
    for (int32_t y = box.Top + 2; y < box.Bottom - 2; ++y)
        for (int32_t x = box.Left + 2; x < box.Right - 2; ++x) r.TickPixels += driver.Pixel(check->Handle(), x, y) == ColorToRGB(clWindowText) ? 1 : 0;
    form->Free();
    return r;
}

}  // namespace

TEST(FormScaling, AStoredFormGrowsWithTheScreensResolution)
{
    const TLoaded one = LoadAt(96);
    EXPECT_EQ(one.Group, (TRect{8, 6, 158, 107}));
    EXPECT_EQ(one.ClientWidth, 301);
    EXPECT_EQ(one.FormFont, -11);
    EXPECT_EQ(one.BoxSide, 13);
    ASSERT_GT(one.TickPixels, 0);

    struct Case {
        int ppi;
        double scale;
    };
    for (const Case& c : {Case{120, 1.25}, Case{144, 1.5}, Case{192, 2.0}}) {
        SCOPED_TRACE(c.ppi);
        const TLoaded s = LoadAt(c.ppi);
        auto scaled = [&](int32_t v) { return int32_t(std::lround(v * c.scale)); };
        auto scaledRect = [&](const TRect& r) {
            return TRect{scaled(r.Left), scaled(r.Top), scaled(r.Left) + scaled(r.Width()), scaled(r.Top) + scaled(r.Height())};
        };
        EXPECT_EQ(s.Group, scaledRect(one.Group));
        EXPECT_EQ(s.Button, scaledRect(one.Button));  // relative to the group box, scaled once
        EXPECT_EQ(s.Check, scaledRect(one.Check));
        EXPECT_EQ(s.ClientWidth, scaled(301));
        EXPECT_EQ(s.ClientHeight, scaled(151));
        EXPECT_EQ(s.FormFont, scaled(-11));
        // The button follows the form's font and is not scaled a second time.
        EXPECT_EQ(s.ButtonFont, s.FormFont);
        EXPECT_EQ(s.CheckFont, scaled(-13));
        // The size in points stays: the text is drawn larger, not described larger.
        EXPECT_EQ(s.CheckFontSize, 10);
        EXPECT_EQ(s.BoxSide, scaled(13));
        // The tick grows with the box: whole squares of its pixels.
        const int32_t px = s.BoxSide / 13;
        EXPECT_EQ(s.TickPixels, one.TickPixels * px * px);
    }
}
