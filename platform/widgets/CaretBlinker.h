#pragma once
// The blinking caret of a text field: a window timer toggles the shown phase while the field
// has the focus. Every caret move or edit restarts it shown, so the caret is always visible
// right after the user did something; losing the focus stops it hidden.
//
// The owning control keeps one blinker, restarts it when the caret moves and the focus
// arrives, stops it when the focus leaves, and hands every message to HandleTimer first.
#include <cstdint>

class TWinControl;
struct TMessage;

class TCaretBlinker {
public:
    // The window timer the blinker uses on its owner's window.
    static constexpr uintptr_t TimerId = 1;
    static constexpr uint32_t DefaultBlinkTime = 500;

    explicit TCaretBlinker(TWinControl& owner, uint32_t blinkTime = DefaultBlinkTime)
        : FOwner(owner), FBlinkTime(blinkTime)
    {
    }
    TCaretBlinker(const TCaretBlinker&) = delete;
    TCaretBlinker& operator=(const TCaretBlinker&) = delete;

    // The present blink phase.
    bool Shown() const { return FShown; }
    // Shown now, and the timer (re)started when the owner's window exists.
    void Restart();
    // Hidden, and the timer killed.
    void Stop();
    // Whether Message is the blinker's timer. When it is, toggles the phase (or stops when the
    // owner no longer has the focus); the owner repaints and takes the message as handled.
    bool HandleTimer(const TMessage& Message);

private:
    TWinControl& FOwner;
    uint32_t FBlinkTime;
    bool FShown = false;     // blink phase
    bool FBlinking = false;  // the timer runs
};
