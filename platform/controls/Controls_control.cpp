// TControl: properties, inheritance from the parent, mouse handling and message dispatch.
#include "platform/controls/Controls.h"

#include "platform/controls/ControlAccessible.h"
#include "platform/controls/Controls_detail.h"
#include "platform/controls/Forms.h"

namespace detail {
// Windows gives the capture to a window, while a control drawn on its parent's window can hold it
// too. This pointer says which control it is, and MouseCapture checks it together with GetCapture.
TControl* gCaptureControl = nullptr;
TControl* gMouseControl = nullptr;
}  // namespace detail

namespace {
// Here rather than beside the declarations: every program with a control links this file.
const bool kControlClassesRegistered = (detail::RegisterControlClasses(), true);
}  // namespace

using detail::gCaptureControl;
using detail::gMouseControl;

TShiftState KeyboardShiftState()
{
    // GetKeyState sets the high bit of its result while a key is down, so a negative value means
    // pressed.
    TShiftState s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

TShiftState KeysToShiftState(WPARAM keys)
{
    TShiftState s = 0;
    if (keys & MK_SHIFT) s |= ssShift;
    if (keys & MK_CONTROL) s |= ssCtrl;
    if (keys & MK_LBUTTON) s |= ssLeft;
    if (keys & MK_RBUTTON) s |= ssRight;
    if (keys & MK_MBUTTON) s |= ssMiddle;
    // The MK_ flags of a mouse message have no bit for Alt, so that key is asked from the
    // keyboard. MK_SHIFT with MK_LBUTTON and Alt held gives ssShift, ssLeft and ssAlt.
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

TShiftState KeyDataToShiftState(LPARAM keyData)
{
    TShiftState s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
    if ((keyData & KF_ALTDOWN) != 0 || GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

// Climbs to the topmost control and returns it if it is a form. A form without a parent yields
// itself, a form placed inside another yields the outer one, and a control whose root is not a
// form yields null.
TCustomForm* GetParentForm(const TControl* Control)
{
    if (Control == nullptr) return nullptr;
    while (Control->Parent() != nullptr) Control = Control->Parent();
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(Control));
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>())
{
    // Both callbacks hold the raw this pointer, so they are valid only for the object at this
    // address. WindowProc is a replaceable entry point: what is put in its place sees messages
    // before WndProc does.
    WindowProc = [this](TMessage& m) { WndProc(m); };
    FFont->OnChange = [this](TObject* s) { FontChanged(s); };
}

TControl::~TControl()
{
    FAccessible.reset();  // the listener hears of it while the control is still in its parent
    detail::ForgetControl(this);
    if (FParent != nullptr) FParent->RemoveControl(this);
}

// Created on the first request and kept until the destructor. The control owns the object; callers
// get a plain pointer that must not outlive the control.
TAccessible* TControl::Accessible()
{
    if (FAccessible == nullptr) FAccessible = CreateAccessible();
    return FAccessible.get();
}

std::unique_ptr<TAccessible> TControl::CreateAccessible() { return std::make_unique<TControlAccessible>(*this); }

// Sends a message to the control synchronously, without the Windows queue. It goes through
// WindowProc, not straight to WndProc, so a replaced WindowProc sees it as well. The result is 0
// unless a handler sets it.
LRESULT TControl::Perform(uint32_t Msg, WPARAM WParam, LPARAM LParam)
{
    TMessage m{Msg, WParam, LParam, 0};
    WindowProc(m);
    return m.Result;
}

// First stage for a message: the drag filter may swallow it, then the left button state is
// recorded, and the rest goes to Dispatch.
void TControl::WndProc(TMessage& Message)
{
    if (detail::DragFilter(this, Message)) return;
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // With automatic dragging a left press starts a drag and stops here: WMLButtonDown does
        // not run, so there is no OnMouseDown and no pending click. In the designer the press
        // takes the normal path.
        if (FDragMode == dmAutomatic && !HasState(csDesigning)) {
            BeginDrag(false);
            return;
        }
        FControlState |= csLButtonDown;
        break;
    case WM_LBUTTONUP:
        FControlState &= ~csLButtonDown;
        break;
    default:
        break;
    }
    Dispatch(Message);
}

// Second stage: routes each message to its handler. A message without a case, such as
// CM_SHOWHINTCHANGED, ends in DefaultHandler, as do those the mouse handlers pass on themselves.
void TControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_LBUTTONDOWN: WMLButtonDown(Message); return;
    case WM_LBUTTONUP: WMLButtonUp(Message); return;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(Message); return;
    case WM_RBUTTONDOWN: WMRButtonDown(Message); return;
    case WM_RBUTTONUP: WMRButtonUp(Message); return;
    case WM_RBUTTONDBLCLK: WMRButtonDblClk(Message); return;
    case WM_MBUTTONDOWN: WMMButtonDown(Message); return;
    case WM_MBUTTONUP: WMMButtonUp(Message); return;
    case WM_MBUTTONDBLCLK: WMMButtonDblClk(Message); return;
    case WM_MOUSEMOVE: WMMouseMove(Message); return;
    case WM_CANCELMODE: WMCancelMode(Message); return;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); return;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); return;
    case CM_FONTCHANGED: CMFontChanged(Message); return;
    case CM_COLORCHANGED: CMColorChanged(Message); return;
    case CM_CTL3DCHANGED: CMCtl3DChanged(Message); return;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(Message); return;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(Message); return;
    case CM_PARENTCTL3DCHANGED: CMParentCtl3DChanged(Message); return;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(Message); return;
    case CM_CURSORCHANGED: CMCursorChanged(Message); return;
    case CM_TEXTCHANGED: CMTextChanged(Message); return;
    case CM_HITTEST: CMHitTest(Message); return;
    case CM_MOUSEENTER: CMMouseEnter(Message); return;
    case CM_MOUSELEAVE: CMMouseLeave(Message); return;
    case CM_DRAG: CMDrag(Message); return;
    default: DefaultHandler(Message); return;
    }
}

void TControl::DefaultHandler(TMessage& Message)
{
    (void)Message;
}

void TControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // SetPopupMenu asked for this notice. Dropping the pointer here keeps WMRButtonUp from handing
    // a destroyed menu to the hook.
    if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TControl::SetName(const std::string& value)
{
    // Not while loading: a stored caption, the empty one included, is the caption; an unstored
    // one is the empty default, never the name.
    bool follow = (FControlStyle & csSetCaption) != 0 && !HasState(csLoading) && Name() == GetText();
    // The comparison with the old name must be made before this call, which replaces it. A control
    // named Button1 with the text Button1 takes the new name as its text; one with the text Save
    // keeps it.
    TComponent::SetName(value);
    if (follow) SetText(value);
}

// ---- parent and geometry ----------------------------------------------------------------------

void TControl::SetParent(TWinControl* AParent)
{
    if (AParent == FParent) return;
    if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
    // Walks up from the new parent. Meeting this control there would close the parent chain into a
    // ring, and loops such as IsShowing would not end. The checks come before RemoveControl, so a
    // refused parent leaves the control where it was.
    for (TWinControl* p = AParent; p != nullptr; p = p->Parent())
        if (p == this) throw EInvalidOperation("A control cannot be its own ancestor's parent");
    if (FParent != nullptr) FParent->RemoveControl(this);
    if (AParent != nullptr) AParent->InsertControl(this);
}

void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight)
{
    // Clamped before the comparison, so asking for a width of -5 on a control of width 0 counts as
    // no change.
    if (AWidth < 0) AWidth = 0;
    if (AHeight < 0) AHeight = 0;
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    ChangeBounds(ALeft, ATop, AWidth, AHeight);
}

void TControl::ChangeBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight)
{
    bool resized = AWidth != FWidth || AHeight != FHeight;
    // Invalidated twice: this call covers the old rectangle, so the parent's background is erased
    // where the control stood, and the one after the assignments covers the new one. Neither would
    // do alone when the control moves.
    InvalidateControl(FVisible, false);
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    InvalidateControl(FVisible, false);
    // A pure move does not raise OnResize.
    if (resized) Resize();
}

TRect TControl::ClientRect() const
{
    return Rect(0, 0, FWidth, FHeight);
}

void TControl::SetClientSize(int32_t w, int32_t h)
{
    TRect c = ClientRect();
    // Keeps the difference between outer and client size. With a width of 100 and a client width
    // of 96, asking for 200 sets 204. With the ClientRect of this class the difference is 0.
    SetBounds(FLeft, FTop, FWidth - c.Width() + w, FHeight - c.Height() + h);
}

// Adds up the offsets along the parent chain: a control at 10, 20 in a parent whose client origin
// is 100, 50 starts at 110, 70. Without a parent its own position is taken as the origin.
TPoint TControl::ClientOrigin() const
{
    if (FParent == nullptr) return {FLeft, FTop};
    TPoint p = FParent->ClientOrigin();
    return {p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint p) const
{
    TPoint o = ClientOrigin();
    return {p.X + o.X, p.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint p) const
{
    TPoint o = ClientOrigin();
    return {p.X - o.X, p.Y - o.Y};
}

void TControl::Resize()
{
    if (OnResize) OnResize(this);
}

// ---- visibility, enabled state ----------------------------------------------------------------

void TControl::SetVisible(bool v)
{
    if (FVisible == v) return;
    // Called while FVisible still has the old value; if it throws, nothing has changed.
    VisibleChanging();
    FVisible = v;
    Perform(CM_VISIBLECHANGED, v ? 1 : 0);
}

void TControl::Show()
{
    SetVisible(true);
}

void TControl::ChangeScale(int32_t M, int32_t D)
{
    if (M == D || M <= 0 || D <= 0) return;
    // MulDiv rounds to the nearest integer: scaling by 120/96 turns a width of 75 into 94, not 93.
    // Repeated scaling can therefore drift by a pixel.
    SetBounds(MulDiv(FLeft, M, D), MulDiv(FTop, M, D), MulDiv(FWidth, M, D), MulDiv(FHeight, M, D));
    // An inherited font is left alone here, since it is a copy of the parent's and is renewed in
    // CMParentFontChanged.
    if (!FParentFont) FFont->ChangeScale(M, D);
}

void TControl::Loaded()
{
    TComponent::Loaded();
    // The inheritance flags were read without applying them: apply them now.
    if (FParent != nullptr) {
        // SetParentColor, SetParentFont and SetParentCtl3D skip this message while csReading is
        // set, because the parent's own values may not be final yet.
        if (FParentColor) Perform(CM_PARENTCOLORCHANGED);
        if (FParentFont) Perform(CM_PARENTFONTCHANGED);
        if (FParentCtl3D) Perform(CM_PARENTCTL3DCHANGED);
        if (FParentShowHint) Perform(CM_PARENTSHOWHINTCHANGED);
    }
}

void TControl::SetEnabled(bool v)
{
    if (FEnabled == v) return;
    FEnabled = v;
    Perform(CM_ENABLEDCHANGED);
}

// One disabled ancestor is enough for false, even when this control's own flag is set.
bool TControl::IsEnabledInTree() const
{
    for (const TControl* c = this; c != nullptr; c = c->FParent)
        if (!c->FEnabled) return false;
    return true;
}

// Looks at the visible flags up to the root only. It does not tell whether a window exists or is
// covered by another.
bool TControl::IsShowing() const
{
    for (const TControl* c = this; c != nullptr; c = c->FParent)
        if (!c->FVisible) return false;
    return true;
}

void TControl::CMEnabledChanged(TMessage&)
{
    Invalidate();
}

void TControl::CMVisibleChanged(TMessage&)
{
    // Passes true because FVisible already holds the new value: after hiding it is false, and
    // InvalidateControl would then return without repainting the vacated area. For the same reason
    // a hidden control never counts as opaque, so the background is erased.
    InvalidateControl(true, FVisible && (FControlStyle & csOpaque) != 0);
}

// ---- font, colour, 3-D look and hints, with parent inheritance ---------------------------------

void TControl::FontChanged(TObject*)
{
    // A font changed on the control itself ends the inheritance. A change that comes from copying
    // the parent's font in CMParentFontChanged must not, and the flag tells the two apart.
    if (!FFontSettingFromParent) FParentFont = false;
    Perform(CM_FONTCHANGED);
}

TComponent* TControl::ParentComponent() const
{
    return FParent;
}

// Returns false for null or for a component that is not a TWinControl, and leaves the present
// parent in place. SetParent can still throw for a parent that would form a ring.
bool TControl::SetParentComponent(TComponent* parent)
{
    auto* container = dynamic_cast<TWinControl*>(parent);
    if (container == nullptr) return false;
    SetParent(container);
    return true;
}

// Only containers (csAcceptsControls) have children in a stream: a grid's own scroll bars are
// part of the grid.
void TControl::GetChildren(std::vector<const TComponent*>& children, const TComponent& root) const
{
    if ((ControlStyle() & csAcceptsControls) == 0) return;
    TComponent::GetChildren(children, root);
}

void TControl::SetParentFont(bool v)
{
    if (FParentFont == v) return;
    // Switching the flag off keeps the font last copied from the parent; switching it on fetches
    // the parent's font at once.
    FParentFont = v;
    if (v && FParent != nullptr && !HasState(csReading)) Perform(CM_PARENTFONTCHANGED);
}

void TControl::CMParentFontChanged(TMessage&)
{
    if (!FParentFont || FParent == nullptr) return;
    // Set around Assign so that FontChanged leaves FParentFont on. It has to be cleared on both
    // ways out: if it stayed set after an exception, the next font set on the control itself would
    // still count as inherited and be overwritten later by the parent's.
    FFontSettingFromParent = true;
    try {
        FFont->Assign(FParent->Font());
    } catch (...) {
        FFontSettingFromParent = false;
        throw;
    }
    FFontSettingFromParent = false;
}

void TControl::CMFontChanged(TMessage&)
{
    Invalidate();
}

void TControl::SetColor(TColor v)
{
    // Setting the colour the control already inherits still goes on, because it must clear
    // FParentColor and so pin the colour against later changes of the parent.
    if (FColor == v && !FParentColor) return;
    FColor = v;
    FParentColor = false;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool v)
{
    if (FParentColor == v) return;
    FParentColor = v;
    if (v && FParent != nullptr && !HasState(csReading)) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::CMParentColorChanged(TMessage&)
{
    if (!FParentColor || FParent == nullptr) return;
    if (FColor != FParent->Color()) {
        // Written directly, since SetColor would clear FParentColor and end the inheritance after
        // the first update.
        FColor = FParent->Color();
        Perform(CM_COLORCHANGED);
    }
}

void TControl::CMColorChanged(TMessage&)
{
    Invalidate();
}

void TControl::SetCtl3D(bool v)
{
    if (FCtl3D == v && !FParentCtl3D) return;
    // Unlike SetColor, this notifies only if the value differs. Setting the inherited value again
    // just ends the inheritance, without a repaint.
    bool changed = FCtl3D != v;
    FCtl3D = v;
    FParentCtl3D = false;
    if (changed) Perform(CM_CTL3DCHANGED);
}

void TControl::SetParentCtl3D(bool v)
{
    if (FParentCtl3D == v) return;
    FParentCtl3D = v;
    if (v && FParent != nullptr && !HasState(csReading)) Perform(CM_PARENTCTL3DCHANGED);
}

void TControl::CMParentCtl3DChanged(TMessage&)
{
    if (!FParentCtl3D || FParent == nullptr) return;
    if (FCtl3D != FParent->Ctl3D()) {
        FCtl3D = FParent->Ctl3D();
        Perform(CM_CTL3DCHANGED);
    }
}

void TControl::CMCtl3DChanged(TMessage&)
{
    Invalidate();
}

void TControl::SetShowHint(bool v)
{
    if (FShowHint == v && !FParentShowHint) return;
    FShowHint = v;
    FParentShowHint = false;
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool v)
{
    if (FParentShowHint == v) return;
    FParentShowHint = v;
    if (v && FParent != nullptr) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::CMParentShowHintChanged(TMessage&)
{
    if (FParentShowHint && FParent != nullptr) {
        FShowHint = FParent->ShowHint();
        Perform(CM_SHOWHINTCHANGED);
    }
}

// ---- cursor, popup menu, text, alignment ------------------------------------------------------

void TControl::SetCursor(TCursor v)
{
    if (FCursor == v) return;
    FCursor = v;
    Perform(CM_CURSORCHANGED);
}

void TControl::CMCursorChanged(TMessage&)
{
    if (WindowSystemRunning()) RefreshCursor();
}

void TControl::SetPopupMenu(TComponent* menu)
{
    if (FPopupMenu == menu) return;
    // The request to the old menu is withdrawn before the new one is registered, so the control
    // hears only of the menu it still refers to.
    if (FPopupMenu != nullptr) FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = menu;
    if (menu != nullptr) menu->FreeNotification(this);
}

void TControl::SetText(const std::string& v)
{
    // Equal text stops here. SetTextBuf stores and notifies without comparing, so a direct call
    // sends CM_TEXTCHANGED each time.
    if (GetText() == v) return;
    SetTextBuf(v);
}

void TControl::SetTextBuf(const std::string& v)
{
    FText = v;
    Perform(CM_TEXTCHANGED);
}

void TControl::CMTextChanged(TMessage&)
{
    Invalidate();
}

void TControl::SetAlign(TAlign v)
{
    if (FAlign == v) return;
    FAlign = v;
    // The parent lays out its children, so a changed alignment takes effect only there; without a
    // parent just the value is kept.
    if (FParent != nullptr) FParent->Realign();
}

// ---- painting requests ------------------------------------------------------------------------

void TControl::InvalidateControl(bool wasVisible, bool opaque)
{
    // Without a parent window there is nothing to invalidate. The HandleAllocated test comes
    // before FHandle is used.
    if (!wasVisible || FParent == nullptr || !FParent->HandleAllocated()) return;
    TRect r = BoundsRect();
    // The rectangle is in the parent's coordinates. The last argument asks Windows to erase the
    // background, which an opaque control does not need as it covers its whole area.
    InvalidateRect(FParent->FHandle, &r, !opaque);
}

void TControl::Invalidate()
{
    InvalidateControl(FVisible, (FControlStyle & csOpaque) != 0);
}

void TControl::Update()
{
    if (FParent != nullptr) FParent->Update();
}

void TControl::Repaint()
{
    if (!FVisible || FParent == nullptr || !FParent->HandleAllocated()) return;
    Invalidate();
    // Invalidate only marks the area; this makes the painting happen now instead of when the queue
    // runs empty.
    FParent->Update();
}

void TControl::BringToFront()
{
    if (FParent != nullptr) FParent->MoveChild(this, true);
}

void TControl::SendToBack()
{
    if (FParent != nullptr) FParent->MoveChild(this, false);
}

// ---- mouse ------------------------------------------------------------------------------------

bool TControl::MouseCapture() const
{
    // The second test catches the case where Windows has taken the capture away and the pointer
    // still names this control.
    return gCaptureControl == this && GetCapture() != nullptr;
}

void TControl::SetMouseCapture(bool v)
{
    // Also protects others: releasing on a control that does not hold the capture returns here and
    // leaves the real holder's capture alone.
    if (MouseCapture() == v) return;
    auto* self = dynamic_cast<TWinControl*>(this);
    // A windowed control captures with its own window, any other with its parent's. With neither,
    // a capture request is dropped.
    HWND wnd = self != nullptr ? self->Handle()
               : (FParent != nullptr ? FParent->Handle() : nullptr);
    if (v) {
        if (wnd == nullptr) return;
        ::SetCapture(wnd);
        gCaptureControl = this;
    } else {
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED synchronously, so code run
        // by that message already sees no capturing control.
        gCaptureControl = nullptr;
        if (wnd != nullptr && GetCapture() == wnd) ReleaseCapture();
    }
}

void TControl::SendCancelMode()
{
    if (TCustomForm* form = GetParentForm(this)) form->SendCancelMode(this);
}

void TControl::DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Extra)
{
    // csNoStdEvents suppresses only the event methods; the capture and click handling in the
    // callers still runs.
    if ((FControlStyle & csNoStdEvents) != 0) return;
    MouseDown(Button, static_cast<TShiftState>(KeysToShiftState(Message.WParam) | Extra),
              LParamX(Message.LParam), LParamY(Message.LParam));
}

void TControl::DoMouseUp(TMessage& Message, TMouseButton Button)
{
    if ((FControlStyle & csNoStdEvents) != 0) return;
    MouseUp(Button, KeysToShiftState(Message.WParam), LParamX(Message.LParam),
            LParamY(Message.LParam));
}

void TControl::WMLButtonDown(TMessage& Message)
{
    // Sent first, so that a mode still open elsewhere on the form is ended before this control
    // takes the capture and marks its own click.
    SendCancelMode();
    DefaultHandler(Message);
    if ((FControlStyle & csCaptureMouse) != 0) SetMouseCapture(true);
    // Only marks the click as pending. Click runs in WMLButtonUp, and WMCancelMode can withdraw it
    // in between.
    if ((FControlStyle & csClickEvents) != 0) FControlState |= csClicked;
    DoMouseDown(Message, mbLeft, 0);
}

void TControl::WMLButtonDblClk(TMessage& Message)
{
    SendCancelMode();
    DefaultHandler(Message);
    if ((FControlStyle & csCaptureMouse) != 0) SetMouseCapture(true);
    // csClicked is not set here, so the release after a double click brings no second Click. The
    // sequence is Click on the first release, DblClick on the second press, then just MouseUp.
    if ((FControlStyle & csClickEvents) != 0) DblClick();
    DoMouseDown(Message, mbLeft, ssDouble);
}

void TControl::WMLButtonUp(TMessage& Message)
{
    DefaultHandler(Message);
    // The capture is let go before Click, so a handler that opens another window does not start
    // with the mouse still tied to this control.
    if ((FControlStyle & csCaptureMouse) != 0) SetMouseCapture(false);
    if ((FControlState & csClicked) != 0) {
        // Cleared before Click runs, so messages handled inside the click handler cannot set off
        // the same click again.
        FControlState &= ~csClicked;
        TPoint p{LParamX(Message.LParam), LParamY(Message.LParam)};
        // With the capture the release can arrive from outside the control. On a control 80 wide,
        // x = 79 clicks and x = 80 does not; MouseUp follows in both cases.
        if (PtInRect(ClientRect(), p)) Click();
    }
    DoMouseUp(Message, mbLeft);
}

void TControl::WMRButtonDown(TMessage& Message)
{
    SendCancelMode();
    DefaultHandler(Message);
    DoMouseDown(Message, mbRight, 0);
}

namespace {
TControl::TPopupHook& PopupHook()
{
    // A local static is built on first use, so a hook can be installed even during the static
    // initialisation of another file.
    static TControl::TPopupHook hook;
    return hook;
}
}  // namespace

void TControl::SetPopupHook(TPopupHook hook)
{
    PopupHook() = std::move(hook);
}

void TControl::WMRButtonUp(TMessage& Message)
{
    DefaultHandler(Message);
    DoMouseUp(Message, mbRight);
    // The menu of the innermost control that has one.
    if (Message.Result != 0 || !PopupHook()) return;
    for (TControl* c = this; c != nullptr; c = c->FParent) {
        if (c->FPopupMenu != nullptr) {
            // The hook gets the control that owns the menu, which may be an ancestor, but the
            // point is converted from this control, since the message coordinates are relative to
            // it.
            PopupHook()(c, c->FPopupMenu, ClientToScreen({LParamX(Message.LParam), LParamY(Message.LParam)}));
            // Marks the message as handled; the test above skips the menu when the result is
            // already nonzero.
            Message.Result = 1;
            return;
        }
    }
}

void TControl::WMRButtonDblClk(TMessage& Message)
{
    DefaultHandler(Message);
    DoMouseDown(Message, mbRight, ssDouble);
}

void TControl::WMMButtonDown(TMessage& Message)
{
    SendCancelMode();
    DefaultHandler(Message);
    DoMouseDown(Message, mbMiddle, 0);
}

void TControl::WMMButtonUp(TMessage& Message)
{
    DefaultHandler(Message);
    DoMouseUp(Message, mbMiddle);
}

void TControl::WMMButtonDblClk(TMessage& Message)
{
    DefaultHandler(Message);
    DoMouseDown(Message, mbMiddle, ssDouble);
}

void TControl::WMMouseMove(TMessage& Message)
{
    // The default handling runs first in the mouse handlers, so event code sees the control after
    // it.
    DefaultHandler(Message);
    if ((FControlStyle & csNoStdEvents) == 0)
        MouseMove(KeysToShiftState(Message.WParam), LParamX(Message.LParam), LParamY(Message.LParam));
}

void TControl::WMCancelMode(TMessage& Message)
{
    // Asked before the default handling, which lets the capture go.
    bool captured = MouseCapture();
    DefaultHandler(Message);
    if (captured) {
        SetMouseCapture(false);
        // The press never ends here: no click for it.
        FControlState &= ~(csClicked | csLButtonDown);
    }
}

void TControl::CMHitTest(TMessage& Message)
{
    // The whole rectangle counts as part of the control, whatever point is asked.
    Message.Result = HTCLIENT;
}

void TControl::CMMouseEnter(TMessage& Message)
{
    // Passed on through the parent's WindowProc, so with this handler at each level the message
    // climbs to the root and every ancestor learns of it. It is the same message object, so a
    // result set above reaches the sender.
    if (FParent != nullptr) FParent->WindowProc(Message);
}

void TControl::CMMouseLeave(TMessage& Message)
{
    if (FParent != nullptr) FParent->WindowProc(Message);
}

void TControl::Click()
{
    if (OnClick) OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}
