#pragma once
// TScrollBar: a horizontal or vertical scroll bar control with arrow buttons, a dithered track
// and a thumb, in the classic 3-D look.
//
// Range and position: Position lies in Min .. Max - PageSize + 1 (Min .. Max when PageSize is
// 0), the usable range. Every user action becomes a scroll notification (OnScroll) with a scroll
// code and the new position as a var parameter that the handler may change; the bar then takes
// the final value as its Position. OnChange follows every change of position or range.
//
//   arrows         press: scLineUp / scLineDown by SmallChange, repeating while held
//   track          press: scPageUp / scPageDown by LargeChange, repeating until the thumb
//                  reaches the pointer
//   thumb drag     scTrack with every new position while dragging, then scPosition with the
//                  final one
//   keys (focus)   Left/Up, Right/Down, PgUp, PgDn, Home (scTop), End (scBottom)
//   every action ends with scEndScroll once the button or key is released.
//
// The bar acts (and looks) disabled while it has no usable range, whatever Enabled says.
#include <cstdint>
#include <functional>

#include "platform/controls/Controls.h"
#include "platform/controls/PressTracker.h"

// The platform's scroll codes, equal to SB_LINEUP .. SB_ENDSCROLL.
enum TScrollCode {
    scLineUp = SB_LINEUP,
    scLineDown = SB_LINEDOWN,
    scPageUp = SB_PAGEUP,
    scPageDown = SB_PAGEDOWN,
    scPosition = SB_THUMBPOSITION,
    scTrack = SB_THUMBTRACK,
    scTop = SB_TOP,
    scBottom = SB_BOTTOM,
    scEndScroll = SB_ENDSCROLL,
};

enum TScrollBarKind { sbHorizontal, sbVertical };

using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int32_t& ScrollPos)>;

class TScrollBar : public TCustomControl {
public:
    explicit TScrollBar(TComponent* AOwner);
    ~TScrollBar() override;
    std::string ClassName() const override { return "TScrollBar"; }

    // A new kind swaps width and height (outside loading), so the bar keeps its place.
    TScrollBarKind Kind() const { return FKind; }
    void SetKind(TScrollBarKind v);

    int32_t Min() const { return FMin; }
    int32_t Max() const { return FMax; }
    int32_t Position() const { return FPosition; }
    int32_t PageSize() const { return FPageSize; }
    int32_t SmallChange() const { return FSmallChange; }
    int32_t LargeChange() const { return FLargeChange; }
    // Min > Max raises EInvalidOperation and keeps the old values. The position is moved into
    // the usable range; a page size larger than the new range shrinks to it. While loading
    // (csLoading) range, page size and position are only taken; Loaded checks them together.
    void SetMin(int32_t v) { SetParams(FPosition, v, FMax); }
    void SetMax(int32_t v) { SetParams(FPosition, FMin, v); }
    void SetPosition(int32_t v) { SetParams(v, FMin, FMax); }
    void SetParams(int32_t APosition, int32_t AMin, int32_t AMax);
    // 0 .. Max - Min + 1; anything else raises EInvalidOperation and keeps the old value.
    void SetPageSize(int32_t v);
    // Steps of 1 .. 32767 (values below 1 raise EInvalidOperation).
    void SetSmallChange(int32_t v);
    void SetLargeChange(int32_t v);

    // The highest position the page size leaves: Max - PageSize + 1, or Max without a page.
    int32_t UsableMax() const;
    // There is somewhere to scroll to.
    bool HasRange() const { return UsableMax() > FMin; }

    TScrollEvent OnScroll;
    TNotifyEvent OnChange;

    // The parts of the bar, as its hit test numbers them.
    enum TPart { spNone = 0, spLineUp = 1, spLineDown = 2, spPageUp = 3, spPageDown = 4, spThumb = 5 };
    // Geometry along the bar (x for a horizontal bar, y for a vertical one), client pixels.
    struct TLayout {
        int32_t Length = 0;       // along the bar
        int32_t Thickness = 0;    // across it
        int32_t ArrowLength = 0;  // each arrow button
        int32_t TrackStart = 0;   // first pixel after the first arrow
        int32_t TrackEnd = 0;     // first pixel of the second arrow
        bool HasThumb = false;
        int32_t ThumbStart = 0;
        int32_t ThumbLength = 0;
    };
    TLayout Layout() const;
    TPart PartAt(TPoint p) const;
    // The rectangle of a part in client coordinates (empty when the bar does not show it).
    TRect PartRect(TPart part) const;
    // A thumb is at least this long, so that it can be grabbed.
    static constexpr int32_t MinThumbLength = 8;

protected:
    std::unique_ptr<TAccessible> CreateAccessible() override;
    // Raises OnScroll (the platform's Scroll operation).
    virtual void Scroll(TScrollCode ScrollCode, int32_t& ScrollPos);
    virtual void Change();
    // One user action: the new position by the code, OnScroll, then Position.
    void DoScroll(TScrollCode code, int32_t trackPos);

    void Loaded() override;
    void Paint() override;
    void WndProc(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyUp(uint16_t& Key, TShiftState Shift) override;
    void WMGetDlgCode(TMessage& Message) override;
    void WMCancelMode(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;

private:
    static void CheckRange(int32_t AMin, int32_t AMax);
    void CheckPageSize(int32_t v) const;
    void CNScroll(TMessage& Message);
    void Pressed(int part);
    void Released(int part);
    void StepPart(int part);
    bool Active() const;
    TRect AlongRect(int32_t start, int32_t end) const;
    int32_t ThumbOffsetToPosition(const TLayout& l, int32_t thumbStart) const;
    void DragThumb(TPoint p);
    void PaintArrow(TCanvas& c, TPart part, bool pressed, bool enabled);
    void PaintTrack(TCanvas& c, const TRect& r, bool pressed);
    void PaintThumb(TCanvas& c, const TRect& r);

    TScrollBarKind FKind = sbHorizontal;
    int32_t FMin = 0;
    int32_t FMax = 100;
    int32_t FPosition = 0;
    int32_t FPageSize = 0;
    int32_t FSmallChange = 1;
    int32_t FLargeChange = 1;
    TPressTracker FTracker;
    // Thumb drag state: while dragging, the thumb follows the pointer wherever the handler
    // leaves Position, and scPosition at the end uses the last tracked position.
    bool FDragging = false;
    int32_t FDragGrip = 0;        // pointer offset inside the thumb at the press
    int32_t FDragThumbStart = 0;  // where the dragged thumb is drawn
    int32_t FTrackPos = 0;        // the position the drag points at
    bool FKeyScrolling = false;   // a scroll key is down: scEndScroll follows on its release
};
