// Per-index arrays and the per-axis layout functions. Every loop here that walks scrolling
// cells stops at the extent, so the cost follows what is on screen, not the cell count.
#include "grid/GridGeometry.h"

#include <algorithm>

// ---- TGridIndexArray ----------------------------------------------------------------------------

void TGridIndexArray::CreateFilled(int32_t count, int32_t value)
{
    // A count of 0 or less leaves the array absent, so Get answers with its caller's default and
    // not with value.
    FItems.assign(size_t(std::max(count, 0)), value);
    FExists = count > 0;
}

void TGridIndexArray::CreateIdentity(int32_t count)
{
    FItems.resize(size_t(std::max(count, 0)));
    for (size_t i = 0; i < FItems.size(); ++i) FItems[i] = int32_t(i);
    FExists = count > 0;
}

void TGridIndexArray::Release()
{
    FItems.clear();
    FItems.shrink_to_fit();
    FExists = false;
}

// All checks run before the first change, so a throw leaves the entries as they were. On an absent
// array the old count is 0, so index must be 0 and an insertion brings the array into being.
void TGridIndexArray::Modify(int32_t index, int32_t amount, int32_t defaultValue, bool identity)
{
    const int64_t old = Count();
    if (index < 0 || index > old) throw EInvalidGridOperation("Grid index out of range");
    // Added in 64 bits, so that a huge amount reaches the limit checks below instead of
    // overflowing.
    const int64_t n = old + int64_t(amount);
    if (n < 0) throw EInvalidGridOperation("Too many rows or columns deleted");
    if (n > MaxGridCount) throw EInvalidGridOperation("Grid too large for operation");
    if (n == 0) {
        Release();
        return;
    }
    if (amount > 0) {
        FItems.insert(FItems.begin() + index, size_t(amount), defaultValue);
        if (identity)
            for (int32_t i = index; i < index + amount; ++i) FItems[size_t(i)] = i;
    } else if (amount < 0) {
        // A removal may reach past the end: with 5 entries, index 4 and amount -3, last is 5 and
        // the erase drops one entry. The resize then cuts the remaining 4 down to n = 2, so the
        // count still falls by the full amount.
        const int64_t last = std::min<int64_t>(old, int64_t(index) - amount);
        FItems.erase(FItems.begin() + index, FItems.begin() + last);
        FItems.resize(size_t(n), defaultValue);
    }
    FExists = true;
}

void TGridIndexArray::Move(int32_t from, int32_t to)
{
    if (!FExists || from == to || from < 0 || to < 0 || from >= Count() || to >= Count()) return;
    const int32_t moved = FItems[size_t(from)];
    // The ranges overlap, so the copy direction matters: forward when shifting down, backward when
    // shifting up. Moving 1 to 3 in a b c d gives a c d b.
    if (from < to)
        std::move(FItems.begin() + from + 1, FItems.begin() + to + 1, FItems.begin() + from);
    else
        std::move_backward(FItems.begin() + to, FItems.begin() + from, FItems.begin() + from + 1);
    FItems[size_t(to)] = moved;
}

// True for an empty array too, so a released array counts as identity.
bool TGridIndexArray::Identity() const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i] != int32_t(i)) return false;
    return true;
}

namespace detail {

// ---- layout of one axis -------------------------------------------------------------------------

TGridAxisLayout ComputeAxisLayout(const TGridAxis& axis, int32_t extent)
{
    TGridAxisLayout L;
    const int32_t lw = axis.LineWidth;
    L.LineWidth = lw;
    for (int32_t i = 0; i < axis.Fixed; ++i) L.FixedEdge += axis.Size(i) + lw;
    L.ScrollStart = L.FixedEdge;
    for (int32_t i = axis.Fixed; i < axis.FixedAndSel; ++i) L.ScrollStart += axis.Size(i) + lw;
    L.Extent = extent;
    L.GridEdge = L.ScrollStart;
    // Stays at FirstScroll even when that cell does not fit whole. Cells between FixedAndSel and
    // FirstScroll are scrolled out and take no room.
    L.LastFullCell = axis.FirstScroll;
    for (int32_t c = axis.FirstScroll; c < axis.Count; ++c) {
        L.GridEdge += axis.Size(c) + lw;
        // Only the trailing line cut off still counts as a whole cell.
        if (L.GridEdge > L.Extent + lw) {
            L.GridEdge = L.Extent;
            break;
        }
        L.LastFullCell = c;
    }
    // Happens when the fixed bands alone are wider than the extent and a scrolling cell was cut
    // off. ScrollStart is then pulled back to the extent, while FixedEdge keeps its full value.
    if (L.GridEdge < L.ScrollStart) L.ScrollStart = L.GridEdge;
    return L;
}

int32_t AxisPointToIndex(const TGridAxis& axis, const TGridAxisLayout& layout, int32_t p)
{
    if (p < 0) return -1;  // left of (above) the first cell
    int32_t first = 0, last = axis.FixedAndSel, end = 0;
    if (p >= layout.ScrollStart) {
        first = axis.FirstScroll;
        last = axis.Count;
        end = layout.ScrollStart;
    }
    for (int32_t c = first; c < last; ++c) {
        end += axis.Size(c) + layout.LineWidth;
        if (end > p) return c;  // a point on the line belongs to the cell before it
    }
    return -1;
}

// The result 0 has two meanings: cell 0 really starts there, and any other cell is off screen.
// Callers that test for 0 have to allow for both.
int32_t AxisLinePos(const TGridAxis& axis, const TGridAxisLayout& layout, int32_t c)
{
    int32_t first = 0, sum = 0;
    if (c >= axis.FixedAndSel) {
        if (c < axis.FirstScroll) return 0;
        first = axis.FirstScroll;
        sum = layout.ScrollStart;
    }
    for (int32_t i = first; i < c; ++i) {
        sum += axis.Size(i) + layout.LineWidth;
        // A cell starting exactly at the extent still gets its position; only a start beyond it
        // gives 0.
        if (sum > layout.Extent) return 0;
    }
    return sum;
}

// Finds the smallest first scrolling cell that still shows c whole, by adding cells backwards from
// c while they fit. A c that does not fit even alone is returned itself, as is one in the fixed
// bands.
int32_t AxisMaxTopLeft(const TGridAxis& axis, const TGridAxisLayout& layout, int32_t c)
{
    if (c < axis.FixedAndSel) return c;
    int32_t result = c;
    int32_t room = layout.Extent + layout.LineWidth;
    for (int32_t i = c; i >= axis.FixedAndSel; --i) {
        room -= axis.Size(i) + layout.LineWidth;
        if (room < layout.ScrollStart) break;
        result = i;
    }
    return result;
}

bool AxisBounds(const TGridAxis& axis, const TGridAxisLayout& layout, int32_t lo, int32_t hi,
                bool includeLines, bool lineBeforeLimit, int32_t& start, int32_t& stop)
{
    if (hi < lo || layout.LastFullCell + 1 < lo) return false;
    // A range lying wholly in the scrolled-out cells shows nothing; one that runs into view is cut
    // to start at FirstScroll.
    if (lo >= axis.FixedAndSel && lo < axis.FirstScroll) {
        if (hi < axis.FirstScroll) return false;
        lo = axis.FirstScroll;
    }
    if (hi > layout.LastFullCell) {
        hi = layout.LastFullCell;
        if (hi < axis.Count - 1) hi = layout.LastFullCell + 1;  // the partly shown cell
        // Position 0 means the next cell starts beyond the extent, so the range ends at the last
        // whole cell.
        if (AxisLinePos(axis, layout, hi) == 0) --hi;
    }
    start = AxisLinePos(axis, layout, lo);
    int32_t endCell = hi;
    int32_t pos = AxisLinePos(axis, layout, hi);
    if (pos == 0) {
        endCell = lo;
        pos = start;
    }
    stop = pos + axis.Size(endCell);
    if (includeLines && lineBeforeLimit) stop += layout.LineWidth;
    stop = std::min(stop, layout.Extent);
    if (includeLines && !lineBeforeLimit) stop += layout.LineWidth;
    return true;
}

// ---- difference of two rectangles ---------------------------------------------------------------

namespace {
// Right and Bottom count as inside here, because the points tested are corners taken from those
// very edges.
bool InsideEither(const TRect& a, const TRect& b, TPoint p)
{
    auto in = [&](const TRect& r) { return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom; };
    return in(a) || in(b);
}

// The three points lie in order along one edge of the union. The result is the stretch of that
// edge touching a or b, with no thickness yet; DiffRects moves one side to the intersection to
// give it depth.
TRect Strip(const TRect& a, const TRect& b, TPoint p1, TPoint p2, TPoint p3)
{
    if (InsideEither(a, b, p1)) {
        const TPoint br = InsideEither(a, b, p3) ? p3 : p2;
        return {p1.X, p1.Y, br.X, br.Y};
    }
    if (InsideEither(a, b, p2)) return {p2.X, p2.Y, p3.X, p3.Y};
    return {};
}
}  // namespace

// For a = (0,0,10,10) and b = (5,5,15,15) the strips are (0,0,5,10), (5,0,10,5), (10,5,15,15) and
// (5,10,10,15): area 150, which is 75 from each rectangle.
void DiffRects(const TRect& a, const TRect& b, TRect out[4])
{
    for (int i = 0; i < 4; ++i) out[i] = TRect{};
    TRect I;
    if (!IntersectRect(I, a, b)) {
        out[0] = a;
        out[1] = b;
        return;
    }
    const TRect U{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                  std::max(a.Bottom, b.Bottom)};
    TRect r = Strip(a, b, {U.Left, U.Top}, {U.Left, I.Top}, {U.Left, I.Bottom});
    // An empty strip must stay all zero; setting its side would turn it into a stray rectangle.
    if (!(r == TRect{})) r.Right = I.Left;
    out[0] = r;
    r = Strip(a, b, {I.Left, U.Top}, {I.Right, U.Top}, {U.Right, U.Top});
    if (!(r == TRect{})) r.Bottom = I.Top;
    out[1] = r;
    r = Strip(a, b, {U.Right, I.Top}, {U.Right, I.Bottom}, {U.Right, U.Bottom});
    if (!(r == TRect{})) r.Left = I.Right;
    out[2] = r;
    r = Strip(a, b, {U.Left, U.Bottom}, {I.Left, U.Bottom}, {I.Right, U.Bottom});
    if (!(r == TRect{})) r.Top = I.Bottom;
    out[3] = r;
}

}  // namespace detail
