// Raw input to messages, the same for every backend: capture first, else hit testing with
// WM_NCHITTEST; WM_SETCURSOR; mouse messages in client coordinates (non-client ones outside the
// client area); double clicks for CS_DBLCLKS windows; keyboard state; key messages to the focus
// with WM_CHAR for the keys that type a control character. Also activation, focus and capture.
#include <algorithm>
#include <cstdlib>

#include "platform/core/Clock.h"
#include "platform/core/Utf8.h"
#include "platform/windows/WindowManager.h"

using namespace detail;

namespace detail {

// Each entry is stamped with the time of posting and s.CursorPos, so callers set the cursor
// position first. Only the last entry is ever replaced: a move, a press and another move stay
// three entries in that order.
void PostInput(HWND wnd, uint32_t msg, WPARAM wParam, LPARAM lParam)
{
    TState& s = State();
    // Moves that the loop did not take yet are replaced: only the latest position matters.
    if (msg == WM_MOUSEMOVE && !s.Queue.empty()) {
        TMsg& last = s.Queue.back();
        if (last.Window == wnd && last.Message.Msg == WM_MOUSEMOVE) {
            last.Message = TMessage{msg, wParam, lParam, 0};
            last.Time = Clock().Milliseconds();
            last.Pt = s.CursorPos;
            return;
        }
    }
    s.Queue.push_back(TMsg{wnd, TMessage{msg, wParam, lParam, 0}, Clock().Milliseconds(), s.CursorPos});
}

// Takes capture and focus away when their holder is rec or a descendant, by climbing the Parent
// chain from the holder. Both steps send messages, so window handlers run before this returns.
void LoseFocusAndCapture(TWindowRecord* rec)
{
    TState& s = State();
    auto within = [&](HWND h) {
        // A handle without a record skips the loop and counts as outside.
        TWindowRecord* r = Find(h);
        for (; r; r = r->Parent)
            if (r == rec) return true;
        return false;
    };
    if (s.Capture && within(s.Capture)) ReleaseCapture();
    if (s.Focus && within(s.Focus)) SetFocus(nullptr);
}

// Clears the stored handles without sending any message, unlike LoseFocusAndCapture. That is why
// the backend's capture is ended here directly and not through ReleaseCapture, which would send
// WM_CAPTURECHANGED.
void ForgetWindow(HWND wnd)
{
    TState& s = State();
    if (s.Focus == wnd) s.Focus = nullptr;
    if (s.Capture == wnd) {
        s.Capture = nullptr;
        if (s.Backend) s.Backend->CaptureMouse(false);
    }
    if (s.Active == wnd) s.Active = nullptr;
    if (s.Hover == wnd) s.Hover = nullptr;
    if (s.LastClick.Window == wnd) s.LastClick.Valid = false;
}

void ActivateNext(TWindowRecord* leaving)
{
    TState& s = State();
    // Searches from the last entry backwards and takes the first visible, enabled window that is
    // not the leaving one.
    for (auto it = s.TopLevels.rbegin(); it != s.TopLevels.rend(); ++it) {
        TWindowRecord* r = *it;
        if (r != leaving && (r->Style & WS_VISIBLE) && !(r->Style & WS_DISABLED)) {
            SetActiveWindow(r->Handle);
            return;
        }
    }
    HWND old = s.Active;
    // Cleared before the message, so a handler that asks for the active window already gets null.
    s.Active = nullptr;
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, 0);
}

}  // namespace detail

namespace {

// Left and right variants share one slot in the key arrays, so VK_LSHIFT and VK_SHIFT read the
// same state. Every index built from a modifier key must pass through here.
uint8_t NormaliseKey(uint16_t vk)
{
    switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return uint8_t(VK_SHIFT);
    case VK_LCONTROL: case VK_RCONTROL: return uint8_t(VK_CONTROL);
    case VK_LMENU: case VK_RMENU: return uint8_t(VK_MENU);
    default: return uint8_t(vk);
    }
}

bool Down(int vk) { return State().KeyDown[uint8_t(vk)] != 0; }

// The window a point belongs to: hit testing from the top, skipping windows that answer
// HTTRANSPARENT. Returns the window and its hit code.
HWND HitWindow(TPoint screen, LRESULT& hit)
{
    HWND wnd = WindowFromPoint(screen);
    for (int guard = 0; wnd && guard < 64; ++guard) {
        hit = SendMessage(wnd, WM_NCHITTEST, 0, MakeLParam(screen.X, screen.Y));
        // The WM_NCHITTEST handler may have destroyed the window; its handle must not be used
        // further.
        if (!Find(wnd)) return nullptr;
        if (hit != HTTRANSPARENT) return wnd;
        // A transparent answer goes on to the parent, not to a sibling underneath. The guard ends
        // the climb after 64 windows.
        wnd = GetParent(wnd);
    }
    hit = HTNOWHERE;
    return nullptr;
}

uint32_t ButtonMessage(TMouseButton b, bool down, bool dbl)
{
    uint32_t base = b == TMouseButton::Left ? WM_LBUTTONDOWN : b == TMouseButton::Right ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
    // Relies on the Windows numbering, where down, up and double click follow each other:
    // WM_LBUTTONDOWN is 0x0201, so up is 0x0202 and the double click 0x0203. dbl takes precedence
    // over down.
    return dbl ? base + 2 : down ? base : base + 1;
}

uint32_t NcButtonMessage(TMouseButton b, bool down, bool dbl)
{
    uint32_t base = b == TMouseButton::Left ? WM_NCLBUTTONDOWN : b == TMouseButton::Right ? WM_NCRBUTTONDOWN : WM_NCMBUTTONDOWN;
    return dbl ? base + 2 : down ? base : base + 1;
}

uint8_t ButtonKey(TMouseButton b)
{
    return uint8_t(b == TMouseButton::Left ? VK_LBUTTON : b == TMouseButton::Right ? VK_RBUTTON : VK_MBUTTON);
}

// Target of a mouse event: the capture holder, or the usable window under the pointer.
HWND MouseTarget(TPoint screen, LRESULT& hit, uint32_t mouseMsg)
{
    TState& s = State();
    if (s.Capture) {
        // A window that a modal loop (or anyone) disabled takes no input, not even through a
        // capture it still holds: the capture goes, and the point decides.
        bool disabled = false;
        // The whole parent chain is checked, since a disabled ancestor disables the holder as
        // well.
        for (TWindowRecord* r = Find(s.Capture); r != nullptr; r = r->Parent) disabled = disabled || (r->Style & WS_DISABLED);
        if (!disabled) {
            // The holder gets client messages wherever the pointer is, so its client coordinates
            // may be negative or beyond its size. This path sends no WM_NCHITTEST or WM_SETCURSOR
            // and leaves Hover as it was.
            hit = HTCLIENT;
            return s.Capture;
        }
        ReleaseCapture();
    }
    HWND wnd = HitWindow(screen, hit);
    // Set before the usability test, so a disabled window under the pointer is recorded too.
    s.Hover = wnd;
    if (!wnd) return nullptr;
    TWindowRecord* rec = Find(wnd);
    // Disabled windows (and those of a window a modal loop disabled) take no mouse input.
    if (!rec || !IsUsable(rec)) {
        if (rec && mouseMsg != WM_MOUSEMOVE) {
            SetCursor(GetScreenCursor(crArrow));
        }
        return nullptr;
    }
    // Low word the hit code, high word the mouse message: HTCLIENT (1) with WM_MOUSEMOVE (0x0200)
    // gives 0x02000001.
    SendMessage(wnd, WM_SETCURSOR, AsParam(wnd), MakeLParam(int32_t(hit), int32_t(mouseMsg)));
    // The cursor handler may have destroyed the window, so callers get a handle only if it still
    // has a record.
    return Find(wnd) ? wnd : nullptr;
}

void PostMouse(HWND wnd, LRESULT hit, uint32_t clientMsg, uint32_t ncMsg, TPoint screen)
{
    // The two kinds differ in both parameters: client messages carry key flags and client
    // coordinates, non-client ones the hit code and screen coordinates.
    if (hit == HTCLIENT) {
        TPoint p = ScreenToClient(wnd, screen);
        PostInput(wnd, clientMsg, GetMouseKeyFlags(), MakeLParam(p.X, p.Y));
    } else if (ncMsg) {
        PostInput(wnd, ncMsg, WPARAM(hit), MakeLParam(screen.X, screen.Y));
    }
}

// Without a focus, keys go to the active window. The Find checks keep a handle whose record is
// gone from being used.
HWND KeyTarget()
{
    TState& s = State();
    if (s.Focus && Find(s.Focus)) return s.Focus;
    if (s.Active && Find(s.Active)) return s.Active;
    return nullptr;
}

// The control character a key down types, or 0.
int ControlChar(uint16_t vk)
{
    // Reads the raw key state, so InputKey must record the key before asking. Alt alone types
    // nothing here, while Ctrl+Alt, which is how AltGr appears, goes on to the switch.
    bool ctrl = Down(VK_CONTROL), alt = Down(VK_MENU);
    if (alt && !ctrl) return 0;
    switch (vk) {
    case VK_RETURN: return ctrl ? 10 : 13;
    case VK_TAB: return ctrl ? 0 : 9;
    case VK_ESCAPE: return 27;
    case VK_BACK: return ctrl ? 127 : 8;
    default: break;
    }
    if (ctrl && !alt) {
        // Ctrl+C: 'C' is 67, and 67 - 65 + 1 gives 3. Ctrl+Alt is kept out so that AltGr
        // combinations do not produce control characters.
        if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
        if (vk == VK_OEM_4) return 27;
        if (vk == VK_OEM_5) return 28;
        if (vk == VK_OEM_6) return 29;
    }
    return 0;
}

}  // namespace

// ---- raw input entry points ---------------------------------------------------------------------

void InputMouseMove(TPoint screen)
{
    TState& s = State();
    s.CursorPos = screen;
    LRESULT hit = HTNOWHERE;
    HWND wnd = MouseTarget(screen, hit, WM_MOUSEMOVE);
    if (wnd) PostMouse(wnd, hit, WM_MOUSEMOVE, WM_NCMOUSEMOVE, screen);
}

void InputMouseButton(TMouseButton button, bool down, TPoint screen)
{
    TState& s = State();
    s.CursorPos = screen;
    uint8_t key = ButtonKey(button);
    // The raw state changes before the message is built, because GetMouseKeyFlags reads it: a
    // press includes its own button in the flags, a release does not.
    if (down) {
        s.KeyDown[key] = 1;
        s.KeyToggle[key] ^= 1;
    } else {
        s.KeyDown[key] = 0;
    }
    LRESULT hit = HTNOWHERE;
    HWND wnd = MouseTarget(screen, hit, ButtonMessage(button, down, false));
    if (!wnd) {
        // No message will be posted to carry this change to ApplyKeyMessage, so the message-side
        // state is copied at once. Otherwise GetKeyState would keep the old value.
        SyncKeyState(key);
        return;
    }
    bool dbl = false;
    if (down) {
        HWND top = GetTopLevelWindow(wnd);
        if (top != s.Active) {
            // The window that was hit is asked, but its top-level window is activated. This
            // happens before the press is queued, so activation messages arrive ahead of the
            // click.
            LRESULT answer = SendMessage(wnd, WM_MOUSEACTIVATE, AsParam(top),
                                         MakeLParam(int32_t(hit), int32_t(ButtonMessage(button, true, false))));
            if (answer != MA_NOACTIVATE && Find(top)) SetActiveWindow(top);
            // Either the question or the activation may have destroyed the window.
            if (!Find(wnd)) return;
        }
        TLastClick& last = s.LastClick;
        uint64_t now = Clock().Milliseconds();
        TWindowRecord* rec = Find(wnd);
        // A double click needs the same window and button, within the time and distance limits.
        // With a limit of 500 ms, presses at 1000 and 1300 pair up, since 300 <= 500; one at 1600
        // would instead be stored as a new first press.
        if (rec && (rec->ClassStyle & CS_DBLCLKS) && last.Valid && last.Window == wnd && last.Button == button &&
            now - last.Time <= GetDoubleClickTime() &&
            std::abs(screen.X - last.Pt.X) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
            std::abs(screen.Y - last.Pt.Y) <= GetSystemMetrics(SM_CYDOUBLECLK)) {
            dbl = true;
            last.Valid = false;  // a third press starts a new pair
        } else {
            last = TLastClick{wnd, button, now, screen, true};
        }
    }
    PostMouse(wnd, hit, ButtonMessage(button, down, dbl), NcButtonMessage(button, down, dbl), screen);
}

void InputMouseWheel(int32_t delta, TPoint screen)
{
    TState& s = State();
    s.CursorPos = screen;
    // As on Linux desktops: the window under the pointer (or the one holding the capture), not
    // the focus; a window that does not scroll passes the wheel on to its parent.
    LRESULT hit;
    HWND wnd = MouseTarget(screen, hit, WM_MOUSEWHEEL);
    if (!wnd) return;
    // The delta travels as a signed 16-bit value in the high word: -120 is stored as 0xFF88. The
    // position stays in screen coordinates, and the hit code is not used.
    PostInput(wnd, WM_MOUSEWHEEL, MakeWParam(uint32_t(GetMouseKeyFlags()), uint32_t(uint16_t(int16_t(delta)))),
              MakeLParam(screen.X, screen.Y));
}

void InputKey(uint16_t vk, bool down, bool repeat)
{
    TState& s = State();
    uint8_t key = NormaliseKey(vk);
    if (down) {
        // The toggle flips only when the key goes from up to down. A further down of a held key
        // counts as a repeat, even if the caller did not say so.
        if (!s.KeyDown[key]) s.KeyToggle[key] ^= 1;
        else repeat = true;
        s.KeyDown[key] = 1;
    } else {
        s.KeyDown[key] = 0;
    }
    HWND wnd = KeyTarget();
    if (!wnd) {
        SyncKeyState(key);
        return;
    }
    // When Alt itself is released its raw state is already cleared, so the key is tested as well;
    // the release then still goes out as WM_SYSKEYUP with KF_ALTDOWN.
    bool alt = Down(VK_MENU) || (!down && key == VK_MENU);
    bool ctrl = Down(VK_CONTROL);
    // Ctrl+Alt counts as ordinary input, so AltGr text is not taken for menu keys. F10 is a system
    // key even without Alt.
    bool sys = (alt && !ctrl) || key == VK_F10;
    // The low word is the repeat count, always 1 here; the KF_ flags are added to it.
    LPARAM lp = 1;
    if (alt) lp |= KF_ALTDOWN;
    if (repeat) lp |= KF_REPEAT;
    if (!down) lp |= KF_UP;
    uint32_t msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    PostInput(wnd, msg, key, lp);
    if (!down) return;
    // Queued right after its key down, so the window sees the key before the character.
    if (int ch = ControlChar(key)) {
        PostInput(wnd, WM_CHAR, WPARAM(ch), lp);
    } else if (alt && !ctrl && ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))) {
        // Alt+letter types no text; the menu-key character goes as WM_SYSCHAR.
        PostInput(wnd, WM_SYSCHAR, WPARAM(key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key), lp);
    }
}

void InputCodePoint(uint32_t codePoint)
{
    // InputKey already posts these characters, so letting them through would type Enter or
    // Backspace twice.
    if (codePoint < 32 || codePoint == 127) return;  // control characters come from key downs
    HWND wnd = KeyTarget();
    if (!wnd) return;
    // A value that is no character (a surrogate, past U+10FFFF) arrives as U+FFFD.
    if (codePoint > MaxCodePoint || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = ReplacementCharacter;
    bool sys = Down(VK_MENU) && !Down(VK_CONTROL);
    PostInput(wnd, sys ? WM_SYSCHAR : WM_CHAR, WPARAM(codePoint), 1);
}

namespace {
std::string Composition;  // what the input method is composing now
}  // namespace

void InputComposition(const std::string& utf8, int32_t cursor)
{
    // Stored before the target is looked up, so CompositionText is current even when no window
    // takes keys. The message carries only the cursor, clamped to the byte length: for 5 bytes, 9
    // becomes 5 and -1 becomes 0.
    Composition = Utf8Sanitized(utf8);
    HWND wnd = KeyTarget();
    if (!wnd) return;
    PostInput(wnd, WM_IME_COMPOSITION, WPARAM(std::clamp(cursor, 0, int32_t(Composition.size()))), 0);
}

// Refers to the shared string, which the next InputComposition replaces; a caller that needs the
// text longer must copy it.
const std::string& CompositionText() { return Composition; }

void SetCompositionRect(HWND wnd, const TRect& caret)
{
    TBackend* backend = CurrentBackend();
    HWND top = GetTopLevelWindow(wnd);
    if (!backend || !top || !Find(wnd)) return;
    const TPoint origin = ClientToScreen(wnd, TPoint{0, 0}), topOrigin = ClientToScreen(top, TPoint{0, 0});
    TRect r = caret;
    // Moves the rectangle from the window's client coordinates to those of its top-level window.
    // With origins at (110, 80) and (100, 50) the shift is (10, 30).
    OffsetRect(r, origin.X - topOrigin.X, origin.Y - topOrigin.Y);
    backend->SetTextInputRect(top, r);
}

// Utf8Decode must advance i, as the loop has no step of its own. Control characters in the text,
// such as line feeds, are dropped by InputCodePoint.
void InputText(const std::string& utf8)
{
    // A malformed byte is typed as U+FFFD, one per byte.
    for (size_t i = 0; i < utf8.size();) InputCodePoint(Utf8Decode(utf8, i));
}

void InputCloseRequest(HWND wnd)
{
    // Posted and not sent, so input already queued is handled before the close.
    if (Find(wnd)) PostInput(wnd, WM_CLOSE, 0, 0);
}

void InputExpose(HWND wnd, const TRect* rect)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec || rec->Parent || !rec->Framebuffer) return;
    MarkDirty(rec, rect ? *rect : TRect{0, 0, rec->Framebuffer->Width, rec->Framebuffer->Height});
}

void InputNativeBounds(HWND wnd, const TRect& bounds)
{
    TWindowRecord* rec = Find(wnd);
    // Bounds the record already holds change nothing, so a display that reports back a known
    // position does not start another move.
    if (!rec || rec->Parent || bounds == rec->Bounds) return;
    SetWindowPos(wnd, nullptr, bounds.Left, bounds.Top, bounds.Width(), bounds.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void InputNativeMaximized(HWND wnd, bool maximized)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec || rec->Parent || rec->Maximized == maximized) return;
    // The bounds before the display's new ones arrive are the normal ones.
    if (maximized) rec->NormalBounds = rec->Bounds;
    // The flag must be reported before the maximized bounds; in the other order NormalBounds would
    // take the maximized size.
    rec->Maximized = maximized;
}

void InputActivate(HWND wnd, bool active)
{
    TState& s = State();
    TWindowRecord* rec = Find(wnd);
    if (!rec || rec->Parent) return;
    if (active && s.Active != wnd && IsUsable(rec)) SetActiveWindow(wnd);
    else if (!active && s.Active == wnd) {
        // The focus is left alone, so keys still reach that window, and reactivating it finds the
        // focus where it was.
        s.Active = nullptr;
        SendMessage(wnd, WM_ACTIVATE, WA_INACTIVE, 0);
    }
}

void InputMouseLeave() { State().Hover = nullptr; }

// ---- activation and focus -----------------------------------------------------------------------

HWND GetActiveWindow() { return State().Active; }

// Activates the top-level window of wnd and returns the one active before. Null means either no
// such window or no earlier active one. The old window is told first, while s.Active still names
// it; if its handler destroys the new one, the change stops.
HWND SetActiveWindow(HWND wnd)
{
    TState& s = State();
    TWindowRecord* rec = Find(wnd);
    if (!rec) return nullptr;
    rec = TopOf(rec);
    wnd = rec->Handle;
    HWND old = s.Active;
    if (old == wnd) return old;
    if (old && Find(old)) SendMessage(old, WM_ACTIVATE, WA_INACTIVE, AsParam(wnd));
    if (!Find(wnd)) return old;
    // The focus stays with the window it was in: leaving that window takes it away.
    if (s.Focus && GetTopLevelWindow(s.Focus) != wnd) SetFocus(nullptr);
    // Set before WA_ACTIVE is sent: a handler that focuses a child then finds its top-level window
    // active, and SetFocus does not activate it again.
    s.Active = wnd;
    if (s.Backend && rec->NativeCreated) s.Backend->ActivateNativeWindow(wnd);
    SendMessage(wnd, WM_ACTIVATE, WA_ACTIVE, AsParam(old));
    return old;
}

HWND GetForegroundWindow() { return State().Active; }
// The result of SetActiveWindow is ignored, because null there can simply mean that nothing was
// active before.
bool SetForegroundWindow(HWND wnd) { return Find(wnd) && (SetActiveWindow(wnd), true); }

// Activates the top-level window if needed, then sends WM_KILLFOCUS, stores the new focus and
// sends WM_SETFOCUS. Each message can destroy windows or move the focus, so the state is checked
// again after each step that matters. A missing or unusable window returns null and changes
// nothing.
HWND SetFocus(HWND wnd)
{
    TState& s = State();
    HWND old = s.Focus;
    if (wnd) {
        TWindowRecord* rec = Find(wnd);
        if (!rec || !IsUsable(rec)) return nullptr;
        if (old == wnd) return old;
        HWND top = TopOf(rec)->Handle;
        if (s.Active != top) {
            SetActiveWindow(top);
            if (!Find(wnd)) return nullptr;
            // The activation handler may already have put the focus on this window; going on would
            // send the focus messages twice.
            if (s.Focus == wnd) return old;
            // Activation may have taken the focus from its earlier holder, which must not get a
            // second WM_KILLFOCUS.
            old = s.Focus;
        }
    } else if (!old) {
        return nullptr;
    }
    if (old && Find(old)) {
        SendMessage(old, WM_KILLFOCUS, AsParam(wnd));
        // The window that was losing the focus gave it elsewhere instead (an editor that
        // refuses its value takes it back): that later change stands.
        if (s.Focus != old) return old;
    }
    // If the WM_KILLFOCUS handler destroyed the new window, the focus ends up nowhere.
    if (wnd && !Find(wnd)) wnd = nullptr;
    s.Focus = wnd;
    if (wnd) SendMessage(wnd, WM_SETFOCUS, AsParam(Find(old) ? old : nullptr));
    return old;
}

HWND GetFocus() { return State().Focus; }

// ---- capture ------------------------------------------------------------------------------------

HWND SetCapture(HWND wnd)
{
    TState& s = State();
    if (!Find(wnd)) return nullptr;
    HWND old = s.Capture;
    if (old == wnd) return old;
    // Stored before the old holder is told, so its WM_CAPTURECHANGED handler already sees the new
    // one.
    s.Capture = wnd;
    if (s.Backend) s.Backend->CaptureMouse(true);
    if (old && Find(old)) SendMessage(old, WM_CAPTURECHANGED, 0, LPARAM(AsParam(wnd)));
    return old;
}

HWND GetCapture() { return State().Capture; }

bool ReleaseCapture()
{
    TState& s = State();
    HWND old = s.Capture;
    if (!old) return true;
    // Cleared first, so a handler that calls ReleaseCapture again returns early and does not
    // recurse.
    s.Capture = nullptr;
    if (s.Backend) s.Backend->CaptureMouse(false);
    if (Find(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return true;
}

// ---- keyboard and pointer state -----------------------------------------------------------------

void detail::SyncKeyState(uint8_t vk)
{
    TState& s = State();
    s.MsgKeyDown[vk] = s.KeyDown[vk];
    s.MsgKeyToggle[vk] = s.KeyToggle[vk];
}

// Keeps a second key state that follows messages, read by GetKeyState, while GetAsyncKeyState
// reads the raw one that input changes at once. The two differ while key messages wait in the
// queue.
void detail::ApplyKeyMessage(const TMessage& m)
{
    TState& s = State();
    auto press = [&](uint8_t vk, bool down) {
        // Same rule as in InputKey: down, down, up flips the toggle once.
        if (down && !s.MsgKeyDown[vk]) s.MsgKeyToggle[vk] ^= 1;
        s.MsgKeyDown[vk] = down ? 1 : 0;
    };
    switch (m.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: press(uint8_t(m.WParam), true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: press(uint8_t(m.WParam), false); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: press(VK_LBUTTON, true); break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP: press(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN: press(VK_RBUTTON, true); break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP: press(VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: press(VK_MBUTTON, true); break;
    case WM_MBUTTONUP: press(VK_MBUTTON, false); break;
    default: break;
    }
}

int16_t GetKeyState(int vk)
{
    if (vk < 0 || vk > 255) return 0;
    uint8_t key = NormaliseKey(uint16_t(vk));
    TState& s = State();
    // The high bit means down, so a held key gives a negative result; the low bit is the toggle.
    // Held and toggled is 0x8001.
    return int16_t((s.MsgKeyDown[key] ? 0x8000 : 0) | (s.MsgKeyToggle[key] & 1));
}

int16_t GetAsyncKeyState(int vk)
{
    if (vk < 0 || vk > 255) return 0;
    return int16_t(State().KeyDown[NormaliseKey(uint16_t(vk))] ? 0x8000 : 0);
}

// Uses the raw state, so the flags describe the moment of the call and not the message being
// handled.
WPARAM GetMouseKeyFlags()
{
    WPARAM f = 0;
    if (Down(VK_LBUTTON)) f |= MK_LBUTTON;
    if (Down(VK_RBUTTON)) f |= MK_RBUTTON;
    if (Down(VK_MBUTTON)) f |= MK_MBUTTON;
    if (Down(VK_SHIFT)) f |= MK_SHIFT;
    if (Down(VK_CONTROL)) f |= MK_CONTROL;
    return f;
}

TPoint GetCursorPos() { return State().CursorPos; }

bool SetCursorPos(TPoint screen)
{
    TState& s = State();
    if (!s.Running) return false;
    if (s.Backend) s.Backend->WarpPointer(screen);
    // The move is fed in here, so CursorPos and the window under the pointer are updated without
    // waiting for the backend to report it.
    InputMouseMove(screen);
    return true;
}
