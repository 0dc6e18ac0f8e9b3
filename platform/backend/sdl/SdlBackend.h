#pragma once
// The backend that shows our top-level windows as real SDL windows. Framebuffer rectangles are
// copied into each SDL window's surface and pushed to the screen; SDL events become the raw
// input of the window system. Window positions both ways are those of the client area on the
// screen: under an X11 window manager, which puts a new window's frame where the window was
// asked for, the window is moved once the frame is known. The SDL state lives in the .cpp
// file, so that no SDL header reaches code that includes this one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/windows/Backend.h"

class TSdlBackend : public TBackend {
public:
    // Starts SDL's video subsystem; raises EWindowError with SDL's reason when it cannot (no
    // display, no usable video driver).
    TSdlBackend();
    ~TSdlBackend() override;
    TSdlBackend(const TSdlBackend&) = delete;
    TSdlBackend& operator=(const TSdlBackend&) = delete;

    void CreateNativeWindow(HWND wnd, const TRect& bounds, const std::string& captionUtf8, uint32_t flags) override;
    void DestroyNativeWindow(HWND wnd) override;
    void ShowNativeWindow(HWND wnd, bool show) override;
    void MoveNativeWindow(HWND wnd, const TRect& bounds) override;
    void SetNativeWindowMinimumSize(HWND wnd, TSize size) override;
    void SetNativeWindowCaption(HWND wnd, const std::string& captionUtf8) override;
    void ActivateNativeWindow(HWND wnd) override;
    void Present(HWND wnd, const TFramebuffer& framebuffer, const std::vector<TRect>& dirty) override;

    bool WaitEvents(int timeoutMs) override;
    void Wake() override;

    void CaptureMouse(bool capture) override;
    void SetSystemCursor(TSystemCursor shape) override;
    void SetImageCursor(const TCursorImage& image) override;
    void WarpPointer(TPoint screen) override;

    bool HasClipboardText() override;
    std::string ClipboardText() override;
    void SetClipboardText(const std::string& utf8) override;
    // On X11 the program owns the clipboard itself: every form is offered, and at the end the
    // desktop's clipboard manager (if one runs) is given them to keep, waiting up to
    // kClipboardSaveTimeoutMs for it. Elsewhere SDL carries the text alone.
    void SetClipboardItems(const std::vector<TClipboardItem>& items) override;
    static constexpr int kClipboardSaveTimeoutMs = 2000;

    void SetTextInputRect(HWND topLevel, const TRect& caret) override;
    TSize ScreenSize() override;
    std::vector<TMonitorInfo> Monitors() override;
    bool MaximizeNativeWindow(HWND wnd, bool maximize) override;
    int BitsPerPixel() override;
    int PixelsPerInch() override;
    // Writes BEL to the terminal when stderr is one; nothing otherwise (SDL has no beep).
    void Beep(uint32_t type) override;

    // ---- reading back what is shown (tests) ----
    // The native window's pixels as 0x00RRGGBB, row after row: what SDL holds for the window
    // after the last Present (its window surface). False when the window has no native window.
    bool ReadWindowSurface(HWND wnd, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height);
    // The same pixels fetched back from the display server (X11 only), which shows whether the
    // presented rectangles really reached the screen. False when that is not possible here.
    bool ReadScreenPixels(HWND wnd, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height,
                          std::string* whyNot = nullptr);
    // Native events put on SDL's own queue, as the display would deliver them, so that a test
    // drives the whole path (SDL event -> translation -> window system) without a user.
    // A pointer move to a point of the native window (its local coordinates).
    void PostNativeMouseMove(HWND wnd, TPoint local);
    // The wheel turned by notches (positive: away from the user) with the pointer at a point
    // of the native window.
    void PostNativeWheel(HWND wnd, TPoint local, int32_t notches);
    // A lower-case letter typed on the native window: key down, its text, key up.
    void PostNativeLetter(HWND wnd, char letter);
    // The input method's text being composed on the native window (cursor: in characters, as
    // SDL counts it), and what it commits.
    void PostNativeComposition(HWND wnd, const std::string& utf8, int32_t cursor);
    void PostNativeCommit(HWND wnd, const std::string& utf8);
    // The rectangle last given to SDL for the candidate window (native window coordinates).
    TRect TextInputRect() const;
    // For a program that brings input of its own (a test driver): handles the display's pending
    // events once the server has sent them all, and returns the windows the display asked to
    // show again (their pixels were lost); everything else, input included, is dropped.
    std::vector<HWND> TakeExposures();
    // How many Present calls reached a native window (a test waits for the first one).
    uint64_t PresentCount() const;
    // The name of the SDL video driver in use ("x11", "wayland", ...).
    std::string VideoDriver() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> F;
};
