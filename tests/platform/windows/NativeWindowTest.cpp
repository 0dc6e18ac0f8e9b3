// The one rule for native windows: which display window a top-level window's styles make, what a
// display refuses (the headless backend refuses the same), and what a refused window leaves.
#include "platform/windows/NativeWindow.h"

#include "tests/platform/windows/WindowTestSupport.h"

namespace {

struct TKindCase {
    const char* What;
    uint32_t Style, ExStyle;
    uint32_t Flags;
};

// The styles the forms, dialogs, lists and menus ask for.
const TKindCase kKinds[] = {
    {"sizeable form", WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, nwResizable},
    {"single-border form", WS_CAPTION | WS_SYSMENU, 0, 0},
    {"dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0},
    {"borderless form", WS_POPUP, 0, nwBorderless},
    {"tool window", WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW, nwUtility | nwSkipTaskbar},
    {"sizeable tool window", WS_CAPTION | WS_THICKFRAME, WS_EX_TOOLWINDOW, nwUtility | nwSkipTaskbar | nwResizable},
    {"top-most dialog", WS_POPUP | WS_CAPTION, WS_EX_TOPMOST, nwTopMost},
    {"combo list, popup menu", WS_POPUP | WS_CLIPSIBLINGS, WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
     nwBorderless | nwPopupMenu | nwTopMost | nwSkipTaskbar},
    {"popup without top-most", WS_POPUP, WS_EX_TOOLWINDOW, nwBorderless | nwPopupMenu | nwTopMost | nwSkipTaskbar},
};

}  // namespace

TEST(NativeWindowFlags, EveryStyleMapsToOneKindThatADisplayCreates)
{
    for (const TKindCase& k : kKinds) {
        SCOPED_TRACE(k.What);
        const uint32_t flags = NativeWindowFlags(k.Style, k.ExStyle);
        EXPECT_EQ(NativeWindowFlagNames(flags), NativeWindowFlagNames(k.Flags));
        EXPECT_NO_THROW(CheckNativeWindow(flags, TRect{0, 0, 100, 100}));
    }
}

TEST(NativeWindowFlags, ADisplayRefusesTwoKindsAndOversizedWindowsWithTheLimitNamed)
{
    struct TRefused {
        uint32_t Flags;
        TRect Bounds;
        const char* Message;
    };
    const TRefused refused[] = {
        {nwBorderless | nwPopupMenu | nwUtility, {0, 0, 10, 10}, "A native window has one kind, not utility, popup menu"},
        {nwTooltip | nwPopupMenu, {0, 0, 10, 10}, "A native window has one kind, not popup menu, tooltip"},
        {0, {0, 0, MaxNativeWindowSide + 1, 10}, "A native window is at most 16384 pixels on a side, not 16385 x 10"},
        {0, {5, 5, 15, 5 + MaxNativeWindowSide + 1}, "A native window is at most 16384 pixels on a side, not 10 x 16385"},
    };
    for (const TRefused& r : refused) {
        try {
            CheckNativeWindow(r.Flags, r.Bounds);
            ADD_FAILURE() << "accepted: " << r.Message;
        } catch (const EWindowError& e) {
            EXPECT_EQ(e.Message(), r.Message);
        }
    }
    EXPECT_NO_THROW(CheckNativeWindow(nwUtility, TRect{0, 0, MaxNativeWindowSide, MaxNativeWindowSide}));
}

// The headless backend creates what the window system maps, and refuses the way a display does.
TEST_F(WindowTest, TheBackendGetsTheMappedKindAndARefusedWindowStaysHiddenAndCanBeShownLater)
{
    TCreateParams p;
    p.Style = WS_POPUP;
    p.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    p.Bounds = TRect{10, 10, 110, 60};
    HWND list = CreateWindow(p);
    ShowWindow(list, SW_SHOWNOACTIVATE);
    const auto& native = Driver.Backend().NativeWindows();
    ASSERT_EQ(native.count(list), 1u);
    EXPECT_EQ(native.at(list).Flags, nwBorderless | nwPopupMenu | nwTopMost | nwSkipTaskbar);
    EXPECT_TRUE(native.at(list).Visible);

    HWND huge = Make(nullptr, TRect{0, 0, MaxNativeWindowSide + 100, 50}, WS_POPUP);
    EXPECT_THROW(ShowWindow(huge, SW_SHOW), EWindowError);
    EXPECT_FALSE(IsWindowVisible(huge));
    EXPECT_EQ(native.count(huge), 0u);
    EXPECT_NE(GetActiveWindow(), huge);
    Driver.RunUntilIdle();  // nothing waits to paint it
    // Made to fit, the same window shows.
    MoveWindow(huge, 0, 0, 200, 50, false);
    ShowWindow(huge, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(huge));
    EXPECT_EQ(native.count(huge), 1u);
}

// Captions go to the display as they are: UTF-8 of any script, malformed bytes kept.
TEST_F(WindowTest, CaptionsReachTheBackendUnconverted)
{
    TCreateParams p;
    p.Style = WS_CAPTION | WS_SYSMENU;
    p.Bounds = TRect{10, 10, 210, 110};
    p.Caption = "Gr\xC3\xB6\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
    HWND wnd = CreateWindow(p);
    ShowWindow(wnd, SW_SHOW);
    const auto& native = Driver.Backend().NativeWindows();
    ASSERT_EQ(native.count(wnd), 1u);
    EXPECT_EQ(native.at(wnd).Caption, p.Caption);
    for (const char* caption : {"\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 \xF0\x9F\x98\x80", "\xC3 \x80" "abc \xED\xA0\x80"}) {
        SetWindowText(wnd, caption);
        EXPECT_EQ(native.at(wnd).Caption, caption);
        EXPECT_EQ(GetWindowText(wnd), caption);
    }
}

// In the run on a real display the pixels a test reads come from the display server, except where
// another of our windows lies over the point.
TEST_F(WindowTest, OnADisplayThePixelsReadComeFromTheServer)
{
    if (Driver.Backend().Display() == nullptr) GTEST_SKIP() << "runs in windows_on_display";
    HWND below = Make(nullptr, TRect{100, 100, 300, 250}, WS_VISIBLE, 0, clRed);
    Driver.RunUntilIdle();
    const uint64_t before = Driver.Backend().ServerPixels();
    EXPECT_EQ(Driver.Pixel(below, 10, 10), clRed);
    EXPECT_EQ(Driver.Backend().ServerPixels(), before + 1);
    HWND above = Make(nullptr, TRect{150, 150, 250, 200}, WS_VISIBLE, 0, clBlue);
    Driver.RunUntilIdle();
    EXPECT_EQ(Driver.Pixel(above, 5, 5), clBlue);
    EXPECT_EQ(Driver.Backend().ServerPixels(), before + 2);
    const uint64_t fromFramebuffer = Driver.Backend().FramebufferPixels();
    EXPECT_EQ(Driver.Pixel(below, 60, 60), clRed);  // under the blue window
    EXPECT_EQ(Driver.Backend().FramebufferPixels(), fromFramebuffer + 1);
    // Where the blue window was, the server shows the red one again once it has gone.
    DestroyWindow(above);
    Driver.RunUntilIdle();
    EXPECT_EQ(Driver.Pixel(below, 60, 60), clRed);
    EXPECT_EQ(Driver.Backend().ServerPixels(), before + 3);
}
