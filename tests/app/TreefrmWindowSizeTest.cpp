// The main window's size and place: the grid and the layout controls follow the window when it
// grows, it never gets smaller than its design size, and the next run opens it where and as
// large as it was left, unless that place is off the screen.
#include <gtest/gtest.h>

#include "tests/app/DemoFormFixture.h"

namespace {

class DemoWindowSize : public DemoFormWithState {};

}  // namespace

TEST_F(DemoWindowSize, TheGridAndTheControlsFollowTheWindowAndItStaysAtLeastItsDesignSize)
{
    const TRect form = Form->BoundsRect(), grid = Grid->BoundsRect(), hiding = Form->GroupBox4->BoundsRect(),
                items = Form->GroupBox1->BoundsRect(), layout = Form->GroupBox3->BoundsRect();
    const int32_t rows = Grid->ClientHeight() / Grid->RowHeights(1);  // rows the grid shows
    Form->SetBounds(form.Left, form.Top, form.Width() + 200, form.Height() + 100);
    Driver.RunUntilIdle();
    EXPECT_EQ(Grid->BoundsRect(), (TRect{grid.Left, grid.Top, grid.Right + 200, grid.Bottom + 100}));
    EXPECT_EQ(Form->GroupBox4->BoundsRect(), (TRect{hiding.Left + 200, hiding.Top, hiding.Right + 200, hiding.Bottom}));
    EXPECT_EQ(Form->GroupBox1->BoundsRect(), (TRect{items.Left + 200, items.Top, items.Right + 200, items.Bottom}));
    EXPECT_EQ(Form->GroupBox3->BoundsRect(), (TRect{layout.Left, layout.Top + 100, layout.Right + 200, layout.Bottom + 100}));
    EXPECT_GE(Grid->ClientHeight() / Grid->RowHeights(1), rows + 5);
    // The grid's new rows are drawn: the row below the old bottom shows its item's text.
    const TRect below = Grid->CellBounds(2, rows + 2);
    int32_t ink = 0;
    for (int32_t x = below.Left; x < below.Right; ++x)
        for (int32_t y = below.Top; y < below.Bottom; ++y) {
            const TColor p = Driver.Pixel(Grid->Handle(), x, y);
            ink += (p & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 ? 1 : 0;
        }
    EXPECT_GT(ink, 20);

    // Shrunk to almost nothing it stops at its design size, with everything where it was.
    Form->SetBounds(form.Left, form.Top, 1, 1);
    Driver.RunUntilIdle();
    EXPECT_EQ(Form->BoundsRect(), form);
    EXPECT_EQ(Grid->BoundsRect(), grid);
    EXPECT_EQ(Form->GroupBox3->BoundsRect(), layout);
}

TEST_F(DemoWindowSize, TheNextRunOpensTheWindowWhereAndAsLargeAsItWasLeft)
{
    const TRect design = Form->BoundsRect();
    Form->SetBounds(300, 200, design.Width() + 120, design.Height() + 60);
    Driver.RunUntilIdle();
    Restart();
    EXPECT_EQ(Said, "");
    EXPECT_EQ(Form->BoundsRect(), (TRect{300, 200, 300 + design.Width() + 120, 200 + design.Height() + 60}));
    EXPECT_EQ(Grid->Width(), 439 + 120);
    EXPECT_EQ(Form->GroupBox4->Left(), 453 + 120);

    // A place off the screen (1920 x 1080 here) is not restored; the size is.
    Form->SetBounds(5000, 3000, design.Width() + 120, design.Height() + 60);
    Driver.RunUntilIdle();
    Restart();
    EXPECT_EQ(Form->Left(), design.Left);
    EXPECT_EQ(Form->Top(), design.Top);
    EXPECT_EQ(Form->Width(), design.Width() + 120);
}

TEST_F(DemoWindowSize, AMaximizedWindowComesBackMaximizedAndRestoresToItsLastNormalBounds)
{
    const TRect design = Form->BoundsRect();
    const TRect normal = Bounds(300, 200, design.Width() + 40, design.Height() + 20);
    Form->SetBoundsRect(normal);
    Form->SetWindowState(wsMaximized);
    Driver.RunUntilIdle();
    EXPECT_EQ(Form->BoundsRect(), Rect(0, 0, 1920, 1080));
    Restart();
    EXPECT_EQ(Said, "");
    EXPECT_EQ(Form->WindowState(), wsMaximized);
    EXPECT_EQ(Form->BoundsRect(), Rect(0, 0, 1920, 1080));
    EXPECT_EQ(Grid->Width(), 439 + 1920 - design.Width());  // the grid follows the maximized window
    Form->SetWindowState(wsNormal);
    Driver.RunUntilIdle();
    EXPECT_EQ(Form->BoundsRect(), normal);
    Restart();
    EXPECT_EQ(Form->WindowState(), wsNormal);
    EXPECT_EQ(Form->BoundsRect(), normal);
}

TEST_F(DemoWindowSize, APlaceOnAnyScreenIsRestoredAndOneOnNoneIsNot)
{
    const TRect design = Form->BoundsRect();
    Driver.Backend().SetMonitors({TMonitorInfo{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1080)},
                                  TMonitorInfo{Rect(1920, 0, 3840, 1200), Rect(1920, 0, 3840, 1200)}});
    Form->SetBounds(2500, 300, design.Width(), design.Height());
    Driver.RunUntilIdle();
    Restart();
    EXPECT_EQ(Form->BoundsRect(), Bounds(2500, 300, design.Width(), design.Height()));
    // The second screen unplugged: the window opens where it was designed, on the primary.
    Driver.Backend().SetMonitors({});
    Restart();
    EXPECT_EQ(Form->BoundsRect(), design);
}

// At scale 2 the design position doubled (284, 74) would put the window's right part off a
// 1280-pixel screen: it opens wholly on the screen.
TEST(DemoWindowPlace, AtScaleTwoTheWindowOpensWhollyOnASmallScreen)
{
    THeadlessConfig config;
    config.PixelsPerInch = 192;
    config.ScreenSize = {1280, 1024};
    THeadlessDriver driver(config);
    ItemCounter = 0;
    TApplication app(nullptr);
    TForm1* form = nullptr;
    app.CreateForm(form);
    form->Show();
    driver.RunUntilIdle();
    const TRect r = GetWindowRect(form->Handle());
    EXPECT_EQ(r.Width(), 1188);
    EXPECT_GE(r.Left, 0);
    EXPECT_GE(r.Top, 0);
    EXPECT_LE(r.Right, 1280);
    EXPECT_LE(r.Bottom, 1024);
    EXPECT_EQ(r.Top, 74);  // where it fits, it stays where it was designed
}
