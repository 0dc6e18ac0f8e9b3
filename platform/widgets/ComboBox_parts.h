/*
 * Supplies the two inner pieces of a combo box. The edit hands keys, characters and focus loss to
 * the combo and reports typed text, so that the combo's item index follows it. The list keeps row
 * heights, a top row and a highlighted row, and works out its rectangles, scroll bar and hit tests
 * from these on demand. The same code serves the popup window and the list drawn inside the
 * control; whether FWnd is null decides which. Measure must have filled the heights before the
 * geometry means anything.
 */
#pragma once
// Inside the combo box: its edit field and its list (the rows, their scrolling and the popup).
#include <algorithm>

#include "platform/controls/ControlPaint.h"
#include "platform/controls/Forms.h"
#include "platform/core/Convert.h"
#include "platform/graphics/Color.h"
#include "platform/widgets/ComboBox.h"

namespace detail {

// ---- the edit field ---------------------------------------------------------------------------
class TComboEdit : public TCustomEdit {
public:
    // The combo is both owner and parent. With no border and no tab stop, the field draws no frame
    // of its own inside the combo and Tab does not halt on it.
    explicit TComboEdit(TComboBox* combo) : TCustomEdit(combo), FCombo(combo)
    {
        SetBorderStyle(bsNone);
        SetTabStop(false);
        SetParent(combo);
    }
    std::string ClassName() const override { return "TComboEdit"; }

protected:
    void Change() override
    {
        TCustomEdit::Change();
        // While FSettingText is set the text comes from the combo, so the item index is left alone
        // and the combo's Change is not called.
        if (FCombo->FSettingText) return;
        FCombo->FItemIndex = FCombo->FItems.IndexOf(Text());
        if (FCombo->FList) FCombo->Invalidate();
        FCombo->Change();
    }
    void KeyDown(uint16_t& Key, TShiftState Shift) override
    {
        // The combo sees the key first and takes it by setting Key to 0. In the other order the
        // edit would zero keys such as Home or Delete before the combo could see them.
        FCombo->KeyDown(Key, Shift);
        if (Key != 0) TCustomEdit::KeyDown(Key, Shift);
    }
    void KeyPress(char32_t& Key) override
    {
        FCombo->KeyPress(Key);
        if (Key != 0) TCustomEdit::KeyPress(Key);
    }
    void WMGetDlgCode(TMessage& Message) override
    {
        TCustomEdit::WMGetDlgCode(Message);
        LRESULT own = Message.Result;
        // The two answers are joined with a bitwise or, so keys wanted by either the edit or the
        // combo are kept from dialog navigation.
        Message.Result = own | FCombo->Perform(WM_GETDLGCODE, Message.WParam, Message.LParam);
    }
    void WMKillFocus(TMessage& Message) override
    {
        TCustomEdit::WMKillFocus(Message);
        FCombo->FocusLost(reinterpret_cast<HWND>(Message.WParam));
    }

private:
    TComboBox* FCombo;
};

// ---- the list ---------------------------------------------------------------------------------
class TComboList {
public:
    explicit TComboList(TComboBox& combo) : FCombo(combo) {}
    // The popup's window procedure holds this object's address, so the window must go before the
    // object does.
    ~TComboList() { DestroyPopup(); }
    TComboList(const TComboList&) = delete;
    TComboList& operator=(const TComboList&) = delete;

    HWND Wnd() const { return FWnd; }
    int32_t Top() const { return FTop; }
    int32_t Hot() const { return FHot; }
    bool FromPress = false;  // the press that opened the popup is still held

    // Rebuilds the heights, then brings FTop and FHot back into range. The order matters, because
    // MaxTop reads the new heights.
    void Measure()
    {
        int32_t n = FCombo.FItems.Count();
        FHeights.assign(size_t(n), FCombo.RowHeight());
        if (FCombo.FStyle == csOwnerDrawVariable)
            for (int32_t i = 0; i < n; ++i) {
                FCombo.MeasureItem(i, FHeights[size_t(i)]);
                // A row of height 0 would have an empty ItemRect, which Paint and MakeVisible take
                // for a row out of view.
                if (FHeights[size_t(i)] < 1) FHeights[size_t(i)] = 1;
            }
        FTop = std::clamp(FTop, 0, MaxTop());
        if (FHot >= n) FHot = -1;
    }

    // The list's outer rectangle in its client: the popup's client, or the control's list part.
    TRect Bounds() const
    {
        if (FWnd != nullptr) return GetClientRect(FWnd);
        return FCombo.SimpleListRect();
    }
    // Paint passes the same test to DrawFieldFrame, so the room kept free here matches the frame
    // drawn.
    int32_t FrameWidth() const { return FieldFrameWidth(FWnd == nullptr); }
    TRect Inner() const
    {
        TRect r = Bounds();
        InflateRect(r, -FrameWidth(), -FrameWidth());
        return r;
    }
    // Compares with Inner, not RowsRect: RowsRect asks BarRect, which asks this method, and the
    // calls would never end.
    bool HasScrollBar() const { return TotalHeight(0) > Inner().Height(); }
    TRect BarRect() const
    {
        TRect r = Inner();
        // Without a bar this is a strip of zero width at the right edge, so RowsRect, which ends
        // at its left side, gets the full width.
        if (!HasScrollBar()) return TRect{r.Right, r.Top, r.Right, r.Bottom};
        r.Left = std::max(r.Left, r.Right - GetSystemMetrics(SM_CXVSCROLL));
        return r;
    }
    TRect RowsRect() const
    {
        TRect r = Inner();
        r.Right = BarRect().Left;
        return r;
    }
    int32_t Height(int32_t i) const
    {
        // The fallback for an index without a measured height lets Open size an empty list as one
        // row.
        return i >= 0 && i < int32_t(FHeights.size()) ? FHeights[size_t(i)] : FCombo.RowHeight();
    }
    int32_t TotalHeight(int32_t from) const
    {
        int32_t h = 0;
        for (size_t i = size_t(std::max(from, 0)); i < FHeights.size(); ++i) h += FHeights[i];
        return h;
    }
    // The last top row that still fills the rows area.
    int32_t MaxTop() const
    {
        // Walks up from the end while whole rows fit. With ten rows of 16 and room for 50, rows 9,
        // 8 and 7 use 48 and a fourth would need 64, so the result is 7. If not even the last row
        // fits, the cap at n - 1 still shows it.
        int32_t n = int32_t(FHeights.size());
        int32_t room = Inner().Height();
        int32_t top = n;
        int32_t used = 0;
        while (top > 0 && used + FHeights[size_t(top - 1)] <= room) used += FHeights[size_t(--top)];
        return std::min(top, std::max(n - 1, 0));
    }
    int32_t VisibleRows() const
    {
        TRect rows = RowsRect();
        int32_t y = rows.Top, n = 0;
        for (int32_t i = FTop; i < int32_t(FHeights.size()) && y + Height(i) <= rows.Bottom; ++i, ++n) y += Height(i);
        // At least 1, so that a page step still moves when no whole row fits.
        return std::max(n, 1);
    }
    // Empty for a row above the top, past the end or starting below the area. A row cut at the
    // bottom keeps its full height, so callers must clip or compare Bottom.
    TRect ItemRect(int32_t index) const
    {
        TRect rows = RowsRect();
        if (index < FTop || index >= int32_t(FHeights.size())) return TRect{};
        int32_t y = rows.Top;
        for (int32_t i = FTop; i < index; ++i) y += Height(i);
        if (y >= rows.Bottom) return TRect{};
        return TRect{rows.Left, y, rows.Right, y + Height(index)};
    }
    int32_t ItemAt(TPoint p) const
    {
        TRect rows = RowsRect();
        if (!PtInRect(rows, p)) return -1;
        int32_t y = rows.Top;
        for (int32_t i = FTop; i < int32_t(FHeights.size()); ++i) {
            if (p.Y < y + Height(i)) return i;
            y += Height(i);
        }
        return -1;
    }

    void SetTop(int32_t top)
    {
        top = std::clamp(top, 0, MaxTop());
        if (top == FTop) return;
        FTop = top;
        Repaint();
    }
    // Going up, the row becomes the top one. Going down, FTop advances until the row is in the
    // area and then until it is whole; a row taller than the area ends both loops by becoming the
    // top row.
    void MakeVisible(int32_t index)
    {
        if (index < 0) return;
        if (index < FTop) {
            SetTop(index);
            return;
        }
        while (FTop < index && IsRectEmpty(ItemRect(index))) ++FTop;
        // The row must be whole, not cut at the bottom.
        while (FTop < index && ItemRect(index).Bottom > RowsRect().Bottom) ++FTop;
        FTop = std::min(FTop, MaxTop());
        Repaint();
    }
    void SetHot(int32_t index)
    {
        if (index == FHot) return;
        FHot = index;
        Repaint();
    }
    void Repaint()
    {
        if (FWnd != nullptr) InvalidateRect(FWnd, nullptr, false);
        else if (FCombo.FStyle == csSimple) FCombo.Invalidate();
    }

    // ---- scroll bar ----
    enum TBarPart { bpNone, bpUp, bpDown, bpPageUp, bpPageDown, bpThumb };
    TRect ArrowRect(bool up) const
    {
        TRect b = BarRect();
        int32_t h = std::min(GetSystemMetrics(SM_CYVSCROLL), b.Height() / 2);
        return up ? TRect{b.Left, b.Top, b.Right, b.Top + h} : TRect{b.Left, b.Bottom - h, b.Right, b.Bottom};
    }
    TRect TrackRect() const
    {
        TRect b = BarRect();
        return TRect{b.Left, ArrowRect(true).Bottom, b.Right, ArrowRect(false).Top};
    }
    TRect ThumbRect() const
    {
        TRect t = TrackRect();
        int32_t n = std::max<int32_t>(int32_t(FHeights.size()), 1);
        // The thumb's share of the track is the visible rows' share of the list, but at least 8
        // pixels. On a track of 100 with 5 of 20 rows showing it is 25 high; with FTop 5 and
        // MaxTop 15 it starts 75 * 5 / 15 = 25 pixels down.
        int32_t size = std::clamp(t.Height() * VisibleRows() / n, 8, std::max(t.Height(), 8));
        int32_t range = t.Height() - size;
        int32_t maxTop = MaxTop();
        int32_t y = t.Top + (maxTop > 0 ? range * FTop / maxTop : 0);
        return TRect{t.Left, y, t.Right, y + size};
    }
    TBarPart BarPartAt(TPoint p) const
    {
        if (!HasScrollBar() || !PtInRect(BarRect(), p)) return bpNone;
        if (PtInRect(ArrowRect(true), p)) return bpUp;
        if (PtInRect(ArrowRect(false), p)) return bpDown;
        TRect thumb = ThumbRect();
        if (p.Y < thumb.Top) return bpPageUp;
        if (p.Y >= thumb.Bottom) return bpPageDown;
        return bpThumb;
    }
    // A press on the scroll bar; true when it hit one.
    bool BarPress(TPoint p)
    {
        switch (BarPartAt(p)) {
        case bpNone: return false;
        case bpUp: SetTop(FTop - 1); break;
        case bpDown: SetTop(FTop + 1); break;
        case bpPageUp: SetTop(FTop - VisibleRows()); break;
        case bpPageDown: SetTop(FTop + VisibleRows()); break;
        case bpThumb:
            // Remembers where in the thumb the press fell, so that the thumb does not jump to the
            // pointer when the drag begins.
            FThumbGrab = p.Y - ThumbRect().Top;
            FDraggingThumb = true;
            break;
        }
        return true;
    }
    bool DraggingThumb() const { return FDraggingThumb; }
    void ThumbDrag(TPoint p)
    {
        TRect t = TrackRect();
        // Turns ThumbRect's sum round: 25 pixels down a free track of 75 with MaxTop 15 gives row
        // 5. Without free track there is nothing to divide by.
        int32_t range = t.Height() - ThumbRect().Height();
        if (range <= 0) return;
        SetTop((p.Y - FThumbGrab - t.Top) * MaxTop() / range + (range > 0 ? 0 : 0));
    }
    void EndThumbDrag() { FDraggingThumb = false; }

    void Paint(TCanvas& c)
    {
        // The item count may have changed since the last measuring, and stale heights would leave
        // rows out or draw items that are gone.
        if (FHeights.size() != size_t(FCombo.FItems.Count())) Measure();
        DrawFieldFrame(c, Bounds(), FWnd == nullptr);
        TRect rows = RowsRect();
        c.Brush().SetColor(FCombo.Color());
        c.FillRect(rows);
        bool enabled = FCombo.IsEnabledInTree();
        c.SaveClip();
        c.IntersectClipRect(rows);
        for (int32_t i = FTop; i < int32_t(FHeights.size()); ++i) {
            TRect item = ItemRect(i);
            // This row starts below the area, and so do the rows after it.
            if (IsRectEmpty(item)) break;
            TOwnerDrawState state = 0;
            if (i == FHot) state |= odSelected | odFocused;
            if (!enabled) state |= odDisabled;
            FCombo.DrawItem(c, i, item, state);
        }
        c.RestoreClip();
        if (HasScrollBar()) PaintBar(c, enabled);
    }

    // ---- the popup ----
    void Open()
    {
        if (FWnd != nullptr) return;
        Measure();
        // An empty list still opens one row high. Twenty rows of 16 with FDropDownCount 8 give 2 +
        // 8 * 16 = 130 pixels.
        int32_t rows = std::min(std::max<int32_t>(int32_t(FHeights.size()), 1), FCombo.FDropDownCount);
        int32_t height = 2;
        for (int32_t i = 0; i < rows; ++i) height += Height(i);
        TRect field = FCombo.BoundsRect();
        TPoint origin = FCombo.ClientToScreen({0, 0});
        int32_t width = std::max(field.Width(), 20);
        // With the field's top at 560, its height 21, a list of 130 and a screen of 600, the
        // bottom would be 711, so the list goes above and starts at 430.
        TRect bounds = ::Bounds(origin.X, origin.Y + field.Height(), width, height);
        // Above the control when the screen has no room below it.
        if (bounds.Bottom > GetSystemMetrics(SM_CYSCREEN) && origin.Y - height >= 0)
            bounds = ::Bounds(origin.X, origin.Y - height, width, height);
        FHot = FCombo.FItemIndex;
        TCreateParams p;
        p.Style = WS_POPUP | WS_CLIPSIBLINGS;
        p.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
        p.ClassStyle = CS_SAVEBITS;
        p.Bounds = bounds;
        p.WindowProc = [this](HWND wnd, TMessage& m) { PopupProc(wnd, m); };
        FWnd = CreateWindow(p);
        // Measure ran before the window existed and so clamped FTop against the control's own list
        // part. The position is worked out afresh now that Bounds reads the popup.
        FTop = 0;
        MakeVisible(FHot);
        try {
            ShowWindow(FWnd, SW_SHOWNOACTIVATE);
        } catch (...) {
            // The display refused the list: the box stays closed and can open again.
            DestroyPopup();
            throw;
        }
        // With the capture, presses outside the list also reach PopupProc, which closes the list
        // on them.
        SetCapture(FWnd);
    }
    // Closes the popup; with select the highlighted row becomes the selection.
    void Close(bool select)
    {
        if (FWnd == nullptr) return;
        HWND wnd = FWnd;
        FWnd = nullptr;  // first, so that losing the capture does not close twice
        FDraggingThumb = false;
        FromPress = false;
        if (GetCapture() == wnd) ReleaseCapture();
        DestroyWindow(wnd);
        // Copied before the combo's code runs, so that the choice holds even if ListClosed changes
        // the highlight.
        int32_t hot = FHot;
        FCombo.ListClosed();
        if (select && hot >= 0) FCombo.UserSelect(hot);
    }
    // Removes the window without ListClosed or a selection. FWnd is cleared first, so that a
    // capture change during the destruction does not lead to Close.
    void DestroyPopup()
    {
        if (FWnd == nullptr) return;
        HWND wnd = FWnd;
        FWnd = nullptr;
        DestroyWindow(wnd);
    }

private:
    void PaintBar(TCanvas& c, bool enabled)
    {
        DrawDitheredRect(c, TrackRect(), clBtnHighlight, clBtnFace);
        for (bool up : {true, false}) {
            TRect a = ArrowRect(up);
            DrawButtonFace(c, a, bfScrollRaised);
            DrawArrowGlyph(c, a, up ? adUp : adDown, {0, 0}, enabled && (up ? FTop > 0 : FTop < MaxTop()));
        }
        DrawButtonFace(c, ThumbRect(), bfScrollRaised);
    }

    void PopupProc(HWND wnd, TMessage& m)
    {
        TPoint p{LParamX(m.LParam), LParamY(m.LParam)};
        switch (m.Msg) {
        case WM_PAINT: {
            TPaintStruct ps;
            if (TCanvas* c = BeginPaint(wnd, ps)) {
                c->Font().Assign(FCombo.Font());
                Paint(*c);
            }
            EndPaint(wnd, ps);
            return;
        }
        case WM_ERASEBKGND: m.Result = 1; return;
        case WM_MOUSEACTIVATE: m.Result = MA_NOACTIVATE; return;  // the keyboard stays with the combo box
        case WM_MOUSEMOVE:
            if (FDraggingThumb) ThumbDrag(p);
            else if (int32_t i = ItemAt(p); i >= 0) SetHot(i);
            return;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            FromPress = false;
            FCombo.FButtonPressed = false;
            if (!PtInRect(GetClientRect(wnd), p)) {
                Close(false);
            } else if (!BarPress(p)) {
                if (int32_t i = ItemAt(p); i >= 0) SetHot(i);
            }
            FCombo.Invalidate();
            return;
        case WM_LBUTTONUP:
            if (FCombo.FButtonPressed) {
                FCombo.FButtonPressed = false;
                FCombo.Invalidate();
            }
            if (FDraggingThumb) {
                EndThumbDrag();
                return;
            }
            // The release chooses, not the press, so the press that opened the list can be dragged
            // to a row and let go there. A release off the rows leaves the list open.
            if (int32_t i = ItemAt(p); i >= 0) {
                FHot = i;
                Close(true);
                return;
            }
            FromPress = false;
            return;
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            if (!PtInRect(GetClientRect(wnd), p)) Close(false);
            return;
        case WM_MOUSEWHEEL: {
            // The wheel travel is the signed high word of WParam: 120 moves three rows towards the
            // top, -120 three rows down.
            int32_t delta = int16_t(uint16_t(uintptr_t(m.WParam) >> 16));
            SetTop(FTop - delta / 120 * 3);
            m.Result = 1;
            return;
        }
        case WM_CANCELMODE: Close(false); return;
        case WM_CAPTURECHANGED:
            // Someone else took the mouse: the list cannot follow it any more.
            if (FWnd == wnd) Close(false);
            return;
        default: DefWindowProc(wnd, m); return;
        }
    }

    TComboBox& FCombo;
    HWND FWnd = nullptr;
    // One height per item, in item order, as of the last Measure.
    std::vector<int32_t> FHeights;
    int32_t FTop = 0;
    // The highlighted row, or -1 for none; Close(true) makes it the selection.
    int32_t FHot = -1;
    bool FDraggingThumb = false;
    int32_t FThumbGrab = 0;
};

}  // namespace detail
