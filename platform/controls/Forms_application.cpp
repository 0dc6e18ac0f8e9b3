// TApplication (the loop, exceptions, the main form) and TScreen.
#include <exception>
#include <iostream>

#include "platform/controls/Forms.h"
#include "platform/graphics/Canvas.h"

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

TErrorDisplay& ErrorDisplaySlot()
{
    // A local static is built on first use, so a static initializer in another unit can install a
    // display before this unit's own globals are set up.
    static TErrorDisplay display;
    return display;
}

TErrorDisplay& InstalledDefaultSlot()
{
    static TErrorDisplay display;
    return display;
}

const TErrorDisplay& DefaultErrorDisplay()
{
    static const TErrorDisplay display = [](const std::string& message) {
        std::cerr << message << std::endl;
    };
    return display;
}

}  // namespace

// ---- TApplication -----------------------------------------------------------------------------

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner)
{
    Application = this;
    if (Screen == nullptr) {
        Screen = new TScreen(nullptr);
        // Remembers that the destructor has to delete Screen; one that existed before is left
        // alone.
        FOwnsScreen = true;
    }
}

TApplication::~TApplication()
{
    // Forms go while Application and Screen still exist: their handlers may use them.
    DestroyComponents();
    if (FOwnsScreen) {
        delete Screen;
        Screen = nullptr;
    }
    if (Application == this) Application = nullptr;
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // The main form may be destroyed on its own while the application lives on, so the pointer is
    // dropped here.
    if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

bool TApplication::ProcessMessage()
{
    TMsg msg;
    if (!PeekMessage(msg, PM_REMOVE)) return false;
    if (msg.Message.Msg == WM_QUIT) {
        // Still returns true, because a message was taken. Callers look at FTerminated to learn
        // about the end, and ProcessMessages goes on emptying the queue.
        FTerminated = true;
        return true;
    }
    // A message without a window has no receiver: it is taken from the queue and dropped.
    if (msg.Window == nullptr) return true;
    try {
        DispatchMessage(msg);
    } catch (...) {
        // The error ends the handling of this message only; the loop goes on with the next one.
        HandleException(this);
    }
    return true;
}

void TApplication::ProcessMessages()
{
    while (ProcessMessage()) {
    }
}

void TApplication::HandleMessage()
{
    if (ProcessMessage()) return;
    // Reached only with an empty queue, so OnIdle runs once before each wait and not between
    // waiting messages.
    if (OnIdle) {
        try {
            OnIdle(this);
        } catch (...) {
            HandleException(this);
        }
    }
    // OnIdle may have called ProcessMessages and taken the quit message; waiting then could block
    // with nothing left to come.
    if (!FTerminated) WaitMessage();
}

void TApplication::Run()
{
    if (FMainForm != nullptr) FMainForm->Show();
    while (!FTerminated) HandleMessage();
}

void TApplication::Terminate()
{
    // Only posts the quit message: Terminated() stays false until ProcessMessage takes it from the
    // queue.
    PostQuitMessage(0);
}

void TApplication::HandleException(TObject* Sender)
{
    std::exception_ptr error = std::current_exception();
    // Outside a catch block there is no current exception and nothing to report.
    if (!error) return;
    try {
        // The inner try sorts the error by type and reports it; the outer one catches what
        // OnException or the display throws while doing so.
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            if (OnException)
                OnException(Sender, e);
            else
                ShowException(e);
        } catch (...) {
            // Something thrown that is no std::exception is wrapped, so OnException and
            // ShowException get an object with a message in either case.
            Exception e("Unknown exception");
            if (OnException)
                OnException(Sender, e);
            else
                ShowException(e);
        }
    } catch (const std::exception& e) {
        // The handler itself failed: the default display is the last resort.
        DefaultErrorDisplay()(e.what());
    } catch (...) {
        DefaultErrorDisplay()("Unknown exception");
    }
}

void TApplication::ShowException(const std::exception& E)
{
    // An action that fails again whenever a box closes (the focus comes back to a control that
    // retries it, a timer fires) would otherwise open box after box, each inside the last.
    if (FShowingError) {
        DefaultErrorDisplay()(E.what());
        return;
    }
    FShowingError = true;
    struct TDone {
        bool& Flag;
        // Runs when the display throws too; otherwise the flag would stay set and later errors
        // would go to stderr only.
        ~TDone() { Flag = false; }
    } done{FShowingError};
    ErrorDisplay()(E.what());
}

void TApplication::SetErrorDisplay(TErrorDisplay display)
{
    ErrorDisplaySlot() = std::move(display);
}

const TErrorDisplay& TApplication::ErrorDisplay()
{
    const TErrorDisplay& d = ErrorDisplaySlot();
    // A display set by the program wins over the installed default, and stderr comes last. The
    // result refers to a static slot, so a later set call changes what it refers to.
    if (d) return d;
    const TErrorDisplay& installed = InstalledDefaultSlot();
    return installed ? installed : DefaultErrorDisplay();
}

void TApplication::SetDefaultErrorDisplay(TErrorDisplay display)
{
    InstalledDefaultSlot() = std::move(display);
}

// ---- TScreen ----------------------------------------------------------------------------------

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner)
{
    if (Screen == nullptr) Screen = this;
}

TScreen::~TScreen()
{
    if (Screen == this) Screen = nullptr;
}

void TScreen::SetCursor(TCursor v)
{
    FCursor = v;
    if (!WindowSystemRunning()) return;
    // crDefault means no override: the cursor is worked out afresh instead of being taken from the
    // table.
    if (v == crDefault)
        RefreshCursor();
    else
        ::SetCursor(GetScreenCursor(v));
}

TCustomForm* TScreen::Forms(int32_t index) const
{
    // Valid indexes run from 0 to FormCount() - 1: with two forms, 1 is the last and 2 raises the
    // error.
    if (index < 0 || index >= FormCount()) throw EListError(Format("List index out of bounds (%d)", index));
    return FForms[static_cast<size_t>(index)];
}

int32_t TScreen::PixelsPerInch() const
{
    int ppi = WindowSystemRunning() ? GetDeviceCaps(nullptr, LOGPIXELSY) : 0;
    // Falls back to the stored device values when no window system runs or it reports no
    // resolution.
    return ppi > 0 ? ppi : ScreenDeviceCaps().PixelsPerInch;
}

int32_t TScreen::Width() const
{
    return GetSystemMetrics(SM_CXSCREEN);
}

int32_t TScreen::Height() const
{
    return GetSystemMetrics(SM_CYSCREEN);
}
