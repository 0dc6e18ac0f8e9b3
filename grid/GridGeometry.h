#pragma once
// The grid engine's value types and its geometry as pure functions of the model: one axis at a
// time (columns or rows), so that layout and hit testing can be checked without a window.
#include "richtext/ScrollStyle.h"
#include <cstdint>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/graphics/Types.h"

// ---- value types ------------------------------------------------------------------------------
struct TGridCell {
    int32_t Col = 0;
    int32_t Row = 0;
    friend bool operator==(const TGridCell&, const TGridCell&) = default;
};

// Inclusive on all four sides.
struct TGridArea {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    friend bool operator==(const TGridArea&, const TGridArea&) = default;
};

enum TGridOption : uint8_t {
    goFixedVertLine = 0,
    goFixedHorzLine = 1,
    goVertLine = 2,
    goHorzLine = 3,
    goRangeSelect = 4,
    goDrawFocusSelected = 5,
    goRowSizing = 6,
    goColSizing = 7,
    goRowMoving = 8,
    goColMoving = 9,
    goEditing = 10,
    goTabs = 11,
    goRowSelect = 12,
    goAlwaysShowEditor = 13,
    goThumbTracking = 14,
};
using TGridOptions = uint16_t;
constexpr TGridOptions GridOpt(TGridOption o) { return TGridOptions(1u << o); }
constexpr TGridOptions DefaultGridOptions = 31;

enum TFixSelGridDrawStateFlag : uint8_t {
    fgSelected = 1,
    fgCurrent = 2,
    fgFocused = 4,
    fgFixed = 8,
    fgFixedSelectable = 16,
};
using TFixSelGridDrawState = uint8_t;

using TGridScrollBars = TScrollStyle;
enum TGridMouseState : uint8_t { msIdle, msSelecting, msRowSizing, msColSizing, msRowMoving, msColMoving };

class EInvalidGridOperation : public Exception {
public:
    using Exception::Exception;
};

// Counts beyond this cannot be held by the per-index arrays.
constexpr int32_t MaxGridCount = 134217725;

// One axis of a layout: pixel positions of the band edges and the last whole cell.
struct TGridAxisLayout {
    int32_t LineWidth = 0;     // gap between two cells
    int32_t FixedEdge = 0;     // just after the fixed band
    int32_t ScrollStart = 0;   // just after the fixed-selectable band
    int32_t GridEdge = 0;      // just after the last scrolling cell shown at all
    int32_t Extent = 0;        // usable width or height
    int32_t LastFullCell = 0;  // last scrolling cell shown whole (its trailing line may be cut)
    friend bool operator==(const TGridAxisLayout&, const TGridAxisLayout&) = default;
};

struct GridLayout {
    TGridAxisLayout Horz;
    TGridAxisLayout Vert;
};

// A per-column or per-row array of signed 32-bit values (widths, heights, logical indexes).
// Absent means every entry has its default; reading outside the entries gives the default too.
class TGridIndexArray {
public:
    bool Exists() const { return FExists; }
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    int32_t Get(int32_t index, int32_t defaultValue) const
    {
        return FExists && index >= 0 && index < Count() ? FItems[size_t(index)] : defaultValue;
    }
    // Precondition: Exists() and 0 <= index < Count().
    void Set(int32_t index, int32_t value) { FItems[size_t(index)] = value; }
    void CreateFilled(int32_t count, int32_t value);
    void CreateIdentity(int32_t count);
    void Release();
    // Inserts (amount > 0) or removes (amount < 0) entries at index; inserted entries get
    // defaultValue, or their own index when identity. A count of 0 releases the array.
    void Modify(int32_t index, int32_t amount, int32_t defaultValue, bool identity);
    // Moves entry from to position to; the entries between shift one place towards from.
    void Move(int32_t from, int32_t to);
    bool Identity() const;

private:
    bool FExists = false;
    std::vector<int32_t> FItems;
};

namespace detail {
// The model of one axis as the layout needs it.
struct TGridAxis {
    const TGridIndexArray* Sizes = nullptr;
    int32_t DefaultSize = 0;
    int32_t Fixed = 0;        // F (or FR)
    int32_t FixedAndSel = 0;  // F + S (or FR + SR)
    int32_t FirstScroll = 0;
    int32_t Count = 0;
    int32_t LineWidth = 0;
    int32_t Size(int32_t i) const { return Sizes->Get(i, DefaultSize); }
};
TGridAxisLayout ComputeAxisLayout(const TGridAxis& axis, int32_t extent);
// The cell index under pixel p, or -1.
int32_t AxisPointToIndex(const TGridAxis& axis, const TGridAxisLayout& layout, int32_t p);
// Left (top) pixel of cell c; 0 when it is not on screen.
int32_t AxisLinePos(const TGridAxis& axis, const TGridAxisLayout& layout, int32_t c);
int32_t AxisMaxTopLeft(const TGridAxis& axis, const TGridAxisLayout& layout, int32_t c);
// Pixel span of cells lo..hi; false when nothing of it is on screen. The trailing line is
// added after the limit to the extent (columns) or before it (rows, lineBeforeLimit).
bool AxisBounds(const TGridAxis& axis, const TGridAxisLayout& layout, int32_t lo, int32_t hi,
                bool includeLines, bool lineBeforeLimit, int32_t& start, int32_t& stop);
// Four rectangles covering the pixels in exactly one of a and b (unused ones empty).
void DiffRects(const TRect& a, const TRect& b, TRect out[4]);
}  // namespace detail

