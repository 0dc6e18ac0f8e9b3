// TTextFBColorGrid drawing: a cell (plain or with the keyboard cursor's look), the two markers
// with their contrasting texts and frames, and the whole grid.
#include "colour/Tclrgrd.h"

namespace {

// Black or white per channel, away from the cell's own: readable on every basic colour.
TColor ContrastColor(TColor cell)
{
    auto flip = [](uint8_t c) { return uint8_t(c > 128 ? 0 : 255); };
    return RGB(flip(GetRValue(cell)), flip(GetGValue(cell)), flip(GetBValue(cell)));
}

void Line(TCanvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3)
{
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
    c.LineTo(x3, y3);
}

// A frame that looks cut into the cell: white light lines and grey shadow lines.
void DrawEtchedFrame(TCanvas& c, const TRect& r)
{
    const int32_t L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    c.Pen().SetColor(clWhite);
    Line(c, R - 3, T + 2, L + 2, T + 2, L + 2, B - 3);
    Line(c, R - 4, T + 3, R - 4, B - 4, L + 2, B - 4);
    c.Pen().SetColor(clGray);
    Line(c, R - 3, T + 3, R - 3, B - 3, L + 2, B - 3);
    Line(c, R - 5, T + 3, L + 3, T + 3, L + 3, B - 4);
}

}  // namespace

TCanvas* TTextFBColorGrid::DrawingCanvas()
{
    if (!HandleAllocated() || !Showing()) return nullptr;
    TCanvas& canvas = Canvas();
    return canvas.HasSurface() ? &canvas : nullptr;
}

void TTextFBColorGrid::RedrawCell(int32_t index)
{
    DrawColorCell(index, index == FSelection && FHasFocus);
}

void TTextFBColorGrid::DrawColorCell(int32_t index, bool focused)
{
    if (index < 0 || index >= CellCount) return;
    TCanvas* canvas = DrawingCanvas();
    if (canvas == nullptr) return;
    TCanvas& c = *canvas;
    const TColor colour = CellColor(index);
    c.Pen().SetMode(pmCopy);

    TRect r = CellRect(index);                       // 1.
    if (Ctl3D()) {                                   // 2.
        c.Pen().SetColor(clBtnFace);
        c.Rectangle(r);
        InflateRect(r, -1, -1);
        c.Frame3D(r, clBtnShadow, clBtnHighlight, 2);
    } else {
        c.Pen().SetColor(clBlack);
    }
    c.Brush().SetColor(colour);                      // 3.
    if (Ctl3D()) c.Pen().SetColor(colour);
    if (!focused) {                                  // 4.
        c.Rectangle(r);
    } else if (Ctl3D()) {                            // 5.
        c.Rectangle(r);
        InflateRect(r, -1, -1);
        c.DrawFocusRect(r);
    } else {                                         // 6.
        // The plain cell first, so that the inversion always starts from the same picture
        // (the cursor cell is drawn again over itself when a marker moves off it).
        c.Rectangle(r);
        c.Pen().SetMode(pmNot);
        c.Rectangle(r);
        c.Pen().SetMode(pmCopy);
        c.Rectangle(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
    }
}

void TTextFBColorGrid::DrawMarker(TCanvas& c, int32_t index, const std::string& text, bool border)
{
    // A colour index of no cell (-1 after an unknown colour) has no marker.
    if (index < 0 || index >= CellCount) return;
    const TColor textColour = ContrastColor(CellColor(index));
    TRect r = CellRect(index);
    c.Font().SetColor(textColour);
    c.DrawText(text, r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOCLIP);
    if (!border) return;
    r = CellRect(index);
    if (Ctl3D()) {
        DrawEtchedFrame(c, r);
    } else {
        InflateRect(r, -1, -1);
        c.Brush().SetColor(textColour);
        c.FrameRect(r);
    }
}

void TTextFBColorGrid::DrawMarkers()
{
    TCanvas* canvas = DrawingCanvas();
    if (canvas == nullptr) return;
    TCanvas& c = *canvas;
    c.Font().Assign(Font());
    c.Pen().SetMode(pmCopy);
    const TBkMode oldMode = c.BkMode();
    c.SetBkMode(bkTransparent);
    if (FForegroundEnabled) {                        // 1.
        const bool shared = FForegroundIndex == FBackgroundIndex && FBackgroundEnabled;
        DrawMarker(c, FForegroundIndex, shared ? FBackgroundText : FForegroundText, FForegroundBorder);
    }
    if (FBackgroundEnabled) {                        // 2.
        const bool shared = FBackgroundIndex == FForegroundIndex && FForegroundEnabled;
        DrawMarker(c, FBackgroundIndex, shared ? FForegroundText : FBackgroundText, FBackgroundBorder);
    }
    c.SetBkMode(oldMode);
}

void TTextFBColorGrid::Paint()
{
    Canvas().Font().Assign(Font());
    for (int32_t i = 0; i < CellCount; ++i) DrawColorCell(i, false);
    DrawColorCell(FSelection, FHasFocus);
    DrawMarkers();
}

void TTextFBColorGrid::CMCtl3DChanged(TMessage& Message)
{
    TCustomControl::CMCtl3DChanged(Message);
    Invalidate();
}
