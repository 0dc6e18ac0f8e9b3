#pragma once
// State shared by the control files: who holds the mouse, the internal drag in progress.
#include "platform/controls/Controls.h"

namespace detail {

// The control that asked for the mouse capture (a windowless one holds it through its
// parent's window); nullptr when nobody of this library holds it.
extern TControl* gCaptureControl;
// The control the pointer was last seen over (for CM_MOUSEENTER / CM_MOUSELEAVE).
extern TControl* gMouseControl;

// Clears every global reference to a control that is going away.
void ForgetControl(TControl* control);
// Takes the mouse and key messages of the drag source while an internal drag runs.
bool DragFilter(TControl* control, TMessage& message);
// Escape during an internal drag cancels it; true when it did.
bool CancelDragByKey(uint16_t key);
// The published properties of the control and form base classes (Controls_streaming.cpp).
void RegisterControlClasses();

inline TPixelSurface ToPixelSurface(const TDrawSurface& s)
{
    TPixelSurface p;
    p.Bits = s.Pixels;
    p.Width = s.Width;
    p.Height = s.Height;
    p.Stride = s.Stride;
    p.BitsPerPixel = s.BitsPerPixel;
    p.PixelsPerInch = s.PixelsPerInch;
    return p;
}

}  // namespace detail
