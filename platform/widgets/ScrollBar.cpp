/*
 * Draws a scroll bar and turns mouse, timer, keyboard and CN_HSCROLL/CN_VSCROLL input into scroll
 * codes. The tracker finds the part under the mouse through PartAt and reports presses, repeats
 * and releases, which step the bar or start and end a thumb drag. Each of these inputs ends in
 * DoScroll, which works out a target, lets OnScroll alter it and then sets the position. Layout is
 * the one source of geometry for hit testing, dragging and painting, and it works along the bar's
 * axis so that both kinds share the arithmetic. During a drag the thumb's pixel place is held
 * apart from the position.
 */
#include "platform/widgets/ScrollBar.h"

#include <algorithm>
#include <string>

#include "platform/controls/ControlPaint.h"
#include "platform/components/Streaming.h"

namespace {

constexpr uintptr_t kRepeatTimer = 1;

// Counts both ends, so 0 .. 100 gives 101. It is computed in 64 bits because a range over all of
// int32_t has 2^32 values.
int64_t Span(int32_t lo, int32_t hi) { return int64_t(hi) - int64_t(lo) + 1; }

}  // namespace

TScrollBar::TScrollBar(TComponent* AOwner) : TCustomControl(AOwner)
{
    // Presses are the tracker's business, and a quick second press on an arrow is one more
    // step, not a double click.
    FControlStyle = (FControlStyle | csOpaque | csCaptureMouse) & ~(csClickEvents | csSetCaption | csDoubleClicks);
    SetBounds(0, 0, 121, GetSystemMetrics(SM_CYHSCROLL));
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clBtnFace);

    FTracker.HitTest = [this](TPoint p) { return int(PartAt(p)); };
    // A held arrow or track keeps stepping, while a held thumb moves only with the mouse.
    FTracker.Repeats = [](int part) { return part != spThumb; };
    FTracker.StartTimer = [this](uint32_t ms) {
        if (HandleAllocated()) ::SetTimer(FHandle, kRepeatTimer, ms);
    };
    FTracker.StopTimer = [this] {
        if (HandleAllocated()) ::KillTimer(FHandle, kRepeatTimer);
    };
    FTracker.OnStateChange = [this] { Invalidate(); };
    FTracker.OnPress = [this](int part) { Pressed(part); };
    FTracker.OnRepeat = [this](int part) { StepPart(part); };
    FTracker.OnRelease = [this](int part) { Released(part); };
}

TScrollBar::~TScrollBar() = default;

// ---- properties ---------------------------------------------------------------------------------

void TScrollBar::SetKind(TScrollBarKind v)
{
    // Must come before the size swap below: setting the same kind again would otherwise turn the
    // bar's bounds round.
    if (v == FKind) return;
    // A press under way refers to parts laid out along the old axis, so it is dropped before the
    // kind changes.
    FTracker.Cancel();
    FKind = v;
    // Width and height trade places, so a 121 by 17 bar becomes 17 by 121 at the same corner.
    // While loading, the bounds are left as they are.
    if (!HasState(csLoading)) SetBounds(Left(), Top(), Height(), Width());
    Invalidate();
}

// The highest position the bar can take, where the last page ends exactly at Max. With 0 .. 100
// and a page of 10 it is 91, the page covering 91 .. 100; a page as large as the whole range
// leaves only Min. A page size of 0 means no page, and Max itself can be reached.
int32_t TScrollBar::UsableMax() const
{
    if (FPageSize == 0) return FMax;
    return int32_t(std::max<int64_t>(FMin, int64_t(FMax) - FPageSize + 1));
}

void TScrollBar::CheckRange(int32_t AMin, int32_t AMax)
{
    if (AMin > AMax)
        throw EInvalidOperation("Scroll bar range " + std::to_string(AMin) + " .. " + std::to_string(AMax) +
                                " is invalid: the minimum exceeds the maximum");
}

void TScrollBar::CheckPageSize(int32_t v) const
{
    if (v < 0 || v > Span(FMin, FMax))
        throw EInvalidOperation("Scroll bar page size " + std::to_string(v) + " is outside 0 .. " +
                                std::to_string(Span(FMin, FMax)));
}

void TScrollBar::Loaded()
{
    TCustomControl::Loaded();
    // The range is checked first, since the page check and the clamp both need Min to be no
    // greater than Max. The position is then clamped silently, without OnChange.
    CheckRange(FMin, FMax);
    CheckPageSize(FPageSize);
    FPosition = std::clamp(FPosition, FMin, UsableMax());
    Invalidate();
}

// Sets position and range together so that one call gives at most one OnChange. A reversed range
// throws before any field is touched, but a position outside the range is just clamped. OnChange
// also fires when only the range changed.
void TScrollBar::SetParams(int32_t APosition, int32_t AMin, int32_t AMax)
{
    if (HasState(csLoading)) {
        // A stored form gives Max before Min: the pair is checked once, in Loaded.
        FMin = AMin;
        FMax = AMax;
        FPosition = APosition;
        return;
    }
    CheckRange(AMin, AMax);
    bool changed = false;
    if (AMin != FMin || AMax != FMax) {
        FMin = AMin;
        FMax = AMax;
        // A page never covers more than the whole range.
        if (FPageSize > Span(FMin, FMax)) FPageSize = int32_t(Span(FMin, FMax));
        changed = true;
    }
    // Has to follow the range and page updates, because UsableMax depends on both. With 0 .. 100
    // and a page of 10, a request for 95 becomes 91.
    APosition = std::clamp(APosition, FMin, UsableMax());
    if (APosition != FPosition) {
        FPosition = APosition;
        changed = true;
    }
    if (!changed) return;
    Invalidate();
    Change();
}

void TScrollBar::SetPageSize(int32_t v)
{
    if (HasState(csLoading)) {
        FPageSize = v;  // checked against the loaded range in Loaded
        return;
    }
    CheckPageSize(v);
    if (v == FPageSize) return;
    FPageSize = v;
    // A larger page lowers UsableMax and can push the position back: in 0 .. 100 at 95, a page of
    // 20 moves it to 81. Change runs even when the position stays.
    FPosition = std::clamp(FPosition, FMin, UsableMax());
    Invalidate();
    Change();
}

void TScrollBar::SetSmallChange(int32_t v)
{
    if (v < 1 || v > 32767)
        throw EInvalidOperation("Scroll bar small change " + std::to_string(v) + " is outside 1 .. 32767");
    FSmallChange = v;
}

void TScrollBar::SetLargeChange(int32_t v)
{
    if (v < 1 || v > 32767)
        throw EInvalidOperation("Scroll bar large change " + std::to_string(v) + " is outside 1 .. 32767");
    FLargeChange = v;
}

void TScrollBar::Change()
{
    if (OnChange) OnChange(this);
}

void TScrollBar::Scroll(TScrollCode ScrollCode, int32_t& ScrollPos)
{
    if (OnScroll) OnScroll(this, ScrollCode, ScrollPos);
}

// trackPos counts only for scPosition and scTrack; the other codes work from the current position
// or the range. scEndScroll keeps the position but still reaches OnScroll, so a handler can see
// that scrolling ended.
void TScrollBar::DoScroll(TScrollCode code, int32_t trackPos)
{
    int64_t pos = FPosition;
    switch (code) {
    case scLineUp: pos -= FSmallChange; break;
    case scLineDown: pos += FSmallChange; break;
    case scPageUp: pos -= FLargeChange; break;
    case scPageDown: pos += FLargeChange; break;
    case scPosition:
    case scTrack: pos = trackPos; break;
    case scTop: pos = FMin; break;
    case scBottom: pos = UsableMax(); break;
    case scEndScroll: break;
    }
    // The sum is kept in 64 bits until clamped, so a step near the limits of int32_t cannot wrap
    // round. OnScroll gets the clamped value by reference, and what it leaves there is what
    // SetPosition receives.
    auto scrollPos = int32_t(std::clamp<int64_t>(pos, FMin, UsableMax()));
    Scroll(code, scrollPos);
    SetPosition(scrollPos);
}

// ---- geometry -----------------------------------------------------------------------------------

bool TScrollBar::Active() const { return Enabled() && HasRange(); }

TScrollBar::TLayout TScrollBar::Layout() const
{
    TLayout l;
    bool horz = FKind == sbHorizontal;
    TRect cr = ClientRect();
    l.Length = horz ? cr.Width() : cr.Height();
    l.Thickness = horz ? cr.Height() : cr.Width();
    // Arrows are square while two of them fit, else they share the length. A bar 121 long and 17
    // thick has arrows of 17 and a track from 17 to 104; one 20 long and 17 thick has arrows of 10
    // and no track.
    l.ArrowLength = l.Length >= 2 * l.Thickness ? l.Thickness : l.Length / 2;
    l.TrackStart = l.ArrowLength;
    l.TrackEnd = l.Length - l.ArrowLength;
    if (!Active()) return l;

    int32_t track = l.TrackEnd - l.TrackStart;
    int64_t thumb = l.Thickness;
    // The thumb's share of the track is the page's share of the range: a page of 50 in 0 .. 100 on
    // a track of 87 gives 87 * 50 / 101 = 43. Without a page the thumb is as long as the bar is
    // thick.
    if (FPageSize > 0) thumb = int64_t(track) * FPageSize / Span(FMin, FMax);
    thumb = std::max<int64_t>(thumb, MinThumbLength);
    // A track too short for a movable thumb shows none; its halves still page.
    if (thumb >= track) return l;
    l.HasThumb = true;
    l.ThumbLength = int32_t(thumb);
    if (FDragging) {
        // During a drag the thumb stays at the pixel the mouse put it, rather than jumping to the
        // place of the nearest whole position.
        l.ThumbStart = FDragThumbStart;
    } else {
        int64_t range = int64_t(UsableMax()) - FMin;
        int64_t free = track - l.ThumbLength;
        // The position is scaled to the pixels the thumb can travel. With a track start of 17, 70
        // free pixels and 0 .. 100 without a page, position 50 puts the thumb at 17 + 50 * 70 /
        // 100 = 52.
        l.ThumbStart = l.TrackStart + int32_t((int64_t(FPosition) - FMin) * free / range);
    }
    return l;
}

// The reverse of the thumb placement in Layout, rounded to nearest by adding half the divisor.
// With 70 free pixels and a range of 100, an offset of 4 gives (400 + 35) / 70 = 6, where plain
// division would give 5. The full offset of 70 gives exactly 100, so the end can be reached.
int32_t TScrollBar::ThumbOffsetToPosition(const TLayout& l, int32_t thumbStart) const
{
    int64_t free = (l.TrackEnd - l.TrackStart) - l.ThumbLength;
    int64_t range = int64_t(UsableMax()) - FMin;
    if (free <= 0) return FPosition;
    int64_t offset = thumbStart - l.TrackStart;
    return int32_t(FMin + (offset * range + free / 2) / free);
}

TRect TScrollBar::AlongRect(int32_t start, int32_t end) const
{
    TRect cr = ClientRect();
    if (FKind == sbHorizontal) return TRect{start, 0, end, cr.Height()};
    return TRect{0, start, cr.Width(), end};
}

TScrollBar::TPart TScrollBar::PartAt(TPoint p) const
{
    if (!Active() || !PtInRect(ClientRect(), p)) return spNone;
    TLayout l = Layout();
    int32_t a = FKind == sbHorizontal ? p.X : p.Y;
    if (a < l.TrackStart) return spLineUp;
    if (a >= l.TrackEnd) return spLineDown;
    // Without a thumb the middle of the track divides paging up from paging down.
    if (!l.HasThumb) return a < (l.TrackStart + l.TrackEnd) / 2 ? spPageUp : spPageDown;
    if (a < l.ThumbStart) return spPageUp;
    if (a < l.ThumbStart + l.ThumbLength) return spThumb;
    return spPageDown;
}

// Without a thumb both page parts come back empty, although PartAt still reports them for the two
// halves of the track. Paint therefore draws the track as a whole in that case.
TRect TScrollBar::PartRect(TPart part) const
{
    TLayout l = Layout();
    switch (part) {
    case spLineUp: return AlongRect(0, l.ArrowLength);
    case spLineDown: return AlongRect(l.TrackEnd, l.Length);
    case spPageUp: return AlongRect(l.TrackStart, l.HasThumb ? l.ThumbStart : l.TrackStart);
    case spPageDown: return AlongRect(l.HasThumb ? l.ThumbStart + l.ThumbLength : l.TrackEnd, l.TrackEnd);
    case spThumb: return l.HasThumb ? AlongRect(l.ThumbStart, l.ThumbStart + l.ThumbLength) : TRect{};
    case spNone: break;
    }
    return TRect{};
}

// ---- input --------------------------------------------------------------------------------------

void TScrollBar::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_TIMER:
        if (Message.WParam == kRepeatTimer) {
            FTracker.Timer();
            return;
        }
        break;
    case CN_HSCROLL:
    case CN_VSCROLL: CNScroll(Message); return;
    case CM_MOUSELEAVE: FTracker.MouseLeave(); break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        TCustomControl::WndProc(Message);
        Invalidate();  // the focus mark on the thumb
        return;
    default: break;
    }
    TCustomControl::WndProc(Message);
}

// A scroll request addressed to the bar (code low, position high), as the window system's own
// bars report them.
void TScrollBar::CNScroll(TMessage& Message)
{
    unsigned code = LoWord(Message.WParam);
    // The cast relies on TScrollCode having the same numbering as the SB_ codes; larger codes are
    // ignored. The position is read as signed 16 bits, so 0xFFFF means -1 and positions beyond
    // 32767 cannot be passed this way.
    if (code <= SB_ENDSCROLL) DoScroll(TScrollCode(code), int16_t(HiWord(Message.WParam)));
    Message.Result = 0;
}

void TScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !Active()) return;
    // A bar that is a tab stop must get the focus first; if that fails, the press does nothing.
    if (TabStop() && !FocusForPress()) return;
    FTracker.MouseDown(TPoint{X, Y});
}

void TScrollBar::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    if (FDragging) DragThumb(TPoint{X, Y});
    FTracker.MouseMove(TPoint{X, Y});
}

void TScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button == mbLeft) FTracker.MouseUp(TPoint{X, Y});
}

void TScrollBar::Pressed(int part)
{
    if (part != spThumb) {
        StepPart(part);
        return;
    }
    // Taken before FDragging is set, because from then on Layout returns FDragThumbStart, which
    // still holds the previous drag's value.
    TLayout l = Layout();
    TPoint p = FTracker.LastPoint();
    FDragging = true;
    // The distance from the thumb's start to the mouse, kept for the whole drag so the thumb does
    // not jump. A press at 60 on a thumb starting at 52 gives 8, and moving to 70 then puts the
    // thumb at 62.
    FDragGrip = (FKind == sbHorizontal ? p.X : p.Y) - l.ThumbStart;
    FDragThumbStart = l.ThumbStart;
    FTrackPos = FPosition;
}

void TScrollBar::StepPart(int part)
{
    switch (part) {
    case spLineUp: DoScroll(scLineUp, 0); break;
    case spLineDown: DoScroll(scLineDown, 0); break;
    case spPageUp: DoScroll(scPageUp, 0); break;
    case spPageDown: DoScroll(scPageDown, 0); break;
    default: break;
    }
}

void TScrollBar::DragThumb(TPoint p)
{
    TLayout l = Layout();
    if (!l.HasThumb) return;
    int32_t start = (FKind == sbHorizontal ? p.X : p.Y) - FDragGrip;
    start = std::clamp(start, l.TrackStart, l.TrackEnd - l.ThumbLength);
    // The thumb is redrawn for each new pixel place, even when the position it stands for is
    // unchanged, as happens often with a small range.
    if (start != FDragThumbStart) {
        FDragThumbStart = start;
        Invalidate();
    }
    int32_t pos = ThumbOffsetToPosition(l, start);
    // Compared with the last tracked value, not with FPosition, which an OnScroll handler may have
    // set differently. Mouse moves that map to the same value report nothing more.
    if (pos == FTrackPos) return;
    FTrackPos = pos;
    DoScroll(scTrack, pos);
}

void TScrollBar::Released(int part)
{
    if (part == spThumb && FDragging) {
        // Cleared before DoScroll so that Layout places the thumb by position again. A finished
        // drag reports scPosition and then scEndScroll; the other parts report only the latter.
        FDragging = false;
        Invalidate();
        DoScroll(scPosition, FTrackPos);
    }
    FDragging = false;
    DoScroll(scEndScroll, 0);
}

void TScrollBar::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    if (!Active()) return;
    TScrollCode code;
    switch (Key) {
    case VK_LEFT:
    case VK_UP: code = scLineUp; break;
    case VK_RIGHT:
    case VK_DOWN: code = scLineDown; break;
    case VK_PRIOR: code = scPageUp; break;
    case VK_NEXT: code = scPageDown; break;
    case VK_HOME: code = scTop; break;
    case VK_END: code = scBottom; break;
    default: return;
    }
    // Lets KeyUp report scEndScroll once after a run of repeated key presses, and not for a key
    // that never scrolled the bar.
    FKeyScrolling = true;
    DoScroll(code, 0);
    // Marks the key as used up for the caller, which holds it by reference.
    Key = 0;
}

void TScrollBar::KeyUp(uint16_t& Key, TShiftState Shift)
{
    TCustomControl::KeyUp(Key, Shift);
    switch (Key) {
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
    case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END:
        if (FKeyScrolling) {
            FKeyScrolling = false;
            DoScroll(scEndScroll, 0);
        }
        break;
    default: break;
    }
}

void TScrollBar::WMGetDlgCode(TMessage& Message)
{
    // Asks dialog navigation to leave the arrow keys to the bar, where KeyDown turns them into
    // steps, instead of moving the focus with them.
    Message.Result = DLGC_WANTARROWS;
}

void TScrollBar::WMCancelMode(TMessage& Message)
{
    TCustomControl::WMCancelMode(Message);
    // A drag cut short keeps the position it has; only the end of scrolling is reported.
    FDragging = false;
    FTracker.Cancel();
}

void TScrollBar::CMEnabledChanged(TMessage& Message)
{
    // Cleared ahead of Cancel, so a release reported from there would not pass the scPosition
    // branch of Released.
    FDragging = false;
    FTracker.Cancel();
    TCustomControl::CMEnabledChanged(Message);
}

// ---- painting -----------------------------------------------------------------------------------

void TScrollBar::Paint()
{
    TCanvas& c = Canvas();
    TLayout l = Layout();
    bool active = Active();
    PaintArrow(c, spLineUp, FTracker.ShowsPressed(spLineUp), active);
    PaintArrow(c, spLineDown, FTracker.ShowsPressed(spLineDown), active);
    if (l.TrackEnd <= l.TrackStart) return;
    if (!l.HasThumb) {
        PaintTrack(c, AlongRect(l.TrackStart, l.TrackEnd), false);
        // With no thumb to carry it, the focus mark goes round the track.
        if (active && Focused()) {
            TRect f = AlongRect(l.TrackStart, l.TrackEnd);
            InflateRect(f, -1, -1);
            c.DrawFocusRect(f);
        }
        return;
    }
    PaintTrack(c, PartRect(spPageUp), FTracker.ShowsPressed(spPageUp));
    PaintTrack(c, PartRect(spPageDown), FTracker.ShowsPressed(spPageDown));
    TRect thumb = PartRect(spThumb);
    PaintThumb(c, thumb);
    if (Focused()) {
        // On a thumb 6 pixels or less in either direction nothing is left after shrinking, and the
        // focus mark is omitted.
        InflateRect(thumb, -3, -3);
        if (!IsRectEmpty(thumb)) c.DrawFocusRect(thumb);
    }
}

void TScrollBar::PaintArrow(TCanvas& c, TPart part, bool pressed, bool enabled)
{
    TRect r = PartRect(part);
    if (IsRectEmpty(r)) return;
    TArrowDirection dir;
    // spLineUp is the arrow towards Min, so it points left or up depending on the kind.
    if (FKind == sbHorizontal) dir = part == spLineUp ? adLeft : adRight;
    else dir = part == spLineUp ? adUp : adDown;
    DrawButtonFace(c, r, pressed ? bfFlatPressed : bfScrollRaised);
    TPoint shift = pressed ? TPoint{1, 1} : TPoint{0, 0};
    DrawArrowGlyph(c, r, dir, shift, enabled);
}

void TScrollBar::PaintTrack(TCanvas& c, const TRect& r, bool pressed)
{
    if (IsRectEmpty(r)) return;
    if (pressed) DrawDitheredRect(c, r, cl3DDkShadow, clBtnShadow);
    else DrawDitheredRect(c, r, clBtnHighlight, clBtnFace);
}

void TScrollBar::PaintThumb(TCanvas& c, const TRect& r)
{
    DrawButtonFace(c, r, bfScrollRaised);
}

// ---- published properties -----------------------------------------------------------------------

TDG_CLASSES_FILE(ScrollBar);

namespace {

constexpr const char* kScrollBarKindNames[] = {"sbHorizontal", "sbVertical"};

// The defaults given here for ParentColor, Color and TabStop repeat what the constructor sets, so
// the two places should change together.
const TClassRegistration<TScrollBar, TWinControl> regScrollBar("TScrollBar", [](TPublished<TScrollBar>& p) {
    p.Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, false);
    p.Color("Color", &TControl::Color, &TControl::SetColor, clBtnFace)
        .StoredWhen([](const TScrollBar& b) { return !b.ParentColor(); });
    p.Enum("Kind", &TScrollBar::Kind, &TScrollBar::SetKind, sbHorizontal, kScrollBarKindNames);
    p.Integer("LargeChange", &TScrollBar::LargeChange, &TScrollBar::SetLargeChange, 1);
    // Max comes before Min, which is why SetParams puts off its check while loading: a stored Max
    // of -10 would otherwise be refused against a Min still at 0.
    p.Integer("Max", &TScrollBar::Max, &TScrollBar::SetMax, 100);
    p.Integer("Min", &TScrollBar::Min, &TScrollBar::SetMin, 0);
    p.Integer("PageSize", &TScrollBar::PageSize, &TScrollBar::SetPageSize, 0);
    p.Integer("Position", &TScrollBar::Position, &TScrollBar::SetPosition, 0);
    p.Integer("SmallChange", &TScrollBar::SmallChange, &TScrollBar::SetSmallChange, 1);
    p.Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
    p.Remove("Caption");
    p.Event("OnChange", &TScrollBar::OnChange);
    p.Event("OnScroll", &TScrollBar::OnScroll);
});

}  // namespace
