#pragma once
// The press-and-capture behaviour of everything that acts like a button: push buttons, check
// boxes, graphic buttons, scroll-bar arrows and track, spin buttons. A control owns one tracker,
// feeds it its mouse (and Space key) input in client coordinates and paints from its state; the
// tracker decides what is hot, what shows pressed, when a press became a click and when a held
// press repeats.
//
// A control is divided into parts, numbered by its HitTest (0 = no part). A press on a part
// "holds" it until the button is released or the press is cancelled; it shows pressed only
// while the pointer is over that same part, releasing there is a click, and a repeating part
// steps on the timer only while the pointer is over it (as a held scroll arrow does).
//
// Repeat timing on the window system's clock: the first repeat comes FirstRepeatDelay ms after
// the press, then one every RepeatInterval ms.
#include <cstdint>
#include <functional>

#include "platform/graphics/Types.h"

class TPressTracker {
public:
    static constexpr uint32_t FirstRepeatDelay = 400;
    static constexpr uint32_t RepeatInterval = 50;
    // The part a key press (Space) holds.
    static constexpr int KeyPart = -1;

    // The part under a client point (0: none). Without it every point is part 1.
    std::function<int(TPoint)> HitTest;
    // Whether a press on the part repeats while held.
    std::function<bool(int part)> Repeats;
    // Timer service of the owning window: start (or restart with a new period) / stop.
    std::function<void(uint32_t ms)> StartTimer;
    std::function<void()> StopTimer;

    std::function<void()> OnStateChange;      // hot or pressed look changed: repaint
    std::function<void(int part)> OnPress;    // a press began on the part
    std::function<void(int part)> OnRepeat;   // held over its part when the timer fired
    std::function<void(int part)> OnClick;    // released over the part it was pressed on
    std::function<void(int part)> OnRelease;  // the press ended, by a click or not

    // Mouse input in client coordinates. MouseDown returns false when the point hits no part.
    bool MouseDown(TPoint p);
    void MouseMove(TPoint p);
    void MouseUp(TPoint p);
    // The pointer left the control without a press held.
    void MouseLeave();
    // Space went down / up while the control has the focus. A key press holds KeyPart until
    // KeyUp, which clicks; a mouse press in progress is not disturbed.
    void KeyDown();
    void KeyUp();
    // Ends a press without a click (lost capture, disabled, a modal loop started).
    void Cancel();
    // The owner's timer fired.
    void Timer();

    int HotPart() const { return FHot; }
    // The part a press holds (0 when none), and whether it shows pressed now.
    int HeldPart() const { return FHeld; }
    bool Holding() const { return FHeld != 0; }
    bool ShowsPressed(int part) const { return FHeld == part && (FHeld == KeyPart || FHot == part); }
    TPoint LastPoint() const { return FLast; }

private:
    int PartAt(TPoint p) const;
    void SetHot(int part);
    void EndHold(bool click);

    int FHot = 0;           // part under the pointer
    int FHeld = 0;          // part the press holds; KeyPart for Space
    bool FRepeating = false;// the repeat timer runs
    bool FFirstDelay = false;  // the timer is still on the first, longer delay
    TPoint FLast;           // last pointer position seen, for re-testing on timer ticks
};
