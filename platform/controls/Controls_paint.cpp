// TGraphicControl (painted inside its parent) and TCustomControl (paints itself).
//
// Both keep one canvas object for their life, so pen, brush and font settings made by the
// control survive between paints; only the surface under it changes.
#include "platform/controls/Controls.h"
#include "platform/controls/Controls_detail.h"

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

void TGraphicControl::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_PAINT) {
        WMPaint(Message);
        return;
    }
    TControl::Dispatch(Message);
}

void TGraphicControl::WMPaint(TMessage& Message)
{
    auto* surface = reinterpret_cast<const TDrawSurface*>(Message.WParam);
    if (surface == nullptr) return;
    FCanvas.SetSurface(detail::ToPixelSurface(*surface), surface->Origin, &surface->Clip);
    FCanvas.Font().Assign(Font());
    FCanvas.Brush().SetColor(Color());
    try {
        Paint();
    } catch (...) {
        FCanvas.ResetSurface();
        throw;
    }
    FCanvas.ResetSurface();
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}

TCustomControl::~TCustomControl()
{
    ReleaseWindowCanvas();
}

TCanvas& TCustomControl::Canvas()
{
    if (FPaintCanvas != nullptr || FWindowCanvas != nullptr) return FIdleCanvas;
    if (HandleAllocated() && WindowSystemRunning()) {
        TDrawSurface s;
        if (GetWindowSurface(FHandle, s)) {
            FWindowCanvas = GetDC(FHandle);
            FIdleCanvas.SetSurface(detail::ToPixelSurface(s), s.Origin, &s.Clip);
            // Outside any message (a direct call) nothing would release it: do it at once
            // after the next message of this control, or in DestroyWnd.
        }
    }
    return FIdleCanvas;
}

void TCustomControl::ReleaseWindowCanvas()
{
    if (FWindowCanvas == nullptr) return;
    TCanvas* dc = FWindowCanvas;
    FWindowCanvas = nullptr;
    FIdleCanvas.ResetSurface();
    if (FHandle != nullptr) ReleaseDC(FHandle, dc);
}

void TCustomControl::WndProc(TMessage& Message)
{
    // A window canvas taken during a message is presented when the outermost message ends.
    ++FMessageDepth;
    std::shared_ptr<bool> alive = FAlive;
    try {
        TWinControl::WndProc(Message);
    } catch (...) {
        if (*alive) {
            --FMessageDepth;
            if (FMessageDepth == 0) ReleaseWindowCanvas();
        }
        throw;
    }
    if (!*alive) return;
    --FMessageDepth;
    if (FMessageDepth == 0) ReleaseWindowCanvas();
}

void TCustomControl::DestroyWnd()
{
    ReleaseWindowCanvas();
    TWinControl::DestroyWnd();
}

void TCustomControl::PaintWindow(TCanvas& Canvas, const TDrawSurface& Surface)
{
    (void)Canvas;
    ReleaseWindowCanvas();
    FIdleCanvas.SetSurface(detail::ToPixelSurface(Surface), Surface.Origin, &Surface.Clip);
    FIdleCanvas.Font().Assign(Font());
    FIdleCanvas.Brush().SetColor(Color());
    FPaintCanvas = &FIdleCanvas;
    try {
        Paint();
    } catch (...) {
        FPaintCanvas = nullptr;
        FIdleCanvas.ResetSurface();
        throw;
    }
    FPaintCanvas = nullptr;
    FIdleCanvas.ResetSurface();
}
