// The external drag between grids: the source grid holds the mouse capture, its window
// procedure hands every mouse and key message to ExtDragMove / ExtDragEnd after the platform's
// own handling, the grid under the pointer is asked through OnExtDragOver, and the cursor is
// one of the source's eight by Ctrl, Shift and whether the pointer is over the source itself.
// Only one drag runs in the program at a time.
#include <cstdlib>

#include "grid/Fixselgd.h"
#include "platform/graphics/PixelArt.h"

TCursor ExtDragCopyCursor = 0;

namespace {
constexpr int32_t kDragThreshold = 5;
constexpr uintptr_t kEditTimer = 2;

struct TExtDrag {
    TFixSelCustomGrid* Source = nullptr;  // none: no drag in progress
    TControl* Target = nullptr;           // the control under the pointer; set by SetDragTarget
    TPoint DragPoint;                     // last pointer position, screen
    TPoint StartPoint;                    // where the drag began, screen
    HCURSOR SavedCursor = nullptr;        // shown again when the drag ends
    bool Moved = false;                   // the pointer has gone the threshold from the start
};
TExtDrag gExtDrag;

// Grids forget the drag when destroyed, other controls know nothing of it: the target is
// watched through a free notification so that it never dangles.
class TExtDragWatch : public TComponent {
public:
    TExtDragWatch() : TComponent(nullptr) {}

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == gExtDrag.Target) gExtDrag.Target = nullptr;
    }
};

// Never destroyed: controls that outlive static destruction must still find it.
TExtDragWatch& DragWatch()
{
    static auto* watch = new TExtDragWatch;
    return *watch;
}

void SetDragTarget(TControl* target)
{
    if (target == gExtDrag.Target) return;
    if (gExtDrag.Target != nullptr) DragWatch().RemoveFreeNotification(gExtDrag.Target);
    gExtDrag.Target = target;
    if (target != nullptr) DragWatch().FreeNotification(target);
}

void ClearExtDrag()
{
    SetDragTarget(nullptr);
    gExtDrag = TExtDrag{};
}

// The copy cursor as registered, to notice a window system started anew (its table is fresh).
HCURSOR gCopyCursorHandle = nullptr;

TShiftState DragShift() { return KeyboardShiftState() & (ssCtrl | ssShift); }

// The control of this program under a screen point: the window there or its nearest ancestor
// that is one of ours, or an enabled windowless child of it at that point.
TControl* ControlAtScreen(TPoint screen)
{
    TWinControl* win = nullptr;
    for (HWND wnd = WindowFromPoint(screen); wnd != nullptr && win == nullptr; wnd = GetParent(wnd))
        win = TWinControl::FindControl(wnd);
    if (win == nullptr) return nullptr;
    TControl* child = win->ControlAtPos(win->ScreenToClient(screen), false);
    return child != nullptr ? child : win;
}

TCursorImage CopyCursorImage()
{
    const TPixelArt art = LoadPixelArt("KESTA_EXT_DRAG_COPY", "cursor");
    TCursorImage image;
    image.Width = art.Width;
    image.Height = art.Height;
    image.HotSpot = art.HotSpot;
    image.Pixels.resize(art.Pixels.size());
    for (size_t i = 0; i < art.Pixels.size(); ++i)
        image.Pixels[i] = art.Mask[i] == 0 ? 0u : 0xFF000000u | art.Pixels[i];
    return image;
}
}  // namespace

void TFixSelCustomGrid::RegisterExtDragCopyCursor()
{
    if (!WindowSystemRunning()) return;
    if (gCopyCursorHandle != nullptr && ExtDragCopyCursor != 0 &&
        GetScreenCursor(ExtDragCopyCursor) == gCopyCursorHandle)
        return;
    gCopyCursorHandle = CreateCursor(CopyCursorImage());
    ExtDragCopyCursor = RegisterCursor(gCopyCursorHandle);
}

TFixSelCustomGrid* TFixSelCustomGrid::ExtDragSource() { return gExtDrag.Source; }

void TFixSelCustomGrid::ForgetExtDrag(const TFixSelCustomGrid* grid)
{
    if (gExtDrag.Target == grid) SetDragTarget(nullptr);
    if (gExtDrag.Source == grid) ClearExtDrag();
}

void TFixSelCustomGrid::BeginExtDrag()
{
    if (gExtDrag.Source != nullptr) gExtDrag.Source->ExtDragEnd(false);
    gExtDrag.Source = this;
    gExtDrag.StartPoint = gExtDrag.DragPoint = GetCursorPos();
    gExtDrag.SavedCursor = GetCursor();
    gExtDrag.Moved = false;
    SetDragTarget(nullptr);
    SetMouseCapture(true);
}

bool TFixSelCustomGrid::ExtDragOverTarget(TDragState State)
{
    auto* target = dynamic_cast<TFixSelCustomGrid*>(gExtDrag.Target);
    if (target == nullptr || !target->OnExtDragOver) return false;
    const TPoint p = target->ScreenToClient(gExtDrag.DragPoint);
    bool accept = true;
    target->OnExtDragOver(target, gExtDrag.Source, p.X, p.Y, State, accept, DragShift());
    return accept;
}

void TFixSelCustomGrid::ExtDragMove(TPoint ScreenPoint)
{
    if (gExtDrag.Source == nullptr) return;
    if (!gExtDrag.Moved && std::abs(gExtDrag.StartPoint.X - ScreenPoint.X) < kDragThreshold &&
        std::abs(gExtDrag.StartPoint.Y - ScreenPoint.Y) < kDragThreshold)
        return;
    gExtDrag.Moved = true;
    TControl* under = ControlAtScreen(ScreenPoint);
    if (under != gExtDrag.Target) {
        ExtDragOverTarget(dsDragLeave);
        SetDragTarget(under);
        gExtDrag.DragPoint = ScreenPoint;
        ExtDragOverTarget(dsDragEnter);
    }
    gExtDrag.DragPoint = ScreenPoint;
    const bool accepted = ExtDragOverTarget(dsDragMove);
    TFixSelCustomGrid* source = gExtDrag.Source;
    if (source == nullptr) return;  // a handler ended the drag
    TCursor cursor = crNoDrop;
    if (accepted) {
        const TShiftState shift = DragShift();
        int32_t index = gExtDrag.Target == source ? edcSelf : edcOut;
        if ((shift & ssCtrl) != 0) index += 1;
        if ((shift & ssShift) != 0) index += 2;
        cursor = source->ExtDragCursor(index);
    }
    ::SetCursor(GetScreenCursor(cursor));
}

void TFixSelCustomGrid::ExtDragEnd(bool Drop)
{
    TFixSelCustomGrid* source = gExtDrag.Source;
    if (source == nullptr) return;
    source->SetMouseCapture(false);
    ::SetCursor(gExtDrag.SavedCursor);
    TControl* target = nullptr;
    int32_t X = 0, Y = 0;
    bool dropped = false;
    // The leave handler may destroy the target; the watch then clears it.
    TFixSelCustomGrid* grid = nullptr;
    if (gExtDrag.Moved && ExtDragOverTarget(dsDragLeave) && Drop &&
        (grid = dynamic_cast<TFixSelCustomGrid*>(gExtDrag.Target)) != nullptr) {
        const TPoint p = grid->ScreenToClient(gExtDrag.DragPoint);
        X = p.X;
        Y = p.Y;
        target = grid;
        dropped = true;
        // The drag is over before the drop is reported, so the handler may begin a new one.
        gExtDrag.Source = nullptr;
        if (grid->OnExtDragDrop) grid->OnExtDragDrop(grid, source, X, Y, DragShift());
    }
    if (!dropped) {
        if (!gExtDrag.Moved) source->DragCanceled();
        SetDragTarget(nullptr);
        gExtDrag.Source = nullptr;
    }
    if (source->OnExtEndDrag) {
        try {
            source->OnExtEndDrag(source, target, X, Y, DragShift());
        } catch (...) {
            // The drag is over whatever the source makes of its end.
        }
    }
}

void TFixSelCustomGrid::ExtDragTrack(const TMessage& Message)
{
    const uint32_t msg = Message.Msg;
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
        if (gExtDrag.Moved && HandleAllocated()) KillTimer(Handle(), kEditTimer);
        try {
            if (msg == WM_MOUSEMOVE)
                ExtDragMove(ClientToScreen({LParamX(Message.LParam), LParamY(Message.LParam)}));
            else if (msg == WM_LBUTTONUP)
                ExtDragEnd(true);
        } catch (...) {
            if (gExtDrag.Source != nullptr) ExtDragEnd(false);
            throw;
        }
    } else if (msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP) {
        // Ctrl and Shift change the cursor at once.
        ExtDragMove(GetCursorPos());
    }
}
