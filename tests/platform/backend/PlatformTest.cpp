#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "platform/backend/Platform.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/graphics/Canvas.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Windows.h"

namespace {

TEST(ChooseBackend, FollowsTheOverrideThenTheDisplay) {
    // A null pointer stands for an unset variable. The values are passed in directly, so this test
    // leaves the real environment alone.
    struct TCase {
        const char* Override;
        const char* Display;
        const char* Wayland;
        TBackendChoice Expected;
    };
    const TCase cases[] = {
        {nullptr, nullptr, nullptr, TBackendChoice::Headless},
        {nullptr, "", "", TBackendChoice::Headless},  // set but empty is no display
        {nullptr, ":0", nullptr, TBackendChoice::SdlOrHeadless},
        {nullptr, nullptr, "wayland-0", TBackendChoice::SdlOrHeadless},
        {"", ":0", nullptr, TBackendChoice::SdlOrHeadless},
        {"headless", ":0", "wayland-0", TBackendChoice::Headless},
        {"HEADLESS", ":0", nullptr, TBackendChoice::Headless},
        // Asked for by name, SDL must start even where no display variable is set (it may
        // find a console or other driver); when it cannot, that is an error.
        {"sdl", nullptr, nullptr, TBackendChoice::Sdl},
        {"Sdl", ":1", nullptr, TBackendChoice::Sdl},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ChooseBackend(c.Override, c.Display, c.Wayland), c.Expected)
            << "TDG_BACKEND=" << (c.Override ? c.Override : "(unset)")
            << " DISPLAY=" << (c.Display ? c.Display : "(unset)")
            << " WAYLAND_DISPLAY=" << (c.Wayland ? c.Wayland : "(unset)");
}

TEST(ChooseBackend, RefusesAnUnknownName) {
    // The trailing space in one name shows that the whole text must match, with only letter case
    // ignored. A display is given each time, so a wrong name must not quietly fall through to the
    // display check.
    for (const char* name : {"x11", "sdl2", "headless ", "none"})
        EXPECT_THROW(ChooseBackend(name, ":0", nullptr), EWindowError) << name;
}

// Sets environment variables for one test and puts the old values back.
class TScopedEnv {
public:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied into a string before the change, because setenv and unsetenv may
        // invalidate the pointer getenv returned. An empty optional records that the variable was
        // unset, which differs from being set to an empty text.
        FSaved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~TScopedEnv() {
        // Undoing in reverse order matters when one variable is set several times. With TDG_SCALE
        // unset at first, then 1.5, 3.3 and unset again, the saved values are unset, 1.5 and 3.3;
        // going backwards ends on unset, while going forwards would leave 3.3 behind.
        for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

TEST(StartPlatform, HandsOverTheBackendTheWindowSystemRunsOn) {
    TScopedEnv env;
    env.Set("TDG_BACKEND", "headless");
    // A display is present, so a headless result can only come from the override.
    env.Set("DISPLAY", ":0");
    {
        TPlatform platform = StartPlatform();
        EXPECT_EQ(platform.Kind(), TBackendKind::Headless);
        EXPECT_TRUE(WindowSystemRunning());
        EXPECT_EQ(CurrentBackend(), &platform.Backend());
    }
    EXPECT_FALSE(WindowSystemRunning());
    EXPECT_EQ(CurrentBackend(), nullptr);
}

TEST(StartPlatform, WithoutDisplayRunsHeadless) {
    TScopedEnv env;
    // All three are cleared because values inherited from the shell that runs the tests would
    // change the choice.
    env.Set("TDG_BACKEND", nullptr);
    env.Set("DISPLAY", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    TPlatform platform = StartPlatform();
    EXPECT_EQ(platform.Kind(), TBackendKind::Headless);
}

TEST(StartPlatform, TdgScaleSetsTheScreensResolutionInQuarterSteps) {
    // The result is the factor times 96, so 1.25 gives 120. Unset and empty both give 0, meaning
    // no scale was asked for; the last start in this test then reports 96.
    const std::pair<const char*, int> good[] = {{nullptr, 0}, {"", 0}, {"1", 96}, {"1.25", 120}, {"1.5", 144},
                                                {"2", 192}, {"2.0", 192}, {"4", 384}};
    for (auto [value, ppi] : good) EXPECT_EQ(ScaleToPixelsPerInch(value), ppi) << (value ? value : "(unset)");
    // 0.5 and 5 lie outside the range, 1.1 is not a quarter step, and 2x and the leading space
    // show that the whole text must be a number. C number parsing accepts nan, so it needs
    // refusing as well.
    for (const char* bad : {"0.5", "1.1", "5", "2x", "two", "-1", " 2", "nan"})
        EXPECT_THROW(ScaleToPixelsPerInch(bad), EWindowError) << bad;

    TScopedEnv env;
    env.Set("TDG_BACKEND", "headless");
    env.Set("TDG_SCALE", "1.5");
    {
        TPlatform platform = StartPlatform();
        EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 144);
        EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 24);
    }
    env.Set("TDG_SCALE", "3.3");
    // 3.3 is within the range but not a quarter step. The refused start must leave nothing
    // running, so that the next one works and shows no trace of the earlier 144.
    EXPECT_THROW(StartPlatform(), EWindowError);
    EXPECT_FALSE(WindowSystemRunning());
    env.Set("TDG_SCALE", nullptr);
    TPlatform platform = StartPlatform();
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 96);
}

// Tests that start SDL run through the sdl_backend_on_display test, which sets TDG_SDL_TESTS and
// the leak checker's list of what SDL's own libraries keep.
bool SdlTestsEnabled() {
    const char* on = std::getenv("TDG_SDL_TESTS");
    return on && std::string(on) == "1";
}

TEST(StartPlatformSdl, AnSdlThatCannotStartIsAnError) {
    if (!SdlTestsEnabled()) GTEST_SKIP() << "runs in sdl_backend_on_display";
    TScopedEnv env;
    env.Set("TDG_BACKEND", "sdl");
    env.Set("DISPLAY", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("SDL_VIDEODRIVER", "x11");  // no console or other driver may stand in
    EXPECT_THROW(StartPlatform(), EWindowError);
    EXPECT_FALSE(WindowSystemRunning());
}

TEST(StartPlatformSdl, ADisplayThatLeadsNowhereFallsBackToHeadless) {
    if (!SdlTestsEnabled()) GTEST_SKIP() << "runs in sdl_backend_on_display";
    TScopedEnv env;
    // Without an override the choice is SdlOrHeadless, so a failure to start SDL, which throws
    // when sdl is asked for by name, ends in the headless backend here.
    env.Set("TDG_BACKEND", nullptr);
    env.Set("DISPLAY", ":9999");  // no server there
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("SDL_VIDEODRIVER", "x11");
    TPlatform platform = StartPlatform();
    EXPECT_EQ(platform.Kind(), TBackendKind::Headless);
}

// SDL stands in for a display it cannot reach with a driver that draws into memory, where no
// window would ever be seen.
TEST(StartPlatformSdl, AStandInDriverForAMissingDisplayRunsHeadless) {
    if (!SdlTestsEnabled()) GTEST_SKIP() << "runs in sdl_backend_on_display";
    TScopedEnv env;
    env.Set("TDG_BACKEND", nullptr);
    env.Set("DISPLAY", ":9999");
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("SDL_VIDEODRIVER", "offscreen");
    TPlatform platform = StartPlatform();
    EXPECT_EQ(platform.Kind(), TBackendKind::Headless);
}

// A screen of 8 bits per pixel has a colour palette, which SDL cannot draw windows in: SDL does
// not start there, and a program that finds such a display runs headless instead of showing
// blank windows.
TEST(StartPlatformSdl, APaletteScreenIsRefused) {
    if (std::getenv("TDG_SDL_PALETTE_TESTS") == nullptr) GTEST_SKIP() << "runs in sdl_backend_on_palette_display";
    try {
        TSdlBackend sdl;
        FAIL() << "SDL started on a palette screen";
    } catch (const EWindowError& e) {
        EXPECT_NE(e.Message().find("palette"), std::string::npos) << e.Message();
    }
    TScopedEnv env;
    env.Set("TDG_BACKEND", nullptr);
    TPlatform platform = StartPlatform();
    EXPECT_EQ(platform.Kind(), TBackendKind::Headless);
}

TEST(StartPlatformSdl, OnADisplayRunsOnSdl) {
    const char* display = std::getenv("DISPLAY");
    if (!SdlTestsEnabled() || !display || !*display) GTEST_SKIP() << "runs in sdl_backend_on_display";
    TScopedEnv env;
    env.Set("TDG_BACKEND", nullptr);
    TPlatform platform = StartPlatform();
    // Falling back to headless raises no error, so this comparison is what proves that SDL really
    // started.
    EXPECT_EQ(platform.Kind(), TBackendKind::Sdl);
    EXPECT_EQ(CurrentBackend(), &platform.Backend());
}

TEST(StartPlatformSdl, TheWheelGoesToTheWindowUnderThePointer) {
    const char* display = std::getenv("DISPLAY");
    if (!SdlTestsEnabled() || !display || !*display) GTEST_SKIP() << "runs in sdl_backend_on_display";
    TScopedEnv env;
    env.Set("TDG_BACKEND", "sdl");
    TPlatform platform = StartPlatform();
    auto& sdl = dynamic_cast<TSdlBackend&>(platform.Backend());
    TCreateParams top;
    top.Caption = "Wheel";
    top.Style = WS_POPUP | WS_VISIBLE;
    top.Bounds = TRect{50, 50, 250, 200};
    const HWND wnd = CreateWindow(top);
    // Two children: the focus in the left one, the pointer over the right one.
    std::vector<HWND> wheeled;
    const auto child = [&](int32_t left) {
        TCreateParams p;
        p.Style = WS_CHILD | WS_VISIBLE;
        p.Parent = wnd;
        p.Bounds = TRect{left, 10, left + 80, 110};
        // The window procedure outlives this call, so it may refer to wheeled but not to left or
        // p, which are gone once the lambda returns.
        p.WindowProc = [&](HWND w, TMessage& m) {
            if (m.Msg == WM_MOUSEWHEEL) {
                wheeled.push_back(w);
                m.Result = 1;
                return;
            }
            DefWindowProc(w, m);
        };
        return CreateWindow(p);
    };
    const HWND left = child(10), right = child(100);
    SetFocus(left);
    // The point is relative to wnd: x 140 falls in the right child, which spans 100 to 180, and
    // beyond the left one, which ends at 90.
    sdl.PostNativeWheel(wnd, TPoint{140, 60}, -2);
    // The wheel event arrives through the event loop, so the loop pumps until a child reports it.
    // The limit of 100 rounds turns a lost event into a failed comparison instead of a hang.
    for (int i = 0; i < 100 && wheeled.empty(); ++i) {
        platform.Backend().WaitEvents(10);
        ProcessMessages();
    }
    EXPECT_EQ(wheeled, std::vector<HWND>{right});
    EXPECT_EQ(GetFocus(), left);
    // The children go with their parent here, while wheeled, which their window procedures write
    // to, still exists.
    DestroyWindow(wnd);
}


// An input method's composition as SDL reports it (text editing events on the real window):
// the focus window hears of it with the cursor as a byte offset, the candidate window is placed
// where the focus window says its caret is, and the commit arrives as typed characters.
TEST(StartPlatformSdl, CompositionReachesTheFocusWindowAndTheCandidateWindowFollowsTheCaret) {
    const char* display = std::getenv("DISPLAY");
    if (!SdlTestsEnabled() || !display || !*display) GTEST_SKIP() << "runs in sdl_backend_on_display";
    TScopedEnv env;
    env.Set("TDG_BACKEND", "sdl");
    TPlatform platform = StartPlatform();
    auto& sdl = dynamic_cast<TSdlBackend&>(platform.Backend());
    TCreateParams top;
    top.Caption = "Compose";
    top.Style = WS_POPUP | WS_VISIBLE;
    top.Bounds = TRect{60, 60, 260, 160};
    const HWND wnd = CreateWindow(top);
    std::vector<std::pair<std::string, int32_t>> compositions;
    std::u32string typed;
    TCreateParams p;
    p.Style = WS_CHILD | WS_VISIBLE;
    p.Parent = wnd;
    p.Bounds = TRect{20, 30, 180, 60};
    p.WindowProc = [&](HWND w, TMessage& m) {
        if (m.Msg == WM_IME_COMPOSITION) compositions.emplace_back(CompositionText(), int32_t(m.WParam));
        if (m.Msg == WM_CHAR) typed += char32_t(m.WParam);
        DefWindowProc(w, m);
    };
    const HWND field = CreateWindow(p);
    SetFocus(field);
    const auto runUntil = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 200 && !done(); ++i) {
            platform.Backend().WaitEvents(10);
            ProcessMessages();
        }
    };
    sdl.PostNativeComposition(wnd, "\xE3\x81\x8B\xE3\x82\x93", 1);  // かん, the cursor after か
    runUntil([&] { return !compositions.empty(); });
    ASSERT_EQ(compositions.size(), 1u);
    EXPECT_EQ(compositions[0].first, "\xE3\x81\x8B\xE3\x82\x93");
    EXPECT_EQ(compositions[0].second, 3) << "SDL's cursor counts characters, ours bytes";
    SetCompositionRect(field, TRect{5, 6, 6, 19});
    EXPECT_EQ(sdl.TextInputRect(), (TRect{25, 36, 26, 49})) << "in the native window's coordinates";
    sdl.PostNativeComposition(wnd, "", 0);
    sdl.PostNativeCommit(wnd, "\xE6\x84\x9F");
    runUntil([&] { return !typed.empty(); });
    ASSERT_EQ(compositions.size(), 2u);
    EXPECT_EQ(compositions[1].first, "");
    EXPECT_EQ(typed, U"\u611F");
    DestroyWindow(wnd);
}

}  // namespace
