// TWinControl: the window (created on demand, re-created on request), the children, message
// dispatch, mouse routing to windowless children, painting and alignment.
#include <algorithm>
#include <unordered_map>

#include "platform/controls/Controls.h"
#include "platform/controls/Controls_detail.h"
#include "platform/controls/Forms.h"

using detail::gCaptureControl;
using detail::gMouseControl;

namespace {

// The library's windows. The window's user data is free for other code, so the owner of a
// handle is looked up here rather than trusted from there.
std::unordered_map<HWND, TWinControl*>& ControlsByHandle()
{
    // A local static is built on first use, so controls created during static initialization
    // elsewhere already find the map ready.
    static std::unordered_map<HWND, TWinControl*> map;
    return map;
}

}  // namespace

// All changes of FHandle go through here, which keeps the field and the map in step. Assigning
// FHandle directly would leave FindControl with a stale entry or none.
void TWinControl::SetHandle(HWND wnd)
{
    if (FHandle == wnd) return;
    if (FHandle != nullptr) ControlsByHandle().erase(FHandle);
    FHandle = wnd;
    if (wnd != nullptr) ControlsByHandle()[wnd] = this;
}

// FAlive is shared with code that calls out to handlers. Such code copies the pointer before the
// call and reads it afterwards, when the object itself may be gone.
TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FAlive(std::make_shared<bool>(true)) {}

TWinControl::~TWinControl()
{
    // From here on the window's messages get the default handling only: the parts of the
    // object they would reach are gone or going.
    *FAlive = false;
    // The form must be asked while FParent still leads up to it; after RemoveControl the walk
    // would end at this control.
    if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, true);
    if (FParent != nullptr) FParent->RemoveControl(this);
    // Children go last first, each taking itself out of the list.
    while (!FControls.empty()) FControls.back()->Free();
    // RemoveControl has already destroyed the window of a control that had a parent, so this
    // serves those without one. The handle leaves the map before DestroyWindow, so FindControl no
    // longer returns this object while the window goes down.
    if (FHandle != nullptr) {
        HWND h = FHandle;
        SetHandle(nullptr);
        ::DestroyWindow(h);
    }
}

// Finds only windows that belong to a control of this library; null and foreign handles give null.
TWinControl* TWinControl::FindControl(HWND wnd)
{
    if (wnd == nullptr) return nullptr;
    auto& map = ControlsByHandle();
    auto it = map.find(wnd);
    return it == map.end() ? nullptr : it->second;
}

// ---- window creation --------------------------------------------------------------------------

HWND TWinControl::Handle()
{
    HandleNeeded();
    return FHandle;
}

// Parents come first, up to the top, because CreateParams takes the parent's handle and a child
// window cannot be made without one.
void TWinControl::HandleNeeded()
{
    if (FHandle != nullptr) return;
    if (FParent != nullptr) FParent->HandleNeeded();
    CreateHandle();
}

// Reads the parent's handle without creating it, so the answer can be null; CreateWnd checks for
// that.
HWND TWinControl::ParentWindow() const
{
    return FParent != nullptr ? FParent->FHandle : nullptr;
}

// Rebuilds the whole window description from the fields. Whatever was changed while there was no
// window, such as the text, Enabled or TabStop, takes effect here.
void TWinControl::CreateParams(TCreateParams& Params)
{
    Params.Caption = FText;
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    // A container must not paint over the windows of its children, so their area is cut out of its
    // own drawing.
    if ((FControlStyle & csAcceptsControls) != 0) Params.Style |= WS_CLIPCHILDREN;
    if (!Enabled()) Params.Style |= WS_DISABLED;
    if (FTabStop) Params.Style |= WS_TABSTOP;
    Params.ClassStyle = CS_HREDRAW | CS_VREDRAW;
    // The window system sends double click messages only to windows whose class has this style.
    if ((FControlStyle & csDoubleClicks) != 0) Params.ClassStyle |= CS_DBLCLKS;
    Params.Parent = ParentWindow();
    Params.Bounds = BoundsRect();
    Params.Cursor = Cursor();
}

void TWinControl::CreateWnd()
{
    TCreateParams params;
    CreateParams(params);
    // The style is checked after CreateParams has filled it in, so only a child window is refused;
    // one without WS_CHILD may have no parent.
    if (params.Parent == nullptr && (params.Style & WS_CHILD) != 0)
        throw EInvalidOperation("Control '" + Name() + "' has no parent window");
    CreateWindowHandle(params);
    if (FHandle == nullptr) throw EWindowError("Error creating window of '" + Name() + "'");
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params)
{
    TCreateParams p = Params;
    p.UserData = this;
    std::shared_ptr<bool> alive = FAlive;
    // The window procedure keeps its own copy of the flag, because messages still arrive while the
    // destructor destroys the window. It must read the flag before it touches this.
    p.WindowProc = [this, alive](HWND wnd, TMessage& m) {
        if (!*alive) {
            DefWindowProc(wnd, m);
            return;
        }
        // Messages sent while CreateWindow runs arrive before it returned the handle.
        if (FHandle == nullptr) SetHandle(wnd);
        MainWndProc(m);
    };
    FControlState |= csCreating;
    try {
        HWND h = ::CreateWindow(p);
        // Does nothing if a message during creation has already set the same handle. If creation
        // failed, h is null and clears whatever such a message left behind, so the check in
        // CreateWnd works.
        SetHandle(h);
    } catch (...) {
        FControlState &= ~csCreating;
        SetHandle(nullptr);
        throw;
    }
    FControlState &= ~csCreating;
}

void TWinControl::CreateHandle()
{
    if (FHandle != nullptr) return;
    CreateWnd();
    // The window system may have given the window other bounds than asked for, so the fields are
    // read back from it.
    UpdateBounds();
}

void TWinControl::DestroyWindowHandle()
{
    HWND h = FHandle;
    SetHandle(nullptr);
    if (h != nullptr) ::DestroyWindow(h);
}

void TWinControl::DestroyWnd()
{
    // The text lives in FText already; nothing else is kept only in the window.
    DestroyWindowHandle();
}

// Destroys the windows from the leaves up. Each child goes through its own DestroyHandle, so its
// overrides run and its FShowing is reset, which would not happen if the window system took the
// children down with the parent.
void TWinControl::DestroyHandle()
{
    if (FHandle == nullptr) return;
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
    FControlState |= csDestroyingHandle;
    try {
        DestroyWnd();
    } catch (...) {
        // The flag has to be cleared on failure too, or the control would look as if it were still
        // being destroyed.
        FControlState &= ~csDestroyingHandle;
        throw;
    }
    FControlState &= ~csDestroyingHandle;
    // The next window starts hidden. With FShowing left true, UpdateShowingIn would see no change
    // and never show it.
    FShowing = false;
}

// Applies settings that take effect only at creation. Without a window there is nothing to do,
// because the next creation uses the current fields anyway.
void TWinControl::RecreateWnd()
{
    if (FHandle == nullptr) return;
    // Has to be asked now, as the focus is lost together with the window.
    bool wasFocused = Focused();
    FControlState |= csRecreating;
    DestroyHandle();
    FControlState &= ~csRecreating;
    // Creates the new windows of this control and its visible children, but only if the control is
    // to show. A hidden one stays without a window until it is needed.
    UpdateShowing();
    if (wasFocused && CanFocus()) SetFocus();
}

void TWinControl::CMRecreateWnd(TMessage&)
{
    RecreateWnd();
}

void TWinControl::WMNCDestroy(TMessage& Message)
{
    // The default handling comes first, as DefaultHandler does nothing once FHandle is null.
    DefaultHandler(Message);
    // DestroyWindowHandle has cleared the handle before, but a message arriving during the
    // destruction makes the window procedure set it again. This is the last message of a window,
    // so the handle is now cleared for good.
    SetHandle(nullptr);
    FShowing = false;
}

// Copies the window's real bounds into the fields; with a window, the window is what counts.
void TWinControl::UpdateBounds()
{
    if (FHandle == nullptr) return;
    TRect r = GetWindowBounds(FHandle);
    FLeft = r.Left;
    FTop = r.Top;
    FWidth = r.Width();
    FHeight = r.Height();
}

// ---- showing ----------------------------------------------------------------------------------

void TWinControl::UpdateShowing()
{
    if (FParent != nullptr && !FParent->FShowing && FParent->FHandle == nullptr) {
        // Nothing to show into yet: the parent creates our window when it shows.
        return;
    }
    // A control without a parent counts as having a showing one, so its own Visible decides alone.
    UpdateShowingIn(FParent == nullptr || FParent->FShowing);
}

// Brings the window in line with Visible and the parent's state, through the whole subtree. On
// showing, the own window is created first, then the children are shown, then the window itself,
// so it appears complete. On hiding, the window goes first and its children follow.
void TWinControl::UpdateShowingIn(bool parentShowing)
{
    bool show = Visible() && parentShowing;
    if (show) {
        if (FHandle == nullptr) CreateHandle();
        for (TControl* c : FControls)
            if (auto* w = dynamic_cast<TWinControl*>(c)) w->UpdateShowingIn(true);
    }
    if (FHandle != nullptr && FShowing != show) {
        // CMShowingChanged reads FShowing, so it must be set before the message. If a handler
        // throws, the old value comes back and a later call tries again.
        FShowing = show;
        try {
            Perform(CM_SHOWINGCHANGED);
        } catch (...) {
            FShowing = !show;
            throw;
        }
    }
    if (!show)
        for (TControl* c : FControls)
            if (auto* w = dynamic_cast<TWinControl*>(c)) w->UpdateShowingIn(false);
}

void TWinControl::CMShowingChanged(TMessage&)
{
    // Showing a control must not activate its window, hence SW_SHOWNOACTIVATE.
    ShowWindow(FHandle, FShowing ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void TWinControl::CMVisibleChanged(TMessage& Message)
{
    // A hidden form keeps its active control for the next showing; a hidden control inside
    // gives the role up.
    if (!Visible()) {
        if (TCustomForm* form = GetParentForm(this); form != nullptr && form != this)
            form->DefocusControl(this, false);
    }
    // Leaves out one case: a control made visible that has no parent, has no window and is not a
    // form. UpdateShowing would try to create its window, and CreateWnd would throw for lack of a
    // parent window.
    if (FParent != nullptr || !Visible() || FHandle != nullptr || dynamic_cast<TCustomForm*>(this))
        UpdateShowing();
    (void)Message;
}

void TWinControl::SetEnabled(bool v)
{
    // The active role is given up before the control is disabled, so the form does not keep a
    // disabled control as its active one. The form itself is left out.
    if (!v)
        if (TCustomForm* form = GetParentForm(this); form != nullptr && form != this)
            form->DefocusControl(this, false);
    TControl::SetEnabled(v);
}

void TWinControl::CMEnabledChanged(TMessage&)
{
    // Without a window nothing is lost: CreateParams sets WS_DISABLED from the same property.
    if (FHandle != nullptr) EnableWindow(FHandle, Enabled());
    Invalidate();
}

// ---- children ---------------------------------------------------------------------------------

void TWinControl::GetChildren(std::vector<const TComponent*>& children, const TComponent& root) const
{
    // A control that does not accept children reports none, so the inner parts of a compound
    // control stay private. Of the others, only children owned by root are listed.
    if ((ControlStyle() & csAcceptsControls) == 0) return;
    TControl::GetChildren(children, root);
    for (const TControl* control : FControls)
        if (control->Owner() == &root) children.push_back(control);
}

void TWinControl::ChangeScale(int32_t M, int32_t D)
{
    // The control scales itself before its children.
    TControl::ChangeScale(M, D);
    // A child that changes its own children while scaling must not throw the walk off.
    const std::vector<TControl*> children = FControls;
    for (TControl* c : children) c->ChangeScale(M, D);
}

TControl* TWinControl::Controls(int32_t index) const
{
    if (index < 0 || index >= ControlCount())
        throw EListError(Format("List index out of bounds (%d)", index));
    return FControls[static_cast<size_t>(index)];
}

// FControls is kept in painting order, back to front, with all windowless children before the
// windowed ones, since child windows lie above anything painted in the parent. MoveChild,
// ControlAtPos and PaintControls rely on this. The control must have left its former parent,
// because only this control's lists are changed here.
void TWinControl::InsertControl(TControl* AControl)
{
    if (AControl == nullptr || AControl->FParent == this) return;
    auto* win = dynamic_cast<TWinControl*>(AControl);
    if (win != nullptr) {
        FControls.push_back(AControl);
        // Only windowed children enter the tab list; a windowless control cannot hold the focus.
        FTabList.push_back(win);
    } else {
        auto firstWin = std::find_if(FControls.begin(), FControls.end(),
                                     [](TControl* c) { return dynamic_cast<TWinControl*>(c) != nullptr; });
        // The place before the first windowed child is on top of the other windowless ones but
        // still below every window. Without windowed children it is the end of the list.
        FControls.insert(firstWin, AControl);
    }
    AControl->FParent = this;
    // SetTabOrder needs both FParent and the entry in FTabList, so the waiting value is applied
    // only now. It is reset first, so that it is used once.
    if (win != nullptr && win->FPendingTabOrder >= 0) {
        int32_t order = win->FPendingTabOrder;
        win->FPendingTabOrder = -1;
        win->SetTabOrder(order);
    }
    // Under a new parent the inherited colour, font, hint and 3D settings may differ, so the
    // control is told to look again.
    AControl->Perform(CM_PARENTCOLORCHANGED);
    AControl->Perform(CM_PARENTFONTCHANGED);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED);
    AControl->Perform(CM_PARENTCTL3DCHANGED);
    if (win != nullptr) {
        // If this control has no window yet, the child's window waits until UpdateShowingIn
        // reaches it.
        if (FHandle != nullptr) win->UpdateShowing();
    } else {
        AControl->Invalidate();
    }
    if (AControl->Align() != alNone) Realign();
    // The last parameter tells the two cases apart: 1 for an inserted control, 0 in RemoveControl.
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
}

// Undoes InsertControl but does not free the control. Focus, window and capture are released while
// FParent still links the control to its form and window; only then is it taken out of the lists.
void TWinControl::RemoveControl(TControl* AControl)
{
    if (AControl == nullptr || AControl->FParent != this) return;
    auto* win = dynamic_cast<TWinControl*>(AControl);
    if (win != nullptr) {
        if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(win, true);
        win->DestroyHandle();
    } else {
        // The parent has to repaint the area the control covered, so this must come before the
        // link is cut.
        AControl->Invalidate();
    }
    std::erase_if(FTabList, [AControl](TWinControl* w) { return static_cast<TControl*>(w) == AControl; });
    // Otherwise mouse messages would still be meant for a control that is no longer here.
    if (gCaptureControl == AControl) AControl->SetMouseCapture(false);
    FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
    AControl->FParent = nullptr;
    if (AControl->Align() != alNone) Realign();
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
}

// A control counts as containing itself; null is contained nowhere.
bool TWinControl::ContainsControl(const TControl* Control) const
{
    for (; Control != nullptr; Control = Control->Parent())
        if (Control == this) return true;
    return false;
}

// Moves a child within its own group, so windowless children stay before windowed ones. With g1,
// g2, w1, w2 (g windowless, w windowed), bringing g1 to the front gives g2, g1, w1, w2, and
// sending w2 back gives g1, g2, w2, w1.
void TWinControl::MoveChild(TControl* AControl, bool toFront)
{
    auto it = std::find(FControls.begin(), FControls.end(), AControl);
    if (it == FControls.end()) return;
    FControls.erase(it);
    auto* win = dynamic_cast<TWinControl*>(AControl);
    // Searched only after the erase, which would have made an earlier iterator invalid.
    auto firstWin = std::find_if(FControls.begin(), FControls.end(),
                                 [](TControl* c) { return dynamic_cast<TWinControl*>(c) != nullptr; });
    if (win != nullptr)
        FControls.insert(toFront ? FControls.end() : firstWin, AControl);
    else
        FControls.insert(toFront ? firstWin : FControls.begin(), AControl);
    // The window system keeps its own stacking order for windows, which has to follow the list. A
    // windowless child only needs the repaint below.
    if (win != nullptr && win->FHandle != nullptr)
        SetWindowPos(win->FHandle, toFront ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    AControl->Invalidate();
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) const
{
    // Topmost first.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        bool windowed = dynamic_cast<TWinControl*>(c) != nullptr;
        if (windowed && !AllowWinControls) continue;
        if (!c->Visible() || (!AllowDisabled && !c->Enabled())) continue;
        if (!PtInRect(c->BoundsRect(), Pos)) continue;
        // The hit test works in the child's own coordinates: for a child at (10, 20), the point
        // (15, 27) becomes (5, 7). A child may answer 0, and the search goes on with what lies
        // beneath it.
        TPoint local{Pos.X - c->Left(), Pos.Y - c->Top()};
        if (c->Perform(CM_HITTEST, 0, MakeLParam(local.X, local.Y)) != 0) return c;
    }
    return nullptr;
}

void TWinControl::NotifyChildren(uint32_t Msg)
{
    // A copy: a child may re-parent itself in answer.
    std::vector<TControl*> children = FControls;
    for (TControl* c : children) c->Perform(Msg);
}

// Offers one message to the children in turn until one sets a result. Result must be 0 on entry,
// or the loop stops after the first child. The copied list lets a child change FControls while it
// answers.
void TWinControl::Broadcast(TMessage& Message)
{
    std::vector<TControl*> children = FControls;
    for (TControl* c : children) {
        c->WindowProc(Message);
        if (Message.Result != 0) return;
    }
}

// ---- geometry ---------------------------------------------------------------------------------

void TWinControl::ChangeBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight)
{
    // Without a window no WM_SIZE will come, so the children are realigned right here, and only if
    // the size really changed.
    if (FHandle == nullptr) {
        bool resized = AWidth != FWidth || AHeight != FHeight;
        FLeft = ALeft;
        FTop = ATop;
        FWidth = AWidth;
        FHeight = AHeight;
        if (resized) Realign();
        return;
    }
    // The fields are set before the call, because SetWindowPos sends messages whose handlers
    // already read them.
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    // WM_SIZE / WM_MOVE come back and confirm the new bounds.
    SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

TRect TWinControl::ClientRect() const
{
    if (FHandle != nullptr) return GetClientRect(FHandle);
    return TControl::ClientRect();
}

TPoint TWinControl::ClientOrigin() const
{
    if (FHandle != nullptr) return ::ClientToScreen(FHandle, {0, 0});
    return TControl::ClientOrigin();
}

void TWinControl::SetClientSize(int32_t w, int32_t h)
{
    // Without a window the client area is the whole control (top-level windows have no frame
    // of their own; the native decorations lie outside).
    TControl::SetClientSize(w, h);
}

// The order matters: the bounds are read first, then the children are laid out in them, and Resize
// comes last so that its handler finds the children in place.
void TWinControl::WMSize(TMessage& Message)
{
    DefaultHandler(Message);
    UpdateBounds();
    Realign();
    Resize();
}

void TWinControl::WMMove(TMessage& Message)
{
    DefaultHandler(Message);
    UpdateBounds();
}

void TWinControl::Realign()
{
    // r is the space still free. In a client area of 200 x 100, an alTop child of height 20 gets
    // (0, 0) with 200 x 20, an alLeft child of width 50 gets (0, 20) with 50 x 80, and an alClient
    // child gets the remaining 150 x 80 at (50, 20).
    TRect r = ClientRect();
    // The passes run in this fixed order, so top and bottom children take the full width before
    // left and right ones share what is between them. Within a pass the order in FControls
    // decides.
    for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : FControls) {
            if (c->Align() != pass || !c->Visible()) continue;
            switch (pass) {
            case alTop:
                c->SetBounds(r.Left, r.Top, r.Width(), c->Height());
                // The height is read again after SetBounds: if the child settled on another one,
                // the free space still begins where the child really ends.
                r.Top += c->Height();
                break;
            case alBottom:
                c->SetBounds(r.Left, r.Bottom - c->Height(), r.Width(), c->Height());
                r.Bottom -= c->Height();
                break;
            case alLeft:
                c->SetBounds(r.Left, r.Top, c->Width(), r.Height());
                r.Left += c->Width();
                break;
            case alRight:
                c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), r.Height());
                r.Right -= c->Width();
                break;
            default:
                // r is not reduced here, so several alClient children all get the same rectangle
                // and lie on top of each other.
                c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
                break;
            }
        }
    }
}

// ---- text, cursor, colour, font ---------------------------------------------------------------

void TWinControl::SetTextBuf(const std::string& v)
{
    // FText holds the text whether or not there is a window, which is why a re-created window gets
    // its caption back through CreateParams.
    FText = v;
    if (FHandle != nullptr) SetWindowText(FHandle, v);
    Perform(CM_TEXTCHANGED);
}

void TWinControl::CMTextChanged(TMessage& Message)
{
    TControl::CMTextChanged(Message);
}

void TWinControl::CMCursorChanged(TMessage& Message)
{
    // A later window needs no call here, since CreateParams passes the cursor on.
    if (FHandle != nullptr) SetWindowCursor(FHandle, Cursor());
    TControl::CMCursorChanged(Message);
}

void TWinControl::CMColorChanged(TMessage& Message)
{
    TControl::CMColorChanged(Message);
    // The children are told after this control has taken the change itself, so they find the new
    // value when they ask their parent. Font and Ctl3D below work the same way.
    NotifyChildren(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMFontChanged(TMessage& Message)
{
    TControl::CMFontChanged(Message);
    NotifyChildren(CM_PARENTFONTCHANGED);
}

void TWinControl::CMCtl3DChanged(TMessage& Message)
{
    TControl::CMCtl3DChanged(Message);
    NotifyChildren(CM_PARENTCTL3DCHANGED);
}

// ---- painting ---------------------------------------------------------------------------------

void TWinControl::Invalidate()
{
    // The last argument asks for the background to be erased. An opaque control covers its whole
    // area itself, so erasing would only add flicker.
    if (FHandle != nullptr) InvalidateRect(FHandle, nullptr, (FControlStyle & csOpaque) == 0);
}

void TWinControl::Update()
{
    if (FHandle != nullptr) UpdateWindow(FHandle);
}

void TWinControl::Repaint()
{
    // Invalidate only marks the area; Update then has it painted at once instead of when the
    // message queue gets to it.
    Invalidate();
    Update();
}

void TWinControl::WMEraseBkgnd(TMessage& Message)
{
    // The canvas to erase on travels in WParam; without one the default handling takes over.
    auto* canvas = reinterpret_cast<TCanvas*>(Message.WParam);
    if (canvas == nullptr) {
        DefaultHandler(Message);
        return;
    }
    if ((FControlStyle & csOpaque) == 0) {
        canvas->Brush().SetStyle(bsSolid);
        canvas->Brush().SetColor(Color());
        canvas->FillRect(ClientRect());
    }
    // Reports the background as done even for an opaque control, where nothing was filled, so that
    // nobody else erases it.
    Message.Result = 1;
}

// A plain windowed control draws nothing of its own; TCustomControl overrides this to call Paint.
void TWinControl::PaintWindow(TCanvas&, const TDrawSurface&) {}

void TWinControl::WMPaint(TMessage&)
{
    TPaintStruct ps;
    TCanvas* canvas = BeginPaint(FHandle, ps);
    if (canvas == nullptr) return;
    // Painting runs handlers that may destroy the window or the whole control. The saved handle
    // lets EndPaint close what BeginPaint opened on every path, without reading a member.
    HWND h = FHandle;
    std::shared_ptr<bool> alive = FAlive;
    try {
        PaintWindow(*canvas, ps.Surface);
        if (*alive) PaintControls(ps.Surface, ps.rcPaint, nullptr);
    } catch (...) {
        EndPaint(h, ps);
        throw;
    }
    EndPaint(h, ps);
}

// Paints the windowless children back to front, so that later ones cover earlier ones. With First
// given, only those above it are painted; if First is not a child, none are.
void TWinControl::PaintControls(const TDrawSurface& Surface, const TRect& PaintRect, TControl* First)
{
    auto it = FControls.begin();
    if (First != nullptr) {
        it = std::find(FControls.begin(), FControls.end(), First);
        if (it != FControls.end()) ++it;
    }
    // A copy, because painting may change the list.
    std::vector<TControl*> todo(it, FControls.end());
    for (TControl* c : todo) {
        if (dynamic_cast<TWinControl*>(c) != nullptr || !c->Visible()) continue;
        TRect r = c->BoundsRect();
        if (IsRectEmpty(Intersected(r, PaintRect))) continue;
        // The child gets the same pixels with a shifted origin, so it draws from (0, 0). With the
        // surface origin at (100, 50) and the child at (10, 20), its origin becomes (110, 70).
        TDrawSurface s;
        s.Pixels = Surface.Pixels;
        s.Width = Surface.Width;
        s.Height = Surface.Height;
        s.Stride = Surface.Stride;
        s.BitsPerPixel = Surface.BitsPerPixel;
        s.PixelsPerInch = Surface.PixelsPerInch;
        s.Origin = {Surface.Origin.X + r.Left, Surface.Origin.Y + r.Top};
        s.Clip = Surface.Clip;
        // The clip is in surface coordinates, so the child's bounds are shifted by the parent's
        // origin before the two are intersected. The child can then paint neither outside itself
        // nor outside its parent's clip.
        s.Clip.Intersect(Offsetted(r, Surface.Origin.X, Surface.Origin.Y));
        if (s.Clip.IsEmpty()) continue;
        // s lives on this stack, so its address is valid only until Perform returns.
        c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&s));
    }
}

// ---- message entry and dispatch ---------------------------------------------------------------

void TWinControl::MainWndProc(TMessage& Message)
{
    // A handler may free the control and then throw; in that case the exception is reported
    // without a sender.
    std::shared_ptr<bool> alive = FAlive;
    try {
        WindowProc(Message);
    } catch (...) {
        // An exception should not travel through the window system's own call, so Application
        // takes it. Without an Application there is nobody to report it to, and it goes on to the
        // caller.
        if (Application == nullptr) throw;
        Application->HandleException(*alive ? this : nullptr);
    }
}

// Passes a mouse message to a windowless child, which gets no messages of its own. A child holding
// the capture through this window gets it wherever the mouse is; otherwise the position decides.
// If the window holds the capture for another control, such as itself, no child is looked up.
bool TWinControl::IsControlMouseMsg(TMessage& Message)
{
    TControl* target = nullptr;
    if (gCaptureControl != nullptr && gCaptureControl->FParent == this &&
        dynamic_cast<TWinControl*>(gCaptureControl) == nullptr && GetCapture() == FHandle)
        target = gCaptureControl;
    else if (GetCapture() != FHandle || gCaptureControl == nullptr)
        target = ControlAtPos({LParamX(Message.LParam), LParamY(Message.LParam)}, false);
    if (target == nullptr) return false;
    // The child works on a copy with coordinates relative to itself, so the original keeps those
    // of this window. Only the result is carried back.
    TMessage m = Message;
    m.LParam = MakeLParam(LParamX(Message.LParam) - target->Left(), LParamY(Message.LParam) - target->Top());
    target->WindowProc(m);
    Message.Result = m.Result;
    return true;
}

void TWinControl::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_MOUSEMOVE: {
        TControl* over = ControlAtPos({LParamX(Message.LParam), LParamY(Message.LParam)}, false);
        if (over == nullptr) over = this;
        // Enter and leave are derived from moves: the control under the mouse is compared with the
        // last one. gMouseControl changes before the messages go out, so a handler that causes
        // another move does not raise them twice.
        if (over != gMouseControl) {
            TControl* old = gMouseControl;
            gMouseControl = over;
            if (old != nullptr) old->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(old));
            over->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(over));
        }
        // A running drag sees the mouse first, before any child or this control reacts to it.
        if (detail::DragFilter(this, Message)) return;
        if (IsControlMouseMsg(Message)) return;
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        if (detail::DragFilter(this, Message)) return;
        if (IsControlMouseMsg(Message)) return;
        break;
    case WM_CANCELMODE:
        // A windowless child holding the capture through this window stops its mode too.
        if (gCaptureControl != nullptr && gCaptureControl->FParent == this &&
            dynamic_cast<TWinControl*>(gCaptureControl) == nullptr) {
            TMessage m = Message;
            gCaptureControl->WindowProc(m);
        }
        break;
    // The capture is gone already, so the record is only forgotten, and only if it was held by
    // this control or one of its children.
    case WM_CAPTURECHANGED:
        if (gCaptureControl != nullptr &&
            (gCaptureControl == this || gCaptureControl->FParent == this))
            gCaptureControl = nullptr;
        break;
    default:
        break;
    }
    TControl::WndProc(Message);
}

// Maps each message number to its handler method. Handlers that want the standard reaction call
// DefaultHandler themselves; numbers not listed here go on to TControl.
void TWinControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); return;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); return;
    case WM_SIZE: WMSize(Message); return;
    case WM_MOVE: WMMove(Message); return;
    case WM_SETFOCUS: WMSetFocus(Message); return;
    case WM_KILLFOCUS: WMKillFocus(Message); return;
    case WM_KEYDOWN: WMKeyDown(Message); return;
    case WM_KEYUP: WMKeyUp(Message); return;
    case WM_CHAR: WMChar(Message); return;
    case WM_SYSKEYDOWN: WMSysKeyDown(Message); return;
    case WM_SYSKEYUP: WMSysKeyUp(Message); return;
    case WM_SYSCHAR: WMSysChar(Message); return;
    case WM_GETDLGCODE: WMGetDlgCode(Message); return;
    case WM_SETCURSOR: WMSetCursor(Message); return;
    case WM_NCDESTROY: WMNCDestroy(Message); return;
    case WM_COMMAND: WMCommand(Message); return;
    case WM_HSCROLL: WMHScroll(Message); return;
    case WM_VSCROLL: WMVScroll(Message); return;
    case WM_MOUSEWHEEL: WMMouseWheel(Message); return;
    case CN_KEYDOWN: CNKeyDown(Message); return;
    case CN_KEYUP: CNKeyUp(Message); return;
    case CN_CHAR: CNChar(Message); return;
    case CN_SYSKEYDOWN: CNSysKeyDown(Message); return;
    case CN_SYSCHAR: CNSysChar(Message); return;
    case CM_DIALOGKEY: CMDialogKey(Message); return;
    case CM_DIALOGCHAR: CMDialogChar(Message); return;
    case CM_WANTSPECIALKEY: CMWantSpecialKey(Message); return;
    case CM_CHILDKEY: CMChildKey(Message); return;
    case CM_ENTER: CMEnter(Message); return;
    case CM_EXIT: CMExit(Message); return;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); return;
    case CM_RECREATEWND: CMRecreateWnd(Message); return;
    // Has no handler of its own: the news is just passed down to the children.
    case CM_FOCUSCHANGED: Broadcast(Message); return;
    default: TControl::Dispatch(Message); return;
    }
}

void TWinControl::DefaultHandler(TMessage& Message)
{
    if (FHandle == nullptr) return;
    // Component notifications mean nothing to the window system.
    if (Message.Msg >= CM_BASE && Message.Msg <= CM_LAST) return;
    // The same goes for the CN_ range, which holds messages this library sends to its own
    // controls.
    if (Message.Msg >= CN_BASE && Message.Msg < CN_BASE + 0x400) return;
    CallWindowProc(FDefWndProc, FHandle, Message);
}

// Notifications of child windows (scroll bars, buttons) come back to their own control.
void TWinControl::WMCommand(TMessage& Message)
{
    // LParam holds the window that sent the notification. It is 0 for a menu command, so
    // FindControl gives null and the default handling follows. The test against this keeps a
    // control from treating its own message as a child's.
    if (TWinControl* c = FindControl(reinterpret_cast<HWND>(Message.LParam)); c != nullptr && c != this) {
        Message.Result = c->Perform(CN_COMMAND, Message.WParam, Message.LParam);
        return;
    }
    DefaultHandler(Message);
}

void TWinControl::WMHScroll(TMessage& Message)
{
    // LParam is 0 when the window's own scroll bar moved; only a separate scroll bar control gets
    // its message back as CN_HSCROLL. WMVScroll does the same.
    if (TWinControl* c = FindControl(reinterpret_cast<HWND>(Message.LParam)); c != nullptr && c != this) {
        Message.Result = c->Perform(CN_HSCROLL, Message.WParam, Message.LParam);
        return;
    }
    DefaultHandler(Message);
}

void TWinControl::WMVScroll(TMessage& Message)
{
    if (TWinControl* c = FindControl(reinterpret_cast<HWND>(Message.LParam)); c != nullptr && c != this) {
        Message.Result = c->Perform(CN_VSCROLL, Message.WParam, Message.LParam);
        return;
    }
    DefaultHandler(Message);
}

void TWinControl::WMMouseWheel(TMessage& Message)
{
    DefaultHandler(Message);
}

// The cursor is chosen in three steps: one set for the whole screen wins, then that of the child
// under the mouse, then the default handling with this window's own cursor.
void TWinControl::WMSetCursor(TMessage& Message)
{
    if (Screen != nullptr && Screen->Cursor() != crDefault) {
        ::SetCursor(GetScreenCursor(Screen->Cursor()));
        Message.Result = 1;
        return;
    }
    // WParam may name a child window, and the mouse may be over a border or scroll bar; in both
    // cases the children here have no say.
    if (reinterpret_cast<HWND>(Message.WParam) == FHandle && LoWord(uintptr_t(Message.LParam)) == HTCLIENT) {
        // The message carries no position, so the mouse is asked for it.
        TPoint p = ScreenToClient(GetCursorPos());
        TControl* child = ControlAtPos(p, false);
        if (child != nullptr && child->Cursor() != crDefault) {
            ::SetCursor(GetScreenCursor(child->Cursor()));
            // A result of 1 stops further handling, which could otherwise set another cursor over
            // this one.
            Message.Result = 1;
            return;
        }
    }
    DefaultHandler(Message);
}
