#pragma once
// A set of pixels held as disjoint rectangles: update regions, visible regions with children
// cut out, clip regions. Kept y-x banded (rectangles sorted by Top then Left, each band a run of
// rectangles of equal Top and Bottom, neighbours in a band never touching), so equal pixel sets
// have equal rectangle lists and the list stays short for the shapes windows produce.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/graphics/Types.h"

class TRegion {
public:
    TRegion() = default;
    explicit TRegion(const TRect& r);

    bool IsEmpty() const { return FRects.empty(); }
    // The smallest rectangle holding the region; (0,0,0,0) when empty.
    TRect Bounds() const { return FBounds; }
    const std::vector<TRect>& Rects() const { return FRects; }
    bool Contains(const TPoint& p) const;
    bool Contains(int32_t x, int32_t y) const { return Contains(TPoint{x, y}); }
    // Whether any pixel of r is in the region.
    bool Intersects(const TRect& r) const;

    void Clear();
    void Union(const TRect& r);
    void Union(const TRegion& other);
    void Intersect(const TRect& r);
    void Intersect(const TRegion& other);
    void Subtract(const TRect& r);
    void Subtract(const TRegion& other);
    void Offset(int32_t dx, int32_t dy);

    friend bool operator==(const TRegion& a, const TRegion& b) { return a.FRects == b.FRects; }

private:
    enum class TOp { Union, Intersect, Subtract };
    void Combine(std::span<const TRect> other, TOp op);
    void UpdateBounds();

    std::vector<TRect> FRects;
    TRect FBounds;
};

inline TRegion operator+(TRegion a, const TRegion& b) { a.Union(b); return a; }
inline TRegion operator*(TRegion a, const TRegion& b) { a.Intersect(b); return a; }
inline TRegion operator-(TRegion a, const TRegion& b) { a.Subtract(b); return a; }
