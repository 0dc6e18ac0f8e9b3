// The SDL backend on a real display. These tests run under Xvfb through the sdl_backend_on_display
// test (which sets TDG_SDL_TESTS); elsewhere they are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/backend/headless/Headless.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "tests/platform/backend/XClipboardPeer.h"

#include <SDL.h>

namespace {

bool HaveDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* on = std::getenv("TDG_SDL_TESTS");
    return display && *display && on && std::string(on) == "1";
}

// The backend keys windows by handle only, so that these tests need no window system.
HWND FakeHandle(uintptr_t n) { return reinterpret_cast<HWND>(n); }

TFramebuffer Filled(int32_t w, int32_t h, uint32_t colour) {
    TFramebuffer fb;
    fb.Width = w;
    fb.Height = h;
    fb.Pixels.assign(size_t(w) * size_t(h), colour);
    return fb;
}

class SdlBackendOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "runs in sdl_backend_on_display";
        Backend = std::make_unique<TSdlBackend>();
    }
    std::unique_ptr<TSdlBackend> Backend;
};

TEST_F(SdlBackendOnDisplay, PresentsOnlyTheDirtyRectangles) {
    HWND wnd = FakeHandle(0x10);
    Backend->CreateNativeWindow(wnd, TRect{40, 30, 40 + 64, 30 + 48}, "Present", nwBorderless);
    Backend->ShowNativeWindow(wnd, true);
    TFramebuffer fb = Filled(64, 48, 0x00FF0000);
    Backend->Present(wnd, fb, {});  // a new window gets everything whatever the list says
    // Blue everywhere, but only a rectangle is dirty: the rest must stay red on the screen.
    fb = Filled(64, 48, 0x000000FF);
    fb.Pixels[size_t(20) * 64 + 10] = 0x0012AB34;
    Backend->Present(wnd, fb, {TRect{8, 16, 24, 32}});

    std::vector<uint32_t> shown;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(Backend->ReadWindowSurface(wnd, shown, w, h));
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 48);
    EXPECT_EQ(shown[size_t(20) * 64 + 10], 0x0012AB34u) << "colour conversion";
    EXPECT_EQ(shown[size_t(16) * 64 + 8], 0x000000FFu) << "inside the dirty rectangle";
    EXPECT_EQ(shown[size_t(31) * 64 + 23], 0x000000FFu) << "last pixel inside";
    EXPECT_EQ(shown[size_t(32) * 64 + 23], 0x00FF0000u) << "below the rectangle";
    EXPECT_EQ(shown[size_t(16) * 64 + 24], 0x00FF0000u) << "right of the rectangle";
    EXPECT_EQ(Backend->PresentCount(), 2u);

    std::vector<uint32_t> server;
    std::string why;
    if (Backend->ReadScreenPixels(wnd, server, w, h, &why)) EXPECT_EQ(server, shown);
    else ADD_FAILURE() << "server read-back failed: " << why;
}

TEST_F(SdlBackendOnDisplay, MovesAndResizesTheNativeWindow) {
    HWND wnd = FakeHandle(0x20);
    Backend->CreateNativeWindow(wnd, TRect{10, 20, 110, 70}, "Move", nwBorderless);
    Backend->ShowNativeWindow(wnd, true);
    Backend->MoveNativeWindow(wnd, TRect{200, 150, 260, 250});
    TFramebuffer fb = Filled(60, 100, 0x00336699);
    // After a resize the whole framebuffer is copied, not just the dirty list.
    Backend->Present(wnd, fb, {TRect{0, 0, 1, 1}});
    std::vector<uint32_t> shown;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(Backend->ReadWindowSurface(wnd, shown, w, h));
    EXPECT_EQ(w, 60);
    EXPECT_EQ(h, 100);
    ASSERT_EQ(shown.size(), size_t(60 * 100));
    EXPECT_EQ(shown[size_t(99) * 60 + 59], 0x00336699u);
}

TEST_F(SdlBackendOnDisplay, ClipboardTextRoundTripsAsUtf8) {
    const std::string text = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 42";  // umlaut, sharp s, euro sign
    Backend->SetClipboardText(text);
    EXPECT_TRUE(Backend->HasClipboardText());
    EXPECT_EQ(Backend->ClipboardText(), text);
    Backend->SetClipboardText("");
    EXPECT_FALSE(Backend->HasClipboardText());
}

TEST_F(SdlBackendOnDisplay, ReportsTheScreen) {
    // sdl_backend_on_display starts Xvfb with a 1280 x 1024 screen of depth 24 and says so.
    const char* expected = std::getenv("TDG_EXPECT_SCREEN");
    if (expected && std::string(expected) == "1280x1024x24") {
        EXPECT_EQ(Backend->ScreenSize(), (TSize{1280, 1024}));
        EXPECT_EQ(Backend->BitsPerPixel(), 32);
    }
    int ppi = Backend->PixelsPerInch();
    EXPECT_GE(ppi, 48);
    EXPECT_LE(ppi, 480);
}

TEST_F(SdlBackendOnDisplay, ListsEveryScreenThePrimaryFirst) {
    const std::vector<TMonitorInfo> monitors = Backend->Monitors();
    ASSERT_FALSE(monitors.empty());
    EXPECT_EQ(monitors.front().Bounds.Width(), Backend->ScreenSize().cx);
    for (const TMonitorInfo& m : monitors) {
        EXPECT_FALSE(IsRectEmpty(m.WorkArea));
        EXPECT_EQ(Intersected(m.WorkArea, m.Bounds), m.WorkArea);
    }
}

TEST_F(SdlBackendOnDisplay, WakeEndsAWaitAtOnce) {
    Backend->Wake();
    Backend->Wake();  // coalesced with the first
    EXPECT_TRUE(Backend->WaitEvents(5000));
    EXPECT_FALSE(Backend->WaitEvents(0));
}

TEST_F(SdlBackendOnDisplay, RefusesASecondInstance) {
    EXPECT_THROW(TSdlBackend second, EWindowError);
}

// The title of the window that has the keyboard, once the display has said so.
std::string KeyboardWindow(TSdlBackend& backend) {
    for (int i = 0; i < 20; ++i) backend.WaitEvents(10);
    SDL_Window* w = SDL_GetKeyboardFocus();
    return w ? SDL_GetWindowTitle(w) : "(none)";
}

TEST_F(SdlBackendOnDisplay, ActivatingAWindowGivesItTheKeyboard) {
    // A window that goes away takes the keyboard with it (without a window manager nobody
    // hands it on): the window activated next must get it, or keys go nowhere.
    HWND main = FakeHandle(0x30), box = FakeHandle(0x31);
    Backend->CreateNativeWindow(main, TRect{20, 20, 220, 170}, "Main", nwBorderless);
    Backend->ShowNativeWindow(main, true);
    Backend->CreateNativeWindow(box, TRect{60, 60, 160, 120}, "Box", nwBorderless);
    Backend->ShowNativeWindow(box, true);
    Backend->ActivateNativeWindow(box);
    EXPECT_EQ(KeyboardWindow(*Backend), "Box");
    Backend->ShowNativeWindow(box, false);
    Backend->DestroyNativeWindow(box);
    Backend->ActivateNativeWindow(main);
    EXPECT_EQ(KeyboardWindow(*Backend), "Main");
}

// The SDL flags of the window with this title (SDL numbers its windows from 1).
uint32_t SdlFlagsOf(const std::string& title) {
    for (uint32_t id = 1; id < 1000; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id); w && title == SDL_GetWindowTitle(w)) return SDL_GetWindowFlags(w);
    return 0;
}

// What the window system maps a window's styles to, the display creates: forms, dialogs, tool
// windows, and the dropped-down list and popup menu as one popup kind. What the headless backend
// refuses, this one refuses with the same message, before SDL sees it.
TEST_F(SdlBackendOnDisplay, CreatesEveryMappedKindAndRefusesWhatTheHeadlessBackendRefuses) {
    struct TCase {
        const char* What;
        uint32_t Style, ExStyle;
        uint32_t SdlFlags;  // expected among the window's SDL flags
    };
    const TCase cases[] = {
        {"sizeable form", WS_CAPTION | WS_THICKFRAME | WS_SYSMENU, 0, SDL_WINDOW_RESIZABLE},
        {"dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0},
        {"tool window", WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW, SDL_WINDOW_UTILITY | SDL_WINDOW_SKIP_TASKBAR},
        {"combo list, popup menu", WS_POPUP | WS_CLIPSIBLINGS, WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
         SDL_WINDOW_POPUP_MENU | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR},
    };
    uintptr_t n = 0x40;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        HWND wnd = FakeHandle(n++);
        ASSERT_NO_THROW(Backend->CreateNativeWindow(wnd, TRect{30, 30, 130, 90}, c.What, NativeWindowFlags(c.Style, c.ExStyle)));
        Backend->ShowNativeWindow(wnd, true);
        EXPECT_EQ(SdlFlagsOf(c.What) & c.SdlFlags, c.SdlFlags);
        Backend->DestroyNativeWindow(wnd);
    }

    THeadlessBackend headless;
    const std::pair<uint32_t, TRect> refused[] = {
        {nwBorderless | nwPopupMenu | nwUtility, TRect{0, 0, 10, 10}},
        {0, TRect{0, 0, MaxNativeWindowSide + 1, 10}},
    };
    for (const auto& [flags, bounds] : refused) {
        std::string here, there;
        try {
            Backend->CreateNativeWindow(FakeHandle(0x50), bounds, "refused", flags);
        } catch (const EWindowError& e) {
            here = e.Message();
        }
        try {
            headless.CreateNativeWindow(FakeHandle(0x50), bounds, "refused", flags);
        } catch (const EWindowError& e) {
            there = e.Message();
        }
        EXPECT_FALSE(here.empty()) << NativeWindowFlagNames(flags);
        EXPECT_EQ(here, there);
    }
}

TEST_F(SdlBackendOnDisplay, APopupLeavesTheKeyboardWithTheWindowItDroppedFrom) {
    // Without a window manager SDL hands every window it shows the keyboard; a list that took it
    // would leave the keyboard with nobody once it closed.
    HWND main = FakeHandle(0x60), list = FakeHandle(0x61);
    Backend->CreateNativeWindow(main, TRect{20, 20, 220, 170}, "Main", 0);
    Backend->ShowNativeWindow(main, true);
    Backend->ActivateNativeWindow(main);
    ASSERT_EQ(KeyboardWindow(*Backend), "Main");
    Backend->CreateNativeWindow(list, TRect{40, 60, 140, 120}, "List",
                                NativeWindowFlags(WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW));
    Backend->ShowNativeWindow(list, true);
    EXPECT_EQ(KeyboardWindow(*Backend), "Main");
    Backend->Present(list, Filled(100, 60, 0x0000FF00), {});
    std::vector<uint32_t> pixels;
    int32_t w = 0, h = 0;
    std::string why;
    ASSERT_TRUE(Backend->ReadScreenPixels(list, pixels, w, h, &why)) << why;  // shown on the screen
    EXPECT_EQ(pixels[size_t(30) * size_t(w) + 50], 0x0000FF00u);
    Backend->ShowNativeWindow(list, false);
    Backend->DestroyNativeWindow(list);
    EXPECT_EQ(KeyboardWindow(*Backend), "Main");
}

}  // namespace

// Another program pastes what was copied in any of its forms, a large one in pieces; the
// program's own paste reads it back without asking the server.
TEST_F(SdlBackendOnDisplay, TheClipboardOffersEveryFormToOtherPrograms) {
    HWND wnd = FakeHandle(0x70);
    Backend->CreateNativeWindow(wnd, TRect{10, 10, 50, 50}, "Clipboard", nwBorderless);
    const std::string csv = "a,\"b\tc\"\r\n1,2";
    Backend->SetClipboardItems({{"text/plain;charset=utf-8", "a\tb c\n1\t2"}, {"text/csv", csv}});
    TXClipboardReader other;
    const auto pump = [&] { Backend->WaitEvents(0); };
    const auto targets = other.Read("TARGETS", pump);
    ASSERT_TRUE(targets.has_value());
    for (const char* form : {"TARGETS\n", "UTF8_STRING\n", "text/plain;charset=utf-8\n", "text/csv\n"})
        EXPECT_NE(targets->find(form), std::string::npos) << form << " in " << *targets;
    EXPECT_EQ(other.Read("text/csv", pump), csv);
    EXPECT_EQ(other.Read("UTF8_STRING", pump), "a\tb c\n1\t2");
    EXPECT_EQ(other.Read("image/png", pump), std::nullopt);  // a form not offered is refused
    EXPECT_TRUE(Backend->HasClipboardText());
    EXPECT_EQ(Backend->ClipboardText(), "a\tb c\n1\t2");
    // Five mebibytes: more than one request carries.
    std::string big(5 << 20, 'x');
    for (size_t i = 0; i < big.size(); i += 4099) big[i] = char('a' + i % 26);
    Backend->SetClipboardText(big);
    const auto got = other.Read("UTF8_STRING", pump, 20000);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->size(), big.size());
    EXPECT_TRUE(*got == big);  // not printed: five mebibytes
    Backend->DestroyNativeWindow(wnd);
}

// With a clipboard manager running, what was copied is still there after the program ended.
TEST(SdlClipboardManager, CopiedTextOutlivesTheProgram) {
    if (!HaveDisplay()) GTEST_SKIP() << "runs in sdl_backend_on_display";
    TXClipboardManagerProcess manager;  // before SDL touches the display: it forks
    {
        TSdlBackend backend;
        HWND wnd = FakeHandle(0x71);
        backend.CreateNativeWindow(wnd, TRect{10, 10, 50, 50}, "Clipboard", nwBorderless);
        backend.SetClipboardItems({{"text/plain;charset=utf-8", "kept\ttext"}, {"text/csv", "kept,text"}});
        backend.DestroyNativeWindow(wnd);
    }  // the backend ends: it hands its forms to the manager
    TXClipboardReader other;
    EXPECT_NE(other.Owner(), 0u);
    EXPECT_EQ(other.Read("text/csv", nullptr), "kept,text");
    EXPECT_EQ(other.Read("UTF8_STRING", nullptr), "kept\ttext");
}
