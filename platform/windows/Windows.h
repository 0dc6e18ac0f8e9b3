#pragma once
// The window system: windows addressed by opaque handles, their messages, the queue and loop,
// timers, focus, capture, keyboard state, cursors, invalidation and painting, window scrolling,
// system metrics, clipboard and beep. A free-function API over handles; every function refuses
// an invalid or destroyed HWND safely (returns false/0/empty and changes nothing).
//
// Flow of one input event: the backend calls an Input* entry point of Backend.h with screen
// coordinates -> hit test (capture first, WM_NCHITTEST) -> WM_SETCURSOR -> a queued mouse or
// key message (plus WM_CHAR for keys that type) -> GetMessage/PeekMessage returns it ->
// DispatchMessage sends CN_* first for key messages, then the window procedure.
// GetMessage order: posted and input messages, then due timers, then paints.
//
// Coordinates: a child's bounds are relative to its parent's client area; a top-level window's
// bounds are screen coordinates. Rectangles are half-open (TRect of platform/graphics).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Region.h"
#include "platform/graphics/Types.h"
#include "platform/windows/Messages.h"

class TBackend;

struct HWND__;
using HWND = HWND__*;  // never dereferenced: a slot index and generation, checked on every use

// Misuse of the window system: a child without a parent, a second start, a malformed cursor.
class EWindowError : public Exception {
public:
    using Exception::Exception;
};

// A window procedure. A C++ object becomes one through a lambda capturing it.
using TWindowProc = std::function<void(HWND, TMessage&)>;

// ---- window styles --------------------------------------------------------------------------
constexpr uint32_t WS_POPUP = 0x8000'0000;
constexpr uint32_t WS_CHILD = 0x4000'0000;
constexpr uint32_t WS_VISIBLE = 0x1000'0000;
constexpr uint32_t WS_DISABLED = 0x0800'0000;
constexpr uint32_t WS_CLIPSIBLINGS = 0x0400'0000;  // stored; painting always cuts out siblings above
constexpr uint32_t WS_CLIPCHILDREN = 0x0200'0000;  // stored; painting always cuts out children
constexpr uint32_t WS_CAPTION = 0x00C0'0000;
constexpr uint32_t WS_BORDER = 0x0080'0000;        // child: a 1-pixel black frame outside the client
constexpr uint32_t WS_DLGFRAME = 0x0040'0000;
constexpr uint32_t WS_VSCROLL = 0x0020'0000;
constexpr uint32_t WS_HSCROLL = 0x0010'0000;
constexpr uint32_t WS_SYSMENU = 0x0008'0000;
constexpr uint32_t WS_THICKFRAME = 0x0004'0000;
constexpr uint32_t WS_GROUP = 0x0002'0000;
constexpr uint32_t WS_TABSTOP = 0x0001'0000;
constexpr uint32_t WS_MINIMIZEBOX = 0x0002'0000;
constexpr uint32_t WS_MAXIMIZEBOX = 0x0001'0000;
// Extended styles
constexpr uint32_t WS_EX_TOPMOST = 0x0000'0008;
constexpr uint32_t WS_EX_TOOLWINDOW = 0x0000'0080;
constexpr uint32_t WS_EX_CLIENTEDGE = 0x0000'0200;   // child: a 2-pixel sunken 3-D frame
constexpr uint32_t WS_EX_CONTROLPARENT = 0x0001'0000;
// Class styles
constexpr uint32_t CS_VREDRAW = 0x0001;
constexpr uint32_t CS_HREDRAW = 0x0002;
constexpr uint32_t CS_DBLCLKS = 0x0008;  // the window gets WM_*BUTTONDBLCLK
constexpr uint32_t CS_SAVEBITS = 0x0800;

// A screen: all of it, and what windows may cover (without panels and docks).
struct TMonitorInfo {
    TRect Bounds;
    TRect WorkArea;
};

struct TCreateParams {
    std::string Caption;          // UTF-8
    uint32_t Style = 0;           // WS_* (WS_CHILD requires a Parent)
    uint32_t ExStyle = 0;         // WS_EX_*
    uint32_t ClassStyle = 0;      // CS_*
    HWND Parent = nullptr;        // nullptr: a top-level window (gets a framebuffer)
    TRect Bounds;                 // window rectangle: parent client coordinates, or screen
    TWindowProc WindowProc;       // empty: DefWindowProc
    void* UserData = nullptr;     // free for the owner (the component layer's control pointer)
    int Cursor = 0;               // crDefault: the arrow
};

// Creates the window, sends WM_CREATE (and WM_SIZE, WM_MOVE), shows it when WS_VISIBLE.
// Raises EWindowError for an invalid parent or a child without one.
HWND CreateWindow(const TCreateParams& params);
// Sends WM_DESTROY (parent first) and WM_NCDESTROY (children first), releases capture, focus,
// timers and the record. The handle is invalid afterwards, even inside the procedure that is
// still running. Returns false for an invalid handle.
bool DestroyWindow(HWND wnd);
bool IsWindow(HWND wnd);

// Replaces the window procedure; returns the previous one (for CallWindowProc).
TWindowProc SetWindowProc(HWND wnd, TWindowProc proc);
TWindowProc GetWindowProc(HWND wnd);
// Calls a (saved) procedure; an empty one means DefWindowProc.
LRESULT CallWindowProc(const TWindowProc& proc, HWND wnd, TMessage& msg);
// The system's default handling of every message (WM_CLOSE destroys, WM_NCHITTEST answers by
// border, WM_SETCURSOR asks the parent then sets the window's cursor, WM_PAINT validates,
// WM_NCPAINT draws the frame, WM_MOUSEWHEEL goes to the parent, ...). Sets msg.Result.
void DefWindowProc(HWND wnd, TMessage& msg);

void* GetWindowUserData(HWND wnd);
bool SetWindowUserData(HWND wnd, void* data);
uint32_t GetWindowStyle(HWND wnd);
uint32_t GetWindowExStyle(HWND wnd);
uint32_t GetClassStyle(HWND wnd);
// Style changes that add or remove a frame re-lay out the client area (WM_SIZE) and repaint.
bool SetWindowStyle(HWND wnd, uint32_t style);
bool SetWindowExStyle(HWND wnd, uint32_t exStyle);
bool SetClassStyle(HWND wnd, uint32_t classStyle);
std::string GetWindowText(HWND wnd);
bool SetWindowText(HWND wnd, const std::string& text);  // sends WM_SETTEXT

// ---- messages -------------------------------------------------------------------------------
// Calls the window procedure now; returns msg.Result (0 for an invalid window).
LRESULT SendMessage(HWND wnd, TMessage& msg);
LRESULT SendMessage(HWND wnd, uint32_t msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Queues the message; false for an invalid window. wnd == nullptr posts a thread message
// (returned by GetMessage with Window nullptr, never dispatched to a procedure).
bool PostMessage(HWND wnd, uint32_t msg, WPARAM wParam = 0, LPARAM lParam = 0);
void PostQuitMessage(int exitCode);

struct TMsg {
    HWND Window = nullptr;
    TMessage Message;
    uint64_t Time = 0;  // Clock().Milliseconds() when queued
    TPoint Pt;          // screen cursor position when queued
};

constexpr uint32_t PM_NOREMOVE = 0;
constexpr uint32_t PM_REMOVE = 1;
// The next message in loop order without waiting; false when idle (the dirty rectangles of
// every framebuffer are presented then). Timers and paints are synthesised here.
bool PeekMessage(TMsg& msg, uint32_t flags = PM_REMOVE);
// Waits (through the backend) for the next message; false when it is WM_QUIT.
bool GetMessage(TMsg& msg);
// Waits until a message is available (at most until the next timer is due).
void WaitMessage();
// Another source of events the loop serves besides the backend (the accessibility bridge's
// D-Bus traffic): before each wait the loop calls Dispatch, which handles what is ready and
// says how long the wait may last at most (-1: no limit). When its events arrive during a wait
// the source wakes the backend (TBackend::Wake). One at a time; nullptr removes it.
class TLoopSource {
public:
    virtual ~TLoopSource() = default;
    virtual int Dispatch() = 0;
};
void SetLoopSource(TLoopSource* source);
// For key and character messages sends CN_* (CN_BASE + Msg) to the window first: a non-zero
// Result there means handled, and the message goes no further. Then the window procedure.
// Exceptions from the procedure propagate to the caller with the window system consistent.
LRESULT DispatchMessage(TMsg& msg);
// Peek and dispatch until idle (no input, no due timer, no paint). Thread messages are dropped.
void ProcessMessages();
// The time and screen position of the message being dispatched.
uint64_t GetMessageTime();
TPoint GetMessagePos();

// A nested loop, as ShowModal and message boxes run it. On entry: WM_CANCELMODE to the capture
// holder (capture released), when disableOthers every other enabled top-level window is disabled,
// and the modal-start hook runs once the first idle is reached. Runs until done() is true after
// a dispatch or an idle, or WM_QUIT arrives (re-posted for the outer loop). On exit, also by an
// exception, the disabled windows are enabled again.
void RunModalLoop(HWND modal, const std::function<bool()>& done, bool disableOthers = true);
int ModalLoopDepth();
// The hook runs at the start of every modal loop (the test driver answers dialogs with it).
using TModalStartHook = std::function<void(HWND modal)>;
void SetModalStartHook(TModalStartHook hook);

// ---- tree, geometry, visibility -------------------------------------------------------------
HWND GetParent(HWND wnd);
// A new parent (nullptr: becomes top-level), placed on top of the new siblings.
bool SetParent(HWND wnd, HWND parent);
HWND GetTopLevelWindow(HWND wnd);
// The input method's text being composed, as the last WM_IME_COMPOSITION announced it.
const std::string& CompositionText();
// The caret of a window with the focus, in its client coordinates: the input method opens its
// candidate window there.
void SetCompositionRect(HWND wnd, const TRect& caret);
// Children in z-order, bottom first.
std::vector<HWND> GetChildren(HWND wnd);
// Top-level windows in z-order, bottom first.
std::vector<HWND> GetTopLevelWindows();
bool IsChild(HWND parent, HWND wnd);  // any depth

// SetWindowPos insert-after values and flags.
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(uintptr_t(1));
constexpr uint32_t SWP_NOSIZE = 0x0001;
constexpr uint32_t SWP_NOMOVE = 0x0002;
constexpr uint32_t SWP_NOZORDER = 0x0004;
constexpr uint32_t SWP_NOREDRAW = 0x0008;
constexpr uint32_t SWP_NOACTIVATE = 0x0010;
constexpr uint32_t SWP_SHOWWINDOW = 0x0040;
constexpr uint32_t SWP_HIDEWINDOW = 0x0080;
// Moves, sizes and re-stacks; sends WM_MOVE / WM_SIZE for what changed and WM_WINDOWPOSCHANGED;
// invalidates what was uncovered and (unless SWP_NOREDRAW) the window's new area.
bool SetWindowPos(HWND wnd, HWND insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy,
                  uint32_t flags);
bool MoveWindow(HWND wnd, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint = true);
// A top-level window is never sized below size, neither by SetWindowPos nor by the user at its
// frame on the display.
void SetWindowMinTrackSize(HWND wnd, TSize size);
// Window rectangle in screen coordinates.
TRect GetWindowRect(HWND wnd);
// Window rectangle in parent client coordinates (screen for a top-level window).
TRect GetWindowBounds(HWND wnd);
// (0, 0, client width, client height): the window less its frame.
TRect GetClientRect(HWND wnd);
TPoint ClientToScreen(HWND wnd, TPoint p);
TPoint ScreenToClient(HWND wnd, TPoint p);
// Converts between two windows' client coordinates (nullptr = screen).
TPoint MapWindowPoint(HWND from, HWND to, TPoint p);
// The deepest visible window at a screen point (disabled ones included), without WM_NCHITTEST.
HWND WindowFromPoint(TPoint screen);
// The direct visible child containing a client point of parent, or parent itself.
HWND ChildWindowFromPoint(HWND parent, TPoint client);

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWNA = 8;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_MAXIMIZE = 3;  // a top-level window fills its screen's work area (shown)
constexpr int SW_RESTORE = 9;   // back to its normal bounds (shown)
// Returns whether the window was visible before. Showing a top-level window activates it
// (except SW_SHOWNA / SW_SHOWNOACTIVATE). Sends WM_SHOWWINDOW.
bool ShowWindow(HWND wnd, int cmd);
// The window's own flag and every ancestor's.
bool IsWindowVisible(HWND wnd);
// A top-level window is maximized (SW_MAXIMIZE, or by the display).
bool IsZoomed(HWND wnd);
// The bounds a top-level window has when not maximized (its bounds while it is not).
TRect GetNormalWindowRect(HWND wnd);
// Returns whether the window was disabled before. Disabling the focus or capture holder (or an
// ancestor of it) takes the focus / capture away. Sends WM_ENABLE.
bool EnableWindow(HWND wnd, bool enable);
// The window's own flag (not the ancestors', as the platform does).
bool IsWindowEnabled(HWND wnd);

// ---- activation, focus, capture, keyboard ---------------------------------------------------
HWND GetActiveWindow();
// Activates a top-level window: WM_ACTIVATE(WA_INACTIVE, new) to the old one, then
// WM_ACTIVATE(WA_ACTIVE, old) to the new one. Returns the previously active window.
HWND SetActiveWindow(HWND wnd);
HWND GetForegroundWindow();
bool SetForegroundWindow(HWND wnd);

// Moves the keyboard focus: WM_KILLFOCUS(new) to the old holder, then WM_SETFOCUS(old) to the
// new one; activates its top-level window first. nullptr removes the focus. A hidden or
// disabled window (or one below such a window) is refused: returns nullptr and nothing changes.
// Otherwise returns the previous holder.
HWND SetFocus(HWND wnd);
HWND GetFocus();

// Mouse messages go to the holder wherever the pointer is. Returns the previous holder, which
// gets WM_CAPTURECHANGED.
HWND SetCapture(HWND wnd);
HWND GetCapture();
bool ReleaseCapture();

// High bit (the value is negative) while the key is down; bit 0 toggles on every press.
// Mouse buttons as VK_LBUTTON, VK_RBUTTON, VK_MBUTTON. GetKeyState tells the state as of the
// input message last taken from the queue (what the user held when the message being handled
// happened); GetAsyncKeyState the state right now.
int16_t GetKeyState(int vk);
int16_t GetAsyncKeyState(int vk);
// The MK_* flags of the present keyboard and mouse state.
WPARAM GetMouseKeyFlags();
TPoint GetCursorPos();
// Moves the pointer (as a real pointer move: messages follow).
bool SetCursorPos(TPoint screen);

// ---- timers ---------------------------------------------------------------------------------
// WM_TIMER(id) every elapse milliseconds of Clock(), from now; a second SetTimer of the same
// window and id restarts it with the new period. A due timer is reported once however late the
// loop is. Returns id, or 0 for an invalid window or an elapse of 0.
uintptr_t SetTimer(HWND wnd, uintptr_t id, uint32_t elapseMs);
bool KillTimer(HWND wnd, uintptr_t id);
// Milliseconds until the next timer is due (0 when one is due), or -1 without timers.
int64_t NextTimerDelay();

// ---- painting -------------------------------------------------------------------------------
// Adds to the update region (client coordinates; nullptr = the whole client area). erase sets
// the erase flag, so that BeginPaint sends WM_ERASEBKGND first. Merged, never painted here.
bool InvalidateRect(HWND wnd, const TRect* rect, bool erase);
bool InvalidateRgn(HWND wnd, const TRegion* region, bool erase);
bool ValidateRect(HWND wnd, const TRect* rect);
bool ValidateRgn(HWND wnd, const TRegion* region);
// The update region's bounds (client coordinates); false when it is empty.
bool GetUpdateRect(HWND wnd, TRect* rect);
TRegion GetUpdateRgn(HWND wnd);
// RedrawWindow flags
constexpr uint32_t RDW_INVALIDATE = 0x0001;
constexpr uint32_t RDW_ERASE = 0x0004;
constexpr uint32_t RDW_VALIDATE = 0x0008;
constexpr uint32_t RDW_ALLCHILDREN = 0x0080;  // the same area of every descendant too
constexpr uint32_t RDW_UPDATENOW = 0x0100;    // and paint now
constexpr uint32_t RDW_FRAME = 0x0400;        // the frame too
bool RedrawWindow(HWND wnd, const TRect* rect, uint32_t flags);
// Sends WM_PAINT now when the update region is not empty.
bool UpdateWindow(HWND wnd);

// The pixel surface of a paint or window canvas: the top-level framebuffer (0x00RRGGBB), where
// the window's client origin lies in it, and the clip (framebuffer coordinates).
struct TDrawSurface {
    uint32_t* Pixels = nullptr;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Stride = 0;  // pixels per row
    TPoint Origin;       // client (0, 0) in framebuffer coordinates
    TRegion Clip;        // framebuffer coordinates
    int BitsPerPixel = 32;    // of the screen the window shows on
    int PixelsPerInch = 96;
};

struct TPaintStruct {
    TRect rcPaint;          // bounds of the paint region, client coordinates
    bool fErase = false;    // true when WM_ERASEBKGND was not handled (Result 0)
    TCanvas* Canvas = nullptr;  // clipped to the update region and the visible region
    TDrawSurface Surface;       // the same surface, for a caller that draws with its own canvas
};
// Takes the update region (validating the window), sends WM_ERASEBKGND when the erase flag was
// set, and gives a canvas clipped to update region ∩ visible region (children and overlapping
// siblings above cut out). Returns the canvas (owned by the window system until EndPaint), or
// nullptr for an invalid window.
TCanvas* BeginPaint(HWND wnd, TPaintStruct& ps);
bool EndPaint(HWND wnd, TPaintStruct& ps);
// A canvas drawing straight into the framebuffer outside painting (XOR tracking lines), clipped
// to the visible client area. Release with ReleaseDC; the drawn area is presented then.
TCanvas* GetDC(HWND wnd);
bool ReleaseDC(HWND wnd, TCanvas* canvas);
// The surface a window canvas would draw on (client visible region as clip).
bool GetWindowSurface(HWND wnd, TDrawSurface& surface);

// ScrollWindowEx flags
constexpr uint32_t SW_SCROLLCHILDREN = 0x0001;  // children inside the scroll rectangle move too
constexpr uint32_t SW_INVALIDATE = 0x0002;      // invalidate what the scroll uncovers
constexpr uint32_t SW_ERASE = 0x0004;           // ... with the erase flag
// Moves the client pixels inside scroll ∩ clip (client coordinates; nullptr = client area) by
// (dx, dy). Pixels whose source is outside that rectangle or not visible are left to repaint:
// they form the uncovered region, returned in updateRgn / updateRect and invalidated with
// SW_INVALIDATE. The part of the update region inside the rectangle moves with the pixels.
// Returns false for an invalid window.
bool ScrollWindowEx(HWND wnd, int32_t dx, int32_t dy, const TRect* scroll, const TRect* clip,
                    TRegion* updateRgn, TRect* updateRect, uint32_t flags);

// ---- cursors --------------------------------------------------------------------------------
// Cursor numbers of the screen's cursor table. Numbers registered at run time are positive.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSize = -5;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// Cursor shapes a backend can show natively.
enum class TSystemCursor {
    Arrow, None, Cross, IBeam, SizeNESW, SizeNS, SizeNWSE, SizeWE, SizeAll, UpArrow, Wait,
    AppStarting, No, Hand, Help
};

// A cursor made from our own pixels: 0xAARRGGBB, alpha 0 transparent.
struct TCursorImage {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint32_t> Pixels;
    TPoint HotSpot;
};

struct HCURSOR__;
using HCURSOR = HCURSOR__*;

HCURSOR LoadCursor(TSystemCursor shape);
// Raises EWindowError for an image whose size and pixels disagree or whose hot spot is outside.
HCURSOR CreateCursor(const TCursorImage& image);
bool DestroyCursor(HCURSOR cursor);
// Returns the previous cursor; the backend shows the new one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The cursor table: number -> cursor. Unknown numbers give the crDefault entry (the arrow).
HCURSOR GetScreenCursor(TCursor number);
// Replaces an entry (the table does not own cursors).
void SetScreenCursor(TCursor number, HCURSOR cursor);
// Adds a cursor under a new positive number that no entry uses yet.
TCursor RegisterCursor(HCURSOR cursor);
// The cursor number WM_SETCURSOR's default handling shows for the window's client area.
TCursor GetWindowCursor(HWND wnd);
bool SetWindowCursor(HWND wnd, TCursor number);
// Shows the cursor of the window under the pointer again (after a mode that forced one ends).
void RefreshCursor();

// ---- system metrics, device caps, beep ------------------------------------------------------
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;    // width of a vertical scroll bar
constexpr int SM_CYHSCROLL = 3;    // height of a horizontal scroll bar
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYVSCROLL = 20;   // height of a vertical scroll bar's arrow
constexpr int SM_CXHSCROLL = 21;   // width of a horizontal scroll bar's arrow
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36; // the second press may be this far off in x (either side)
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;
constexpr int SM_CXMENUCHECK = 71;  // the box of a check box
constexpr int SM_CYMENUCHECK = 72;
// 0 for an unknown index. Sizes of the window system's elements (scroll bars, borders, check
// boxes, the drag and double-click zones) grow with the screen's resolution; the screen's size
// and the cursor's do not.
int GetSystemMetrics(int index);
// The screens (the primary one first; one when no window system runs), and the one a rectangle
// lies on most (the nearest when on none).
std::vector<TMonitorInfo> GetMonitors();
TMonitorInfo MonitorFromRect(const TRect& r);
// 500 ms.
uint32_t GetDoubleClickTime();

// The capability indexes (HORZRES, VERTRES, BITSPIXEL, PLANES, LOGPIXELSX, LOGPIXELSY) are the
// canvas's. The capabilities of the screen a window shows on (nullptr: the screen); 0 for an unknown index.
int GetDeviceCaps(HWND wnd, int index);

// Forms and controls are designed at 96 pixels per inch. The screen's resolution as the window
// system reports it (LOGPIXELSX/Y, every canvas on a window) is the backend's rounded down to
// a whole quarter of that (96, 120, 144, 168, 192, ...; never below 96), so that a screen
// that reports 100 or 110 is not drawn at an odd scale, or the one set here (0: the
// backend's again). 96 while no window system runs.
void SetScreenPixelsPerInch(int ppi);
int ScreenPixelsPerInch();
// A length of the 96-dpi design in the screen's pixels, rounded.
int32_t ScaleToScreen(int32_t designPixels);
// number * numerator / denominator, rounded half away from zero; -1 for a zero denominator.
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator);

constexpr uint32_t MB_OK = 0x0000'0000;
constexpr uint32_t MB_ICONHAND = 0x0000'0010;
constexpr uint32_t MB_ICONQUESTION = 0x0000'0020;
constexpr uint32_t MB_ICONEXCLAMATION = 0x0000'0030;
constexpr uint32_t MB_ICONASTERISK = 0x0000'0040;
constexpr uint32_t MB_PLAIN = 0xFFFF'FFFF;  // the plain beep
bool MessageBeep(uint32_t type);

// ---- clipboard ------------------------------------------------------------------------------
constexpr uint32_t CF_TEXT = 1;
constexpr uint32_t CF_OEMTEXT = 7;
constexpr uint32_t CF_UNICODETEXT = 13;
// Whether the clipboard holds data of the format; only text formats can be present.
bool IsClipboardFormatAvailable(uint32_t format);
// A number (0xC000 and up) for a named format; the same name gives the same number.
uint32_t RegisterClipboardFormat(const std::string& name);
// UTF-8 text as it is; empty when there is none.
std::string GetClipboardText();
bool SetClipboardText(const std::string& text);
// Puts the same content on the clipboard in several forms at once, each under its MIME type;
// the first item is the plain text that GetClipboardText gives back.
struct TClipboardItem {
    std::string MimeType;  // "text/plain;charset=utf-8", "text/csv", ...
    std::string Data;
};
bool SetClipboardItems(const std::vector<TClipboardItem>& items);

// ---- the window system's life -----------------------------------------------------------------
// Binds the window system to a backend (not owned) and starts it; raises EWindowError when one
// is already running. StopWindowSystem drops every window left WITHOUT sending it a message
// (its owner may be gone already) and unbinds.
void StartWindowSystem(TBackend& backend);
void StopWindowSystem();
bool WindowSystemRunning();
// The 32-bit pixels (0x00RRGGBB) of a top-level window, Width x Height, row after row.
struct TFramebuffer {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint32_t> Pixels;
    uint32_t Pixel(int32_t x, int32_t y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
};
// The framebuffer of a top-level window (nullptr for a child or invalid window): read-only view
// for screenshots and the backend's presenting.
const TFramebuffer* GetFramebuffer(HWND topLevel);
// Hands every changed framebuffer rectangle, and what canvases still handed out may have drawn,
// to the backend now rather than when the loop next runs out of messages or the canvas is
// released (a test that looks at the display between loop steps).
void PresentPending();
