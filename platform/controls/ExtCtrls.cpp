/*
 * Turns window timer messages into OnTimer calls. A changed property leads to UpdateTimer, which
 * creates the hidden window on first need and then restarts or stops its timer. WndProc passes
 * WM_TIMER on to Timer and hands a failing handler's exception to Application.
 */
#include "platform/controls/ExtCtrls.h"

#include "platform/controls/Forms.h"

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner)
{
    UpdateTimer();
}

TTimer::~TTimer()
{
    if (FWindow != nullptr) {
        HWND w = FWindow;
        // Cleared first, so anything that runs during DestroyWindow finds no window recorded here.
        FWindow = nullptr;
        DestroyWindow(w);
    }
}

void TTimer::SetEnabled(bool v)
{
    if (FEnabled == v) return;
    FEnabled = v;
    UpdateTimer();
}

void TTimer::SetInterval(uint32_t v)
{
    if (FInterval == v) return;
    FInterval = v;
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    if (!WindowSystemRunning()) return;
    if (FWindow == nullptr || !IsWindow(FWindow)) {
        // Forgets a window that no longer exists; a new one is made only when the timer has to
        // run.
        FWindow = nullptr;
        if (!FEnabled || FInterval == 0) return;
        TCreateParams p;
        p.Style = WS_POPUP;  // never shown: it only receives the timer
        p.WindowProc = [this](HWND wnd, TMessage& msg) { WndProc(wnd, msg); };
        FWindow = CreateWindow(p);
    }
    KillTimer(FWindow, 1);
    // Restarted from now, as a changed interval should count from the change.
    if (FEnabled && FInterval != 0) SetTimer(FWindow, 1, FInterval);
}

void TTimer::WndProc(HWND wnd, TMessage& msg)
{
    if (msg.Msg != WM_TIMER) {
        DefWindowProc(wnd, msg);
        return;
    }
    try {
        Timer();
    } catch (...) {
        if (Application == nullptr) throw;
        Application->HandleException(this);
    }
}

void TTimer::Timer()
{
    if (OnTimer) OnTimer(this);
}
