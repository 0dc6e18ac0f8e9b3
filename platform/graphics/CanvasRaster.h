#pragma once
// Inside the graphics layer: pixel writing helpers shared by the canvas files.
#include <algorithm>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/graphics/Canvas.h"

namespace raster {

// The binary raster operation of a pen mode on pen P and destination D.
inline uint32_t Rop2(TPenMode mode, uint32_t p, uint32_t d) {
    uint32_t r;
    switch (mode) {
        case pmBlack: r = 0; break;
        case pmWhite: r = ~0u; break;
        case pmNop: r = d; break;
        case pmNot: r = ~d; break;
        case pmCopy: r = p; break;
        case pmNotCopy: r = ~p; break;
        case pmMergePenNot: r = p | ~d; break;
        case pmMaskPenNot: r = p & ~d; break;
        case pmMergeNotPen: r = ~p | d; break;
        case pmMaskNotPen: r = ~p & d; break;
        case pmMerge: r = p | d; break;
        case pmNotMerge: r = ~(p | d); break;
        case pmMask: r = p & d; break;
        case pmNotMask: r = ~(p & d); break;
        case pmXor: r = p ^ d; break;
        case pmNotXor: r = ~(p ^ d); break;
        default: r = d; break;
    }
    return r & 0x00FFFFFF;
}

// A ternary raster operation: bit (P,S,D) of the operation's truth table, per colour bit.
inline uint32_t Rop3(uint32_t rop, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t table = (rop >> 16) & 0xFF;
    uint32_t r = 0;
    for (uint32_t i = 0; i < 8; ++i) {
        if (!(table & (1u << i))) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r & 0x00FFFFFF;
}

struct TTarget {
    explicit TTarget(const TPixelSurface& s) : Surface(s), Mono(s.BitsPerPixel == 1) {}
    uint32_t* At(int32_t x, int32_t y) const {
        return Surface.Bits + size_t(y) * size_t(Surface.Stride) + size_t(x);
    }
    // The pixel a colour becomes on this surface: on 1 bit, the nearer of black and white.
    uint32_t Device(TColor c) const {
        uint32_t px = ColorToPixel(c);
        if (!Mono) return px;
        uint32_t sum = ((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF);
        return sum >= 383 ? 0x00FFFFFF : 0;
    }
    const TPixelSurface& Surface;
    bool Mono;
};

// n pixels of one colour. Four pixels a store where the processor has 16-byte stores: at -O2
// the compiler keeps a plain loop at one pixel a store, and filling is most of painting a
// big window.
inline void FillPixels(uint32_t* p, int32_t n, uint32_t color) {
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(color));
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), four);
#endif
    for (; i < n; ++i) p[i] = color;
}

inline void FillSpan(uint32_t* p, int32_t n, uint32_t color, TPenMode mode) {
    if (mode == pmCopy) {
        FillPixels(p, n, color);
    } else if (mode == pmXor || mode == pmNot) {
        uint32_t x = mode == pmNot ? 0x00FFFFFF : color;
        for (int32_t i = 0; i < n; ++i) p[i] ^= x;
    } else {
        for (int32_t i = 0; i < n; ++i) p[i] = Rop2(mode, color, p[i]);
    }
}

// Fills r (surface coordinates) inside the clip.
inline void FillClipped(const TTarget& t, const TRegion& clip, const TRect& r, uint32_t color, TPenMode mode) {
    if (IsRectEmpty(r)) return;
    TRect part;
    for (const TRect& c : clip.Rects()) {
        if (c.Top >= r.Bottom) break;
        if (!IntersectRect(part, c, r)) continue;
        for (int32_t y = part.Top; y < part.Bottom; ++y) FillSpan(t.At(part.Left, y), part.Width(), color, mode);
    }
}

// A frame of width w inside r, as four disjoint strips.
inline void FrameClipped(const TTarget& t, const TRegion& clip, const TRect& r, int32_t w, uint32_t color,
                         TPenMode mode) {
    if (r.Width() <= 2 * w || r.Height() <= 2 * w) {
        FillClipped(t, clip, r, color, mode);
        return;
    }
    FillClipped(t, clip, Rect(r.Left, r.Top, r.Right, r.Top + w), color, mode);
    FillClipped(t, clip, Rect(r.Left, r.Bottom - w, r.Right, r.Bottom), color, mode);
    FillClipped(t, clip, Rect(r.Left, r.Top + w, r.Left + w, r.Bottom - w), color, mode);
    FillClipped(t, clip, Rect(r.Right - w, r.Top + w, r.Right, r.Bottom - w), color, mode);
}

// A premultiplied 0xAARRGGBB pixel over an opaque one.
inline uint32_t BlendPremultiplied(uint32_t d, uint32_t src) {
    const uint32_t a = src >> 24;
    if (a == 0) return d;
    if (a == 255) return src & 0x00FFFFFF;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t v = ((src >> shift) & 0xFF) + (((d >> shift) & 0xFF) * (255 - a) + 127) / 255;
        out |= std::min<uint32_t>(v, 255) << shift;
    }
    return out;
}

}  // namespace raster
