// The screen's resolution as the window system reports it, and the metrics that follow it.
#include <gtest/gtest.h>

#include "platform/backend/headless/Headless.h"
#include "platform/graphics/Canvas.h"
#include "platform/windows/Windows.h"

// Runs a headless driver per table row and reads the resolution back through the calls that expose
// it. A driver starts with what its screen reports, SetScreenPixelsPerInch overrides that while
// the driver lives, and element metrics are scaled from their values at 96.
TEST(ScreenScale, TheBackendsResolutionInWholeQuarterStepsOrTheOneSet)
{
    struct Case {
        int backend;  // what the screen reports
        int set;      // SetScreenPixelsPerInch, 0: none
        int reported;
    };
    // Without a set value, steps of 24, a quarter of 96, are rounded down and never go below 96:
    // 119 gives 96, 150 gives 144, 200 gives 192.
    const Case cases[] = {
        {96, 0, 96},   {72, 0, 96},  {100, 0, 96},  {119, 0, 96}, {120, 0, 120},
        {150, 0, 144}, {192, 0, 192}, {200, 0, 192}, {96, 192, 192}, {192, 120, 120},
    };
    for (const Case& c : cases) {
        THeadlessConfig config;
        config.PixelsPerInch = c.backend;
        THeadlessDriver driver(config);
        if (c.set != 0) SetScreenPixelsPerInch(c.set);
        SCOPED_TRACE(std::to_string(c.backend) + " set " + std::to_string(c.set));
        EXPECT_EQ(ScreenPixelsPerInch(), c.reported);
        EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), c.reported);
        EXPECT_EQ(ScreenDeviceCaps().PixelsPerInch, c.reported);
    }
    // The stop forgets a resolution that was set.
    THeadlessDriver plain;
    // The last row set 120, so 96 here shows that nothing was carried over.
    EXPECT_EQ(ScreenPixelsPerInch(), 96);
}

TEST(ScreenScale, ElementMetricsGrowTheScreensAndCursorsDoNot)
{
    struct Case {
        int ppi;
        int scroll, border, check, drag;
    };
    for (const Case& c : {Case{96, 16, 1, 13, 4}, Case{120, 20, 1, 16, 5}, Case{144, 24, 2, 20, 6},
                          Case{192, 32, 2, 26, 8}}) {
        THeadlessConfig config;
        config.ScreenSize = {800, 600};
        config.PixelsPerInch = c.ppi;
        THeadlessDriver driver(config);
        SCOPED_TRACE(c.ppi);
        EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), c.scroll);
        EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), c.scroll);
        EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), c.border);
        EXPECT_EQ(GetSystemMetrics(SM_CXMENUCHECK), c.check);
        EXPECT_EQ(GetSystemMetrics(SM_CXDRAG), c.drag);
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
        EXPECT_EQ(GetSystemMetrics(SM_CXCURSOR), 32);
        // Adding 48, half of 96, rounds halves up: at 144, 1008 + 48 = 1056, and 1056 / 96 = 11
        // for an exact 10.5.
        EXPECT_EQ(ScaleToScreen(7), (7 * c.ppi + 48) / 96);
    }
}
