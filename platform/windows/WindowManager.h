#pragma once
// Internal to platform/windows: the window records, the handle table and the state of the one
// window system. Not for use outside this folder.
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/windows/Backend.h"
#include "platform/windows/Windows.h"

namespace detail {

struct TWindowRecord {
    HWND Handle = nullptr;
    TWindowRecord* Parent = nullptr;
    std::vector<TWindowRecord*> Children;  // z-order, bottom first
    TRect Bounds;                          // window rect: parent client coordinates, or screen
    uint32_t Style = 0;
    uint32_t ExStyle = 0;
    uint32_t ClassStyle = 0;
    std::string Text;
    std::shared_ptr<TWindowProc> Proc;     // shared so a running procedure survives its replacement
    void* UserData = nullptr;
    TCursor Cursor = crDefault;
    std::vector<uintptr_t> TimerIds;

    TRegion Update;            // client coordinates
    bool Erase = false;        // WM_ERASEBKGND due with the next BeginPaint
    bool FrameDirty = false;   // the border needs drawing (WM_NCPAINT)
    bool InPaintList = false;
    bool PaintedInDispatch = false;  // BeginPaint was called while WM_PAINT was dispatched
    int PaintDepth = 0;              // BeginPaint without its EndPaint yet
    TRegion PaintClip;               // framebuffer coordinates of the paint in progress

    // Top-level windows only.
    std::unique_ptr<TFramebuffer> Framebuffer;
    TRegion Dirty;             // framebuffer coordinates changed since the last present
    bool InDirtyList = false;
    bool NativeCreated = false;
    TSize MinTrackSize{0, 0};  // the least size SetWindowPos gives it
    bool Maximized = false;
    TRect NormalBounds;        // the bounds to restore, while maximized

    std::vector<std::unique_ptr<TCanvas>> Canvases;  // paint and window canvases handed out
    bool Destroying = false;
};

struct TTimerKey {
    uintptr_t Window;
    uintptr_t Id;
    auto operator<=>(const TTimerKey&) const = default;
};

struct TTimer {
    uint32_t Elapse = 0;
    uint64_t Due = 0;
    uint64_t Seq = 0;  // ties on Due fire in the order the timers were set
};

struct TLastClick {
    HWND Window = nullptr;
    TMouseButton Button = TMouseButton::Left;
    uint64_t Time = 0;
    TPoint Pt;
    bool Valid = false;
};

struct TCursorRecord {
    bool System = true;
    TSystemCursor Shape = TSystemCursor::Arrow;
    TCursorImage Image;
    bool Alive = true;
};

struct TState {
    TBackend* Backend = nullptr;
    TLoopSource* LoopSource = nullptr;  // another event source the loop serves (SetLoopSource)
    bool Running = false;
    int PixelsPerInch = 0;  // set by SetScreenPixelsPerInch; 0: the backend's

    struct TSlot {
        std::unique_ptr<TWindowRecord> Record;
        uint32_t Generation = 1;
    };
    std::vector<TSlot> Slots;
    std::vector<uint32_t> FreeSlots;
    std::vector<TWindowRecord*> TopLevels;  // z-order, bottom first
    // Records of destroyed windows, freed once no SendMessage is running (a procedure may still
    // be on the stack of the window it destroyed).
    std::vector<std::unique_ptr<TWindowRecord>> Graveyard;
    int SendDepth = 0;

    std::deque<TMsg> Queue;       // posted and input messages
    bool QuitPending = false;
    int QuitCode = 0;
    std::deque<HWND> PaintList;   // windows that may have something to paint
    std::vector<HWND> DirtyTops;  // top-level windows with something to present

    std::map<TTimerKey, TTimer> Timers;
    std::set<std::tuple<uint64_t, uint64_t, TTimerKey>> TimerOrder;  // (due, seq, key)
    uint64_t TimerSeq = 0;

    HWND Focus = nullptr;
    HWND Active = nullptr;
    HWND Capture = nullptr;
    HWND Hover = nullptr;         // the window the pointer is over
    TPoint CursorPos;
    uint8_t KeyDown[256] = {};       // the keyboard as it is now
    uint8_t KeyToggle[256] = {};
    // The keyboard as it was when the message being handled was queued: GetKeyState reads
    // this, so a Shift released before the loop reaches an earlier key still counts for it.
    uint8_t MsgKeyDown[256] = {};
    uint8_t MsgKeyToggle[256] = {};
    TLastClick LastClick;

    uint64_t MessageTime = 0;
    TPoint MessagePos;

    int ModalDepth = 0;
    TModalStartHook ModalHook;

    std::vector<TCursorRecord> Cursors;     // HCURSOR = index + 1
    std::map<TSystemCursor, HCURSOR> SystemCursors;
    std::map<TCursor, HCURSOR> ScreenCursors;
    HCURSOR CurrentCursor = nullptr;
    std::map<std::string, uint32_t> ClipboardFormats;

    std::vector<uint32_t> Scratch;  // ScrollWindowEx copy buffer, kept between calls
};

TState& State();

// Brings the message-time keyboard state up to a key or button message leaving the queue, or
// to the live state of vk when its event queued nothing.
void ApplyKeyMessage(const TMessage& message);
void SyncKeyState(uint8_t vk);

TWindowRecord* Find(HWND wnd);
inline TWindowRecord* Find(uintptr_t value) { return Find(reinterpret_cast<HWND>(value)); }
inline WPARAM AsParam(HWND wnd) { return reinterpret_cast<WPARAM>(wnd); }

// Geometry, all in framebuffer coordinates of the window's top-level window.
TWindowRecord* TopOf(TWindowRecord* rec);
int32_t FrameWidth(const TWindowRecord* rec);
TRect WindowRectInTop(const TWindowRecord* rec);
TRect ClientRectInTop(const TWindowRecord* rec);
TPoint ClientOriginInTop(const TWindowRecord* rec);
TPoint ClientOriginOnScreen(const TWindowRecord* rec);
bool IsShown(const TWindowRecord* rec);     // own flag and every ancestor's
bool IsUsable(const TWindowRecord* rec);    // shown and enabled all the way up
// The pixels of the window (client area only or all of it) not covered by a visible sibling
// above it or above an ancestor, and inside every ancestor's client area; children cut out
// when cutChildren.
TRegion VisibleRegion(const TWindowRecord* rec, bool clientOnly, bool cutChildren = true);

// Painting helpers.
void AddToPaintList(TWindowRecord* rec);
void MarkDirty(TWindowRecord* top, const TRect& fbRect);
void MarkDirty(TWindowRecord* top, const TRegion& fbRegion);
void InvalidateTopArea(TWindowRecord* top, const TRect& fbRect);  // every window under the area
void ResizeFramebuffer(TWindowRecord* top);
void PresentAll();
void DispatchPaint(HWND wnd);
void DrawFrame(TWindowRecord* rec);
bool DefaultErase(TWindowRecord* rec);  // fills the paint region in the button face colour

// Input and focus helpers.
void PostInput(HWND wnd, uint32_t msg, WPARAM wParam, LPARAM lParam);
void LoseFocusAndCapture(TWindowRecord* rec);  // rec hidden, disabled or destroyed
void ForgetWindow(HWND wnd);                    // clears every reference to a dying window
void ActivateNext(TWindowRecord* leaving);      // the active top-level window goes away

// Timers.
void KillWindowTimers(TWindowRecord* rec);
bool TakeDueTimer(TMsg& msg, bool remove);

// Cursors.
void InitCursors();
HCURSOR CursorForHit(TWindowRecord* rec, LRESULT hit);

void FreeGraveyard();

}  // namespace detail
