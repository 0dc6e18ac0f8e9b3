// Block transfers: CopyRect, Draw and StretchDraw, with the copy mode as ternary raster
// operation and the monochrome rules applied to the source pixel first.
#include <algorithm>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/CanvasRaster.h"

namespace {

std::vector<uint32_t> OverlapCopy;  // source rows kept aside when source and destination overlap
std::vector<int32_t> ColumnMap;

template <class Op>
void Transfer(const raster::TTarget& t, const TRegion& clip, const TRect& dest, const TPixelSurface& src,
              const TRect& srcRect, bool overlap, Op op) {
    int32_t dw = dest.Width(), dh = dest.Height(), sw = srcRect.Width(), sh = srcRect.Height();
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    TRect bounds;
    if (!IntersectRect(bounds, dest, clip.Bounds())) return;
    const uint32_t* base = src.Bits;
    size_t stride = size_t(src.Stride);
    TRect area = srcRect;  // the part of the source surface that is read
    if (overlap) {
        // Read from a copy: the destination may overwrite source pixels still to be read.
        OverlapCopy.resize(size_t(src.Width) * size_t(src.Height));
        for (int32_t y = 0; y < src.Height; ++y)
            std::copy_n(src.Bits + size_t(y) * stride, src.Width, OverlapCopy.data() + size_t(y) * size_t(src.Width));
        base = OverlapCopy.data();
        stride = size_t(src.Width);
    }
    ColumnMap.resize(size_t(dw));
    for (int32_t i = 0; i < dw; ++i) ColumnMap[size_t(i)] = area.Left + int32_t(int64_t(i) * sw / dw);
    TRect part;
    for (const TRect& c : clip.Rects()) {
        if (c.Top >= dest.Bottom) break;
        if (!IntersectRect(part, c, dest)) continue;
        for (int32_t y = part.Top; y < part.Bottom; ++y) {
            int32_t sy = area.Top + int32_t(int64_t(y - dest.Top) * sh / dh);
            if (sy < 0 || sy >= src.Height) continue;
            const uint32_t* srow = base + size_t(sy) * stride;
            uint32_t* drow = t.At(0, y);
            for (int32_t x = part.Left; x < part.Right; ++x) {
                int32_t sx = ColumnMap[size_t(x - dest.Left)];
                if (sx < 0 || sx >= src.Width) continue;
                drow[x] = op(srow[sx], drow[x]);
            }
        }
    }
}

}  // namespace

void TCanvas::Blit(const TRect& dest, TCanvas& source, const TRect& src) {
    RequireSurface();
    source.RequireSurface();
    raster::TTarget t(FSurface);
    TRect d = Offsetted(dest, FOrigin.X, FOrigin.Y);
    TRect s = Offsetted(src, source.FOrigin.X, source.FOrigin.Y);
    bool srcMono = source.FSurface.BitsPerPixel == 1, dstMono = t.Mono;
    uint32_t back = t.Device(FBrush.Color()), fore = t.Device(FFont.Color());
    uint32_t srcBack = ColorToPixel(source.FBrush.Color());
    uint32_t pattern = back;
    TCopyMode rop = FCopyMode;
    // The monochrome rules: 1-bit white/black take the destination's brush/font colour; on a
    // 1-bit destination a colour source is white exactly where it has its brush colour.
    auto convert = [=](uint32_t s) -> uint32_t {
        if (srcMono && !dstMono) return s ? back : fore;
        if (!srcMono && dstMono) return s == srcBack ? 0x00FFFFFF : 0;
        return s;
    };
    bool overlap = source.FSurface.Bits == FSurface.Bits;
    const TPixelSurface& ss = source.FSurface;
    switch (rop) {
        case cmSrcCopy: Transfer(t, FClip, d, ss, s, overlap, [&](uint32_t a, uint32_t) { return convert(a); }); break;
        case cmSrcAnd: Transfer(t, FClip, d, ss, s, overlap, [&](uint32_t a, uint32_t b) { return convert(a) & b; }); break;
        case cmSrcPaint: Transfer(t, FClip, d, ss, s, overlap, [&](uint32_t a, uint32_t b) { return convert(a) | b; }); break;
        case cmSrcInvert: Transfer(t, FClip, d, ss, s, overlap, [&](uint32_t a, uint32_t b) { return convert(a) ^ b; }); break;
        default:
            Transfer(t, FClip, d, ss, s, overlap,
                     [&](uint32_t a, uint32_t b) { return raster::Rop3(rop, pattern, convert(a), b); });
    }
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& src) { Blit(dest, source, src); }

void TCanvas::Draw(int32_t x, int32_t y, TBitmap& bitmap) {
    if (bitmap.Empty()) return;
    Blit(Bounds(x, y, bitmap.Width(), bitmap.Height()), bitmap.Canvas(), Rect(0, 0, bitmap.Width(), bitmap.Height()));
}

void TCanvas::StretchDraw(const TRect& dest, TBitmap& bitmap) {
    if (bitmap.Empty()) return;
    Blit(dest, bitmap.Canvas(), Rect(0, 0, bitmap.Width(), bitmap.Height()));
}
