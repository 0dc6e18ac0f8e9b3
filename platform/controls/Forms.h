#pragma once
// Forms, the application object and the screen.
//
// A form is a top-level window that keeps track of its active control: the focus moving inside
// it sends CM_EXIT to the controls left and CM_ENTER to the ones entered (SetFocusedControl),
// and it answers the dialog keys (Tab and Shift+Tab along the tab order, Enter and Escape to the
// default and cancel buttons). ShowModal runs a nested loop until ModalResult is set.
//
// Create forms with TCustomForm::Create<T>(owner) (or TApplication::CreateForm): OnCreate runs
// once the whole object is constructed. Destroy them with Free(): OnDestroy runs first.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/Controls.h"

enum TPosition {
    poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
    poMainFormCenter, poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;
    std::string ClassName() const override { return "TCustomForm"; }

    // Constructs a form and runs its creation (OnCreate); a failure there destroys it again.
    template <class T, class... Args>
    static T* Create(Args&&... args)
    {
        T* form = new T(std::forward<Args>(args)...);
        try {
            form->AfterConstruction();
        } catch (...) {
            form->Free();
            throw;
        }
        return form;
    }
    // Raises OnCreate (once).
    void AfterConstruction();

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle v);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition v) { FPosition = v; }
    // Maximized fills the work area of the form's screen (the display's window manager may
    // also maximize or restore it); the normal bounds are kept to go back to.
    TWindowState WindowState() const;
    void SetWindowState(TWindowState v);
    // The bounds the form has when not maximized.
    TRect RestoredBounds() const;
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool v) { FKeyPreview = v; }

    // The control that has (or gets, when the form is activated) the focus.
    TWinControl* ActiveControl() const { return FActiveControl; }
    // Raises EInvalidOperation "Cannot focus a disabled or invisible window" for a control
    // that cannot take the focus.
    void SetActiveControl(TWinControl* Control);
    // Makes Control the active one and gives it the focus when the form is active.
    void FocusControl(TWinControl* Control);
    // Called by a control that received the focus: CM_EXIT / CM_ENTER along the way from the
    // old to the new control. False when a handler moved the focus elsewhere meanwhile.
    bool SetFocusedControl(TWinControl* Control);
    // Control (or what contains it) loses its role as active control; with Removing it is
    // going away altogether.
    void DefocusControl(TWinControl* Control, bool Removing);
    bool Active() const { return FActive; }
    // A press on Sender: the active control (when another one) drops any mode it is in,
    // such as an open drop-down list (CM_CANCELMODE).
    void SendCancelMode(TControl* Sender);

    // The buttons that Enter and Escape press: the first visible, enabled one that claims the
    // role, in tab order.
    TDialogButton* DefaultButton() const;
    TDialogButton* CancelButton() const;

    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult v) { FModalResult = v; }
    void Show() override;
    // Shows the form, disables the other windows and runs messages until ModalResult is set
    // (or the application terminates: mrCancel). Raises EInvalidOperation "Cannot make a
    // visible window modal" for a form already visible or disabled.
    TModalResult ShowModal();
    bool Modal() const { return FModal; }
    void Close();
    bool CloseQuery();
    // Destroys the form after the message being handled (posted).
    void Release();

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    // The client size instead of the outer one: the frame does not grow.
    void ChangeScale(int32_t M, int32_t D) override;

protected:
    // A stored form is designed at 96 pixels per inch: on a screen with more it is scaled
    // (ChangeScale) once everything is loaded.
    void Loaded() override;
    void BeforeDestruction() override;
    void CreateParams(TCreateParams& Params) override;
    void Dispatch(TMessage& Message) override;
    void CMDialogKey(TMessage& Message) override;
    void CMShowingChanged(TMessage& Message) override;
    void CMVisibleChanged(TMessage& Message) override;
    virtual void WMActivate(TMessage& Message);
    virtual void WMClose(TMessage& Message);
    virtual void CMRelease(TMessage& Message);
    virtual void DoCreate();
    virtual void DoDestroy();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& Action);
    virtual void Activate();
    virtual void Deactivate();

private:
    friend class TWinControl;
    void SetWindowFocus();
    void PlaceOnShow();
    void CloseModal();
    TDialogButton* FindButton(bool cancel) const;

    TFormBorderStyle FBorderStyle = bsSizeable;
    TPosition FPosition = poDesigned;
    TWindowState FWindowState = wsNormal;    // while the form has no shown window
    bool FKeyPreview = false;
    TWinControl* FActiveControl = nullptr;
    TWinControl* FFocusedControl = nullptr;  // the innermost control CM_ENTER went to
    bool FActive = false;
    bool FModal = false;
    bool FCreated = false;                   // OnCreate ran
    bool FDestroyed = false;                 // OnDestroy ran
    bool FPlaced = false;                    // the position rule was applied
    uint32_t FFocusCount = 0;                // rounds of SetFocusedControl, to spot nested ones
    TModalResult FModalResult = mrNone;
};

class TForm : public TCustomForm {
public:
    explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
    std::string ClassName() const override { return "TForm"; }
};

// ---- the screen -------------------------------------------------------------------------------
class TScreen : public TComponent {
public:
    explicit TScreen(TComponent* AOwner);
    ~TScreen() override;
    std::string ClassName() const override { return "TScreen"; }

    // The cursor shown everywhere while not crDefault (an hourglass during long work).
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor v);
    // The table of cursors by number.
    HCURSOR Cursors(TCursor index) const { return GetScreenCursor(index); }
    void SetCursors(TCursor index, HCURSOR cursor) { SetScreenCursor(index, cursor); }

    TCustomForm* ActiveForm() const { return FActiveForm; }
    TWinControl* ActiveControl() const { return FActiveControl; }
    int32_t FormCount() const { return static_cast<int32_t>(FForms.size()); }
    TCustomForm* Forms(int32_t index) const;

    int32_t PixelsPerInch() const;
    int32_t Width() const;
    int32_t Height() const;

private:
    friend class TCustomForm;
    std::vector<TCustomForm*> FForms;
    TCustomForm* FActiveForm = nullptr;
    TWinControl* FActiveControl = nullptr;
    TCursor FCursor = crDefault;
};

// ---- the application --------------------------------------------------------------------------
using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;
// Shows an error message to the user (a modal message box in the finished program).
using TErrorDisplay = std::function<void(const std::string& Message)>;

class TApplication : public TComponent {
public:
    // Becomes the process's Application (and creates Screen when there is none).
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;
    std::string ClassName() const override { return "TApplication"; }

    // Creates a form owned by the application; the first one becomes the main form. Arguments
    // after the reference go to the form's constructor after its owner.
    template <class T, class... Args>
    void CreateForm(T*& Reference, Args&&... args)
    {
        Reference = nullptr;
        T* form = TCustomForm::Create<T>(this, std::forward<Args>(args)...);
        Reference = form;
        if (FMainForm == nullptr) FMainForm = form;
    }
    TCustomForm* MainForm() const { return FMainForm; }
    void SetMainForm(TCustomForm* form) { FMainForm = form; }

    // Shows the main form and handles messages until Terminate (or the main form closes).
    void Run();
    // Handles every waiting message, then returns.
    void ProcessMessages();
    // Handles one message, or waits for one when there is none.
    void HandleMessage();
    // Asks the loop to end (a quit message).
    void Terminate();
    bool Terminated() const { return FTerminated; }

    // Called inside a catch block: OnException when assigned, else ShowException.
    void HandleException(TObject* Sender);
    // Shows one error at a time: an error raised while another is on show (its box still open
    // or closing) goes to stderr instead.
    void ShowException(const std::exception& E);
    TExceptionEvent OnException;
    TNotifyEvent OnIdle;

    // The error display used by ShowException; the default writes the message to stderr.
    // An empty function restores the default.
    static void SetErrorDisplay(TErrorDisplay display);
    static const TErrorDisplay& ErrorDisplay();
    // What ErrorDisplay uses while no display is set: the dialogs unit installs its message box
    // here when it is linked in. The last resort for a display that fails stays stderr.
    static void SetDefaultErrorDisplay(TErrorDisplay display);

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& v) { FTitle = v; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // Dispatches one message; false when there was none.
    bool ProcessMessage();

    TCustomForm* FMainForm = nullptr;
    bool FTerminated = false;
    bool FOwnsScreen = false;
    bool FShowingError = false;  // ShowException runs
    std::string FTitle;
};

// The process's application and screen objects (nullptr before they are created).
extern TApplication* Application;
extern TScreen* Screen;
