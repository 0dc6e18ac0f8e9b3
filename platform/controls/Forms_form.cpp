// TCustomForm: window styles, placement, activation, the active control and CM_ENTER/CM_EXIT,
// dialog keys, closing and the modal loop.
#include "platform/controls/Forms.h"

#include <algorithm>
#include <functional>

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner)
{
    FControlStyle |= csAcceptsControls;
    // A form starts hidden, so its window is not shown while it is still being built or loaded.
    SetVisible(false);
    SetParentFont(false);
    SetColor(clBtnFace);
    FWidth = 320;
    FHeight = 240;
    if (Screen != nullptr) Screen->FForms.push_back(this);
}

// Removes the pointers that Screen and Application hold to this form or to a control inside it.
// With the main form cleared, the next form made by CreateForm takes that role.
TCustomForm::~TCustomForm()
{
    if (Screen != nullptr) {
        auto& forms = Screen->FForms;
        std::erase(forms, this);
        if (Screen->FActiveForm == this) Screen->FActiveForm = nullptr;
        if (ContainsControl(Screen->FActiveControl)) Screen->FActiveControl = nullptr;
    }
    if (Application != nullptr && Application->MainForm() == this) Application->SetMainForm(nullptr);
}

void TCustomForm::Loaded()
{
    // Scaling waits for the inherited Loaded because ChangeScale needs the stored sizes in place.
    // At 144 pixels per inch it is called with 144 and 96, which makes everything one and a half
    // times as large.
    TWinControl::Loaded();
    const int ppi = ScreenPixelsPerInch();
    if (ppi != 96) ChangeScale(ppi, 96);
}

void TCustomForm::ChangeScale(int32_t M, int32_t D)
{
    if (M == D || M <= 0 || D <= 0) return;
    // The client size is measured before the inherited scaling changes the bounds, and set again
    // afterwards. A client width of 400 scaled by 144/96 becomes 600, whatever the inherited call
    // made of the outer width.
    const int32_t w = MulDiv(ClientWidth(), M, D);
    const int32_t h = MulDiv(ClientHeight(), M, D);
    TWinControl::ChangeScale(M, D);
    SetClientSize(w, h);
}

void TCustomForm::AfterConstruction()
{
    if (FCreated) return;
    // Set before the event, so an OnCreate handler that shows the form does not raise OnCreate
    // again through CMVisibleChanged.
    FCreated = true;
    DoCreate();
}

void TCustomForm::BeforeDestruction()
{
    TWinControl::BeforeDestruction();
    if (FDestroyed) return;
    FDestroyed = true;
    // An exception from OnDestroy is reported through the application so that the destruction can
    // go on. Without an application nobody could report it, so it is passed to the caller.
    try {
        DoDestroy();
    } catch (...) {
        if (Application == nullptr) throw;
        Application->HandleException(this);
    }
}

void TCustomForm::DoCreate()
{
    if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy()
{
    if (OnDestroy) OnDestroy(this);
}

void TCustomForm::DoShow()
{
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide()
{
    if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action)
{
    if (OnClose) OnClose(this, Action);
}

void TCustomForm::Activate()
{
    if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate()
{
    if (OnDeactivate) OnDeactivate(this);
}

// ---- window -----------------------------------------------------------------------------------

void TCustomForm::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    // A form is a top-level window: the parent is cleared and the style is assigned rather than
    // added to, which drops the inherited child style bits. The border style then adds the frame
    // and buttons.
    Params.Parent = nullptr;
    Params.Style = WS_CLIPCHILDREN;
    if (!Enabled()) Params.Style |= WS_DISABLED;
    switch (FBorderStyle) {
    case bsNone: Params.Style |= WS_POPUP; break;
    case bsSingle: Params.Style |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX; break;
    case bsSizeable:
        Params.Style |= WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
        break;
    case bsDialog: Params.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU; break;
    case bsToolWindow:
        Params.Style |= WS_CAPTION | WS_SYSMENU;
        Params.ExStyle |= WS_EX_TOOLWINDOW;
        break;
    case bsSizeToolWin:
        Params.Style |= WS_CAPTION | WS_THICKFRAME | WS_SYSMENU;
        Params.ExStyle |= WS_EX_TOOLWINDOW;
        break;
    }
    Params.ClassStyle = CS_DBLCLKS;
}

void TCustomForm::SetBorderStyle(TFormBorderStyle v)
{
    if (FBorderStyle == v) return;
    FBorderStyle = v;
    // The border style is read only in CreateParams, so a window that exists must be made again to
    // show the change.
    RecreateWnd();
}

TWindowState TCustomForm::WindowState() const
{
    // While the window is shown, the window itself is asked, since the user or the window manager
    // may have changed its state. FWindowState answers only for a form without a shown window.
    if (FHandle != nullptr && IsWindowVisible(FHandle)) return IsZoomed(FHandle) ? wsMaximized : wsNormal;
    return FWindowState;
}

void TCustomForm::SetWindowState(TWindowState v)
{
    // Kept even when there is no shown window to change; CMShowingChanged applies it at the next
    // show.
    FWindowState = v;
    if (FHandle != nullptr && IsWindowVisible(FHandle)) ShowWindow(FHandle, v == wsMaximized ? SW_MAXIMIZE : SW_RESTORE);
}

TRect TCustomForm::RestoredBounds() const
{
    return FHandle != nullptr && IsZoomed(FHandle) ? GetNormalWindowRect(FHandle) : BoundsRect();
}

namespace {
// A 1 by 1 rectangle in the middle of r, so that MonitorFromRect decides by the centre and not by
// the larger overlap. A rectangle from 100 to 300 gives 200.
TRect CentreOf(const TRect& r) { return Bounds(r.Left + r.Width() / 2, r.Top + r.Height() / 2, 1, 1); }
}  // namespace

// Applies the position rule at the first show only, so a form hidden and shown again stays where
// the user left it. First area is chosen and the form centred in it if asked, then the result is
// moved onto the work area.
void TCustomForm::PlaceOnShow()
{
    if (FPlaced) return;
    FPlaced = true;
    TRect area = BoundsRect();
    bool centre = true;
    switch (FPosition) {
    case poMainFormCenter:
    case poOwnerFormCenter: {
        // The owning form, else the one the user is in, else the main one.
        TCustomForm* over = FPosition == poOwnerFormCenter ? dynamic_cast<TCustomForm*>(Owner()) : nullptr;
        if (FPosition == poOwnerFormCenter && over == nullptr && Screen != nullptr) over = Screen->ActiveForm();
        // Falls back to the main form when there is no candidate, or when it is this form or
        // hidden. If the main form will not do either, the form is centred on its own screen.
        if ((over == nullptr || over == this || !over->Visible()) && Application != nullptr) over = Application->MainForm();
        if (over != nullptr && over != this && over->Visible()) area = over->BoundsRect();
        else area = MonitorFromRect(CentreOf(area)).WorkArea;
        break;
    }
    case poScreenCenter:
    case poDesktopCenter: area = MonitorFromRect(CentreOf(area)).WorkArea; break;
    default: centre = false; break;
    }
    if (centre)
        SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2, Width(), Height());
    // Wholly on the screen its centre (or the centre of the window it is shown over) is on, as
    // far as it fits: a design position scaled up, or a box centred over a window near the
    // edge, would leave part of it off.
    const TRect screen = MonitorFromRect(CentreOf(area)).WorkArea;
    // On a work area from 0 to 1920, a form 800 wide at 1300 moves to 1120. One 2000 wide would
    // get -80 from the inner min, and the outer max makes that 0, so the left and top edges stay
    // reachable when the form does not fit.
    const int32_t left = std::max(screen.Left, std::min(Left(), screen.Right - Width()));
    const int32_t top = std::max(screen.Top, std::min(Top(), screen.Bottom - Height()));
    if (left != Left() || top != Top()) SetBounds(left, top, Width(), Height());
}

void TCustomForm::Show()
{
    // Making the form visible is enough here: placing, OnShow and the window itself follow in
    // CMShowingChanged. A form already on screen is only raised and activated, keeping its place
    // and size.
    if (!Visible()) {
        SetVisible(true);
        return;
    }
    if (FHandle != nullptr && IsWindowVisible(FHandle)) {
        SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetActiveWindow(FHandle);
    }
}

void TCustomForm::CMVisibleChanged(TMessage& Message)
{
    // A form built with plain new instead of Create still gets its OnCreate, before it is first
    // shown.
    if (Visible() && !FCreated) AfterConstruction();
    TWinControl::CMVisibleChanged(Message);
}

void TCustomForm::CMShowingChanged(TMessage&)
{
    if (Showing()) {
        // Position and OnShow come before the window appears, so a handler can still change the
        // form without the user seeing it jump.
        PlaceOnShow();
        DoShow();
        ShowWindow(FHandle, SW_SHOW);
        // As set while hidden (the window may still be maximized from before).
        if (FWindowState == wsMaximized || IsZoomed(FHandle))
            ShowWindow(FHandle, FWindowState == wsMaximized ? SW_MAXIMIZE : SW_RESTORE);
    } else {
        // Must be read before the window is hidden: from then on WindowState answers from this
        // field, and the next show restores it.
        FWindowState = IsZoomed(FHandle) ? wsMaximized : wsNormal;
        ShowWindow(FHandle, SW_HIDE);
        DoHide();
    }
}

// ---- messages ---------------------------------------------------------------------------------

void TCustomForm::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_ACTIVATE: WMActivate(Message); return;
    case WM_CLOSE: WMClose(Message); return;
    case CM_RELEASE: CMRelease(Message); return;
    default: TWinControl::Dispatch(Message); return;
    }
}

void TCustomForm::WMActivate(TMessage& Message)
{
    if (LoWord(Message.WParam) != WA_INACTIVE) {
        FActive = true;
        if (Screen != nullptr) Screen->FActiveForm = this;
        // On the first activation, or after the active control was lost, the first tab stop that
        // can take the focus is chosen, searching nested controls too.
        if (FActiveControl == nullptr) FActiveControl = FindNextControl(nullptr, true, true, false);
        // Before the default handling, which would put the focus on the form itself.
        SetWindowFocus();
        DefaultHandler(Message);
        Activate();
    } else {
        DefaultHandler(Message);
        // FActiveControl is kept, so the next activation returns the focus to the same control.
        FActive = false;
        Deactivate();
    }
}

void TCustomForm::WMClose(TMessage&)
{
    Close();
}

void TCustomForm::CMRelease(TMessage&)
{
    Free();
}

// ---- the active control -----------------------------------------------------------------------

void TCustomForm::SetWindowFocus()
{
    if (FHandle == nullptr) return;
    HWND target = FHandle;
    // An active control that has since been hidden or disabled is passed over, and the form's own
    // window takes the focus instead.
    if (FActiveControl != nullptr && FActiveControl->CanFocus()) target = FActiveControl->Handle();
    ::SetFocus(target);
}

void TCustomForm::SetActiveControl(TWinControl* Control)
{
    // Choosing the same control again only brings back a focus that has strayed, and does so only
    // while the form is active.
    if (FActiveControl == Control) {
        if (FActive && Control != nullptr && !Control->Focused()) SetWindowFocus();
        return;
    }
    // While loading, the check is skipped and no focus is moved, because the control's parents and
    // states may not be complete yet. Otherwise an unsuitable control raises before anything has
    // changed.
    if (Control != nullptr && !HasState(csLoading) &&
        (!Control->CanFocus() || GetParentForm(Control) != this))
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    FActiveControl = Control;
    if (FActive && !HasState(csLoading)) SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* Control)
{
    // Read first, because the calls below can activate the form. A hidden or disabled window is
    // not activated; the control is then only remembered, and WMActivate focuses it later.
    bool wasActive = FActive;
    SetActiveControl(Control);
    if (!wasActive && FHandle != nullptr && IsWindowVisible(FHandle) && IsWindowEnabled(FHandle)) {
        SetActiveWindow(FHandle);
        SetWindowFocus();
    }
}

bool TCustomForm::SetFocusedControl(TWinControl* Control)
{
    // Moving the focus from A in panel P to B in panel Q sends CM_EXIT to A and P, then CM_ENTER
    // to Q and B. The form contains both, so it gets neither.
    if (HasState(csDestroying) || Control == nullptr) return false;
    ++FFocusCount;
    FActiveControl = Control != this ? Control : nullptr;
    if (Screen != nullptr) {
        Screen->FActiveControl = Control;
        Screen->FActiveForm = this;
    }
    // Marks a control whose change of focus is still running, so that a handler focusing it again
    // does not start a second walk for it.
    if ((Control->FControlState & csFocusing) != 0) return false;
    Control->FControlState |= csFocusing;
    std::shared_ptr<bool> alive = Control->FAlive;
    // Every way out after the mark passes through here to clear it, except that a control
    // destroyed by a handler must not be touched.
    auto done = [&](bool result) {
        if (*alive) Control->FControlState &= ~csFocusing;
        return result;
    };
    // A handler that moves the focus elsewhere starts a newer round: this one stops.
    uint32_t round = FFocusCount;
    try {
        // At the first focus the form itself counts as already entered, so the walk starts there
        // and nothing is left.
        if (FFocusedControl == nullptr) FFocusedControl = this;
        if (FFocusedControl != Control) {
            // Climbs until FFocusedControl contains the new control. The field moves to the parent
            // before CM_EXIT is sent, so a nested round started by the handler continues from the
            // right place and does not send the same exit twice.
            while (FFocusedControl != nullptr && !FFocusedControl->ContainsControl(Control)) {
                TWinControl* leaving = FFocusedControl;
                FFocusedControl = FFocusedControl->Parent();
                leaving->Perform(CM_EXIT);
                if (round != FFocusCount || !*alive) return done(false);
            }
            while (FFocusedControl != Control) {
                // Finds the next container on the way down by climbing from Control to the direct
                // child of FFocusedControl. Thus the outer container is entered before the inner
                // one.
                TWinControl* entering = Control;
                while (entering->Parent() != FFocusedControl) entering = entering->Parent();
                FFocusedControl = entering;
                entering->Perform(CM_ENTER);
                if (round != FFocusCount || !*alive) return done(false);
            }
            Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
        }
    } catch (...) {
        done(false);
        throw;
    }
    return done(true);
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing)
{
    // The walk in SetFocusedControl starts from this field, so it must not point into a control
    // that is going away. The parent becomes the new starting point; no CM_EXIT is sent.
    if (Removing && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->Parent();
    if (Screen != nullptr && Removing && Control->ContainsControl(Screen->FActiveControl))
        Screen->FActiveControl = nullptr;
    if (Control->ContainsControl(FActiveControl)) {
        // Asked before the pointer is cleared, since it decides whether the focus must move. With
        // FActiveControl null, SetWindowFocus gives it to the form's own window.
        bool hadFocus = FActiveControl != nullptr && FActiveControl->Focused();
        FActiveControl = nullptr;
        if (FActive && hadFocus && !HasState(csDestroying)) SetWindowFocus();
    }
}

void TCustomForm::SendCancelMode(TControl* Sender)
{
    if (FActive && FActiveControl != nullptr && FActiveControl != Sender)
        FActiveControl->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
}

// ---- dialog keys ------------------------------------------------------------------------------

TDialogButton* TCustomForm::FindButton(bool cancel) const
{
    // Depth first over the controls: windowed ones in tab order, windowless ones as placed.
    std::function<TDialogButton*(const TWinControl*)> search = [&](const TWinControl* parent) -> TDialogButton* {
        // Windowed buttons are skipped in this loop, because the one below visits them in tab
        // order. A hidden or disabled container is passed over with everything in it.
        for (TControl* c : parent->FControls) {
            if (!c->Visible() || !c->Enabled()) continue;
            if (auto* b = dynamic_cast<TDialogButton*>(c); b != nullptr && dynamic_cast<TWinControl*>(c) == nullptr)
                if (cancel ? b->IsCancelButton() : b->IsDefaultButton()) return b;
        }
        for (TWinControl* w : parent->FTabList) {
            if (!w->Visible() || !w->Enabled()) continue;
            if (auto* b = dynamic_cast<TDialogButton*>(w))
                if (cancel ? b->IsCancelButton() : b->IsDefaultButton()) return b;
            if (TDialogButton* inner = search(w)) return inner;
        }
        return nullptr;
    };
    return search(this);
}

TDialogButton* TCustomForm::DefaultButton() const
{
    return FindButton(false);
}

TDialogButton* TCustomForm::CancelButton() const
{
    return FindButton(true);
}

void TCustomForm::CMDialogKey(TMessage& Message)
{
    auto key = static_cast<uint16_t>(Message.WParam);
    // GetKeyState is negative while a key is down, so >= 0 means that it is up. With Alt held, no
    // key is handled here and the message goes on to the child controls.
    if (GetKeyState(VK_MENU) >= 0) {
        switch (key) {
        case VK_TAB:
            if (GetKeyState(VK_CONTROL) >= 0) {
                // Shift reverses the direction. The key counts as used even when no other control
                // can take the focus, so Tab never reaches the control as typing.
                SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
                Message.Result = 1;
                return;
            }
            break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            // Arrows move among the siblings of the active control only, whether or not they are
            // tab stops. Unlike the other keys, they are not passed on to the child controls when
            // unused.
            if (FActiveControl != nullptr && FActiveControl->Parent() != nullptr) {
                FActiveControl->Parent()->SelectNext(FActiveControl, key == VK_RIGHT || key == VK_DOWN, false);
                Message.Result = 1;
            }
            return;
        case VK_RETURN:
        case VK_ESCAPE: {
            if ((KeyDataToShiftState(Message.LParam) & (ssShift | ssCtrl | ssAlt)) != 0) break;
            TDialogButton* button = nullptr;
            if (key == VK_RETURN) {
                // A focused button is the one Enter presses.
                button = dynamic_cast<TDialogButton*>(FActiveControl);
                if (button == nullptr) button = DefaultButton();
            } else {
                button = CancelButton();
            }
            // The active button was not checked by FindButton, so its whole parent chain is tested
            // here. If there is no usable button, the key goes on to the child controls.
            if (button != nullptr && button->ButtonControl()->IsEnabledInTree()) {
                button->PressButton();
                Message.Result = 1;
                return;
            }
            break;
        }
        default:
            break;
        }
    }
    TWinControl::CMDialogKey(Message);
}

// ---- closing and the modal loop ---------------------------------------------------------------

bool TCustomForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close()
{
    // A modal form is not closed here: setting the result makes the modal loop call CloseModal,
    // which asks CloseQuery and OnClose. Asking here too would raise both events twice.
    if (FModal) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    // Hiding is the default and OnClose may change it. For the main form every action except
    // caNone ends the application.
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    if (Application != nullptr && Application->MainForm() == this)
        Application->Terminate();
    else if (action == caHide || action == caMinimize)
        Hide();
    else
        Release();
}

void TCustomForm::Release()
{
    // Posted rather than freed at once, so the handler that asked for it can finish using the
    // form.
    PostMessage(Handle(), CM_RELEASE);
}

// Settles a ModalResult that has been set. If CloseQuery refuses or OnClose answers caNone, the
// result goes back to mrNone and the loop runs on: an OK button that set mrOk then leaves the form
// open. An exception does the same, so a failing handler does not close the form.
void TCustomForm::CloseModal()
{
    try {
        TCloseAction action = caNone;
        if (CloseQuery()) {
            action = caHide;
            DoClose(action);
        }
        if (action == caNone)
            FModalResult = mrNone;
        else if (action == caFree)
            Release();
    } catch (...) {
        FModalResult = mrNone;
        if (Application == nullptr) throw;
        Application->HandleException(this);
    }
}

TModalResult TCustomForm::ShowModal()
{
    if (Visible() || !Enabled() || FModal) throw EInvalidOperation("Cannot make a visible window modal");
    // Remembered before the form is shown, so that activation can return to that window
    // afterwards.
    HWND previous = GetActiveWindow();
    FModal = true;
    FModalResult = mrNone;
    std::shared_ptr<bool> alive = FAlive;
    try {
        Show();
        // The loop uses this function to learn whether to end. It holds its own copy of the flag
        // and tests it first, because a handler may have destroyed the form. The result is read
        // again after CloseModal, which may have taken it back.
        RunModalLoop(Handle(), [this, alive] {
            if (!*alive) return true;
            if (FModalResult != mrNone) CloseModal();
            return FModalResult != mrNone;
        });
    } catch (...) {
        // The form is put back to not modal and hidden before the exception goes on, so it can be
        // shown again; if it is already destroyed, nothing of it is touched.
        if (*alive) {
            FModal = false;
            Hide();
        }
        throw;
    }
    if (!*alive) return mrCancel;
    // The loop also ends when the application quits.
    if (FModalResult == mrNone) FModalResult = mrCancel;
    FModal = false;
    Hide();
    // The earlier window may have been closed or hidden while the form ran, so it is checked
    // before being activated.
    if (previous != nullptr && previous != FHandle && IsWindow(previous) && IsWindowVisible(previous))
        SetActiveWindow(previous);
    return FModalResult;
}
