// The SDL backend on a real display. These tests run under Xvfb through the sdl_backend_on_display
// test (which sets TDG_SDL_TESTS); elsewhere they are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/backend/sdl/SdlBackend.h"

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
    Backend->CreateNativeWindow(wnd, TRect{40, 30, 40 + 64, 30 + 48}, "Present", WS_POPUP, 0);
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
    Backend->CreateNativeWindow(wnd, TRect{10, 20, 110, 70}, "Move", WS_POPUP, 0);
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
    Backend->CreateNativeWindow(main, TRect{20, 20, 220, 170}, "Main", WS_POPUP, 0);
    Backend->ShowNativeWindow(main, true);
    Backend->CreateNativeWindow(box, TRect{60, 60, 160, 120}, "Box", WS_POPUP, 0);
    Backend->ShowNativeWindow(box, true);
    Backend->ActivateNativeWindow(box);
    EXPECT_EQ(KeyboardWindow(*Backend), "Box");
    Backend->ShowNativeWindow(box, false);
    Backend->DestroyNativeWindow(box);
    Backend->ActivateNativeWindow(main);
    EXPECT_EQ(KeyboardWindow(*Backend), "Main");
}

}  // namespace
