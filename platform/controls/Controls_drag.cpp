// The platform's own drag and drop between controls: the source keeps the mouse capture,
// follows the pointer, asks the control under it (DragOver, OnDragOver) and drops on release
// (DragDrop, OnDragDrop); the source hears the end (OnEndDrag). One drag at a time.
#include <cstdlib>

#include "platform/controls/Controls.h"
#include "platform/controls/Controls_detail.h"

namespace {

// Runs a drag as a small state machine in one global record, gDrag, whose Source is nullptr while
// nothing is dragged. BeginDrag fills it and takes the capture; TControl::WndProc then offers each
// message to DragFilter, which turns moves into DragTo and a release or cancel into EndDrag.
// Targets are asked through DragOver in their own client coordinates, and the record is reset
// before the final drop and end events run.
struct TDragState_ {
    TControl* Source = nullptr;
    TControl* Target = nullptr;
    TPoint Start;       // screen point where the drag began
    TPoint Pos;         // last pointer position, screen
    bool Moved = false; // past the threshold (or immediate)
    int32_t Threshold = 5;
};
TDragState_ gDrag;

// The control under a screen point: the library window there, or its windowless child.
TControl* FindDragTarget(TPoint screen)
{
    HWND wnd = WindowFromPoint(screen);
    TWinControl* win = nullptr;
    // Climbs from the window under the pointer to the nearest one that belongs to a control, so a
    // foreign child window counts as the control around it.
    for (; wnd != nullptr && win == nullptr; wnd = GetParent(wnd)) win = TWinControl::FindControl(wnd);
    if (win == nullptr) return nullptr;
    TControl* child = win->ControlAtPos(win->ScreenToClient(screen), false);
    return child != nullptr ? child : win;
}

bool AskTarget(TDragState state)
{
    if (gDrag.Target == nullptr) return false;
    TPoint p = gDrag.Target->ScreenToClient(gDrag.Pos);
    return gDrag.Target->DragOver(gDrag.Source, p.X, p.Y, state);
}

void DragTo(TPoint screen)
{
    gDrag.Pos = screen;
    if (!gDrag.Moved) {
        // The drag stays pending while both distances are below the threshold. With 5 and a start
        // at (100, 100), (104, 97) does nothing and (105, 100) starts it. Once Moved is set,
        // coming back does not undo it.
        if (std::abs(screen.X - gDrag.Start.X) < gDrag.Threshold &&
            std::abs(screen.Y - gDrag.Start.Y) < gDrag.Threshold)
            return;
        gDrag.Moved = true;
    }
    TControl* target = FindDragTarget(screen);
    if (target != gDrag.Target) {
        // The old target hears the leave before the new one hears the enter. Both answers are
        // ignored; the dsDragMove below decides the cursor.
        AskTarget(dsDragLeave);
        gDrag.Target = target;
        AskTarget(dsDragEnter);
    }
    bool accept = AskTarget(dsDragMove);
    ::SetCursor(GetScreenCursor(accept ? gDrag.Source->DragCursor() : crNoDrop));
}

}  // namespace

namespace detail {

bool DragFilter(TControl* control, TMessage& message)
{
    // With no drag running Source is nullptr and matches no control, so messages pass through
    // untouched.
    if (gDrag.Source != control) return false;
    switch (message.Msg) {
    case WM_MOUSEMOVE:
        DragTo(control->ClientToScreen({LParamX(message.LParam), LParamY(message.LParam)}));
        return true;
    case WM_LBUTTONUP:
        control->EndDrag(true);
        return true;
    case WM_RBUTTONDOWN:
    case WM_CANCELMODE:
        control->EndDrag(false);
        return true;
    default:
        return false;
    }
}

bool CancelDragByKey(uint16_t key)
{
    if (gDrag.Source == nullptr || key != VK_ESCAPE) return false;
    gDrag.Source->EndDrag(false);
    return true;
}

void ForgetControl(TControl* control)
{
    if (gCaptureControl == control) gCaptureControl = nullptr;
    if (gMouseControl == control) gMouseControl = nullptr;
    // Losing the target only clears it, and the next move looks for another. Losing the source
    // ends the whole drag without further events.
    if (gDrag.Target == control) gDrag.Target = nullptr;
    if (gDrag.Source == control) gDrag = TDragState_{};
}

}  // namespace detail

void TControl::BeginDrag(bool Immediate, int32_t Threshold)
{
    if (gDrag.Source != nullptr) return;
    gDrag = TDragState_{};
    gDrag.Source = this;
    gDrag.Start = gDrag.Pos = GetCursorPos();
    gDrag.Threshold = Threshold >= 0 ? Threshold : GetSystemMetrics(SM_CXDRAG);
    // A threshold of 0, given or reported by the system, becomes 5. A negative argument asks for
    // the system value first.
    if (gDrag.Threshold <= 0) gDrag.Threshold = 5;
    // The record is already filled, so Dragging() is true inside OnStartDrag.
    DoStartDrag();
    SetMouseCapture(true);
    if (Immediate) {
        // An immediate drag skips the threshold and asks the control under the pointer at once.
        gDrag.Moved = true;
        DragTo(gDrag.Pos);
    }
}

bool TControl::Dragging() const
{
    return gDrag.Source == this;
}

void TControl::EndDrag(bool Drop)
{
    if (gDrag.Source != this) return;
    SetMouseCapture(false);
    if (WindowSystemRunning()) RefreshCursor();
    TControl* target = nullptr;
    TPoint p{};
    // The order of the tests matters: a target hears dsDragLeave even on a cancel, while a drop
    // needs both its acceptance and Drop.
    if (gDrag.Moved && AskTarget(dsDragLeave) && Drop) {
        target = gDrag.Target;
        p = target->ScreenToClient(gDrag.Pos);
    }
    bool moved = gDrag.Moved;
    // Reset before the handlers run, so they may begin a new drag; whatever they need was copied
    // out above.
    gDrag = TDragState_{};
    if (target != nullptr) target->DragDrop(this, p.X, p.Y);
    if (!moved) DragCanceled();
    // The source always hears the end; without an accepted drop it gets nullptr and (0, 0).
    DoEndDrag(target, p.X, p.Y);
}

bool TControl::DragOver(TObject* Source, int32_t X, int32_t Y, TDragState State)
{
    bool accept = false;
    if (OnDragOver) {
        // With a handler the answer starts as yes and the handler must refuse; without one the
        // control takes no drops.
        accept = true;
        OnDragOver(this, Source, X, Y, State, accept);
    }
    return accept;
}

void TControl::DragDrop(TObject* Source, int32_t X, int32_t Y)
{
    if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TControl::DoStartDrag()
{
    if (OnStartDrag) OnStartDrag(this);
}

void TControl::DoEndDrag(TObject* Target, int32_t X, int32_t Y)
{
    if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

// Called when a drag ends before passing the threshold, that is, for a plain press and release.
void TControl::DragCanceled() {}

void TControl::CMDrag(TMessage& Message)
{
    DefaultHandler(Message);
}
