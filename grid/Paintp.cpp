/*
 * Draws a glyph so that the canvas shows through its background colour, building a new mask and
 * image on each call. MakeGlyphMask produces the mask, which is first ANDed onto the canvas, then
 * inverted to cut the background out of a copy of the glyph, and that copy is ORed on top. A guard
 * object holds the canvas's colours and copy mode meanwhile.
 */
#include "grid/Paintp.h"

namespace {
// Puts back what a transparent draw changes on the target canvas, also when a step fails.
class TCanvasColorsGuard {
public:
    // Keeps a reference, so the canvas must outlive the guard.
    explicit TCanvasColorsGuard(TCanvas& c)
        : FCanvas(c), FFont(c.Font().Color()), FBrush(c.Brush().Color()), FPen(c.Pen().Color()),
          FMode(c.CopyMode())
    {
    }
    ~TCanvasColorsGuard()
    {
        FCanvas.Font().SetColor(FFont);
        FCanvas.Brush().SetColor(FBrush);
        FCanvas.Pen().SetColor(FPen);
        FCanvas.SetCopyMode(FMode);
    }
    TCanvasColorsGuard(const TCanvasColorsGuard&) = delete;
    TCanvasColorsGuard& operator=(const TCanvasColorsGuard&) = delete;

private:
    TCanvas& FCanvas;
    TColor FFont, FBrush, FPen;
    TCopyMode FMode;
};
}  // namespace

void MakeGlyphMask(TBitmap& mask, TBitmap& glyph)
{
    mask.Canvas().SetCopyMode(cmSrcCopy);
    mask.Canvas().Draw(0, 0, glyph);
    // Has to be read before the conversion to 1 bit, while the copy still has its colours.
    const TColor transparent = mask.Canvas().Pixels(0, 0);
    // The brush colour decides which pixels the conversion turns white, so it must be set before
    // the pixel format changes.
    mask.Canvas().Brush().SetColor(transparent);
    mask.SetPixelFormat(pf1bit);
}

void DrawTransparent(TCanvas& canvas, const TRect& R, TBitmap& glyph)
{
    TCanvasColorsGuard guard(canvas);
    canvas.Brush().SetColor(clWhite);
    canvas.Pen().SetColor(clBlack);

    const int32_t w = glyph.Width(), h = glyph.Height();
    TBitmap image(w, h);
    TBitmap mask(w, h);
    MakeGlyphMask(mask, glyph);
    const TRect B{0, 0, w, h};

    // A 1-bit source takes the brush colour for white and the font colour for black.
    canvas.Font().SetColor(clBlack);
    canvas.SetCopyMode(cmSrcAnd);
    // A transparent pixel C stays C, as C AND white is C; an opaque one becomes black, ready to
    // take the glyph's colour in the final OR.
    canvas.Draw(R.Left, R.Top, mask);

    mask.Canvas().SetCopyMode(cmDstInvert);
    // The mask is local and not used again after the cut-out, so it is left inverted.
    mask.Canvas().CopyRect(B, mask.Canvas(), B);

    image.Canvas().SetCopyMode(cmSrcCopy);
    image.Canvas().CopyRect(B, glyph.Canvas(), B);
    image.Canvas().Brush().SetColor(clWhite);
    image.Canvas().Font().SetColor(clBlack);
    image.Canvas().SetCopyMode(cmSrcAnd);
    image.Canvas().Draw(0, 0, mask);

    canvas.SetCopyMode(cmSrcPaint);
    canvas.Draw(R.Left, R.Top, image);
}
