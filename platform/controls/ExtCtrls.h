#pragma once
// TTimer: OnTimer every Interval milliseconds of the process clock while Enabled, delivered as
// WM_TIMER of a hidden window of its own through the one message loop.
#include <cstdint>

#include "platform/components/Classes.h"
#include "platform/windows/Windows.h"

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;
    std::string ClassName() const override { return "TTimer"; }

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool v);
    // 0 stops the timer.
    uint32_t Interval() const { return FInterval; }
    void SetInterval(uint32_t v);

    TNotifyEvent OnTimer;

protected:
    virtual void Timer();

private:
    void UpdateTimer();
    void WndProc(HWND wnd, TMessage& msg);

    bool FEnabled = true;
    uint32_t FInterval = 1000;
    HWND FWindow = nullptr;
};
