#pragma once
// The headless backend and the test driver. The backend shows nothing: a virtual screen of a
// configured size, depth and resolution, an in-memory clipboard, a beep counter and a record of
// the native windows and cursor shapes the window system asked for. The driver starts the window
// system on it with a virtual clock, injects input at screen coordinates through the same entry
// points a real backend uses, runs the loop until idle, advances time (firing due timers in
// order), reads pixels, writes PNG files and answers modal loops through a callback.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Exception.h"
#include "platform/graphics/Color.h"
#include "platform/backend/headless/HeadlessDisplay.h"
#include "platform/windows/Backend.h"

// The loop waited for input that a headless run can never get (an unanswered modal dialog, or
// a loop left running without a quit message).
class EHeadlessIdle : public Exception {
public:
    using Exception::Exception;
};

struct THeadlessConfig {
    TSize ScreenSize{1920, 1080};
    // More screens than one, the primary first (its size is then the screen size); empty: one
    // of ScreenSize, all of it the work area.
    std::vector<TMonitorInfo> Monitors{};
    int BitsPerPixel = 32;
    int PixelsPerInch = 96;
    TDateTime StartDate = 45292.375;  // 1 January 2024, 09:00
    // Also show every native window on the display and read pixels back from it
    // (HeadlessDisplay.h); by default when TDG_TEST_DISPLAY=sdl.
    bool OnDisplay = HeadlessDisplayRequested();
};

class THeadlessBackend : public TBackend {
public:
    struct TNativeWindow {
        TRect Bounds;
        std::string Caption;  // UTF-8
        uint32_t Flags = 0;   // nw* (NativeWindow.h)
        bool Visible = false;
    };

    explicit THeadlessBackend(const THeadlessConfig& config = {});
    ~THeadlessBackend() override;

    // Refuses what CheckNativeWindow refuses, as a display does.
    void CreateNativeWindow(HWND wnd, const TRect& bounds, const std::string& captionUtf8, uint32_t flags) override;
    void DestroyNativeWindow(HWND wnd) override;
    void ShowNativeWindow(HWND wnd, bool show) override;
    void MoveNativeWindow(HWND wnd, const TRect& bounds) override;
    void SetNativeWindowCaption(HWND wnd, const std::string& captionUtf8) override;
    void ActivateNativeWindow(HWND wnd) override;
    void Present(HWND wnd, const TFramebuffer& framebuffer, const std::vector<TRect>& dirty) override;
    bool WaitEvents(int timeoutMs) override;
    void Wake() override { FWoken = true; }
    void CaptureMouse(bool capture) override { FMouseCaptured = capture; }
    void SetSystemCursor(TSystemCursor shape) override;
    void SetImageCursor(const TCursorImage& image) override;
    void WarpPointer(TPoint) override {}
    bool HasClipboardText() override { return FHasClipboard; }
    std::string ClipboardText() override { return FClipboard; }
    void SetClipboardText(const std::string& utf8) override;
    void SetClipboardItems(const std::vector<TClipboardItem>& items) override;
    // Every form the last copy offered (the text alone after SetClipboardText).
    const std::vector<TClipboardItem>& ClipboardItems() const { return FClipboardItems; }
    TSize ScreenSize() override;
    std::vector<TMonitorInfo> Monitors() override;
    int BitsPerPixel() override { return FConfig.BitsPerPixel; }
    int PixelsPerInch() override { return FConfig.PixelsPerInch; }
    void Beep(uint32_t type) override;
    void SetTextInputRect(HWND topLevel, const TRect& caret) override { FTextInputWindow = topLevel, FTextInputRect = caret; }

    // Screens plugged in or out (as THeadlessConfig::Monitors).
    void SetMonitors(std::vector<TMonitorInfo> monitors) { FConfig.Monitors = std::move(monitors); }

    // What tests look at.
    // Where the input method was last told the caret is (framebuffer coordinates of the window).
    HWND TextInputWindow() const { return FTextInputWindow; }
    const TRect& TextInputRect() const { return FTextInputRect; }
    int BeepCount() const { return FBeepCount; }
    uint32_t LastBeep() const { return FLastBeep; }
    bool MouseCaptured() const { return FMouseCaptured; }
    // The shape last set: a system shape, or ImageCursor when one of our own pictures.
    bool CursorIsImage() const { return FCursorIsImage; }
    TSystemCursor SystemCursor() const { return FSystemCursor; }
    const TCursorImage& ImageCursor() const { return FImageCursor; }
    const std::map<HWND, TNativeWindow>& NativeWindows() const { return FNative; }
    HWND NativeActive() const { return FNativeActive; }
    // Rectangles and pixels presented so far.
    uint64_t PresentedRects() const { return FPresentedRects; }
    uint64_t PresentedPixels() const { return FPresentedPixels; }
    void ClearClipboard() { FHasClipboard = false, FClipboard.clear(), FClipboardItems.clear(); }
    // With OnDisplay: the display the windows are shown on too (nullptr without).
    THeadlessDisplay* Display() const { return FDisplay.get(); }
    // The pixel at (x, y) of a top-level window's framebuffer as the display shows it. False
    // without a display, and where the display cannot show it as that window's alone (the
    // window not wholly on the screen, or another of our windows over that point).
    bool ShownPixel(HWND top, int32_t x, int32_t y, uint32_t& pixel);
    // Pixels read so far from the display, and from the framebuffer where it could not answer.
    uint64_t ServerPixels() const { return FServerPixels; }
    uint64_t FramebufferPixels() const { return FFramebufferPixels; }

private:
    THeadlessConfig FConfig;
    std::map<HWND, TNativeWindow> FNative;
    HWND FNativeActive = nullptr;
    std::atomic<bool> FWoken{false};  // Wake may come from another thread
    bool FMouseCaptured = false;
    bool FCursorIsImage = false;
    TSystemCursor FSystemCursor = TSystemCursor::Arrow;
    TCursorImage FImageCursor;
    bool FHasClipboard = false;
    std::string FClipboard;
    std::vector<TClipboardItem> FClipboardItems;
    int FBeepCount = 0;
    uint32_t FLastBeep = 0;
    HWND FTextInputWindow = nullptr;
    TRect FTextInputRect;
    uint64_t FPresentedRects = 0;
    uint64_t FPresentedPixels = 0;
    std::unique_ptr<THeadlessDisplay> FDisplay;
    std::vector<HWND> FStack;  // native windows as the display stacks them, the top one last
    void Raise(HWND wnd);
    uint64_t FServerPixels = 0;
    uint64_t FFramebufferPixels = 0;
};

// Modifier keys held around a driver action.
enum TKeyModifier : unsigned { kmNone = 0, kmShift = 1, kmCtrl = 2, kmAlt = 4 };
inline TKeyModifier operator|(TKeyModifier a, TKeyModifier b) { return TKeyModifier(unsigned(a) | unsigned(b)); }

// One driver per test: it starts the window system (raising EWindowError when one runs already)
// and stops it, restoring the previous clock, when destroyed. Every input action runs the loop
// until idle afterwards unless SetAutoRun(false), as a user is slower than the loop.
class THeadlessDriver {
public:
    explicit THeadlessDriver(const THeadlessConfig& config = {});
    ~THeadlessDriver();
    THeadlessDriver(const THeadlessDriver&) = delete;
    THeadlessDriver& operator=(const THeadlessDriver&) = delete;

    THeadlessBackend& Backend() { return *FBackend; }
    TVirtualClock& VirtualClock() { return FClock; }
    void SetAutoRun(bool on) { FAutoRun = on; }

    // Mouse at screen coordinates.
    void MouseMove(TPoint screen);
    void MouseDown(TPoint screen, TMouseButton button = TMouseButton::Left, TKeyModifier mods = kmNone);
    void MouseUp(TPoint screen, TMouseButton button = TMouseButton::Left, TKeyModifier mods = kmNone);
    // Move, press, release.
    void Click(TPoint screen, TMouseButton button = TMouseButton::Left, TKeyModifier mods = kmNone);
    // Two clicks at once (no time passes between them).
    void DoubleClick(TPoint screen, TMouseButton button = TMouseButton::Left, TKeyModifier mods = kmNone);
    void Wheel(TPoint screen, int32_t delta, TKeyModifier mods = kmNone);
    // The same with a point in a window's client coordinates.
    TPoint ScreenPoint(HWND wnd, TPoint client) const { return ClientToScreen(wnd, client); }

    void KeyDown(uint16_t vk, TKeyModifier mods = kmNone);
    void KeyUp(uint16_t vk, TKeyModifier mods = kmNone);
    // Down and up with the modifiers held around; a key that types a printable character
    // without Ctrl or Alt also types it (letters upper-case with Shift).
    void KeyPress(uint16_t vk, TKeyModifier mods = kmNone);
    // Types UTF-8 text: ASCII letters, digits and space as key presses with their characters,
    // every other character as its code point (U+FFFD for each malformed byte); "\r" or "\n" Enter, "\t" Tab, "\b" Backspace, "\x1b" Escape.
    void TypeText(const std::string& text);
    // The input method composes text (cursor: a byte offset in it); empty text ends the
    // composition. What it commits comes as TypeText.
    void Compose(const std::string& text, int32_t cursor);

    // Dispatches until nothing is left (queued input, due timers, paints); raises
    // EHeadlessIdle after a million messages (a handler that posts itself forever).
    void RunUntilIdle();
    // Moves the virtual clock on by ms, stopping at every timer due on the way so that each
    // fires at its time and in order; runs until idle at each stop.
    void Advance(uint64_t ms);

    // A pixel of a window, client coordinates; clNone outside the framebuffer.
    TColor Pixel(HWND wnd, TPoint client) const;
    TColor Pixel(HWND wnd, int32_t x, int32_t y) const { return Pixel(wnd, TPoint{x, y}); }
    // The client area of a window, 0x00RRGGBB row after row (clipped to the framebuffer).
    std::vector<uint32_t> ReadPixels(HWND wnd, int32_t& width, int32_t& height) const;
    // A PNG of the window's client area (of a top-level window: the whole framebuffer).
    void SavePNG(HWND wnd, const std::string& fileName) const;

    // Runs at the start of every modal loop with the modal window; answer the dialog there
    // (inject input, set results). Empty: modal loops are not answered (and raise EHeadlessIdle
    // once they would wait).
    void OnModal(std::function<void(HWND modal)> handler);

private:
    void Modifiers(TKeyModifier mods, bool down);
    void AfterInput();

    std::unique_ptr<THeadlessBackend> FBackend;
    TVirtualClock FClock;
    TClock* FPreviousClock = nullptr;
    bool FAutoRun = true;
};
