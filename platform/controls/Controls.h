#pragma once
// The control base classes.
//
//   TControl         bounds, visibility, font/colour/3-D look with parent inheritance, cursor,
//                    mouse, click and drag events. Has no window of its own.
//   TWinControl      a control with a window (created on demand), children, tab order, focus,
//                    key events.
//   TGraphicControl  a windowless control painted by its parent's WM_PAINT.
//   TCustomControl   a windowed control that paints itself through Paint on its Canvas.
//
// How a message flows: the window system calls the window's procedure -> MainWndProc (catches
// exceptions and hands them to the application) -> WindowProc (a replaceable std::function,
// WndProc by default) -> WndProc (mouse routing to graphic children, focus bookkeeping) ->
// Dispatch (per-message virtual handlers such as WMPaint, CMEnter) -> DefaultHandler (the
// window's saved procedure, normally DefWindowProc). Windowless controls receive the mouse
// and paint messages their parent routes to them through Perform, which enters at WindowProc.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/components/Classes.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/windows/Backend.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Windows.h"

// ---- component notifications ------------------------------------------------------------------
constexpr uint32_t CM_ACTIVATE = CM_BASE + 0;
constexpr uint32_t CM_DEACTIVATE = CM_BASE + 1;
constexpr uint32_t CM_ENTER = CM_BASE + 2;                // the control became the active one
constexpr uint32_t CM_EXIT = CM_BASE + 3;                 // ... stopped being it
constexpr uint32_t CM_FONTCHANGED = CM_BASE + 4;
constexpr uint32_t CM_COLORCHANGED = CM_BASE + 5;
constexpr uint32_t CM_CTL3DCHANGED = CM_BASE + 6;
constexpr uint32_t CM_PARENTFONTCHANGED = CM_BASE + 7;
constexpr uint32_t CM_PARENTCOLORCHANGED = CM_BASE + 8;
constexpr uint32_t CM_PARENTCTL3DCHANGED = CM_BASE + 9;
constexpr uint32_t CM_ENABLEDCHANGED = CM_BASE + 10;
constexpr uint32_t CM_VISIBLECHANGED = CM_BASE + 11;
constexpr uint32_t CM_SHOWINGCHANGED = CM_BASE + 12;      // to a windowed control
constexpr uint32_t CM_CURSORCHANGED = CM_BASE + 13;
constexpr uint32_t CM_TEXTCHANGED = CM_BASE + 14;
constexpr uint32_t CM_MOUSEENTER = CM_BASE + 15;          // LParam: the control (TControl*)
constexpr uint32_t CM_MOUSELEAVE = CM_BASE + 16;
constexpr uint32_t CM_DIALOGKEY = CM_BASE + 17;           // WParam: VK_*, LParam: key data; Result 1 = used
constexpr uint32_t CM_DIALOGCHAR = CM_BASE + 18;
constexpr uint32_t CM_WANTSPECIALKEY = CM_BASE + 19;      // WParam: VK_*; Result 1 = the control takes it
constexpr uint32_t CM_CHILDKEY = CM_BASE + 20;            // WParam: VK_*, LParam: the control; Result 1 = used
constexpr uint32_t CM_CANCELMODE = CM_BASE + 21;          // to the active control when another is
                                                          // pressed; LParam: the pressed control
constexpr uint32_t CM_FOCUSCHANGED = CM_BASE + 22;        // LParam: the new active control
constexpr uint32_t CM_RELEASE = CM_BASE + 23;             // posted by TForm::Release
constexpr uint32_t CM_SHOWHINTCHANGED = CM_BASE + 24;
constexpr uint32_t CM_PARENTSHOWHINTCHANGED = CM_BASE + 25;
constexpr uint32_t CM_HITTEST = CM_BASE + 26;             // LParam: client point; Result 0 = not here
constexpr uint32_t CM_DRAG = CM_BASE + 27;                // internal drag: see TDragMessage
constexpr uint32_t CM_BUTTONPRESSED = CM_BASE + 28;
constexpr uint32_t CM_CONTROLLISTCHANGE = CM_BASE + 29;
constexpr uint32_t CM_RECREATEWND = CM_BASE + 30;         // posted: re-create the window later

// ---- value types ------------------------------------------------------------------------------
// The window system's button type (raw input uses it too), under the component names.
constexpr TMouseButton mbLeft = TMouseButton::Left;
constexpr TMouseButton mbRight = TMouseButton::Right;
constexpr TMouseButton mbMiddle = TMouseButton::Middle;

// Modifier keys and mouse buttons held, as a set of bits.
enum TShiftStateFlag : uint8_t {
    ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64
};
using TShiftState = uint8_t;
// The present keyboard state (Shift, Ctrl, Alt only).
TShiftState KeyboardShiftState();
// From the MK_* flags of a mouse message (Alt read from the keyboard).
TShiftState KeysToShiftState(WPARAM keys);
// From a key message's LParam (Alt from KF_ALTDOWN, Shift and Ctrl from the keyboard).
TShiftState KeyDataToShiftState(LPARAM keyData);

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
// Form borders; controls use bsNone and bsSingle only.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;

using TModalResult = int32_t;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;

// What a control is (ControlStyle).
enum TControlStyleFlag : uint32_t {
    csAcceptsControls = 1u << 0,
    csCaptureMouse = 1u << 1,    // a left press captures the mouse until the release
    csClickEvents = 1u << 2,     // press and release inside make a click
    csFramed = 1u << 3,
    csSetCaption = 1u << 4,      // the name becomes the caption while they are equal
    csOpaque = 1u << 5,          // paints its whole client area: no background erase
    csDoubleClicks = 1u << 6,    // gets double clicks (CS_DBLCLKS for windowed controls)
    csFixedWidth = 1u << 7,
    csFixedHeight = 1u << 8,
    csNoStdEvents = 1u << 9,     // mouse and key messages do not raise the On* events
    csReplicatable = 1u << 10,
};
using TControlStyle = uint32_t;

// What a control is doing (ControlState).
enum TControlStateFlag : uint32_t {
    csLButtonDown = 1u << 0,
    csClicked = 1u << 1,         // a left press that may become a click
    csFocusing = 1u << 2,        // SetFocus in progress on this control
    csCreating = 1u << 3,        // the window is being created
    csDestroyingHandle = 1u << 4,
    csAlignmentNeeded = 1u << 5,
    csRecreating = 1u << 6,
};
using TControlState = uint32_t;

class TControl;
class TWinControl;
class TCustomForm;
class TAccessible;

// ---- events -----------------------------------------------------------------------------------
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y)>;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;
using TDragOverEvent = std::function<void(TObject* Sender, TObject* Source, int32_t X, int32_t Y,
                                          TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int32_t X, int32_t Y)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int32_t X, int32_t Y)>;
using TStartDragEvent = std::function<void(TObject* Sender)>;

// The replaceable message entry of a control (WindowProc).
using TWndMethod = std::function<void(TMessage& Message)>;

// The role a push button plays in its form's dialog keys: Enter presses the default button,
// Escape the cancel button, and a press gives the form the button's ModalResult.
class TDialogButton {
public:
    virtual ~TDialogButton() = default;
    virtual bool IsDefaultButton() const = 0;
    virtual bool IsCancelButton() const = 0;
    virtual TModalResult ButtonModalResult() const = 0;
    // The control behind the role (for visibility, enabled state and focus).
    virtual TControl* ButtonControl() = 0;
    // Presses the button: raises its click (and so hands its ModalResult to the form).
    virtual void PressButton() = 0;
};

// ---- TControl ---------------------------------------------------------------------------------
class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;
    std::string ClassName() const override { return "TControl"; }

    // Replaceable message entry; WndProc by default. Code that wraps it keeps the previous
    // value and calls it for what it does not handle.
    TWndMethod WindowProc;
    LRESULT Perform(uint32_t Msg, WPARAM WParam = 0, LPARAM LParam = 0);
    // Sends a message straight to the handlers (what WndProc ends with).
    virtual void Dispatch(TMessage& Message);
    // What happens to a message no handler took.
    virtual void DefaultHandler(TMessage& Message);

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);
    bool HasParent() const { return FParent != nullptr; }
    TComponent* ParentComponent() const override;
    bool SetParentComponent(TComponent* parent) override;
    void GetChildren(std::vector<const TComponent*>& children, const TComponent& root) const override;

    // Bounds in the parent's client coordinates (screen for a form).
    int32_t Left() const { return FLeft; }
    int32_t Top() const { return FTop; }
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    void SetLeft(int32_t v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(int32_t v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(int32_t v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(int32_t v) { SetBounds(FLeft, FTop, FWidth, v); }
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
    // Negative sizes become 0.
    virtual void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
    // (0, 0, client width, client height).
    virtual TRect ClientRect() const;
    int32_t ClientWidth() const { return ClientRect().Width(); }
    int32_t ClientHeight() const { return ClientRect().Height(); }
    void SetClientWidth(int32_t v) { SetClientSize(v, ClientHeight()); }
    void SetClientHeight(int32_t v) { SetClientSize(ClientWidth(), v); }
    virtual void SetClientSize(int32_t w, int32_t h);
    // The client (0, 0) in screen coordinates.
    virtual TPoint ClientOrigin() const;
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;

    bool Visible() const { return FVisible; }
    void SetVisible(bool v);
    // Visible := true (a form also comes to the front and is activated).
    virtual void Show();
    void Hide() { SetVisible(false); }
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool v);
    // Enabled here and in every parent.
    bool IsEnabledInTree() const;

    // The font; with ParentFont it follows the parent's. Writing clears ParentFont.
    TFont& Font() { return *FFont; }
    const TFont& Font() const { return *FFont; }
    void SetFont(const TFont& f) { FFont->Assign(f); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool v);
    TColor Color() const { return FColor; }
    void SetColor(TColor v);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool v);
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool v);
    bool ParentCtl3D() const { return FParentCtl3D; }
    void SetParentCtl3D(bool v);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool v);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool v);
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& v) { FHint = v; }

    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor v);
    // The popup menu component (not owned; forgotten when it is destroyed). A right-button
    // release on the control shows it through the popup hook, which the menu unit installs.
    TComponent* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TComponent* menu);
    using TPopupHook = std::function<void(TControl* Control, TComponent* Menu, TPoint Screen)>;
    static void SetPopupHook(TPopupHook hook);

    // The caption or text.
    std::string Text() const { return GetText(); }
    void SetText(const std::string& v);
    std::string Caption() const { return GetText(); }
    void SetCaption(const std::string& v) { SetText(v); }

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign v);

    TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TDragMode v) { FDragMode = v; }
    TCursor DragCursor() const { return FDragCursor; }
    void SetDragCursor(TCursor v) { FDragCursor = v; }
    // Starts the platform's own drag (Immediate, or once the mouse moved the drag threshold).
    void BeginDrag(bool Immediate, int32_t Threshold = -1);
    void EndDrag(bool Drop);
    bool Dragging() const;

    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle v) { FControlStyle = v; }
    TControlState ControlState() const { return FControlState; }
    void SetControlState(TControlState v) { FControlState = v; }

    // Capture: windowed controls hold the window capture themselves; a windowless one holds
    // it through its parent's window.
    bool MouseCapture() const;
    void SetMouseCapture(bool v);

    // Painting requests.
    virtual void Invalidate();
    virtual void Update();
    virtual void Repaint();
    void Refresh() { Repaint(); }
    void BringToFront();
    void SendToBack();

    // Visible here and in every parent, and the top form is shown.
    bool IsShowing() const;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;
    TStartDragEvent OnStartDrag;
    TNotifyEvent OnResize;

    // Scales what a stored form gives in pixels by M / D: the bounds and, unless it follows
    // the parent's, the font's height (its pixels per inch with it, so that its size in points
    // stays). A window control scales its children too.
    virtual void ChangeScale(int32_t M, int32_t D);

    // What assistive technology sees of the control (Accessible.h): made on the first call,
    // kept while the control lives. Nothing is made while no one asks.
    TAccessible* Accessible();

    // Asks the drop target (this control) whether it accepts Source at X, Y; and drops it.
    virtual bool DragOver(TObject* Source, int32_t X, int32_t Y, TDragState State);
    virtual void DragDrop(TObject* Source, int32_t X, int32_t Y);

protected:
    // The default WindowProc.
    virtual void WndProc(TMessage& Message);
    // Makes the accessible object (ControlAccessible.h unless the control knows better).
    virtual std::unique_ptr<TAccessible> CreateAccessible();
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;

public:
    // With csSetCaption the caption follows the name while the two are equal.
    void SetName(const std::string& value) override;

protected:
    virtual std::string GetText() const { return FText; }
    virtual void SetTextBuf(const std::string& v);
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    virtual void Resize();
    virtual void DoStartDrag();
    virtual void DoEndDrag(TObject* Target, int32_t X, int32_t Y);
    // The drag ended without a drop and without ever having moved far enough.
    virtual void DragCanceled();
    // The control's own size change: keeps FLeft.. and repositions the window when there is one.
    virtual void ChangeBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
    // Tells the parent (if any) what to repaint after a change of a windowless control.
    void InvalidateControl(bool wasVisible, bool opaque);
    virtual void VisibleChanging() {}

    // Message handlers.
    virtual void WMLButtonDown(TMessage& Message);
    virtual void WMLButtonUp(TMessage& Message);
    virtual void WMLButtonDblClk(TMessage& Message);
    virtual void WMRButtonDown(TMessage& Message);
    virtual void WMRButtonUp(TMessage& Message);
    virtual void WMRButtonDblClk(TMessage& Message);
    virtual void WMMButtonDown(TMessage& Message);
    virtual void WMMButtonUp(TMessage& Message);
    virtual void WMMButtonDblClk(TMessage& Message);
    virtual void WMMouseMove(TMessage& Message);
    virtual void WMCancelMode(TMessage& Message);
    virtual void CMEnabledChanged(TMessage& Message);
    virtual void CMVisibleChanged(TMessage& Message);
    virtual void CMFontChanged(TMessage& Message);
    virtual void CMColorChanged(TMessage& Message);
    virtual void CMCtl3DChanged(TMessage& Message);
    virtual void CMParentFontChanged(TMessage& Message);
    virtual void CMParentColorChanged(TMessage& Message);
    virtual void CMParentCtl3DChanged(TMessage& Message);
    virtual void CMParentShowHintChanged(TMessage& Message);
    virtual void CMCursorChanged(TMessage& Message);
    virtual void CMTextChanged(TMessage& Message);
    virtual void CMHitTest(TMessage& Message);
    virtual void CMMouseEnter(TMessage& Message);
    virtual void CMMouseLeave(TMessage& Message);
    virtual void CMDrag(TMessage& Message);

    // Tells the form's active control that this one is being pressed.
    void SendCancelMode();
    // Shared by the button handlers: capture, click tracking and the On* event.
    void DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Extra);
    void DoMouseUp(TMessage& Message, TMouseButton Button);

    int32_t FLeft = 0;
    int32_t FTop = 0;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    TWinControl* FParent = nullptr;
    TControlStyle FControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
    TControlState FControlState = 0;
    std::string FText;

private:
    friend class TWinControl;
    void FontChanged(TObject* Sender);
    // Sent to this control's children when the font, colour, 3-D look or hint setting changes.
    virtual void NotifyChildren(uint32_t Msg) { (void)Msg; }

    bool FVisible = true;
    bool FEnabled = true;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    bool FFontSettingFromParent = false;  // FontChanged must not clear ParentFont then
    TColor FColor = clWindow;
    bool FParentColor = true;
    bool FCtl3D = true;
    bool FParentCtl3D = true;
    bool FShowHint = false;
    bool FParentShowHint = true;
    std::string FHint;
    TCursor FCursor = crDefault;
    TComponent* FPopupMenu = nullptr;
    TAlign FAlign = alNone;
    TDragMode FDragMode = dmManual;
    TCursor FDragCursor = crDrag;
    std::unique_ptr<TAccessible> FAccessible;
};

// The form a control sits on (the topmost parent when that is a form), or nullptr.
TCustomForm* GetParentForm(const TControl* Control);

// ---- TWinControl ------------------------------------------------------------------------------
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;
    std::string ClassName() const override { return "TWinControl"; }

    // The window, created on first use (and with it the parents' windows).
    HWND Handle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded();
    // Destroys the window and creates it again (styles that the window takes only at creation).
    void RecreateWnd();
    // The control behind a window of this library, or nullptr.
    static TWinControl* FindControl(HWND wnd);

    void ChangeScale(int32_t M, int32_t D) override;

    int32_t ControlCount() const { return static_cast<int32_t>(FControls.size()); }
    // In a stream, a container's children are its controls that the root owns.
    void GetChildren(std::vector<const TComponent*>& children, const TComponent& root) const override;
    // Children in z-order (windowless first as inserted, then windowed), bottom first.
    TControl* Controls(int32_t index) const;
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    bool ContainsControl(const TControl* Control) const;
    // The visible child at a client point, enabled unless AllowDisabled; windowed children
    // only when AllowWinControls.
    TControl* ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls = false) const;

    // Position among the parent's windowed children that take part in tabbing; -1 when not
    // parented. Setting moves the control there (clamped); set before the control has a
    // parent, it is applied when the parent takes it.
    int32_t TabOrder() const;
    void SetTabOrder(int32_t v);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool v);
    // Every windowed descendant in tab order (depth first).
    void GetTabOrderList(std::vector<TWinControl*>& List) const;
    // The next (or previous) control after CurControl that can take the focus.
    TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                 bool CheckParent) const;
    void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);

    virtual bool CanFocus() const;
    virtual bool Focused() const;
    virtual void SetFocus();
    // For a mouse press that moves the focus to Target (this control when none): moves it and
    // tells whether the press may go on. It may not when the focus did not arrive, because the
    // control that had it refused to let it go (an editor holding a value it does not accept),
    // or when the press was cancelled meanwhile (a modal box opened and took the capture). The
    // press then ends here, its capture released, so that it acts on nothing.
    bool FocusForPress(TWinControl* Target = nullptr);
    // Visible in the tree and with a visible window.
    bool Showing() const { return FShowing; }

    TRect ClientRect() const override;
    TPoint ClientOrigin() const override;
    void SetClientSize(int32_t w, int32_t h) override;
    void Invalidate() override;
    void Update() override;
    void Repaint() override;
    void SetEnabled(bool v) override;

    // Lays the aligned children out again in the client area.
    void Realign();

    // Paints the windowless children onto a paint canvas (used by WMPaint and by controls that
    // paint in their own way).
    // First: start after this child (nullptr: all of them).
    void PaintControls(const TDrawSurface& Surface, const TRect& PaintRect, TControl* First);

    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    // The focus moved here (CM_ENTER) / away (CM_EXIT).
    virtual void DoEnter();
    virtual void DoExit();

protected:
    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    void ChangeBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
    void SetTextBuf(const std::string& v) override;

    // Window creation in steps, each replaceable.
    virtual void CreateParams(TCreateParams& Params);
    virtual void CreateWnd();
    virtual void CreateWindowHandle(const TCreateParams& Params);
    virtual void DestroyWnd();
    virtual void DestroyWindowHandle();
    virtual void CreateHandle();
    virtual void DestroyHandle();
    // Paints the control itself during WM_PAINT (TCustomControl calls Paint). Canvas is the
    // window system's paint canvas; Surface the same pixels with their clip.
    virtual void PaintWindow(TCanvas& Canvas, const TDrawSurface& Surface);

    virtual void KeyDown(uint16_t& Key, TShiftState Shift);
    virtual void KeyPress(char32_t& Key);
    virtual void KeyUp(uint16_t& Key, TShiftState Shift);
    // Raise the key events; true when the key was used up (set to 0).
    bool DoKeyDown(TMessage& Message);
    bool DoKeyPress(TMessage& Message);
    bool DoKeyUp(TMessage& Message);

    // Message handlers.
    virtual void WMPaint(TMessage& Message);
    virtual void WMEraseBkgnd(TMessage& Message);
    virtual void WMSize(TMessage& Message);
    virtual void WMMove(TMessage& Message);
    virtual void WMSetFocus(TMessage& Message);
    virtual void WMKillFocus(TMessage& Message);
    virtual void WMKeyDown(TMessage& Message);
    virtual void WMKeyUp(TMessage& Message);
    virtual void WMChar(TMessage& Message);
    virtual void WMSysKeyDown(TMessage& Message);
    virtual void WMSysKeyUp(TMessage& Message);
    virtual void WMSysChar(TMessage& Message);
    virtual void WMGetDlgCode(TMessage& Message);
    virtual void WMSetCursor(TMessage& Message);
    virtual void WMNCDestroy(TMessage& Message);
    virtual void WMCommand(TMessage& Message);
    virtual void WMHScroll(TMessage& Message);
    virtual void WMVScroll(TMessage& Message);
    virtual void WMMouseWheel(TMessage& Message);
    virtual void CNKeyDown(TMessage& Message);
    virtual void CNKeyUp(TMessage& Message);
    virtual void CNChar(TMessage& Message);
    virtual void CNSysKeyDown(TMessage& Message);
    virtual void CNSysChar(TMessage& Message);
    virtual void CMDialogKey(TMessage& Message);
    virtual void CMDialogChar(TMessage& Message);
    virtual void CMWantSpecialKey(TMessage& Message);
    virtual void CMChildKey(TMessage& Message);
    virtual void CMEnter(TMessage& Message);
    virtual void CMExit(TMessage& Message);
    virtual void CMShowingChanged(TMessage& Message);
    void CMVisibleChanged(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void CMColorChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void CMCtl3DChanged(TMessage& Message) override;
    void CMCursorChanged(TMessage& Message) override;
    void CMTextChanged(TMessage& Message) override;
    virtual void CMRecreateWnd(TMessage& Message);

    // Sends the message to every child; stops at the first that sets Result.
    void Broadcast(TMessage& Message);
    // Shows or hides the window after a change of Visible or of a parent's showing state.
    void UpdateShowing();
    // The parent's window (nullptr without a parent or before the parent has one).
    HWND ParentWindow() const;
    // Routes a mouse message of this window to a windowless child under the point (or the
    // one holding the capture); true when one took it.
    bool IsControlMouseMsg(TMessage& Message);

    HWND FHandle = nullptr;
    TWindowProc FDefWndProc;  // what DefaultHandler calls: the window's procedure before ours
    // False once the control is gone; held by window procedures and by code that may see the
    // control destroyed under it (a form released in its own handler).
    std::shared_ptr<bool> FAlive;

private:
    friend class TControl;
    friend class TCustomForm;
    void NotifyChildren(uint32_t Msg) override;
    void MainWndProc(TMessage& Message);
    void UpdateBounds();
    void SetHandle(HWND wnd);
    void MoveChild(TControl* AControl, bool toFront);
    void UpdateShowingIn(bool parentShowing);

    std::vector<TControl*> FControls;         // every child, windowless ones first
    std::vector<TWinControl*> FTabList;       // windowed children in tab order
    bool FTabStop = false;
    bool FShowing = false;
    int32_t FPendingTabOrder = -1;
};

// ---- TGraphicControl --------------------------------------------------------------------------
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    std::string ClassName() const override { return "TGraphicControl"; }
    // Valid during Paint: the parent's paint surface, origin at this control's top left,
    // clipped to its bounds.
    TCanvas& Canvas() { return FCanvas; }

protected:
    virtual void Paint() {}
    // WParam: the parent's TDrawSurface* of the paint.
    virtual void WMPaint(TMessage& Message);
    void Dispatch(TMessage& Message) override;

private:
    TCanvas FCanvas;
};

// ---- TCustomControl ---------------------------------------------------------------------------
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    std::string ClassName() const override { return "TCustomControl"; }
    // During Paint: the paint canvas. Outside painting: a canvas on the window's visible
    // client area, drawing straight to the screen (tracking lines); ReleaseCanvas or the next
    // message ends it.
    TCanvas& Canvas();

protected:
    virtual void Paint() {}
    void PaintWindow(TCanvas& Canvas, const TDrawSurface& Surface) override;
    void WndProc(TMessage& Message) override;
    void DestroyWnd() override;

private:
    void ReleaseWindowCanvas();
    TCanvas FIdleCanvas;         // used while there is neither a paint nor a window
    TCanvas* FPaintCanvas = nullptr;
    TCanvas* FWindowCanvas = nullptr;  // from GetDC, released after the message that took it
    int32_t FMessageDepth = 0;
};
