/*
 * Turns pointer, key and timer input into press, repeat, click and release callbacks. FHot follows
 * the pointer while FHeld keeps the part the press began on, and comparing the two decides between
 * a click and a plain release. A press ends through EndHold, whether by release, cancel or a new
 * mouse press taking over.
 */
#include "platform/controls/PressTracker.h"

int TPressTracker::PartAt(TPoint p) const
{
    if (HitTest) return HitTest(p);
    return 1;
}

void TPressTracker::SetHot(int part)
{
    if (part == FHot) return;
    FHot = part;
    if (OnStateChange) OnStateChange();
}

bool TPressTracker::MouseDown(TPoint p)
{
    FLast = p;
    int part = PartAt(p);
    if (part == 0) return false;
    if (FHeld != 0) EndHold(false);
    FHot = part;
    FHeld = part;
    if (OnStateChange) OnStateChange();
    // The first step happens now; the timer only continues it.
    if (OnPress) OnPress(part);
    // OnPress may have ended or replaced the hold, so FHeld is tested again; otherwise the timer
    // would start for a press that is already over.
    if (FHeld == part && Repeats && Repeats(part) && StartTimer) {
        FRepeating = true;
        FFirstDelay = true;
        StartTimer(FirstRepeatDelay);
    }
    return true;
}

void TPressTracker::MouseMove(TPoint p)
{
    FLast = p;
    SetHot(PartAt(p));
}

void TPressTracker::MouseUp(TPoint p)
{
    FLast = p;
    FHot = PartAt(p);
    if (FHeld == 0 || FHeld == KeyPart) {
        if (OnStateChange) OnStateChange();
        return;
    }
    EndHold(FHot == FHeld);
}

void TPressTracker::MouseLeave()
{
    if (FHeld == 0) SetHot(0);
}

void TPressTracker::KeyDown()
{
    if (FHeld != 0) return;
    FHeld = KeyPart;
    if (OnStateChange) OnStateChange();
    if (OnPress) OnPress(KeyPart);
}

void TPressTracker::KeyUp()
{
    if (FHeld == KeyPart) EndHold(true);
}

void TPressTracker::Cancel()
{
    if (FHeld != 0) EndHold(false);
}

void TPressTracker::Timer()
{
    if (!FRepeating || FHeld == 0) return;
    if (FFirstDelay) {
        FFirstDelay = false;
        if (StartTimer) StartTimer(RepeatInterval);
    }
    // The part under a still pointer can change as the control moves (a track page step
    // brings the thumb under the pointer), so test again.
    SetHot(PartAt(FLast));
    if (FHot == FHeld && OnRepeat) OnRepeat(FHeld);
}

void TPressTracker::EndHold(bool click)
{
    int part = FHeld;
    // Cleared before the callbacks run, so a handler sees no hold in progress; part keeps the
    // number for OnClick and OnRelease.
    FHeld = 0;
    if (FRepeating) {
        FRepeating = false;
        if (StopTimer) StopTimer();
    }
    if (OnStateChange) OnStateChange();
    if (click && OnClick) OnClick(part);
    if (OnRelease) OnRelease(part);
}
