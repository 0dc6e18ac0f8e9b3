// Region operations by bands: every y at which a rectangle of either operand starts or ends
// splits the plane into horizontal bands; inside a band both operands are sorted runs of
// x-intervals, combined with a merge; equal neighbouring bands are joined again.
#include "platform/graphics/Region.h"

#include <algorithm>

namespace {

struct TSpan {
    int32_t L, R;
};

// The x-intervals of a banded rectangle list that cover the band [y0, y1), in x order.
void SpansIn(std::span<const TRect> rects, int32_t y0, int32_t y1, std::vector<TSpan>& out) {
    out.clear();
    for (const TRect& r : rects) {
        if (r.Top >= y1) break;  // sorted by Top: nothing later reaches this band
        if (r.Top <= y0 && r.Bottom >= y1) out.push_back({r.Left, r.Right});
    }
}

template <class Keep>
void CombineSpans(const std::vector<TSpan>& a, const std::vector<TSpan>& b, Keep keep,
                  std::vector<TSpan>& out) {
    out.clear();
    size_t i = 0, j = 0;
    int32_t x = INT32_MIN;
    bool inA = false, inB = false;
    int32_t start = 0;
    bool inside = false;
    // Walk the edges of both runs in x order; membership flips at each edge.
    while (i < a.size() * 2 || j < b.size() * 2) {
        int32_t xa = i < a.size() * 2 ? (i % 2 ? a[i / 2].R : a[i / 2].L) : INT32_MAX;
        int32_t xb = j < b.size() * 2 ? (j % 2 ? b[j / 2].R : b[j / 2].L) : INT32_MAX;
        x = std::min(xa, xb);
        if (xa == x) { inA = !(i % 2); ++i; }
        if (xb == x) { inB = !(j % 2); ++j; }
        // Both runs may have further edges at the same x; consume them before deciding.
        while (i < a.size() * 2 && (i % 2 ? a[i / 2].R : a[i / 2].L) == x) { inA = !(i % 2); ++i; }
        while (j < b.size() * 2 && (j % 2 ? b[j / 2].R : b[j / 2].L) == x) { inB = !(j % 2); ++j; }
        bool now = keep(inA, inB);
        if (now && !inside) {
            start = x;
        } else if (!now && inside && x > start) {
            out.push_back({start, x});
        }
        inside = now;
    }
}

}  // namespace

TRegion::TRegion(const TRect& r) {
    if (!IsRectEmpty(r)) FRects.push_back(r);
    UpdateBounds();
}

bool TRegion::Contains(const TPoint& p) const {
    if (!PtInRect(FBounds, p)) return false;
    for (const TRect& r : FRects) {
        if (r.Top > p.Y) break;
        if (PtInRect(r, p)) return true;
    }
    return false;
}

bool TRegion::Intersects(const TRect& rect) const {
    TRect tmp;
    if (!IntersectRect(tmp, FBounds, rect)) return false;
    for (const TRect& r : FRects) {
        if (r.Top >= rect.Bottom) break;
        if (IntersectRect(tmp, r, rect)) return true;
    }
    return false;
}

void TRegion::Clear() {
    FRects.clear();
    FBounds = TRect{};
}

void TRegion::Union(const TRect& r) {
    if (IsRectEmpty(r)) return;
    if (FRects.empty()) { FRects.push_back(r); UpdateBounds(); return; }
    Combine(std::span<const TRect>(&r, 1), TOp::Union);
}
void TRegion::Union(const TRegion& other) {
    if (other.IsEmpty()) return;
    if (IsEmpty()) { *this = other; return; }
    Combine(other.FRects, TOp::Union);
}
// In place and without allocating: clipping keeps the bands in order, and only equal
// neighbouring bands (equal once clipped) need joining again.
void TRegion::Intersect(const TRect& r) {
    if (IsEmpty()) return;
    TRect tmp;
    if (!IntersectRect(tmp, FBounds, r)) { Clear(); return; }
    size_t w = 0;
    for (size_t i = 0; i < FRects.size(); ++i) {
        if (IntersectRect(tmp, FRects[i], r)) FRects[w++] = tmp;
    }
    FRects.resize(w);
    // Join bands: [prevStart, bandStart) is the last kept band, [bandStart, i) the current one.
    size_t out = 0, prevStart = 0, prevEnd = 0;
    size_t i = 0;
    while (i < FRects.size()) {
        size_t j = i;
        while (j < FRects.size() && FRects[j].Top == FRects[i].Top) ++j;
        bool same = prevEnd > prevStart && FRects[prevStart].Bottom == FRects[i].Top &&
                    prevEnd - prevStart == j - i;
        for (size_t k = 0; same && k < j - i; ++k)
            same = FRects[prevStart + k].Left == FRects[i + k].Left &&
                   FRects[prevStart + k].Right == FRects[i + k].Right;
        if (same) {
            for (size_t k = prevStart; k < prevEnd; ++k) FRects[k].Bottom = FRects[i].Bottom;
        } else {
            prevStart = out;
            for (size_t k = i; k < j; ++k) FRects[out++] = FRects[k];
            prevEnd = out;
        }
        i = j;
    }
    FRects.resize(out);
    UpdateBounds();
}
void TRegion::Intersect(const TRegion& other) {
    if (IsEmpty()) return;
    if (other.IsEmpty()) { Clear(); return; }
    Combine(other.FRects, TOp::Intersect);
}
void TRegion::Subtract(const TRect& r) {
    TRect tmp;
    if (IsEmpty() || !IntersectRect(tmp, FBounds, r)) return;
    Combine(std::span<const TRect>(&r, 1), TOp::Subtract);
}
void TRegion::Subtract(const TRegion& other) {
    TRect tmp;
    if (IsEmpty() || other.IsEmpty() || !IntersectRect(tmp, FBounds, other.FBounds)) return;
    Combine(other.FRects, TOp::Subtract);
}

void TRegion::Offset(int32_t dx, int32_t dy) {
    for (TRect& r : FRects) OffsetRect(r, dx, dy);
    if (!FRects.empty()) OffsetRect(FBounds, dx, dy);
}

namespace {
// Scratch for Combine, kept between calls: regions are combined several times for every paint
// (visible regions, update regions, clips), and reusing these keeps that free of allocations.
struct TCombineScratch {
    std::vector<int32_t> Ys;
    std::vector<TRect> Result;
    std::vector<TSpan> A, B, R, Prev;
};
}  // namespace

void TRegion::Combine(std::span<const TRect> other, TOp op) {
    thread_local TCombineScratch scratch;
    std::vector<int32_t>& ys = scratch.Ys;
    ys.clear();
    for (const TRect& r : FRects) { ys.push_back(r.Top); ys.push_back(r.Bottom); }
    for (const TRect& r : other) { ys.push_back(r.Top); ys.push_back(r.Bottom); }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    std::vector<TRect>& result = scratch.Result;
    result.clear();
    std::vector<TSpan>&sa = scratch.A, &sb = scratch.B, &sr = scratch.R, &prev = scratch.Prev;
    prev.clear();
    size_t prevStart = 0;  // index in result of the previous band's first rectangle
    int32_t prevBottom = INT32_MIN;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        int32_t y0 = ys[k], y1 = ys[k + 1];
        SpansIn(FRects, y0, y1, sa);
        SpansIn(other, y0, y1, sb);
        switch (op) {
            case TOp::Union: CombineSpans(sa, sb, [](bool a, bool b) { return a || b; }, sr); break;
            case TOp::Intersect: CombineSpans(sa, sb, [](bool a, bool b) { return a && b; }, sr); break;
            case TOp::Subtract: CombineSpans(sa, sb, [](bool a, bool b) { return a && !b; }, sr); break;
        }
        if (sr.empty()) continue;
        bool same = prevBottom == y0 && prev.size() == sr.size() &&
                    std::equal(prev.begin(), prev.end(), sr.begin(),
                               [](const TSpan& p, const TSpan& q) { return p.L == q.L && p.R == q.R; });
        if (same) {
            for (size_t m = prevStart; m < result.size(); ++m) result[m].Bottom = y1;
        } else {
            prevStart = result.size();
            for (const TSpan& s : sr) result.push_back({s.L, y0, s.R, y1});
            prev.assign(sr.begin(), sr.end());
        }
        prevBottom = y1;
    }
    // Copied rather than swapped: the region usually has room already, and the scratch keeps
    // its capacity.
    FRects.assign(result.begin(), result.end());
    UpdateBounds();
}

void TRegion::UpdateBounds() {
    FBounds = TRect{};
    for (const TRect& r : FRects) UnionRect(FBounds, FBounds, r);
}
