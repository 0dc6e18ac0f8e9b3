#pragma once
// A white bitmap that text is drawn on in red (transparent background), and where the red
// pixels, the ink, lie.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/graphics/Bitmap.h"

struct TTextPicture {
    static constexpr uint32_t Red = 0x00FF0000;

    TTextPicture(int32_t w, int32_t h) : B(w, h, pf32bit) { Clear(); }
    void Clear() {
        C().Brush().SetColor(clWhite);
        C().FillRect(Rect(0, 0, B.Width(), B.Height()));
        C().Font().SetColor(clRed);
        C().SetBkMode(bkTransparent);
    }
    TCanvas& C() { return B.Canvas(); }
    uint32_t At(int x, int y) const { return B.ScanLine(y)[x]; }
    // The bounds of the ink within the rectangle (empty when there is none).
    TRect Ink(const TRect& within) const {
        TRect r;
        for (int y = within.Top; y < within.Bottom; ++y)
            for (int x = within.Left; x < within.Right; ++x)
                if (At(x, y) == Red) UnionRect(r, r, Rect(x, y, x + 1, y + 1));
        return r;
    }
    TRect Ink() const { return Ink(Rect(0, 0, B.Width(), B.Height())); }
    // The bounds of every pixel that is not white: the ink of colour glyphs too.
    TRect Painted() const {
        TRect r;
        for (int y = 0; y < B.Height(); ++y)
            for (int x = 0; x < B.Width(); ++x)
                if (At(x, y) != 0x00FFFFFF) UnionRect(r, r, Rect(x, y, x + 1, y + 1));
        return r;
    }
    int Count(uint32_t px) const { return int(std::count(B.PixelData().begin(), B.PixelData().end(), px)); }
    std::vector<uint32_t> Rows(int32_t top, int32_t bottom) const {
        return {B.PixelData().begin() + size_t(top) * size_t(B.Width()),
                B.PixelData().begin() + size_t(bottom) * size_t(B.Width())};
    }
    TBitmap B;
};
