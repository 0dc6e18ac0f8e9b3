// Messages and the loop: SendMessage calls the procedure, PostMessage and input queue, and
// PeekMessage hands out queued messages first, then due timers, then paints; when nothing is
// left it presents the framebuffers. DispatchMessage sends the CN_* pre-dispatch notification
// of key messages first. Also the nested modal loop and the default window procedure.
#include <algorithm>

#include "platform/windows/WindowManager.h"

using namespace detail;

namespace {

// Counts nested sends so that the outermost one frees the graveyard on exit; until then destroyed
// records stay allocated for callers further up the stack that still hold raw pointers.
struct TSendScope {
    TSendScope() { ++State().SendDepth; }
    ~TSendScope()
    {
        if (--State().SendDepth == 0) FreeGraveyard();
    }
};

bool IsKeyMessage(uint32_t msg)
{
    return msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR || msg == WM_SYSKEYDOWN ||
           msg == WM_SYSKEYUP || msg == WM_SYSCHAR;
}

// Queued messages for windows destroyed meanwhile are dropped here.
bool TakeQueued(TMsg& msg, bool remove)
{
    TState& s = State();
    while (!s.Queue.empty()) {
        TMsg& front = s.Queue.front();
        if (front.Window && !Find(front.Window)) {
            s.Queue.pop_front();
            continue;
        }
        // Copied before the pop, since front refers into the queue.
        msg = front;
        if (remove) {
            s.Queue.pop_front();
            ApplyKeyMessage(msg.Message);
        }
        return true;
    }
    return false;
}

// WM_PAINT is made up here from the paint list instead of being queued. An entry whose window is
// gone, hidden or has nothing left to draw is skipped; a dirty frame alone is enough to keep it.
bool TakePaint(TMsg& msg, bool remove)
{
    TState& s = State();
    while (!s.PaintList.empty()) {
        HWND wnd = s.PaintList.front();
        TWindowRecord* rec = Find(wnd);
        if (!rec || !IsShown(rec) || (rec->Update.IsEmpty() && !rec->FrameDirty)) {
            // The flag mirrors membership in the list, so it changes together with the pop.
            if (rec) rec->InPaintList = false;
            s.PaintList.pop_front();
            continue;
        }
        msg = TMsg{wnd, TMessage{WM_PAINT, 0, 0, 0}, Clock().Milliseconds(), s.CursorPos};
        if (remove) {
            s.PaintList.pop_front();
            rec->InPaintList = false;
        }
        return true;
    }
    return false;
}

}  // namespace

// Runs synchronously. Returns 0 for a dead handle without touching msg; otherwise the answer is
// whatever the procedure left in msg.Result, and the caller can also read changed parameters from
// msg.
LRESULT SendMessage(HWND wnd, TMessage& msg)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return 0;
    TSendScope scope;
    std::shared_ptr<TWindowProc> proc = rec->Proc;  // survives a SetWindowProc inside the call
    if (proc) (*proc)(wnd, msg);
    else DefWindowProc(wnd, msg);
    return msg.Result;
}

LRESULT SendMessage(HWND wnd, uint32_t msg, WPARAM wParam, LPARAM lParam)
{
    TMessage m{msg, wParam, lParam, 0};
    return SendMessage(wnd, m);
}

// A null window is accepted, a dead one refused. Time and cursor position are recorded at posting,
// so a late handler still sees where the cursor was then.
bool PostMessage(HWND wnd, uint32_t msg, WPARAM wParam, LPARAM lParam)
{
    TState& s = State();
    if (wnd && !Find(wnd)) return false;
    s.Queue.push_back(TMsg{wnd, TMessage{msg, wParam, lParam, 0}, Clock().Milliseconds(), s.CursorPos});
    if (s.Backend) s.Backend->Wake();
    return true;
}

// Sets a flag instead of queueing, so messages already queued come out first and a second call
// before delivery just replaces the exit code.
void PostQuitMessage(int exitCode)
{
    TState& s = State();
    s.QuitPending = true;
    s.QuitCode = exitCode;
    if (s.Backend) s.Backend->Wake();
}

bool PeekMessage(TMsg& msg, uint32_t flags)
{
    TState& s = State();
    bool remove = (flags & PM_REMOVE) != 0;
    if (TakeQueued(msg, remove)) return true;
    // A pending quit ranks above timers and paints; while it stays unremoved, neither is reached.
    if (s.QuitPending) {
        msg = TMsg{nullptr, TMessage{WM_QUIT, WPARAM(s.QuitCode), 0, 0}, Clock().Milliseconds(), s.CursorPos};
        if (remove) s.QuitPending = false;
        return true;
    }
    if (TakeDueTimer(msg, remove)) return true;
    if (TakePaint(msg, remove)) return true;
    PresentAll();
    return false;
}

void SetLoopSource(TLoopSource* source) { State().LoopSource = source; }

void WaitMessage()
{
    TState& s = State();
    if (!s.Queue.empty() || s.QuitPending || !s.PaintList.empty()) return;
    // Zero means a timer is due now, a negative value that none limits the wait.
    int64_t delay = NextTimerDelay();
    if (delay == 0) return;
    if (s.LoopSource != nullptr) {
        const int most = s.LoopSource->Dispatch();
        // What it dispatched may have posted, painted or started timers.
        if (!s.Queue.empty() || s.QuitPending || !s.PaintList.empty()) return;
        delay = NextTimerDelay();
        // The shorter limit wins, a negative one being no limit: delay 50 and most 16 give 16,
        // delay -1 and most 16 give 16, delay 10 and most 16 give 10.
        if (most >= 0 && (delay < 0 || delay > most)) delay = most;
        if (delay == 0) return;
    }
    // The cap of 1 << 30 keeps the delay within int.
    if (s.Backend) s.Backend->WaitEvents(delay < 0 ? -1 : int(std::min<int64_t>(delay, 1 << 30)));
}

bool GetMessage(TMsg& msg)
{
    for (;;) {
        if (PeekMessage(msg, PM_REMOVE)) return msg.Message.Msg != WM_QUIT;
        WaitMessage();
    }
}

LRESULT DispatchMessage(TMsg& msg)
{
    TState& s = State();
    if (!msg.Window || !Find(msg.Window)) return 0;
    // The time and position of the message being handled, restored for nested loops.
    struct TRestore {
        uint64_t Time;
        TPoint Pos;
        ~TRestore()
        {
            State().MessageTime = Time;
            State().MessagePos = Pos;
        }
    } restore{s.MessageTime, s.MessagePos};
    s.MessageTime = msg.Time;
    s.MessagePos = msg.Pt;
    TSendScope scope;
    if (IsKeyMessage(msg.Message.Msg)) {
        // The window gets the key as CN_BASE plus its message number first. A nonzero answer
        // consumes it, and the original message is then not sent.
        TMessage cn{CN_BASE + msg.Message.Msg, msg.Message.WParam, msg.Message.LParam, 0};
        if (SendMessage(msg.Window, cn) != 0) {
            msg.Message.Result = cn.Result;
            return cn.Result;
        }
        msg.Message.WParam = cn.WParam;  // a notification may have changed the key
    }
    if (msg.Message.Msg == WM_PAINT) {
        DispatchPaint(msg.Window);
        return 0;
    }
    return SendMessage(msg.Window, msg.Message);
}

void ProcessMessages()
{
    TMsg msg;
    while (PeekMessage(msg, PM_REMOVE)) {
        if (msg.Message.Msg == WM_QUIT) {
            PostQuitMessage(int(msg.Message.WParam));  // left for the loop that ends on it
            // Returning matters: with the quit pending again, PeekMessage would soon hand it back
            // and this loop would not end.
            return;
        }
        DispatchMessage(msg);
    }
}

// Set by DispatchMessage; a message sent directly leaves them at those of the message being
// dispatched.
uint64_t GetMessageTime() { return State().MessageTime; }
TPoint GetMessagePos() { return State().MessagePos; }

// ---- modal loops --------------------------------------------------------------------------------

void RunModalLoop(HWND modal, const std::function<bool()>& done, bool disableOthers)
{
    TState& s = State();
    if (modal && !Find(modal)) throw EWindowError("RunModalLoop: invalid window");
    // The holder may end its drag on WM_CANCELMODE; capture is taken from it if it still has it.
    if (HWND capture = s.Capture) {
        SendMessage(capture, WM_CANCELMODE);
        if (s.Capture == capture) ReleaseCapture();
    }
    std::vector<HWND> disabled;
    if (disableOthers) {
        // Windows already disabled are left out, so the scope below does not enable them at the
        // end. The handles are gathered first because EnableWindow sends messages whose handlers
        // may change TopLevels.
        for (TWindowRecord* top : s.TopLevels)
            if (top->Handle != modal && (top->Style & WS_VISIBLE) && !(top->Style & WS_DISABLED))
                disabled.push_back(top->Handle);
        for (HWND w : disabled) EnableWindow(w, false);
    }
    // Undoes the modal state on each way out of the loop, an exception from a handler included.
    struct TModalScope {
        std::vector<HWND>& Disabled;
        ~TModalScope()
        {
            --State().ModalDepth;
            for (HWND w : Disabled) EnableWindow(w, true);
        }
    } scope{disabled};
    ++s.ModalDepth;

    bool hookRan = false;
    TMsg msg;
    for (;;) {
        while (PeekMessage(msg, PM_REMOVE)) {
            if (msg.Message.Msg == WM_QUIT) {
                PostQuitMessage(int(msg.Message.WParam));
                return;
            }
            DispatchMessage(msg);
            if (done()) return;
        }
        if (done()) return;
        // Runs once, at the first moment nothing is left to handle, then goes round again to take
        // what the hook caused before waiting.
        if (!hookRan && s.ModalHook) {
            hookRan = true;
            TModalStartHook hook = s.ModalHook;  // the hook may replace itself
            hook(modal);
            if (done()) return;
            continue;
        }
        WaitMessage();
    }
}

int ModalLoopDepth() { return State().ModalDepth; }

void SetModalStartHook(TModalStartHook hook) { State().ModalHook = std::move(hook); }

// ---- default procedure ----------------------------------------------------------------------

LRESULT CallWindowProc(const TWindowProc& proc, HWND wnd, TMessage& msg)
{
    // Runs the given procedure in place of the window's current one, which lets a replacement pass
    // messages on to the one SetWindowProc returned.
    if (!Find(wnd)) return 0;
    TSendScope scope;
    if (proc) proc(wnd, msg);
    else DefWindowProc(wnd, msg);
    return msg.Result;
}

namespace {

// lParam holds screen coordinates. With a window from 100 to 200 and a frame of 2, the client area
// spans 102 to 198, so x = 101 is HTBORDER. Top-level windows have no frame here and answer
// HTCLIENT inside.
LRESULT DefaultHitTest(TWindowRecord* rec, LPARAM lParam)
{
    TPoint p{LParamX(lParam), LParamY(lParam)};
    TRect w = GetWindowRect(rec->Handle);
    if (!PtInRect(w, p)) return HTNOWHERE;
    int32_t f = FrameWidth(rec);
    TRect c{w.Left + f, w.Top + f, w.Right - f, w.Bottom - f};
    return PtInRect(c, p) ? HTCLIENT : HTBORDER;
}

// With default procedures in child and parent, the parent sees the child in WParam with HTCLIENT,
// answers 0, and the child sets its own cursor. For a hit on the child's frame the parent sets the
// cursor instead.
void DefaultSetCursor(TWindowRecord* rec, TMessage& msg)
{
    // The parent decides first, so a container can force one cursor over all its children.
    if (rec->Parent && SendMessage(rec->Parent->Handle, WM_SETCURSOR, msg.WParam, msg.LParam) != 0) {
        msg.Result = 1;
        return;
    }
    if (!Find(rec->Handle)) return;
    // The low word is sign-extended so that negative hit codes survive: 0xFFFF becomes -1.
    LRESULT hit = int16_t(LoWord(uintptr_t(msg.LParam)));
    if (reinterpret_cast<HWND>(msg.WParam) != rec->Handle && hit == HTCLIENT) {
        msg.Result = 0;  // a parent asked about a child: let the child choose
        return;
    }
    SetCursor(CursorForHit(rec, hit));
    msg.Result = 1;
}

}  // namespace

void DefWindowProc(HWND wnd, TMessage& msg)
{
    TWindowRecord* rec = Find(wnd);
    msg.Result = 0;
    if (!rec) return;
    switch (msg.Msg) {
    case WM_CLOSE:
        DestroyWindow(wnd);
        break;
    case WM_SETTEXT:
        rec->Text = msg.LParam ? reinterpret_cast<const char*>(msg.LParam) : "";
        if (!rec->Parent && rec->NativeCreated && State().Backend)
            State().Backend->SetNativeWindowCaption(wnd, rec->Text);
        msg.Result = 1;
        break;
    case WM_GETTEXT: {
        size_t size = msg.WParam;
        char* out = reinterpret_cast<char*>(msg.LParam);
        // WParam counts the buffer with its terminator: size 4 and text "Hello" copy "Hel", write
        // the zero and return 3.
        if (!out || size == 0) break;
        size_t n = std::min(size - 1, rec->Text.size());
        std::copy_n(rec->Text.data(), n, out);
        out[n] = 0;
        msg.Result = LRESULT(n);
        break;
    }
    case WM_GETTEXTLENGTH:
        msg.Result = LRESULT(rec->Text.size());
        break;
    case WM_NCHITTEST:
        msg.Result = DefaultHitTest(rec, msg.LParam);
        break;
    case WM_SETCURSOR:
        DefaultSetCursor(rec, msg);
        break;
    case WM_PAINT: {
        TPaintStruct ps;
        BeginPaint(wnd, ps);
        EndPaint(wnd, ps);
        break;
    }
    case WM_NCPAINT:
        DrawFrame(rec);
        break;
    case WM_ERASEBKGND:
        msg.Result = DefaultErase(rec) ? 1 : 0;
        break;
    case WM_MOUSEWHEEL:
        if (rec->Parent) msg.Result = SendMessage(rec->Parent->Handle, msg);
        break;
    case WM_CANCELMODE:
        if (State().Capture == wnd) ReleaseCapture();
        break;
    case WM_ACTIVATE:
        if (LoWord(msg.WParam) != WA_INACTIVE && !State().Focus && IsUsable(rec)) SetFocus(wnd);
        break;
    case WM_MOUSEACTIVATE:
        msg.Result = 1;
        break;
    default:
        break;
    }
}
