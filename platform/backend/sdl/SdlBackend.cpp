// The SDL backend. Map of this file:
//   native windows  - one SDL window per top-level window, found by HWND or SDL window id
//   presenting      - framebuffer rectangles -> window surface -> SDL_UpdateWindowSurfaceRects
//   events          - SDL events -> Input* entry points (screen = window position + local)
//   system services - cursors, clipboard, screen metrics, beep
#include "platform/backend/sdl/SdlBackend.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>

#include "platform/backend/sdl/SdlKeys.h"
#include "platform/backend/sdl/SdlScreenReadback.h"
#include "platform/backend/sdl/SdlX11Clipboard.h"
#include "platform/backend/sdl/SdlX11Map.h"
#include "platform/core/Utf8.h"

namespace {

std::atomic<int> GInstances{0};  // SDL keeps global state: one backend at a time

struct TNativeWindow {
    SDL_Window* Window = nullptr;
    bool FullPresentPending = true;  // the window surface is new or was resized: copy everything
    bool Popup = false;              // a dropped-down list or menu: never takes the keyboard
    bool Maximized = false;          // as last told to the window system
    // Where the client area was asked for (screen). A manager puts the frame's corner there when
    // it does not know the frame yet (a new window, a restored one), so the window is placed
    // again at the first event that finds the frame known.
    bool PlacePending = true;
    TPoint Asked;
};

struct TImageCursor {
    TCursorImage Image;
    SDL_Cursor* Cursor = nullptr;
};

bool SameImage(const TCursorImage& a, const TCursorImage& b) {
    return a.Width == b.Width && a.Height == b.Height && a.HotSpot.X == b.HotSpot.X &&
           a.HotSpot.Y == b.HotSpot.Y && a.Pixels == b.Pixels;
}

SDL_SystemCursor SdlCursorShape(TSystemCursor shape) {
    switch (shape) {
        case TSystemCursor::Cross: return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case TSystemCursor::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
        case TSystemCursor::SizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
        case TSystemCursor::SizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
        case TSystemCursor::SizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
        case TSystemCursor::SizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
        case TSystemCursor::SizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
        case TSystemCursor::Wait: return SDL_SYSTEM_CURSOR_WAIT;
        case TSystemCursor::AppStarting: return SDL_SYSTEM_CURSOR_WAITARROW;
        case TSystemCursor::No: return SDL_SYSTEM_CURSOR_NO;
        case TSystemCursor::Hand: return SDL_SYSTEM_CURSOR_HAND;
        // SDL has no up arrow or help shape: the arrow stands in.
        default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}

// One SDL flag per native window flag: the window system has chosen the kind already.
constexpr std::pair<uint32_t, uint32_t> NativeFlagMap[] = {
    {nwBorderless, SDL_WINDOW_BORDERLESS}, {nwResizable, SDL_WINDOW_RESIZABLE},
    {nwTopMost, SDL_WINDOW_ALWAYS_ON_TOP}, {nwSkipTaskbar, SDL_WINDOW_SKIP_TASKBAR},
    {nwUtility, SDL_WINDOW_UTILITY},       {nwPopupMenu, SDL_WINDOW_POPUP_MENU},
    {nwTooltip, SDL_WINDOW_TOOLTIP}};

constexpr size_t MaxImageCursors = 32;  // drag images and the like; old ones are freed

}  // namespace

struct TSdlBackend::TImpl {
    std::map<HWND, TNativeWindow> Windows;
    std::map<uint32_t, HWND> ById;  // SDL window id -> our window
    uint32_t WakeEvent = 0;
    std::atomic<bool> WakePending{false};
    TRect TextInputRect;  // last given to SDL for the candidate window
    uint64_t Presents = 0;
    TSdlKeyTranslator Keys;
    bool HavePointer = false;
    TPoint LastPointer;            // the last screen point delivered (moves there are dropped)
    bool WarpPending = false;
    TPoint WarpTarget;
    SDL_Cursor* SystemCursors[SDL_NUM_SYSTEM_CURSORS] = {};
    std::vector<TImageCursor> ImageCursors;
    bool CursorHidden = false;
    // Made with the first copy while a window exists (it needs the display of one).
    std::unique_ptr<detail::TX11Clipboard> Clipboard;

    TNativeWindow* Find(HWND wnd) {
        auto it = Windows.find(wnd);
        return it == Windows.end() ? nullptr : &it->second;
    }
    HWND FromId(uint32_t id) {
        auto it = ById.find(id);
        return it == ById.end() ? nullptr : it->second;
    }
    // A point local to an SDL window, in screen coordinates.
    TPoint ToScreen(uint32_t windowId, int32_t x, int32_t y) {
        SDL_Window* w = SDL_GetWindowFromID(windowId);
        if (!w) {
            int gx = 0, gy = 0;
            SDL_GetGlobalMouseState(&gx, &gy);
            return TPoint{gx, gy};
        }
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(w, &wx, &wy);
        return TPoint{wx + x, wy + y};
    }
    TRect NativeBounds(SDL_Window* w) {
        int x = 0, y = 0, cx = 0, cy = 0;
        SDL_GetWindowPosition(w, &x, &y);
        SDL_GetWindowSize(w, &cx, &cy);
        return TRect{x, y, x + cx, y + cy};
    }

    void MouseMove(TPoint p) {
        if (HavePointer && p.X == LastPointer.X && p.Y == LastPointer.Y) return;
        HavePointer = true;
        LastPointer = p;
        InputMouseMove(p);
    }
    bool Deliver(const SDL_Event& e);
    bool DeliverWindowEvent(const SDL_WindowEvent& e);
    bool DeliverWindowChange(HWND wnd, TNativeWindow& native, uint8_t event);
    // Puts the client area where it was asked for once the manager's frame is known, if the
    // manager put the frame there instead. True when it moved the window.
    static bool PlaceAsAsked(TNativeWindow& native);
    // The window manager maximized or restored the window: told before its new bounds, so the
    // window system keeps the normal ones.
    static void ReportMaximized(HWND wnd, TNativeWindow& native) {
        const bool maximized = (SDL_GetWindowFlags(native.Window) & SDL_WINDOW_MAXIMIZED) != 0;
        if (maximized == native.Maximized) return;
        native.Maximized = maximized;
        InputNativeMaximized(wnd, maximized);
    }
    void ShowCursor(bool show) {
        if (show == !CursorHidden) return;
        CursorHidden = !show;
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }
};

TSdlBackend::TSdlBackend() : F(std::make_unique<TImpl>()) {
    if (GInstances.fetch_add(1) != 0) {
        GInstances.fetch_sub(1);
        throw EWindowError("Only one SDL backend can run at a time");
    }
    // Ctrl+C must end the program as usual, not become a quit event nobody asked for.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window system captures the mouse itself when a window asks for it.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    // A click on an inactive window reaches the window, as users of the platform expect.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Window surfaces are the display's own images (shared memory on X11), not textures of a
    // GL renderer: our pixels are drawn in software anyway, no GL driver is loaded, and what
    // the server shows can be read back exactly.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::string why = SDL_GetError();
        SDL_Quit();
        GInstances.fetch_sub(1);
        throw EWindowError("SDL video could not start: " + why);
    }
    // A screen of 8 bits per pixel or fewer has a colour palette, which SDL's window surfaces
    // cannot be: every window would stay blank. Refused here, a program runs headless instead.
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 &&
        (mode.format == SDL_PIXELFORMAT_UNKNOWN || SDL_BITSPERPIXEL(mode.format) < 15)) {
        SDL_Quit();
        GInstances.fetch_sub(1);
        throw EWindowError("SDL video could not start: the screen has a colour palette (8 bits per pixel or fewer), "
                           "which SDL cannot draw windows in; it needs 16 or 24 bits per pixel");
    }
    if (std::string(SDL_GetCurrentVideoDriver()) == "x11") detail::IgnoreSendsToGoneWindows();
    F->WakeEvent = SDL_RegisterEvents(1);
    SDL_StartTextInput();
}

TSdlBackend::~TSdlBackend() {
    // What was copied outlives the program with the desktop's clipboard manager, if one runs.
    if (F->Clipboard) F->Clipboard->SaveToManager(kClipboardSaveTimeoutMs);
    F->Clipboard.reset();
    for (auto& [wnd, native] : F->Windows) SDL_DestroyWindow(native.Window);
    F->Windows.clear();
    SDL_SetCursor(SDL_GetDefaultCursor());
    for (SDL_Cursor* c : F->SystemCursors)
        if (c) SDL_FreeCursor(c);
    for (TImageCursor& c : F->ImageCursors) SDL_FreeCursor(c.Cursor);
    SDL_StopTextInput();
    SDL_Quit();
    GInstances.fetch_sub(1);
}

// ---- native windows -------------------------------------------------------------------------

void TSdlBackend::CreateNativeWindow(HWND wnd, const TRect& bounds, const std::string& captionUtf8, uint32_t flags) {
    if (F->Find(wnd)) return;
    CheckNativeWindow(flags, bounds);
    uint32_t sdlFlags = SDL_WINDOW_HIDDEN;
    for (auto [ours, sdl] : NativeFlagMap)
        if (flags & ours) sdlFlags |= sdl;
    int w = std::max(1, bounds.Right - bounds.Left);
    int h = std::max(1, bounds.Bottom - bounds.Top);
    // The display takes well-formed UTF-8 only (X drops and leaks what it cannot convert).
    SDL_Window* window = SDL_CreateWindow(Utf8Sanitized(captionUtf8).c_str(), bounds.Left, bounds.Top, w, h, sdlFlags);
    if (!window) throw EWindowError(std::string("SDL could not create a window: ") + SDL_GetError());
    TNativeWindow& native = F->Windows[wnd];
    native.Window = window;
    native.Popup = (flags & nwPopupMenu) != 0;
    native.Asked = TPoint{bounds.Left, bounds.Top};
    F->ById[SDL_GetWindowID(window)] = wnd;
}

void TSdlBackend::DestroyNativeWindow(HWND wnd) {
    TNativeWindow* native = F->Find(wnd);
    if (!native) return;
    F->ById.erase(SDL_GetWindowID(native->Window));
    SDL_DestroyWindow(native->Window);
    F->Windows.erase(wnd);
}

void TSdlBackend::ShowNativeWindow(HWND wnd, bool show) {
    TNativeWindow* native = F->Find(wnd);
    if (!native) return;
    // A list or menu works for the window it dropped from, which keeps the keyboard.
    if (native->Popup && detail::MapWithoutFocus(native->Window, show)) {
        if (show) native->FullPresentPending = true;
        return;
    }
    if (show) {
        SDL_ShowWindow(native->Window);
        native->FullPresentPending = true;
    } else {
        SDL_HideWindow(native->Window);
    }
}

void TSdlBackend::SetNativeWindowMinimumSize(HWND wnd, TSize size) {
    if (TNativeWindow* native = F->Find(wnd))
        SDL_SetWindowMinimumSize(native->Window, std::max(1, size.cx), std::max(1, size.cy));
}

void TSdlBackend::MoveNativeWindow(HWND wnd, const TRect& bounds) {
    TNativeWindow* native = F->Find(wnd);
    if (!native) return;
    TRect now = F->NativeBounds(native->Window);
    int w = std::max(1, bounds.Right - bounds.Left);
    int h = std::max(1, bounds.Bottom - bounds.Top);
    // The window system echoes the moves the user made: only real changes go to SDL (which
    // takes a known frame off itself) and count as asked for.
    if (now.Left != bounds.Left || now.Top != bounds.Top) {
        native->Asked = TPoint{bounds.Left, bounds.Top};
        SDL_SetWindowPosition(native->Window, bounds.Left, bounds.Top);
    }
    if (now.Right - now.Left != w || now.Bottom - now.Top != h) {
        SDL_SetWindowSize(native->Window, w, h);
        native->FullPresentPending = true;
    }
}

bool TSdlBackend::MaximizeNativeWindow(HWND wnd, bool maximize) {
    TNativeWindow* native = F->Find(wnd);
    // Without a window manager nothing would maximize it: the window system sizes it itself.
    if (!native || native->Popup || !detail::HasWindowManager(native->Window)) return false;
    native->Maximized = maximize;
    if (maximize) {
        SDL_MaximizeWindow(native->Window);
    } else {
        // The manager puts the frame back where it had it, which may be where the window was
        // asked for before its frame was known: the normal bounds that follow are placed again.
        SDL_RestoreWindow(native->Window);
        native->PlacePending = true;
    }
    return true;
}

void TSdlBackend::SetNativeWindowCaption(HWND wnd, const std::string& captionUtf8) {
    if (TNativeWindow* native = F->Find(wnd)) SDL_SetWindowTitle(native->Window, Utf8Sanitized(captionUtf8).c_str());
}

void TSdlBackend::ActivateNativeWindow(HWND wnd) {
    TNativeWindow* native = F->Find(wnd);
    if (!native) return;
    SDL_RaiseWindow(native->Window);
    // Raising only asks a window manager for the focus. Without one, the keyboard stays with
    // nobody once the window that had it is gone (a closed message box), so take it directly.
    if (SDL_GetWindowFlags(native->Window) & SDL_WINDOW_SHOWN) SDL_SetWindowInputFocus(native->Window);
}

// ---- presenting -----------------------------------------------------------------------------

void TSdlBackend::Present(HWND wnd, const TFramebuffer& framebuffer, const std::vector<TRect>& dirty) {
    TNativeWindow* native = F->Find(wnd);
    if (!native || framebuffer.Width <= 0 || framebuffer.Height <= 0) return;
    SDL_Surface* surface = SDL_GetWindowSurface(native->Window);
    if (!surface) return;

    std::vector<TRect> rects;
    if (native->FullPresentPending) rects.push_back(TRect{0, 0, framebuffer.Width, framebuffer.Height});
    else rects = dirty;
    native->FullPresentPending = false;

    int32_t maxX = std::min(framebuffer.Width, surface->w);
    int32_t maxY = std::min(framebuffer.Height, surface->h);
    std::vector<SDL_Rect> updated;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const int bpp = surface->format->BytesPerPixel;
    for (const TRect& r : rects) {
        int32_t left = std::max(0, r.Left), top = std::max(0, r.Top);
        int32_t right = std::min(maxX, r.Right), bottom = std::min(maxY, r.Bottom);
        if (left >= right || top >= bottom) continue;
        const uint32_t* src = framebuffer.Pixels.data() + size_t(top) * size_t(framebuffer.Width) + size_t(left);
        auto* dst = static_cast<uint8_t*>(surface->pixels) + size_t(top) * size_t(surface->pitch) + size_t(left) * size_t(bpp);
        // Our pixels are 0x00RRGGBB, which SDL calls RGB888; the surface has the screen's format.
        SDL_ConvertPixels(right - left, bottom - top, SDL_PIXELFORMAT_RGB888, src, framebuffer.Width * 4,
                          surface->format->format, dst, surface->pitch);
        updated.push_back(SDL_Rect{left, top, right - left, bottom - top});
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (updated.empty()) return;
    SDL_UpdateWindowSurfaceRects(native->Window, updated.data(), int(updated.size()));
    ++F->Presents;
}

bool TSdlBackend::ReadWindowSurface(HWND wnd, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
    TNativeWindow* native = F->Find(wnd);
    if (!native) return false;
    SDL_Surface* surface = SDL_GetWindowSurface(native->Window);
    if (!surface) return false;
    width = surface->w;
    height = surface->h;
    pixels.assign(size_t(width) * size_t(height), 0);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    int rc = SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch,
                               SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // SDL leaves the unused byte as it found it; only the colour is ours.
    for (uint32_t& p : pixels) p &= 0x00FFFFFF;
    return rc == 0;
}

bool TSdlBackend::ReadScreenPixels(HWND wnd, std::vector<uint32_t>& pixels, int32_t& width,
                                   int32_t& height, std::string* whyNot) {
    TNativeWindow* native = F->Find(wnd);
    if (!native) {
        if (whyNot) *whyNot = "the window has no native window";
        return false;
    }
    return detail::ReadServerPixels(native->Window, pixels, width, height, whyNot);
}

void TSdlBackend::PostNativeMouseMove(HWND wnd, TPoint local) {
    TNativeWindow* native = F->Find(wnd);
    if (!native) return;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(native->Window);
    e.motion.x = local.X;
    e.motion.y = local.Y;
    SDL_PushEvent(&e);
}

void TSdlBackend::PostNativeWheel(HWND wnd, TPoint local, int32_t notches) {
    TNativeWindow* native = F->Find(wnd);
    if (!native) return;
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = SDL_GetWindowID(native->Window);
    e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
#if SDL_VERSION_ATLEAST(2, 26, 0)
    e.wheel.mouseX = local.X;
    e.wheel.mouseY = local.Y;
#else
    PostNativeMouseMove(wnd, local);  // older SDL takes the wheel's place from the last move
#endif
    SDL_PushEvent(&e);
}

void TSdlBackend::PostNativeLetter(HWND wnd, char letter) {
    TNativeWindow* native = F->Find(wnd);
    if (!native || letter < 'a' || letter > 'z') return;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(native->Window);
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_a + (letter - 'a');
    e.key.keysym.scancode = SDL_Scancode(SDL_SCANCODE_A + (letter - 'a'));
    SDL_PushEvent(&e);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = e.key.windowID;
    text.text.text[0] = letter;
    SDL_PushEvent(&text);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

void TSdlBackend::PostNativeComposition(HWND wnd, const std::string& utf8, int32_t cursor) {
    TNativeWindow* native = F->Find(wnd);
    if (!native) return;
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    e.edit.windowID = SDL_GetWindowID(native->Window);
    std::string_view text = Utf8Truncated(utf8, sizeof e.edit.text - 1);
    std::copy(text.begin(), text.end(), e.edit.text);
    e.edit.start = cursor;
    e.edit.length = 0;
    SDL_PushEvent(&e);
}

void TSdlBackend::PostNativeCommit(HWND wnd, const std::string& utf8) {
    TNativeWindow* native = F->Find(wnd);
    if (!native) return;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(native->Window);
    std::string_view text = Utf8Truncated(utf8, sizeof e.text.text - 1);
    std::copy(text.begin(), text.end(), e.text.text);
    SDL_PushEvent(&e);
}

void TSdlBackend::SetTextInputRect(HWND topLevel, const TRect& caret) {
    if (!F->Find(topLevel)) return;
    SDL_Rect r{caret.Left, caret.Top, std::max(1, caret.Width()), std::max(1, caret.Height())};
    F->TextInputRect = caret;
    SDL_SetTextInputRect(&r);
}

TRect TSdlBackend::TextInputRect() const { return F->TextInputRect; }

std::vector<HWND> TSdlBackend::TakeExposures() {
    if (!F->Windows.empty()) detail::SyncServer(F->Windows.begin()->second.Window);
    std::vector<HWND> exposed;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type != SDL_WINDOWEVENT || e.window.event != SDL_WINDOWEVENT_EXPOSED) continue;
        HWND wnd = F->FromId(e.window.windowID);
        if (!wnd || std::find(exposed.begin(), exposed.end(), wnd) != exposed.end()) continue;
        F->Find(wnd)->FullPresentPending = true;
        exposed.push_back(wnd);
    }
    return exposed;
}

uint64_t TSdlBackend::PresentCount() const { return F->Presents; }

std::string TSdlBackend::VideoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

// ---- events ---------------------------------------------------------------------------------

bool TSdlBackend::TImpl::PlaceAsAsked(TNativeWindow& native) {
    if (SDL_GetWindowFlags(native.Window) & SDL_WINDOW_MAXIMIZED) return false;
    // X11 managers give the frame's extents only once they map the window; without a manager
    // there are none, and nothing to correct.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(native.Window, &top, &left, &bottom, &right) != 0 || (top == 0 && left == 0))
        return false;
    native.PlacePending = false;
    int x = 0, y = 0;
    SDL_GetWindowPosition(native.Window, &x, &y);
    if (x == native.Asked.X && y == native.Asked.Y) return false;
    // Moved with the frame known, the client area lands where it was asked for. SDL takes the
    // new place as its own at once and reports no move for it.
    SDL_SetWindowPosition(native.Window, native.Asked.X, native.Asked.Y);
    return true;
}

bool TSdlBackend::TImpl::DeliverWindowEvent(const SDL_WindowEvent& e) {
    HWND wnd = FromId(e.windowID);
    if (!wnd) return false;
    const bool delivered = DeliverWindowChange(wnd, *Find(wnd), e.event);
    // The frame's extents come with no event of their own, and the manager's own moves may come
    // while it still shows the window maximized: any later event may be the first to place it.
    TNativeWindow* native = Find(wnd);  // a close request may have destroyed the window
    if (!native || !native->PlacePending || !PlaceAsAsked(*native)) return delivered;
    InputNativeBounds(wnd, NativeBounds(native->Window));
    return true;
}

bool TSdlBackend::TImpl::DeliverWindowChange(HWND wnd, TNativeWindow& native, uint8_t event) {
    switch (event) {
        case SDL_WINDOWEVENT_CLOSE: InputCloseRequest(wnd); return true;
        case SDL_WINDOWEVENT_EXPOSED:
            native.FullPresentPending = true;
            InputExpose(wnd, nullptr);
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: InputActivate(wnd, true); return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Keys.Reset();
            InputActivate(wnd, false);
            return true;
        case SDL_WINDOWEVENT_MOVED:
            ReportMaximized(wnd, native);
            InputNativeBounds(wnd, NativeBounds(native.Window));
            return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            native.FullPresentPending = true;
            ReportMaximized(wnd, native);
            InputNativeBounds(wnd, NativeBounds(native.Window));
            return true;
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED: ReportMaximized(wnd, native); return true;
        case SDL_WINDOWEVENT_LEAVE:
            HavePointer = false;
            InputMouseLeave();
            return true;
        default: return false;
    }
}

bool TSdlBackend::TImpl::Deliver(const SDL_Event& e) {
    switch (e.type) {
        case SDL_SYSWMEVENT:
            if (Clipboard) Clipboard->Handle(e);
            return false;
        case SDL_WINDOWEVENT: return DeliverWindowEvent(e.window);
        case SDL_MOUSEMOTION:
            MouseMove(ToScreen(e.motion.windowID, e.motion.x, e.motion.y));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            TMouseButton button;
            switch (e.button.button) {
                case SDL_BUTTON_LEFT: button = TMouseButton::Left; break;
                case SDL_BUTTON_RIGHT: button = TMouseButton::Right; break;
                case SDL_BUTTON_MIDDLE: button = TMouseButton::Middle; break;
                default: return false;
            }
            TPoint p = ToScreen(e.button.windowID, e.button.x, e.button.y);
            MouseMove(p);
            InputMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN, p);
            return true;
        }
        case SDL_MOUSEWHEEL: {
            int32_t notches = e.wheel.y;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            if (notches == 0) return false;
#if SDL_VERSION_ATLEAST(2, 26, 0)
            TPoint p = ToScreen(e.wheel.windowID, e.wheel.mouseX, e.wheel.mouseY);
#else
            TPoint p = LastPointer;  // older SDL does not say where the pointer was
#endif
            InputMouseWheel(notches * WHEEL_DELTA, p);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            auto key = Keys.Translate(e.key.keysym.sym, e.key.keysym.scancode, e.key.keysym.mod,
                                      e.type == SDL_KEYDOWN, e.key.repeat != 0);
            if (!key) return false;
            InputKey(key->Vk, key->Down, key->Repeat);
            return true;
        }
        case SDL_TEXTINPUT:
            InputText(e.text.text);
            return true;
        case SDL_TEXTEDITING: {
            // SDL counts the cursor in characters; the window system in bytes.
            const std::string text = e.edit.text;
            size_t at = 0;
            for (int32_t k = 0; k < e.edit.start && at < text.size(); ++k) at = Utf8Next(text, at);
            InputComposition(text, int32_t(at));
            return true;
        }
        default:
            if (e.type == WakeEvent) {
                WakePending = false;
                return true;
            }
            return false;
    }
}

bool TSdlBackend::WaitEvents(int timeoutMs) {
    bool delivered = false;
    if (F->WarpPending) {
        F->WarpPending = false;
        F->MouseMove(F->WarpTarget);
        delivered = true;
        timeoutMs = 0;
    }
    SDL_Event e;
    int got = timeoutMs < 0 ? SDL_WaitEvent(&e) : timeoutMs == 0 ? SDL_PollEvent(&e) : SDL_WaitEventTimeout(&e, timeoutMs);
    while (got) {
        delivered |= F->Deliver(e);
        got = SDL_PollEvent(&e);
    }
    return delivered;
}

void TSdlBackend::Wake() {
    // One pending wake is enough however often handlers post.
    if (F->WakePending.exchange(true)) return;
    SDL_Event e{};
    e.type = F->WakeEvent;
    if (SDL_PushEvent(&e) != 1) F->WakePending = false;
}

// ---- system services ------------------------------------------------------------------------

void TSdlBackend::CaptureMouse(bool capture) { SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE); }

void TSdlBackend::SetSystemCursor(TSystemCursor shape) {
    if (shape == TSystemCursor::None) {
        F->ShowCursor(false);
        return;
    }
    SDL_SystemCursor id = SdlCursorShape(shape);
    if (!F->SystemCursors[id]) F->SystemCursors[id] = SDL_CreateSystemCursor(id);
    if (F->SystemCursors[id] && SDL_GetCursor() != F->SystemCursors[id]) SDL_SetCursor(F->SystemCursors[id]);
    F->ShowCursor(true);
}

void TSdlBackend::SetImageCursor(const TCursorImage& image) {
    if (image.Width <= 0 || image.Height <= 0 ||
        image.Pixels.size() != size_t(image.Width) * size_t(image.Height))
        return;
    auto it = std::find_if(F->ImageCursors.begin(), F->ImageCursors.end(),
                           [&](const TImageCursor& c) { return SameImage(c.Image, image); });
    if (it == F->ImageCursors.end()) {
        // SDL copies the pixels into the native cursor, so the surface may go at once.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(image.Pixels.data()), image.Width, image.Height, 32, image.Width * 4,
            SDL_PIXELFORMAT_ARGB8888);
        if (!surface) return;
        SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image.HotSpot.X, image.HotSpot.Y);
        SDL_FreeSurface(surface);
        if (!cursor) return;
        if (F->ImageCursors.size() >= MaxImageCursors) {
            // The oldest one that is not showing goes.
            auto victim = std::find_if(F->ImageCursors.begin(), F->ImageCursors.end(),
                                       [](const TImageCursor& c) { return c.Cursor != SDL_GetCursor(); });
            SDL_FreeCursor(victim->Cursor);
            F->ImageCursors.erase(victim);
        }
        F->ImageCursors.push_back(TImageCursor{image, cursor});
        it = F->ImageCursors.end() - 1;
    }
    if (SDL_GetCursor() != it->Cursor) SDL_SetCursor(it->Cursor);
    F->ShowCursor(true);
}

void TSdlBackend::WarpPointer(TPoint screen) {
    SDL_WarpMouseGlobal(screen.X, screen.Y);
    // Delivered by the next WaitEvents even when the display reports no motion for a warp.
    F->WarpPending = true;
    F->WarpTarget = screen;
}

// While the clipboard is ours, its text is read here: asking the server would have SDL wait
// for an answer that only this same loop could give.
bool TSdlBackend::HasClipboardText() {
    if (F->Clipboard && F->Clipboard->Owned()) return true;
    return SDL_HasClipboardText() == SDL_TRUE;
}

std::string TSdlBackend::ClipboardText() {
    if (F->Clipboard && F->Clipboard->Owned()) return F->Clipboard->Text();
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

void TSdlBackend::SetClipboardText(const std::string& utf8) { SetClipboardItems({{"text/plain;charset=utf-8", utf8}}); }

void TSdlBackend::SetClipboardItems(const std::vector<TClipboardItem>& items) {
    if (!F->Clipboard && !F->Windows.empty()) F->Clipboard = detail::TX11Clipboard::Create(F->Windows.begin()->second.Window);
    if (F->Clipboard)
        F->Clipboard->Set(items);
    else
        SDL_SetClipboardText(items.front().Data.c_str());  // text alone where the display is no X11
}

std::vector<TMonitorInfo> TSdlBackend::Monitors() {
    std::vector<TMonitorInfo> monitors;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect all, usable;
        if (SDL_GetDisplayBounds(i, &all) != 0) continue;
        if (SDL_GetDisplayUsableBounds(i, &usable) != 0) usable = all;
        monitors.push_back(TMonitorInfo{Bounds(all.x, all.y, all.w, all.h), Bounds(usable.x, usable.y, usable.w, usable.h)});
    }
    return monitors;
}

TSize TSdlBackend::ScreenSize() {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(0, &r) != 0) return TSize{1024, 768};
    return TSize{r.w, r.h};
}

int TSdlBackend::BitsPerPixel() {
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) != 0) return 32;
    // A 24-bit colour screen keeps each pixel in 32 bits, and that is what programs are told.
    int bits = SDL_BYTESPERPIXEL(mode.format) * 8;
    return bits > 0 ? bits : 32;
}

int TSdlBackend::PixelsPerInch() {
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) != 0) return 96;
    // Servers that do not know their monitor's size report nonsense; the usual 96 then.
    if (!(hdpi >= 48.0f && hdpi <= 480.0f)) return 96;
    return int(std::lround(hdpi));
}

void TSdlBackend::Beep(uint32_t) {
    if (isatty(STDERR_FILENO)) {
        ssize_t written = write(STDERR_FILENO, "\a", 1);
        (void)written;
    }
}
