// Window records: the handle table, creation and destruction, the parent/child tree in z-order,
// bounds and frames, styles, text, visibility and enabling. Geometry here is the one source for
// hit testing, painting and scrolling.
#include <algorithm>

#include "platform/windows/WindowManager.h"

namespace detail {

TState& State()
{
    static TState state;
    return state;
}

// A handle is a 1-based slot index in the low 32 bits and the slot's generation in the high 32:
// 0x200000003 is Slots[2] at generation 2. Null gives index 0 and fails. A destroyed window's
// handle fails too, since destruction raised the generation, even when the slot is in use again.
TWindowRecord* Find(HWND wnd)
{
    auto value = reinterpret_cast<uintptr_t>(wnd);
    uint32_t index = uint32_t(value & 0xFFFF'FFFFu);
    uint32_t generation = uint32_t(uint64_t(value) >> 32);
    TState& s = State();
    if (index == 0 || index > s.Slots.size()) return nullptr;
    auto& slot = s.Slots[index - 1];
    if (slot.Generation != generation || !slot.Record) return nullptr;
    return slot.Record.get();
}

TWindowRecord* TopOf(TWindowRecord* rec)
{
    while (rec->Parent) rec = rec->Parent;
    return rec;
}

// Width of one side, where both styles add up: an edge of 2 and a border of 1 give 3. The
// horizontal metrics serve for all four sides.
int32_t FrameWidth(const TWindowRecord* rec)
{
    if (!rec->Parent) return 0;  // top-level frames are the native window's
    int32_t w = 0;
    // Both grow with the screen's resolution, as the metrics do.
    if (rec->ExStyle & WS_EX_CLIENTEDGE) w += GetSystemMetrics(SM_CXEDGE);
    if (rec->Style & WS_BORDER) w += GetSystemMetrics(SM_CXBORDER);
    return w;
}

// Each Bounds is relative to the parent's client area, so offsets and frames add up on the way to
// the top. A child at (10, 20) with a frame of 1 in a panel at (5, 5) without one gives (16, 26).
// The top-level window itself gives (0, 0).
TPoint ClientOriginInTop(const TWindowRecord* rec)
{
    TPoint p;
    for (const TWindowRecord* r = rec; r->Parent; r = r->Parent) {
        int32_t f = FrameWidth(r);
        p.X += r->Bounds.Left + f;
        p.Y += r->Bounds.Top + f;
    }
    return p;
}

// Coordinates of the top-level window's framebuffer, whose origin is that window's corner; a
// top-level's own Bounds are on the screen, hence the zero origin.
TRect WindowRectInTop(const TWindowRecord* rec)
{
    if (!rec->Parent) return {0, 0, rec->Bounds.Width(), rec->Bounds.Height()};
    TPoint o = ClientOriginInTop(rec->Parent);
    return Offsetted(rec->Bounds, o.X, o.Y);
}

TRect ClientRectInTop(const TWindowRecord* rec)
{
    TRect w = WindowRectInTop(rec);
    int32_t f = FrameWidth(rec);
    TRect c{w.Left + f, w.Top + f, w.Right - f, w.Bottom - f};
    // A frame thicker than the window allows would invert the rectangle: width 3 with a frame of 2
    // gives 2 to 1, which is clamped to 2 to 2.
    if (c.Right < c.Left) c.Right = c.Left;
    if (c.Bottom < c.Top) c.Bottom = c.Top;
    return c;
}

TPoint ClientOriginOnScreen(const TWindowRecord* rec)
{
    TPoint o = ClientOriginInTop(rec);
    const TWindowRecord* top = rec;
    while (top->Parent) top = top->Parent;
    return {o.X + top->Bounds.Left, o.Y + top->Bounds.Top};
}

bool IsShown(const TWindowRecord* rec)
{
    for (; rec; rec = rec->Parent)
        if (!(rec->Style & WS_VISIBLE)) return false;
    return true;
}

bool IsUsable(const TWindowRecord* rec)
{
    for (; rec; rec = rec->Parent)
        if (!(rec->Style & WS_VISIBLE) || (rec->Style & WS_DISABLED)) return false;
    return true;
}

// The part of a window that can be seen, in framebuffer coordinates. At each level up it is
// clipped to the parent's client area and loses the siblings that lie above; clientOnly leaves out
// the frame, and cutChildren also removes the visible children.
TRegion VisibleRegion(const TWindowRecord* rec, bool clientOnly, bool cutChildren)
{
    if (!IsShown(rec)) return {};
    TRegion region(clientOnly ? ClientRectInTop(rec) : WindowRectInTop(rec));
    for (const TWindowRecord* r = rec; r->Parent && !region.IsEmpty(); r = r->Parent) {
        region.Intersect(ClientRectInTop(r->Parent));
        const auto& siblings = r->Parent->Children;
        auto it = std::find(siblings.begin(), siblings.end(), r);
        // Later in Children means higher in z-order, so what follows r covers it; siblings before
        // it lie beneath.
        for (++it; it != siblings.end(); ++it)
            if ((*it)->Style & WS_VISIBLE) region.Subtract(WindowRectInTop(*it));
    }
    const TWindowRecord* top = rec;
    while (top->Parent) top = top->Parent;
    region.Intersect(TRect{0, 0, top->Bounds.Width(), top->Bounds.Height()});
    if (cutChildren)
        for (const TWindowRecord* child : rec->Children)
            if (child->Style & WS_VISIBLE) region.Subtract(WindowRectInTop(child));
    return region;
}

// Destroyed records are kept while a send is running, because frames on the stack may still use
// them. A call made within a handler therefore does nothing, and the outermost TSendScope repeats
// it.
void FreeGraveyard()
{
    TState& s = State();
    if (s.SendDepth == 0) s.Graveyard.clear();
}

namespace {

HWND MakeHandle(uint32_t index, uint32_t generation)
{
    return reinterpret_cast<HWND>(uintptr_t((uint64_t(generation) << 32) | index));
}

// Window area of a child in its parent's framebuffer, repainted after it moved or vanished.
void ExposeArea(TWindowRecord* rec, const TRect& fbRect)
{
    if (!rec->Parent || IsRectEmpty(fbRect)) return;
    InvalidateTopArea(TopOf(rec), fbRect);
}

// Takes the record out of its parent's list but leaves rec->Parent as it is, so a caller that
// relinks must set that itself.
void Unlink(TWindowRecord* rec)
{
    TState& s = State();
    auto& list = rec->Parent ? rec->Parent->Children : s.TopLevels;
    list.erase(std::remove(list.begin(), list.end(), rec), list.end());
}

void SendSize(TWindowRecord* rec)
{
    TRect c = ClientRectInTop(rec);
    SendMessage(rec->Handle, WM_SIZE, SIZE_RESTORED, MakeLParam(c.Width(), c.Height()));
}

void SendMove(TWindowRecord* rec)
{
    int32_t f = FrameWidth(rec);
    SendMessage(rec->Handle, WM_MOVE, 0, MakeLParam(rec->Bounds.Left + f, rec->Bounds.Top + f));
}

// The native window is created on first showing; hiding one that was not created does nothing.
// Children have none, as they are drawn in their top-level's framebuffer.
void ShowNative(TWindowRecord* rec, bool show)
{
    TState& s = State();
    if (rec->Parent || !s.Backend) return;
    if (show && !rec->NativeCreated) {
        s.Backend->CreateNativeWindow(rec->Handle, rec->Bounds, rec->Text,
                                      NativeWindowFlags(rec->Style, rec->ExStyle));
        // Set after the call, so a creation that throws leaves the record without a native window
        // and a later show tries again.
        rec->NativeCreated = true;
        if (rec->MinTrackSize.cx > 0 || rec->MinTrackSize.cy > 0)
            s.Backend->SetNativeWindowMinimumSize(rec->Handle, rec->MinTrackSize);
    }
    if (rec->NativeCreated) s.Backend->ShowNativeWindow(rec->Handle, show);
}

void DestroyRecord(TWindowRecord* rec)
{
    TState& s = State();
    // Children first, so that WM_NCDESTROY goes children before parent.
    while (!rec->Children.empty()) {
        TWindowRecord* child = rec->Children.back();
        DestroyRecord(child);
    }
    // Sent while the handle still resolves; past the generation change Find would fail and the
    // message would be lost.
    SendMessage(rec->Handle, WM_NCDESTROY);
    HWND handle = rec->Handle;
    KillWindowTimers(rec);
    ForgetWindow(handle);
    if (!rec->Parent && rec->NativeCreated && s.Backend) s.Backend->DestroyNativeWindow(handle);
    Unlink(rec);
    uint32_t index = uint32_t(reinterpret_cast<uintptr_t>(handle) & 0xFFFF'FFFFu);
    auto& slot = s.Slots[index - 1];
    // From here old handles no longer match. The record moves to the graveyard instead of being
    // freed at once, since callers up the stack still hold rec, and the slot becomes the next one
    // CreateWindow takes.
    ++slot.Generation;
    s.Graveyard.push_back(std::move(slot.Record));
    s.FreeSlots.push_back(index);
}

// WM_DESTROY goes parent before children, the reverse of WM_NCDESTROY.
void SendDestroy(TWindowRecord* rec)
{
    // Set before the message so that a DestroyWindow call from the handler on this window returns
    // false instead of starting over.
    rec->Destroying = true;
    SendMessage(rec->Handle, WM_DESTROY);
    auto children = rec->Children;  // a WM_DESTROY handler may destroy siblings
    for (TWindowRecord* child : children)
        if (Find(child->Handle) && !child->Destroying) SendDestroy(child);
}

}  // namespace
}  // namespace detail

using namespace detail;

// Fills and links the record before the first message, so handlers can use the handle from
// WM_CREATE on. WM_CREATE, WM_SIZE and WM_MOVE are sent before the requested showing, which comes
// last. Bad parameters throw before a slot is taken, and null comes back when a handler destroyed
// the window.
HWND CreateWindow(const TCreateParams& params)
{
    TState& s = State();
    if (!s.Running) throw EWindowError("CreateWindow: the window system is not started");
    TWindowRecord* parent = nullptr;
    if (params.Parent) {
        parent = Find(params.Parent);
        if (!parent) throw EWindowError("CreateWindow: invalid parent window");
    } else if (params.Style & WS_CHILD) {
        throw EWindowError("CreateWindow: a child window needs a parent");
    }
    if (params.Bounds.Right < params.Bounds.Left || params.Bounds.Bottom < params.Bounds.Top)
        throw EWindowError("CreateWindow: inverted bounds");

    uint32_t index;
    if (!s.FreeSlots.empty()) {
        index = s.FreeSlots.back();
        s.FreeSlots.pop_back();
    } else {
        s.Slots.emplace_back();
        // The size after growing is the 1-based index, which keeps 0 free for the null handle.
        index = uint32_t(s.Slots.size());
    }
    auto& slot = s.Slots[index - 1];
    slot.Record = std::make_unique<TWindowRecord>();
    TWindowRecord* rec = slot.Record.get();
    rec->Handle = MakeHandle(index, slot.Generation);
    rec->Parent = parent;
    rec->Bounds = params.Bounds;
    // WS_VISIBLE is held back so that ShowWindow below sees a change and does the work of showing,
    // native window included.
    rec->Style = params.Style & ~WS_VISIBLE;
    rec->ExStyle = params.ExStyle;
    rec->ClassStyle = params.ClassStyle;
    rec->Text = params.Caption;
    if (params.WindowProc) rec->Proc = std::make_shared<TWindowProc>(params.WindowProc);
    rec->UserData = params.UserData;
    rec->Cursor = params.Cursor;
    (parent ? parent->Children : s.TopLevels).push_back(rec);
    if (!parent) ResizeFramebuffer(rec);
    HWND wnd = rec->Handle;

    SendMessage(wnd, WM_CREATE);
    if (!Find(wnd)) return nullptr;  // destroyed by its own WM_CREATE
    SendSize(rec);
    SendMove(rec);
    if (params.Style & WS_VISIBLE) ShowWindow(wnd, SW_SHOW);
    return Find(wnd) ? wnd : nullptr;
}

// False means a dead handle or a destruction already under way. Losing focus and passing on
// activation can run handlers, which may destroy the window themselves, so the handle is looked up
// again after each.
bool DestroyWindow(HWND wnd)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec || rec->Destroying) return false;
    LoseFocusAndCapture(rec);
    if (!Find(wnd) || rec->Destroying) return true;
    if (!rec->Parent && State().Active == wnd) ActivateNext(rec);
    if (!Find(wnd) || rec->Destroying) return true;
    // Area, visibility and top-level are read now, because the style bit and the links change
    // below and the repaint at the end needs the old values.
    TRect area = WindowRectInTop(rec);
    bool shown = IsShown(rec);
    TWindowRecord* top = TopOf(rec);
    HWND topHandle = top->Handle;
    if (shown && rec->Parent) {
        rec->Style &= ~WS_VISIBLE;  // gone from the screen before anything is told
    }
    SendDestroy(rec);
    if (!Find(wnd)) return true;  // a handler destroyed it already
    DestroyRecord(rec);
    if (shown && Find(topHandle) && top != rec) InvalidateTopArea(top, area);
    FreeGraveyard();
    return true;
}

bool IsWindow(HWND wnd) { return Find(wnd) != nullptr; }

// Returns a copy of the former procedure, empty if there was none, for the new one to call through
// CallWindowProc. A null proc puts the default procedure back.
TWindowProc SetWindowProc(HWND wnd, TWindowProc proc)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return {};
    TWindowProc previous = rec->Proc ? *rec->Proc : TWindowProc{};
    // A new shared object rather than an assignment into the old one, which a running SendMessage
    // may still be executing.
    rec->Proc = proc ? std::make_shared<TWindowProc>(std::move(proc)) : nullptr;
    return previous;
}

TWindowProc GetWindowProc(HWND wnd)
{
    TWindowRecord* rec = Find(wnd);
    return rec && rec->Proc ? *rec->Proc : TWindowProc{};
}

void* GetWindowUserData(HWND wnd)
{
    TWindowRecord* rec = Find(wnd);
    return rec ? rec->UserData : nullptr;
}

bool SetWindowUserData(HWND wnd, void* data)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return false;
    rec->UserData = data;
    return true;
}

uint32_t GetWindowStyle(HWND wnd)
{
    TWindowRecord* rec = Find(wnd);
    return rec ? rec->Style : 0;
}

uint32_t GetWindowExStyle(HWND wnd)
{
    TWindowRecord* rec = Find(wnd);
    return rec ? rec->ExStyle : 0;
}

uint32_t GetClassStyle(HWND wnd)
{
    TWindowRecord* rec = Find(wnd);
    return rec ? rec->ClassStyle : 0;
}

namespace {

// Applies a style change; a frame that appears or goes changes the client area.
bool ChangeStyles(HWND wnd, uint32_t style, uint32_t exStyle)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return false;
    bool visible = (style & WS_VISIBLE) != 0, wasVisible = (rec->Style & WS_VISIBLE) != 0;
    bool enabled = !(style & WS_DISABLED), wasEnabled = !(rec->Style & WS_DISABLED);
    int32_t oldFrame = FrameWidth(rec);
    // Visibility and enabling are not taken straight from the new style: the old bits stay at
    // first, and ShowWindow and EnableWindow make the change below, so that messages, focus and
    // the native window follow.
    rec->Style = (style & ~(WS_VISIBLE | WS_DISABLED)) | (rec->Style & (WS_VISIBLE | WS_DISABLED));
    rec->ExStyle = exStyle;
    if (FrameWidth(rec) != oldFrame) {
        SendSize(rec);
        if (Find(wnd)) RedrawWindow(wnd, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    }
    if (Find(wnd) && visible != wasVisible) ShowWindow(wnd, visible ? SW_SHOWNA : SW_HIDE);
    if (Find(wnd) && enabled != wasEnabled) EnableWindow(wnd, enabled);
    return Find(wnd) != nullptr;
}

}  // namespace

bool SetWindowStyle(HWND wnd, uint32_t style)
{
    TWindowRecord* rec = Find(wnd);
    return rec && ChangeStyles(wnd, style, rec->ExStyle);
}

bool SetWindowExStyle(HWND wnd, uint32_t exStyle)
{
    TWindowRecord* rec = Find(wnd);
    return rec && ChangeStyles(wnd, rec->Style, exStyle);
}

bool SetClassStyle(HWND wnd, uint32_t classStyle)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return false;
    rec->ClassStyle = classStyle;
    return true;
}

std::string GetWindowText(HWND wnd)
{
    TWindowRecord* rec = Find(wnd);
    return rec ? rec->Text : std::string();
}

// Goes through WM_SETTEXT so that the window's procedure can see or replace the change; the
// pointer belongs to text, so a handler that wants to keep the string must copy it.
bool SetWindowText(HWND wnd, const std::string& text)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return false;
    SendMessage(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return Find(wnd) != nullptr;
}

// ---- tree -------------------------------------------------------------------------------------

HWND GetParent(HWND wnd)
{
    TWindowRecord* rec = Find(wnd);
    return rec && rec->Parent ? rec->Parent->Handle : nullptr;
}

bool SetParent(HWND wnd, HWND parent)
{
    TWindowRecord* rec = Find(wnd);
    TWindowRecord* newParent = parent ? Find(parent) : nullptr;
    if (!rec || (parent && !newParent)) return false;
    // Starts at the new parent itself, so making a window its own parent is refused too.
    for (TWindowRecord* p = newParent; p; p = p->Parent)
        if (p == rec) return false;  // would make a cycle
    if (newParent == rec->Parent) return true;
    bool shown = IsShown(rec);
    // Done while the old parent is still linked, as both the rectangle and the framebuffer to
    // repaint are found through it.
    if (shown && rec->Parent) ExposeArea(rec, WindowRectInTop(rec));
    if (!rec->Parent && rec->NativeCreated && State().Backend) {
        State().Backend->DestroyNativeWindow(wnd);
        // Cleared so that the window gets a new native one if it becomes top-level again.
        rec->NativeCreated = false;
    }
    Unlink(rec);
    // Bounds stay as they are and are now read relative to the new parent. The window lands at the
    // end of the list, which is the top of the z-order.
    rec->Parent = newParent;
    (newParent ? newParent->Children : State().TopLevels).push_back(rec);
    if (newParent) {
        rec->Framebuffer.reset();
        rec->Dirty.Clear();
    } else {
        ResizeFramebuffer(rec);
        if (rec->Style & WS_VISIBLE) ShowNative(rec, true);
    }
    if (IsShown(rec)) RedrawWindow(wnd, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return true;
}

HWND GetTopLevelWindow(HWND wnd)
{
    TWindowRecord* rec = Find(wnd);
    return rec ? TopOf(rec)->Handle : nullptr;
}

std::vector<HWND> GetChildren(HWND wnd)
{
    std::vector<HWND> out;
    if (TWindowRecord* rec = Find(wnd))
        for (TWindowRecord* c : rec->Children) out.push_back(c->Handle);
    return out;
}

std::vector<HWND> GetTopLevelWindows()
{
    std::vector<HWND> out;
    for (TWindowRecord* r : State().TopLevels) out.push_back(r->Handle);
    return out;
}

bool IsChild(HWND parent, HWND wnd)
{
    TWindowRecord* p = Find(parent);
    TWindowRecord* rec = Find(wnd);
    if (!p || !rec) return false;
    for (TWindowRecord* r = rec->Parent; r; r = r->Parent)
        if (r == p) return true;
    return false;
}

// ---- geometry ---------------------------------------------------------------------------------

bool SetWindowPos(HWND wnd, HWND insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t flags)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return false;
    TState& s = State();
    TRect oldBounds = rec->Bounds;
    TRect oldArea = WindowRectInTop(rec);
    bool shown = IsShown(rec);
    TRect nb = oldBounds;
    if (!(flags & SWP_NOMOVE)) nb = Bounds(x, y, nb.Width(), nb.Height());
    // Negative sizes become 0, and the minimum wins over a smaller request: with a minimum of 200,
    // 150 becomes 200.
    if (!(flags & SWP_NOSIZE))
        nb = Bounds(nb.Left, nb.Top, std::max({0, cx, rec->MinTrackSize.cx}), std::max({0, cy, rec->MinTrackSize.cy}));
    bool moved = nb.Left != oldBounds.Left || nb.Top != oldBounds.Top;
    bool sized = nb.Width() != oldBounds.Width() || nb.Height() != oldBounds.Height();
    bool restacked = false;

    if (!(flags & SWP_NOZORDER)) {
        auto& list = rec->Parent ? rec->Parent->Children : s.TopLevels;
        auto oldPos = std::find(list.begin(), list.end(), rec) - list.begin();
        list.erase(list.begin() + oldPos);
        if (insertAfter == HWND_TOP) {
            list.push_back(rec);
        } else if (insertAfter == HWND_BOTTOM) {
            list.insert(list.begin(), rec);
        } else {
            TWindowRecord* after = Find(insertAfter);
            // In a list [A, B, C] with C on top, placing A after C first gives [B, C] and then [B,
            // A, C]: position 0 became 1, so it counts as restacked. An unknown insertAfter, or
            // one from another list, puts the window back where it was.
            auto it = after ? std::find(list.begin(), list.end(), after) : list.end();
            // "After" in z-order from the top means just below it: before it in our list.
            if (it == list.end()) list.insert(list.begin() + oldPos, rec);
            else list.insert(it, rec);
        }
        restacked = (std::find(list.begin(), list.end(), rec) - list.begin()) != oldPos;
    }

    rec->Bounds = nb;
    if (!rec->Parent && sized) ResizeFramebuffer(rec);
    if (!rec->Parent && (moved || sized) && rec->NativeCreated && s.Backend)
        s.Backend->MoveNativeWindow(wnd, nb);

    if (shown && !(flags & SWP_NOREDRAW) && (moved || sized || restacked)) {
        if (rec->Parent) ExposeArea(rec, oldArea);
        RedrawWindow(wnd, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    // Bounds are stored by now, so handlers read the new geometry. Each message may destroy the
    // window, hence the lookup before the next.
    if (moved) SendMove(rec);
    if (sized && Find(wnd)) SendSize(rec);
    if ((moved || sized || restacked) && Find(wnd)) SendMessage(wnd, WM_WINDOWPOSCHANGED);
    if (!Find(wnd)) return true;
    if (flags & SWP_SHOWWINDOW) ShowWindow(wnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(wnd, SW_HIDE);
    return true;
}

void SetWindowMinTrackSize(HWND wnd, TSize size)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec || rec->Parent) return;
    rec->MinTrackSize = TSize{std::max(0, size.cx), std::max(0, size.cy)};
    if (rec->NativeCreated && State().Backend) State().Backend->SetNativeWindowMinimumSize(wnd, rec->MinTrackSize);
    // The current size is passed on; SetWindowPos raises it to the new minimum.
    if (rec->Bounds.Width() < rec->MinTrackSize.cx || rec->Bounds.Height() < rec->MinTrackSize.cy)
        SetWindowPos(wnd, nullptr, 0, 0, rec->Bounds.Width(), rec->Bounds.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool MoveWindow(HWND wnd, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint)
{
    return SetWindowPos(wnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

TRect GetWindowRect(HWND wnd)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return {};
    if (!rec->Parent) return rec->Bounds;
    TPoint o = ClientOriginOnScreen(rec->Parent);
    return Offsetted(rec->Bounds, o.X, o.Y);
}

TRect GetWindowBounds(HWND wnd)
{
    TWindowRecord* rec = Find(wnd);
    return rec ? rec->Bounds : TRect{};
}

TRect GetClientRect(HWND wnd)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return {};
    TRect c = ClientRectInTop(rec);
    return {0, 0, c.Width(), c.Height()};
}

TPoint ClientToScreen(HWND wnd, TPoint p)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return p;
    TPoint o = ClientOriginOnScreen(rec);
    return {p.X + o.X, p.Y + o.Y};
}

TPoint ScreenToClient(HWND wnd, TPoint p)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return p;
    TPoint o = ClientOriginOnScreen(rec);
    return {p.X - o.X, p.Y - o.Y};
}

// Null on either side stands for the screen, and so does a dead handle, since both conversions
// then return the point unchanged.
TPoint MapWindowPoint(HWND from, HWND to, TPoint p)
{
    if (from) p = ClientToScreen(from, p);
    if (to) p = ScreenToClient(to, p);
    return p;
}

namespace {

// Walks from the top of the z-order down and follows the first visible child under the point,
// without going back to siblings beneath it. Disabled windows count as hits.
TWindowRecord* DeepestAt(TWindowRecord* rec, TPoint screen)
{
    for (auto it = rec->Children.rbegin(); it != rec->Children.rend(); ++it) {
        TWindowRecord* child = *it;
        if (!(child->Style & WS_VISIBLE)) continue;
        TRect r = GetWindowRect(child->Handle);
        if (!PtInRect(r, screen)) continue;
        // A point on the child's frame belongs to the child itself.
        TPoint o = ClientOriginOnScreen(child);
        TRect c = ClientRectInTop(child);
        TRect client = Bounds(o.X, o.Y, c.Width(), c.Height());
        return PtInRect(client, screen) ? DeepestAt(child, screen) : child;
    }
    return rec;
}

}  // namespace

HWND WindowFromPoint(TPoint screen)
{
    TState& s = State();
    for (auto it = s.TopLevels.rbegin(); it != s.TopLevels.rend(); ++it) {
        TWindowRecord* top = *it;
        if (!(top->Style & WS_VISIBLE) || !PtInRect(top->Bounds, screen)) continue;
        return DeepestAt(top, screen)->Handle;
    }
    return nullptr;
}

// Looks at direct children alone and takes client coordinates, in which their Bounds are already
// given. When none is hit the answer is parent, even for a point outside it.
HWND ChildWindowFromPoint(HWND parent, TPoint client)
{
    TWindowRecord* rec = Find(parent);
    if (!rec) return nullptr;
    for (auto it = rec->Children.rbegin(); it != rec->Children.rend(); ++it)
        if (((*it)->Style & WS_VISIBLE) && PtInRect((*it)->Bounds, client)) return (*it)->Handle;
    return parent;
}

// ---- visibility and enabling ------------------------------------------------------------------

namespace {
// Maximizing keeps the normal bounds to restore; the display sizes the window when it can,
// else it fills the work area of the screen it is on.
void SetMaximized(TWindowRecord* rec, bool maximize)
{
    if (rec->Parent || rec->Maximized == maximize) return;
    const HWND wnd = rec->Handle;
    TBackend* backend = State().Backend;
    if (maximize) rec->NormalBounds = rec->Bounds;
    rec->Maximized = maximize;
    const bool native = rec->NativeCreated && backend && backend->MaximizeNativeWindow(wnd, maximize);
    const TRect to = maximize ? MonitorFromRect(rec->Bounds).WorkArea : rec->NormalBounds;
    // Maximizing is left to the display when it accepted; restoring sets the saved bounds either
    // way.
    if (!native || !maximize)
        SetWindowPos(wnd, nullptr, to.Left, to.Top, to.Width(), to.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}
}  // namespace

// Returns whether WS_VISIBLE was set before, not success.
bool ShowWindow(HWND wnd, int cmd)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return false;
    if (cmd == SW_MAXIMIZE || cmd == SW_RESTORE) {
        const bool was = (rec->Style & WS_VISIBLE) != 0;
        // Shown first, so that the native window can exist by the time it is maximized.
        ShowWindow(wnd, SW_SHOW);
        if (Find(wnd)) SetMaximized(rec, cmd == SW_MAXIMIZE);
        return was;
    }
    bool was = (rec->Style & WS_VISIBLE) != 0;
    bool show = cmd != SW_HIDE;
    if (show == was) {
        if (show && !rec->Parent && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE) SetActiveWindow(wnd);
        return was;
    }
    SendMessage(wnd, WM_SHOWWINDOW, show ? 1 : 0);
    if (!Find(wnd)) return was;
    if (show) {
        // The native window first: a window the display refuses stays hidden (nothing paints
        // it or waits for it) and the error goes to whoever showed it.
        ShowNative(rec, true);
        rec->Style |= WS_VISIBLE;
        RedrawWindow(wnd, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        if (!rec->Parent && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE) SetActiveWindow(wnd);
    } else {
        // Both are read before the bit is cleared, after which IsShown would be false and the area
        // would not be repainted.
        TRect area = WindowRectInTop(rec);
        bool shown = IsShown(rec);
        rec->Style &= ~WS_VISIBLE;
        LoseFocusAndCapture(rec);
        if (Find(wnd)) {
            ShowNative(rec, false);
            if (shown) ExposeArea(rec, area);
            if (!rec->Parent && State().Active == wnd) ActivateNext(rec);
        }
    }
    return was;
}

bool IsZoomed(HWND wnd)
{
    TWindowRecord* rec = Find(wnd);
    return rec && rec->Maximized;
}

TRect GetNormalWindowRect(HWND wnd)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return TRect{};
    return rec->Maximized ? rec->NormalBounds : rec->Bounds;
}

// Takes ancestors into account, so a window with its own bit set can still answer false.
bool IsWindowVisible(HWND wnd)
{
    TWindowRecord* rec = Find(wnd);
    return rec && IsShown(rec);
}

// Returns whether the window was disabled before, so false also stands for a dead handle.
// WM_ENABLE is sent just for a real change.
bool EnableWindow(HWND wnd, bool enable)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return false;
    bool wasDisabled = (rec->Style & WS_DISABLED) != 0;
    if (enable == !wasDisabled) return wasDisabled;
    if (enable) {
        rec->Style &= ~WS_DISABLED;
    } else {
        // Set first, so that IsUsable already refuses this window while focus and capture are
        // given up.
        rec->Style |= WS_DISABLED;
        LoseFocusAndCapture(rec);
    }
    if (Find(wnd)) SendMessage(wnd, WM_ENABLE, enable ? 1 : 0);
    return wasDisabled;
}

// Looks at the window's own bit; an enabled child of a disabled parent still answers true, unlike
// IsUsable.
bool IsWindowEnabled(HWND wnd)
{
    TWindowRecord* rec = Find(wnd);
    return rec && !(rec->Style & WS_DISABLED);
}
