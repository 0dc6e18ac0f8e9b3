#pragma once
// The seam between the window system and what shows it. A backend only translates: it creates
// native windows for our top-level windows, presents framebuffer rectangles, and turns native
// events into calls of the Input* entry points below. Everything else (hit testing, capture,
// focus, double clicks, WM_CHAR, cursors by window) is done once, above, for every backend.
//
// All calls happen on the one user-interface thread. Input* entry points may be called only
// from inside TBackend::WaitEvents (or by a test driver between loop steps): they queue
// messages, they never call window procedures directly except for WM_NCHITTEST/WM_SETCURSOR.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/Types.h"
#include "platform/windows/NativeWindow.h"
#include "platform/windows/Windows.h"

class TBackend {
public:
    virtual ~TBackend() = default;

    // A top-level window became visible for the first time: make its native window. bounds are
    // screen coordinates of the framebuffer (no native decorations included); flags are the
    // window's nw* flags (NativeWindow.h). Raises EWindowError, creating nothing, for what
    // CheckNativeWindow refuses and for whatever else the display refuses.
    virtual void CreateNativeWindow(HWND wnd, const TRect& bounds, const std::string& captionUtf8,
                                    uint32_t flags) = 0;
    virtual void DestroyNativeWindow(HWND wnd) = 0;
    virtual void ShowNativeWindow(HWND wnd, bool show) = 0;
    // Our window moved or was resized (the framebuffer already has the new size). As at
    // creation and in InputNativeBounds, the bounds are the framebuffer's own: a backend whose
    // display frames windows puts the frame around them, so a place read back and asked for
    // again stays where it is.
    virtual void MoveNativeWindow(HWND wnd, const TRect& bounds) = 0;
    virtual void SetNativeWindowCaption(HWND wnd, const std::string& captionUtf8) = 0;
    // The least size the user may give the window by its frame (0 x 0: any).
    virtual void SetNativeWindowMinimumSize(HWND wnd, TSize size) { (void)wnd, (void)size; }
    // Maximize (or restore) the native window. True when the display does it and reports the
    // new bounds itself (InputNativeBounds); false leaves the sizing to the window system.
    virtual bool MaximizeNativeWindow(HWND wnd, bool maximize) { (void)wnd, (void)maximize; return false; }
    // Raise and give the native input focus.
    virtual void ActivateNativeWindow(HWND wnd) = 0;
    // Copy these rectangles (framebuffer coordinates, inside the framebuffer) to the screen.
    virtual void Present(HWND wnd, const TFramebuffer& framebuffer, const std::vector<TRect>& dirty) = 0;

    // Wait up to timeoutMs (-1: without limit, 0: just poll) for native events and deliver them
    // through the Input* entry points. Returns whether anything was delivered.
    virtual bool WaitEvents(int timeoutMs) = 0;
    // Wakes a WaitEvents in progress (after PostMessage from a handler, nothing else needed).
    virtual void Wake() {}

    // Keep receiving mouse events outside the native windows (while a window holds capture).
    virtual void CaptureMouse(bool capture) = 0;
    virtual void SetSystemCursor(TSystemCursor shape) = 0;
    virtual void SetImageCursor(const TCursorImage& image) = 0;
    // Move the native pointer (SetCursorPos); the window system has taken the move as input
    // already, so the backend does not report it again.
    virtual void WarpPointer(TPoint screen) = 0;

    virtual bool HasClipboardText() = 0;
    virtual std::string ClipboardText() = 0;  // UTF-8
    virtual void SetClipboardText(const std::string& utf8) = 0;
    // The same content in several forms, the plain text first (never empty); a backend that
    // carries text only offers that.
    virtual void SetClipboardItems(const std::vector<TClipboardItem>& items) { SetClipboardText(items.front().Data); }

    // Where the input method's candidate window should open: the caret's rectangle in the
    // top-level window's framebuffer coordinates.
    virtual void SetTextInputRect(HWND topLevel, const TRect& caret) { (void)topLevel, (void)caret; }

    virtual TSize ScreenSize() = 0;
    // Every screen, the primary one first; by default the one of ScreenSize, all of it usable.
    virtual std::vector<TMonitorInfo> Monitors()
    {
        const TRect all = Rect(0, 0, ScreenSize().cx, ScreenSize().cy);
        return {TMonitorInfo{all, all}};
    }
    virtual int BitsPerPixel() = 0;
    virtual int PixelsPerInch() = 0;
    virtual void Beep(uint32_t type) = 0;
};

// ---- raw input: how a backend hands native events to the window system -----------------------
enum class TMouseButton { Left, Right, Middle };

// Pointer at a screen point (also the position of the following button and wheel events).
void InputMouseMove(TPoint screen);
void InputMouseButton(TMouseButton button, bool down, TPoint screen);
// delta in WHEEL_DELTA units (120 a notch, positive away from the user).
void InputMouseWheel(int32_t delta, TPoint screen);
// A key by virtual-key code (VK_*; letters 'A'..'Z', digits '0'..'9'). Shift, Ctrl and Alt come
// as VK_SHIFT, VK_CONTROL, VK_MENU key events of their own. A key down also generates WM_CHAR
// for the keys that type a control character (Enter, Tab, Escape, Backspace, Ctrl+letter);
// printable characters come through InputText instead.
void InputKey(uint16_t vk, bool down, bool repeat = false);
// Typed text (UTF-8) or one code point: WM_CHAR per character carrying its code point (U+FFFD
// for each malformed byte); WM_SYSCHAR while Alt is down.
void InputText(const std::string& utf8);
void InputCodePoint(uint32_t codePoint);
// The input method's text being composed (UTF-8; empty: the composition ended) with its cursor
// (a byte offset): WM_IME_COMPOSITION to the focus window.
void InputComposition(const std::string& utf8, int32_t cursor);
// The user asked to close a native window: WM_CLOSE.
void InputCloseRequest(HWND wnd);
// The native window needs its pixels again (nullptr = everything): presented from the
// framebuffer, nothing is repainted.
void InputExpose(HWND wnd, const TRect* rect);
// The user moved or resized the native window (screen coordinates).
void InputNativeBounds(HWND wnd, const TRect& bounds);
// The display (its window manager, or the user there) maximized or restored the native window;
// the new bounds come through InputNativeBounds.
void InputNativeMaximized(HWND wnd, bool maximized);
// The native window got or lost the input focus.
void InputActivate(HWND wnd, bool active);
// The pointer left every native window.
void InputMouseLeave();

// The backend the window system runs on, or nullptr before StartWindowSystem.
TBackend* CurrentBackend();
