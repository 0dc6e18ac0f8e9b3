// The caret blink of the text fields on a window timer.
#include "platform/widgets/CaretBlinker.h"

#include "platform/controls/Controls.h"

void TCaretBlinker::Restart()
{
    FShown = true;
    if (FOwner.HandleAllocated()) {
        // Setting a timer whose id already runs on this window replaces it, so the caret stays
        // shown for a full interval after each restart.
        SetTimer(FOwner.Handle(), TimerId, FBlinkTime);
        FBlinking = true;
    }
}

void TCaretBlinker::Stop()
{
    if (FBlinking && FOwner.HandleAllocated()) KillTimer(FOwner.Handle(), TimerId);
    FBlinking = false;
    FShown = false;
}

bool TCaretBlinker::HandleTimer(const TMessage& Message)
{
    // Other messages, and timers with other ids, stay with the owner.
    if (Message.Msg != WM_TIMER || Message.WParam != TimerId) return false;
    if (!FOwner.Focused())
        Stop();
    else
        FShown = !FShown;
    return true;
}
