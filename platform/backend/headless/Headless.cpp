// The headless backend (a virtual screen that records what it is asked to show) and the test
// driver on top of it.
#include "platform/backend/headless/Headless.h"

#include <algorithm>

#include "platform/core/Utf8.h"
#include "platform/graphics/Bitmap.h"

// ---- backend ------------------------------------------------------------------------------------

THeadlessBackend::THeadlessBackend(const THeadlessConfig& config) : FConfig(config)
{
    // All checks come before the display is made, so a refused configuration throws with no real
    // display started. ScreenSize must be positive even when Monitors is filled and ScreenSize()
    // would not use it.
    if (config.ScreenSize.cx <= 0 || config.ScreenSize.cy <= 0)
        throw EWindowError("headless: the screen size must be positive");
    if (config.BitsPerPixel != 1 && config.BitsPerPixel != 4 && config.BitsPerPixel != 8 &&
        config.BitsPerPixel != 16 && config.BitsPerPixel != 24 && config.BitsPerPixel != 32)
        throw EWindowError("headless: bits per pixel must be 1, 4, 8, 16, 24 or 32");
    if (config.PixelsPerInch <= 0) throw EWindowError("headless: pixels per inch must be positive");
    for (const TMonitorInfo& m : config.Monitors)
        if (m.Bounds.Width() <= 0 || m.Bounds.Height() <= 0) throw EWindowError("headless: a screen's size must be positive");
    if (config.OnDisplay) FDisplay = MakeHeadlessDisplay();
}

THeadlessBackend::~THeadlessBackend() = default;

TSize THeadlessBackend::ScreenSize()
{
    // With monitors configured, the front one alone decides: bounds of 800x600 followed by
    // 1024x768 give 800x600, whatever FConfig.ScreenSize holds.
    if (FConfig.Monitors.empty()) return FConfig.ScreenSize;
    const TRect& primary = FConfig.Monitors.front().Bounds;
    return TSize{primary.Width(), primary.Height()};
}

std::vector<TMonitorInfo> THeadlessBackend::Monitors()
{
    return FConfig.Monitors.empty() ? TBackend::Monitors() : FConfig.Monitors;
}

void THeadlessBackend::CreateNativeWindow(HWND wnd, const TRect& bounds, const std::string& captionUtf8,
                                          uint32_t flags)
{
    // Both this check and the display's own creation come before the record, so a throw from
    // either leaves no entry in FNative or FStack.
    CheckNativeWindow(flags, bounds);
    if (FDisplay) FDisplay->Backend().CreateNativeWindow(wnd, bounds, captionUtf8, flags);
    // Recorded as hidden. The window takes the top place in the stack at once, but ShownPixel lets
    // only visible windows cover others.
    FNative[wnd] = TNativeWindow{bounds, captionUtf8, flags, false};
    Raise(wnd);
}

void THeadlessBackend::Raise(HWND wnd)
{
    // Removing before appending keeps each window in the stack once. A handle that was not there
    // is simply added, so callers must have it in FNative already: ShownPixel looks up stack
    // entries with at(), which throws for a handle without a record.
    FStack.erase(std::remove(FStack.begin(), FStack.end(), wnd), FStack.end());
    FStack.push_back(wnd);
}

void THeadlessBackend::DestroyNativeWindow(HWND wnd)
{
    FNative.erase(wnd);
    // Leaves the stack together with the record, to keep every stack entry resolvable in FNative.
    FStack.erase(std::remove(FStack.begin(), FStack.end(), wnd), FStack.end());
    if (FNativeActive == wnd) FNativeActive = nullptr;
    if (FDisplay) {
        FDisplay->Backend().DestroyNativeWindow(wnd);
        // Drops the cached images of all windows, not just this one's, because its going can alter
        // what the screen shows of the others.
        FDisplay->Changed();
    }
}

void THeadlessBackend::ShowNativeWindow(HWND wnd, bool show)
{
    auto it = FNative.find(wnd);
    if (it == FNative.end()) return;
    it->second.Visible = show;
    if (show) Raise(wnd);  // a display maps a window on top
    if (FDisplay) {
        FDisplay->Backend().ShowNativeWindow(wnd, show);
        FDisplay->Changed();
    }
}

void THeadlessBackend::MoveNativeWindow(HWND wnd, const TRect& bounds)
{
    auto it = FNative.find(wnd);
    // The recorded bounds are what ShownPixel tests for overlap, so they must follow each move.
    // Moving does not change the stacking order.
    if (it != FNative.end()) it->second.Bounds = bounds;
    if (FDisplay) {
        FDisplay->Backend().MoveNativeWindow(wnd, bounds);
        FDisplay->Changed();
    }
}

void THeadlessBackend::SetNativeWindowCaption(HWND wnd, const std::string& captionUtf8)
{
    auto it = FNative.find(wnd);
    if (it != FNative.end()) it->second.Caption = captionUtf8;
    if (FDisplay) FDisplay->Backend().SetNativeWindowCaption(wnd, captionUtf8);
}

void THeadlessBackend::ActivateNativeWindow(HWND wnd)
{
    // The handle is recorded as given, even when it is null or unknown; only a window with a
    // record is raised, which keeps strangers out of FStack.
    FNativeActive = wnd;
    if (FNative.count(wnd)) Raise(wnd);
    if (FDisplay) {
        FDisplay->Backend().ActivateNativeWindow(wnd);
        FDisplay->Changed();
    }
}

void THeadlessBackend::Present(HWND wnd, const TFramebuffer& framebuffer, const std::vector<TRect>& dirty)
{
    if (FDisplay) {
        FDisplay->Backend().Present(wnd, framebuffer, dirty);
        FDisplay->Changed();
    }
    // Counts what the window system asked for, with or without a display. Dirty rectangles of 10x4
    // and 5x2 add 2 rectangles and 50 pixels; overlapping ones are counted in full each. The casts
    // make the product 64-bit.
    for (const TRect& r : dirty) {
        ++FPresentedRects;
        FPresentedPixels += uint64_t(r.Width()) * uint64_t(r.Height());
    }
}

bool THeadlessBackend::WaitEvents(int timeoutMs)
{
    // Reading and clearing the flag in one atomic step means a Wake from another thread cannot
    // fall between the two and get lost. Several wakes before one wait count as one.
    if (FWoken.exchange(false)) return true;
    // A zero timeout is only a poll; any other value, negative included, ends in the exception
    // below.
    if (timeoutMs == 0) return false;
    // Nobody will type and the virtual clock stands still: waiting would never end.
    throw EHeadlessIdle("headless: the message loop waits for input that will never come "
                        "(answer modal loops with THeadlessDriver::OnModal, advance time with Advance)");
}

void THeadlessBackend::SetSystemCursor(TSystemCursor shape)
{
    // Only the flag tells which cursor is current: FImageCursor keeps the last picture after a
    // system shape is set, and FSystemCursor likewise.
    FCursorIsImage = false;
    FSystemCursor = shape;
    if (FDisplay) FDisplay->Backend().SetSystemCursor(shape);
}

void THeadlessBackend::SetImageCursor(const TCursorImage& image)
{
    FCursorIsImage = true;
    FImageCursor = image;
    if (FDisplay) FDisplay->Backend().SetImageCursor(image);
}

bool THeadlessBackend::ShownPixel(HWND top, int32_t x, int32_t y, uint32_t& pixel)
{
    // Returns without touching either pixel counter, so FFramebufferPixels counts only reads that
    // a display was asked for and could not answer.
    if (!FDisplay) return false;
    // What the loop would present once idle is what a user looks at.
    PresentPending();
    auto me = FNative.find(top);
    if (me == FNative.end() || !me->second.Visible) return false;
    // From window to screen coordinates, as the stacked bounds are: pixel (10, 5) of a window at
    // (100, 50) is tested at (110, 55).
    const TPoint at{me->second.Bounds.Left + x, me->second.Bounds.Top + y};
    bool covered = false;
    // The stack runs from bottom to top, so starting at the window's own entry visits only what
    // lies above it. With A, B, C stacked and B asked for, only C can cover the point.
    for (auto above = std::find(FStack.begin(), FStack.end(), top); above != FStack.end(); ++above)
        if (*above != top) covered |= FNative.at(*above).Visible && PtInRect(FNative.at(*above).Bounds, at);
    // A covered point never asks for the image, which saves a server read. The size test uses the
    // image's own dimensions, since they bound the index computed below.
    const THeadlessDisplay::TImage* image = covered ? nullptr : FDisplay->Image(top);
    if (!image || x < 0 || y < 0 || x >= image->Width || y >= image->Height) {
        ++FFramebufferPixels;
        return false;
    }
    // Rows follow each other without gaps: in an image 100 wide, pixel (3, 2) is at index 203.
    pixel = image->Pixels[size_t(y) * size_t(image->Width) + size_t(x)];
    ++FServerPixels;
    return true;
}

void THeadlessBackend::SetClipboardText(const std::string& utf8)
{
    FHasClipboard = true;
    FClipboard = utf8;
    FClipboardItems = {{"text/plain;charset=utf-8", utf8}};
}

void THeadlessBackend::SetClipboardItems(const std::vector<TClipboardItem>& items)
{
    FHasClipboard = true;
    // The list must not be empty, as front() needs an element. ClipboardText returns this first
    // item's data from now on.
    FClipboard = items.front().Data;
    FClipboardItems = items;
}

void THeadlessBackend::Beep(uint32_t type)
{
    ++FBeepCount;
    FLastBeep = type;
}

// ---- driver -------------------------------------------------------------------------------------

THeadlessDriver::THeadlessDriver(const THeadlessConfig& config)
    : FBackend(std::make_unique<THeadlessBackend>(config)), FClock(config.StartDate)
{
    // When this throws, the destructor does not run, so the system already running keeps its
    // clock, its backend and its modal hook.
    if (WindowSystemRunning()) throw EWindowError("headless: the window system is already running");
    FPreviousClock = &Clock();
    // The virtual clock goes in before the window system starts, so that start-up already sees
    // virtual time.
    SetClock(&FClock);
    StartWindowSystem(*FBackend);
}

THeadlessDriver::~THeadlessDriver()
{
    // The hook goes first, so no test callback can run during shutdown. The window system stops
    // while FBackend and FClock, destroyed after this body, are still alive, and the old clock is
    // back before FClock goes.
    SetModalStartHook(nullptr);
    StopWindowSystem();
    SetClock(FPreviousClock);
}

void THeadlessDriver::AfterInput()
{
    if (FAutoRun) RunUntilIdle();
}

void THeadlessDriver::Modifiers(TKeyModifier mods, bool down)
{
    // Pressed Shift, Ctrl, Alt; released in the reverse order.
    const std::pair<TKeyModifier, uint16_t> keys[] = {{kmShift, VK_SHIFT}, {kmCtrl, VK_CONTROL}, {kmAlt, VK_MENU}};
    // A negative GetAsyncKeyState means the key is down, so a modifier already held is not pressed
    // again and one already up is not released again. With kmShift | kmAlt, Shift then Alt go
    // down, and Alt then Shift come up. Running the loop is left to the caller.
    if (down) {
        for (auto [m, vk] : keys)
            if ((mods & m) && GetAsyncKeyState(vk) >= 0) InputKey(vk, true);
    } else {
        for (int i = 2; i >= 0; --i)
            if ((mods & keys[i].first) && GetAsyncKeyState(keys[i].second) < 0) InputKey(keys[i].second, false);
    }
}

void THeadlessDriver::MouseMove(TPoint screen)
{
    InputMouseMove(screen);
    AfterInput();
}

void THeadlessDriver::MouseDown(TPoint screen, TMouseButton button, TKeyModifier mods)
{
    // Modifiers go down first so that the move and the press both happen with them held. They stay
    // down until a MouseUp with the same mods, or another action that releases them.
    Modifiers(mods, true);
    // A pointer already in place gets no extra move.
    if (GetCursorPos() != screen) InputMouseMove(screen);
    InputMouseButton(button, true, screen);
    AfterInput();
}

void THeadlessDriver::MouseUp(TPoint screen, TMouseButton button, TKeyModifier mods)
{
    if (GetCursorPos() != screen) InputMouseMove(screen);
    InputMouseButton(button, false, screen);
    // Released only after the button, so that the button's release still counts as modified.
    Modifiers(mods, false);
    AfterInput();
}

void THeadlessDriver::Click(TPoint screen, TMouseButton button, TKeyModifier mods)
{
    // The move is made before any modifier goes down. With auto-run on, the loop gets idle after
    // each of the three steps, so handlers for the press have run before the release is injected.
    MouseMove(screen);
    MouseDown(screen, button, mods);
    MouseUp(screen, button, mods);
}

void THeadlessDriver::DoubleClick(TPoint screen, TMouseButton button, TKeyModifier mods)
{
    Click(screen, button, mods);
    Click(screen, button, mods);
}

void THeadlessDriver::Wheel(TPoint screen, int32_t delta, TKeyModifier mods)
{
    Modifiers(mods, true);
    if (GetCursorPos() != screen) InputMouseMove(screen);
    InputMouseWheel(delta, screen);
    Modifiers(mods, false);
    AfterInput();
}

void THeadlessDriver::KeyDown(uint16_t vk, TKeyModifier mods)
{
    Modifiers(mods, true);
    InputKey(vk, true);
    AfterInput();
}

void THeadlessDriver::KeyUp(uint16_t vk, TKeyModifier mods)
{
    InputKey(vk, false);
    Modifiers(mods, false);
    AfterInput();
}

void THeadlessDriver::KeyPress(uint16_t vk, TKeyModifier mods)
{
    Modifiers(mods, true);
    InputKey(vk, true);
    // Letter and digit key codes equal their ASCII codes, so 'A' without Shift becomes 'a' by the
    // offset. Shift changes letters only: '1' with kmShift still types '1'. The character goes in
    // between key down and key up.
    if (!(mods & (kmCtrl | kmAlt))) {
        if (vk >= 'A' && vk <= 'Z') InputCodePoint((mods & kmShift) ? vk : vk - 'A' + 'a');
        else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE) InputCodePoint(vk);
    }
    InputKey(vk, false);
    Modifiers(mods, false);
    AfterInput();
}

void THeadlessDriver::Compose(const std::string& text, int32_t cursor)
{
    InputComposition(text, cursor);
    AfterInput();
}

void THeadlessDriver::TypeText(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        // Utf8Decode moves i past what it read, which is why the loop has no increment of its own.
        const char32_t c = Utf8Decode(text, i);  // a malformed byte types U+FFFD
        // Each of the two characters presses Enter, so "\r\n" presses it twice.
        if (c == '\r' || c == '\n') KeyPress(VK_RETURN);
        else if (c == '\t') KeyPress(VK_TAB);
        else if (c == '\b') KeyPress(VK_BACK);
        else if (c == 0x1B) KeyPress(VK_ESCAPE);
        else if (c >= 'a' && c <= 'z') KeyPress(uint16_t(c - 'a' + 'A'));
        else if (c >= 'A' && c <= 'Z') KeyPress(uint16_t(c), kmShift);
        else if ((c >= '0' && c <= '9') || c == ' ') KeyPress(uint16_t(c));
        else if (c >= 32) {
            // Reached by characters with no key press here, such as '!' or accented letters.
            // Control characters not handled above fail the test and type nothing.
            InputCodePoint(c);
            AfterInput();
        }
    }
}

void THeadlessDriver::RunUntilIdle()
{
    TMsg msg;
    for (long n = 0; PeekMessage(msg, PM_REMOVE); ++n) {
        // Checked before dispatching: the message in hand has been removed from the queue and is
        // not delivered when this throws.
        if (n >= 1'000'000) throw EHeadlessIdle("headless: the loop does not get idle (a million messages)");
        if (msg.Message.Msg == WM_QUIT) {
            // The return must follow at once, or this loop could take the reposted quit message
            // out again and never finish.
            PostQuitMessage(int(msg.Message.WParam));  // left for whoever runs the main loop
            return;
        }
        DispatchMessage(msg);
    }
}

void THeadlessDriver::Advance(uint64_t ms)
{
    // Finishes work due now before time moves, so that timers it sets or stops are taken into
    // account by the first delay asked for.
    RunUntilIdle();
    uint64_t left = ms;
    for (;;) {
        int64_t delay = NextTimerDelay();
        // No timer, or none within the remaining time: the clock jumps to the end. Advance(100)
        // with a repeating 40 ms timer stops at 40 and 80, then moves the last 20 here.
        if (delay < 0 || uint64_t(delay) > left) {
            FClock.Advance(left);
            RunUntilIdle();
            return;
        }
        FClock.Advance(uint64_t(delay));
        left -= uint64_t(delay);
        RunUntilIdle();
        // A timer due exactly at the end has fired by now: Advance(80) with that timer returns
        // here after its second stop.
        if (left == 0) return;
    }
}

TColor THeadlessDriver::Pixel(HWND wnd, TPoint client) const
{
    // Only the top-level window has a framebuffer, so the point is taken through screen
    // coordinates. With the top-level window at (100, 100) and a child's client origin at (120,
    // 150), client point (5, 5) is framebuffer pixel (25, 55).
    const TFramebuffer* fb = GetFramebuffer(GetTopLevelWindow(wnd));
    if (!fb) return clNone;
    TPoint s = ClientToScreen(wnd, client);
    TRect top = GetWindowRect(GetTopLevelWindow(wnd));
    int32_t x = s.X - top.Left, y = s.Y - top.Top;
    if (x < 0 || y < 0 || x >= fb->Width || y >= fb->Height) return clNone;
    uint32_t shown = 0;
    if (FBackend->ShownPixel(GetTopLevelWindow(wnd), x, y, shown)) return PixelToColor(shown);
    return PixelToColor(fb->Pixel(x, y));
}

std::vector<uint32_t> THeadlessDriver::ReadPixels(HWND wnd, int32_t& width, int32_t& height) const
{
    width = height = 0;
    HWND topWnd = GetTopLevelWindow(wnd);
    const TFramebuffer* fb = GetFramebuffer(topWnd);
    if (!fb) return {};
    TPoint s = ClientToScreen(wnd, TPoint{0, 0});
    TRect top = GetWindowRect(topWnd);
    TRect c = GetClientRect(wnd);
    TRect r = Bounds(s.X - top.Left, s.Y - top.Top, c.Width(), c.Height());
    // Clipping changes the size returned: a client area 50 wide starting at -10 gives width 40,
    // and the first pixel is then not the client's (0, 0). With nothing left, width and height
    // stay 0.
    if (!IntersectRect(r, r, TRect{0, 0, fb->Width, fb->Height})) return {};
    width = r.Width();
    height = r.Height();
    std::vector<uint32_t> out;
    out.reserve(size_t(width) * size_t(height));
    uint32_t shown = 0;
    // The source is chosen for each pixel, so one result can mix display pixels with framebuffer
    // ones, for example where another window covers a corner.
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        for (int32_t x = r.Left; x < r.Right; ++x)
            out.push_back(FBackend->ShownPixel(topWnd, x, y, shown) ? shown : fb->Pixel(x, y));
    return out;
}

void THeadlessDriver::SavePNG(HWND wnd, const std::string& fileName) const
{
    int32_t w = 0, h = 0;
    std::vector<uint32_t> pixels = ReadPixels(wnd, w, h);
    // Empty covers both a window without a framebuffer and a client area clipped away entirely.
    if (pixels.empty()) throw EWindowError("headless: no pixels to save for this window");
    SavePixelsToPNG(fileName, pixels.data(), w, h, w);
}

void THeadlessDriver::OnModal(std::function<void(HWND modal)> handler)
{
    // The hook is held by the window system, not the driver, so a later call replaces the earlier
    // handler and the destructor has to remove it.
    SetModalStartHook(std::move(handler));
}
