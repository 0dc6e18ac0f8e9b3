// TComboBox. What is where:
//   TComboEdit  the borderless edit field of the edit styles; hands its keys to the combo box
//               first, so that the list keys and OnKeyDown / OnKeyPress work from the field.
//   TComboList  the rows of the list (heights, top row, highlight, scroll bar) drawn either in
//               the popup window or, for csSimple, inside the control; and the popup itself.
//   TComboBox   style, items, selection, keys, the closed field and its button.
// A press on the button opens the popup, which takes the capture; the release of that press
// is ignored unless it lands on a row, so press-drag-release also selects.
#include "platform/controls/ComboBox.h"

#include <algorithm>

#include "platform/controls/ControlPaint.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Streaming.h"
#include "platform/core/Convert.h"
#include "platform/graphics/Color.h"

namespace detail {

// ---- the edit field ---------------------------------------------------------------------------
class TComboEdit : public TCustomEdit {
public:
    // The combo box is both owner and parent, so the field is placed in the combo box's client
    // coordinates. It is no tab stop of its own: Tab goes to the combo box, whose WMSetFocus
    // passes the focus on.
    explicit TComboEdit(TComboBox* combo) : TCustomEdit(combo), FCombo(combo)
    {
        SetBorderStyle(bsNone);
        SetTabStop(false);
        SetParent(combo);
    }
    std::string ClassName() const override { return "TComboEdit"; }

protected:
    // Runs for typed text and for SetText alike. While FSettingText is set the text comes from the
    // selection and ItemIndex is already right; otherwise the text decides the index, and the
    // combo box raises OnChange.
    void Change() override
    {
        TCustomEdit::Change();
        if (FCombo->FSettingText) return;
        FCombo->FItemIndex = FCombo->FItems.IndexOf(Text());
        if (FCombo->FList) FCombo->Invalidate();
        FCombo->Change();
    }
    // A Key of 0 means the combo box used it up. A Down arrow, for example, moves the selection
    // and never reaches the caret of the field.
    void KeyDown(uint16_t& Key, TShiftState Shift) override
    {
        FCombo->KeyDown(Key, Shift);
        if (Key != 0) TCustomEdit::KeyDown(Key, Shift);
    }
    void KeyPress(char& Key) override
    {
        FCombo->KeyPress(Key);
        if (Key != 0) TCustomEdit::KeyPress(Key);
    }
    // The field's own wishes are joined with those of the combo box. Without the second part an
    // open list would not get Enter and Escape while the focus is in the field, because dialog
    // navigation would take them.
    void WMGetDlgCode(TMessage& Message) override
    {
        TCustomEdit::WMGetDlgCode(Message);
        LRESULT own = Message.Result;
        Message.Result = own | FCombo->Perform(WM_GETDLGCODE, Message.WParam, Message.LParam);
    }
    // WParam names the window that gets the focus; FocusLost needs it to tell a real loss from a
    // move between the field and its combo box.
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
    // DestroyPopup and not Close, because Close calls back into the combo box and would raise
    // OnCloseUp during destruction.
    ~TComboList() { DestroyPopup(); }
    TComboList(const TComboList&) = delete;
    TComboList& operator=(const TComboList&) = delete;

    HWND Wnd() const { return FWnd; }
    int32_t Top() const { return FTop; }
    int32_t Hot() const { return FHot; }
    bool FromPress = false;  // the press that opened the popup is still held

    // Refills the cached row heights, on which all row geometry, scrolling and hit testing rest.
    // It has to run again after a change of the items, the item height, the style or, for
    // csSimple, the control's size.
    void Measure()
    {
        int32_t n = FCombo.FItems.Count();
        FHeights.assign(size_t(n), FCombo.FItemHeight);
        if (FCombo.FStyle == csOwnerDrawVariable)
            for (int32_t i = 0; i < n; ++i) {
                // The handler receives FItemHeight as the starting value and may leave it. Results
                // below 1 are raised to 1, so that each row takes up some space.
                FCombo.MeasureItem(i, FHeights[size_t(i)]);
                if (FHeights[size_t(i)] < 1) FHeights[size_t(i)] = 1;
            }
        // Only after the heights are filled, since MaxTop adds them up. A shorter list can pull
        // the top row back and drop the highlight.
        FTop = std::clamp(FTop, 0, MaxTop());
        if (FHot >= n) FHot = -1;
    }

    // The list's outer rectangle in its client: the popup's client, or the control's list part.
    TRect Bounds() const
    {
        if (FWnd != nullptr) return GetClientRect(FWnd);
        return FCombo.SimpleListRect();
    }
    int32_t FrameWidth() const { return FieldFrameWidth(FWnd == nullptr); }
    TRect Inner() const
    {
        TRect r = Bounds();
        InflateRect(r, -FrameWidth(), -FrameWidth());
        return r;
    }
    // Compares with Inner and not with RowsRect: RowsRect asks BarRect, which asks this method, so
    // using it here would recurse without end.
    bool HasScrollBar() const { return TotalHeight(0) > Inner().Height(); }
    TRect BarRect() const
    {
        TRect r = Inner();
        // Without a bar the result is an empty strip at the right edge, so RowsRect can take its
        // Left in both cases.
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
    // An index without a cached height counts as a plain row. Open relies on this to give an empty
    // list the height of one row.
    int32_t Height(int32_t i) const
    {
        return i >= 0 && i < int32_t(FHeights.size()) ? FHeights[size_t(i)] : FCombo.FItemHeight;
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
        // Walks up from the last row while the heights still fit. Five rows of 16 in 50 pixels:
        // rows 4, 3 and 2 use 48, row 1 would make 64, so the answer is 2. If not even the last
        // row fits, that row is the answer; an empty list gives 0.
        int32_t n = int32_t(FHeights.size());
        int32_t room = Inner().Height();
        int32_t top = n;
        int32_t used = 0;
        while (top > 0 && used + FHeights[size_t(top - 1)] <= room) used += FHeights[size_t(--top)];
        return std::min(top, std::max(n - 1, 0));
    }
    // Counts only whole rows from the top row on. The result is at least 1, so that a page step
    // always moves and the thumb has a size to start from.
    int32_t VisibleRows() const
    {
        TRect rows = RowsRect();
        int32_t y = rows.Top, n = 0;
        for (int32_t i = FTop; i < int32_t(FHeights.size()) && y + Height(i) <= rows.Bottom; ++i, ++n) y += Height(i);
        return std::max(n, 1);
    }
    // Empty for rows above the top row and for rows that start below the area. A row cut at the
    // bottom keeps its full height here: Paint clips it, and MakeVisible looks at its Bottom to
    // notice the cut.
    TRect ItemRect(int32_t index) const
    {
        TRect rows = RowsRect();
        if (index < FTop || index >= int32_t(FHeights.size())) return TRect{};
        int32_t y = rows.Top;
        for (int32_t i = FTop; i < index; ++i) y += Height(i);
        if (y >= rows.Bottom) return TRect{};
        return TRect{rows.Left, y, rows.Right, y + Height(index)};
    }
    // The point is in client coordinates of the popup or, for csSimple, of the control. The scroll
    // bar, the frame and the blank space below the last row give -1.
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

    // Callers may pass any row, such as FTop - 3 near the start; the clamp keeps the top row valid
    // and an unchanged one causes no repaint.
    void SetTop(int32_t top)
    {
        top = std::clamp(top, 0, MaxTop());
        if (top == FTop) return;
        FTop = top;
        Repaint();
    }
    void MakeVisible(int32_t index)
    {
        // Scrolls no further than needed. With five rows of 16 in 50 pixels and top row 0, row 4
        // would start at 64 and has no rectangle; at top row 1 it spans 48 to 64 and is cut; at
        // top row 2 it spans 32 to 48 and fits. FTop < index ends the loops for a row taller than
        // the whole area.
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
    // Moves the highlight only. ItemIndex stays as it is until UserSelect or SetItemIndex runs.
    void SetHot(int32_t index)
    {
        if (index == FHot) return;
        FHot = index;
        Repaint();
    }
    void Repaint()
    {
        // The popup is a window of its own, while the csSimple rows are painted by the control. A
        // closed drop-down list has nothing to redraw.
        if (FWnd != nullptr) InvalidateRect(FWnd, nullptr, false);
        else if (FCombo.FStyle == csSimple) FCombo.Invalidate();
    }

    // ---- scroll bar ----
    enum TBarPart { bpNone, bpUp, bpDown, bpPageUp, bpPageDown, bpThumb };
    TRect ArrowRect(bool up) const
    {
        TRect b = BarRect();
        // At most half the bar each, so that the two arrows do not overlap in a very short list.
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
        // The thumb's share of the track is the share of rows in view. A track of 100 pixels, 20
        // rows and 5 in view give a size of 25 and a range of 75; with MaxTop 15 and top row 6 the
        // thumb starts 75 * 6 / 15 = 30 pixels down. The size is never below 8, even in a shorter
        // track, and MaxTop 0 is kept out of the division.
        TRect t = TrackRect();
        int32_t n = std::max<int32_t>(int32_t(FHeights.size()), 1);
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
        // With the arrows ruled out, only the height matters: above the thumb pages up, below it
        // pages down.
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
            // Remembers where inside the thumb it was gripped, so that it does not jump under the
            // pointer. From here on the owner of the mouse messages must send moves to ThumbDrag
            // and call EndThumbDrag on release.
            FThumbGrab = p.Y - ThumbRect().Top;
            FDraggingThumb = true;
            break;
        }
        return true;
    }
    bool DraggingThumb() const { return FDraggingThumb; }
    void ThumbDrag(TPoint p)
    {
        // The reverse of ThumbRect: with a range of 75 and MaxTop 15, a thumb pulled to 30 pixels
        // below the track's start gives row 30 * 15 / 75 = 6. A track with no play left has range
        // 0 or less and is ignored before the division. Positions beyond the track are clamped by
        // SetTop.
        TRect t = TrackRect();
        int32_t range = t.Height() - ThumbRect().Height();
        if (range <= 0) return;
        SetTop((p.Y - FThumbGrab - t.Top) * MaxTop() / range + (range > 0 ? 0 : 0));
    }
    void EndThumbDrag() { FDraggingThumb = false; }

    void Paint(TCanvas& c)
    {
        // The row loop runs over the cached heights but draws items by index, so both counts must
        // agree before anything is drawn.
        if (FHeights.size() != size_t(FCombo.FItems.Count())) Measure();
        DrawFieldFrame(c, Bounds(), FWnd == nullptr);
        TRect rows = RowsRect();
        c.Brush().SetColor(FCombo.Color());
        c.FillRect(rows);
        bool enabled = FCombo.IsEnabledInTree();
        c.SaveClip();
        // The last row may reach below the area, and owner-draw handlers may paint beyond their
        // rectangle; the clip keeps both off the frame.
        c.IntersectClipRect(rows);
        for (int32_t i = FTop; i < int32_t(FHeights.size()); ++i) {
            TRect item = ItemRect(i);
            // Rows come in order from the top, so the first one without a rectangle ends the
            // visible part.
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
        // As many rows as there are items, up to FDropDownCount, and one blank row for an empty
        // list. Three items of 16 with a count of 8 give 2 + 48 = 50 pixels; thirty items give 2 +
        // 128 = 130.
        int32_t rows = std::min(std::max<int32_t>(int32_t(FHeights.size()), 1), FCombo.FDropDownCount);
        int32_t height = 2;
        for (int32_t i = 0; i < rows; ++i) height += Height(i);
        TRect field = FCombo.BoundsRect();
        TPoint origin = FCombo.ClientToScreen({0, 0});
        int32_t width = std::max(field.Width(), 20);
        // Below the control by default. It moves above only if it fits there completely; when
        // neither side has room it stays below.
        TRect bounds = ::Bounds(origin.X, origin.Y + field.Height(), width, height);
        // Above the control when the screen has no room below it.
        if (bounds.Bottom > GetSystemMetrics(SM_CYSCREEN) && origin.Y - height >= 0)
            bounds = ::Bounds(origin.X, origin.Y - height, width, height);
        // The highlight starts on the selection, so that Enter without any movement keeps the
        // current item.
        FHot = FCombo.FItemIndex;
        TCreateParams p;
        p.Style = WS_POPUP | WS_CLIPSIBLINGS;
        p.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
        p.ClassStyle = CS_SAVEBITS;
        p.Bounds = bounds;
        // The window procedure holds a bare pointer to this list, so the window must be gone
        // before the list is. The destructors of both the list and the combo box see to that.
        p.WindowProc = [this](HWND wnd, TMessage& m) { PopupProc(wnd, m); };
        FWnd = CreateWindow(p);
        // Bounds and Inner describe the popup only once FWnd is set, so the scroll position has to
        // be worked out after the window is created.
        FTop = 0;
        MakeVisible(FHot);
        // Shown without activation, so that the form stays active and the keyboard focus does not
        // move.
        ShowWindow(FWnd, SW_SHOWNOACTIVATE);
        // With the capture the popup also hears of presses outside itself, which is how a click
        // elsewhere closes it.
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
        // Taken before ListClosed, because an OnCloseUp handler may set ItemIndex and thereby move
        // the highlight. With a selection, OnCloseUp therefore comes before OnChange.
        int32_t hot = FHot;
        FCombo.ListClosed();
        if (select && hot >= 0) FCombo.UserSelect(hot);
    }
    void DestroyPopup()
    {
        // The silent way out for destruction: no ListClosed, no selection. FWnd is cleared first
        // here too, so that the lost capture does not lead into Close.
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
            // An arrow is drawn greyed when the list cannot scroll any further that way.
            DrawArrowGlyph(c, a, up ? adUp : adDown, {0, 0}, enabled && (up ? FTop > 0 : FTop < MaxTop()));
        }
        DrawButtonFace(c, ThumbRect(), bfScrollRaised);
    }

    void PopupProc(HWND wnd, TMessage& m)
    {
        // Decoded for all messages but used only by the mouse button and move cases. Because of
        // the capture the point can lie outside the popup, even at negative coordinates.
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
            // The combo box's own button counts as outside too: while the list is open, a press on
            // it arrives here and closes the list instead of opening it again.
            if (!PtInRect(GetClientRect(wnd), p)) {
                Close(false);
            } else if (!BarPress(p)) {
                // A press only highlights; the row is selected when the button is released, so the
                // user can still slide to another one.
                if (int32_t i = ItemAt(p); i >= 0) SetHot(i);
            }
            FCombo.Invalidate();
            return;
        case WM_LBUTTONUP:
            // The release of the press that opened the list arrives here as well, as the popup has
            // the capture. The button pops up again even if no row was hit.
            if (FCombo.FButtonPressed) {
                FCombo.FButtonPressed = false;
                FCombo.Invalidate();
            }
            if (FDraggingThumb) {
                // The end of a thumb drag must not select the row that happens to lie under the
                // pointer.
                EndThumbDrag();
                return;
            }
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
            // The high word is signed: 0xFF88 is -120. One notch towards the user therefore gives
            // FTop + 3.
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
    // One height per item as of the last Measure.
    std::vector<int32_t> FHeights;
    int32_t FTop = 0;
    // The highlighted row, or -1. It is separate from ItemIndex, because the mouse moves it over
    // an open list without selecting anything.
    int32_t FHot = -1;
    bool FDraggingThumb = false;
    // Distance from the top of the thumb to the point where it was pressed; meaningful only while
    // FDraggingThumb is set.
    int32_t FThumbGrab = 0;
};

}  // namespace detail

// ---- TComboBox --------------------------------------------------------------------------------

TComboBox::TComboBox(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque;
    // Rebuild at the end of the constructor uses the list, so it has to exist before that.
    FList = std::make_unique<detail::TComboList>(*this);
    SetParentColor(false);
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(0, 0, 145, 21);
    Rebuild();
}

TComboBox::~TComboBox()
{
    // The popup goes before the items and the list it reads from, and the field while this is
    // still a whole combo box (its loss of focus calls back here).
    if (FList) FList->DestroyPopup();
    if (FEdit != nullptr) {
        detail::TComboEdit* edit = FEdit;
        // Cleared before Free, so that anything called back while the field goes away finds a
        // combo box without a field.
        FEdit = nullptr;
        edit->Free();
    }
}

void TComboBox::Rebuild()
{
    // Brings the field in line with the style: creates it, removes it or leaves it alone. The list
    // is then measured again, as the style also decides whether rows have heights of their own.
    bool wantEdit = !IsListStyle();
    if (wantEdit && FEdit == nullptr) {
        FEdit = new detail::TComboEdit(this);
        FEdit->SetColor(Color());
        // The properties may have been set while there was no field, so a new one has to catch up
        // with them.
        FEdit->SetMaxLength(FMaxLength);
        FEdit->SetEnabled(Enabled());
        FSettingText = true;
        FEdit->SetText(FItemIndex >= 0 ? FItems[FItemIndex] : std::string());
        FSettingText = false;
    } else if (!wantEdit && FEdit != nullptr) {
        bool hadFocus = FEdit->Focused();
        detail::TComboEdit* edit = FEdit;
        FEdit = nullptr;
        edit->Free();
        // Removing the field would otherwise leave the focus nowhere; the combo box takes it over.
        if (hadFocus && CanFocus()) TWinControl::SetFocus();
    }
    FList->Measure();
    PlaceParts();
    Invalidate();
}

void TComboBox::SetStyle(TComboBoxStyle v)
{
    if (v == FStyle) return;
    // Must come before the new style is stored: SetDroppedDown does nothing for csSimple, so a
    // popup left open would no longer be closed.
    SetDroppedDown(false);
    FStyle = v;
    Rebuild();
}

int32_t TComboBox::FieldHeight() const
{
    // Only csSimple shares its height between field and list. With a text height of 13 the field
    // gets 21 pixels, and a control 120 high leaves 99 for the rows.
    if (FStyle != csSimple) return Height();
    TCanvas measure;
    measure.Font().Assign(Font());
    return std::min(Height(), measure.TextHeight("Ag") + 8);
}

TRect TComboBox::ButtonRect() const
{
    if (FStyle == csSimple) return TRect{};
    // At 145 by 21 with a scroll bar width of 17, the button spans 126 to 143 across and 2 to 19
    // down, and FieldRect ends at 126. A very narrow control shrinks the button down to nothing.
    int32_t w = std::min(GetSystemMetrics(SM_CXVSCROLL), std::max(Width() - 4, 0));
    return TRect{Width() - 2 - w, 2, Width() - 2, std::max(Height() - 2, 2)};
}

TRect TComboBox::FieldRect() const
{
    TRect r{2, 2, Width() - 2, FieldHeight() - 2};
    if (FStyle != csSimple) r.Right = ButtonRect().Left;
    // A control smaller than its frame gives an empty rectangle here, not an inverted one.
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

TRect TComboBox::SimpleListRect() const
{
    if (FStyle != csSimple) return TRect{};
    return TRect{0, FieldHeight(), Width(), std::max(Height(), FieldHeight())};
}

void TComboBox::PlaceParts()
{
    if (FEdit != nullptr) FEdit->SetBoundsRect(FieldRect());
}

void TComboBox::WMSize(TMessage& Message)
{
    TCustomControl::WMSize(Message);
    PlaceParts();
    // The rows area of csSimple follows the control's size, so the top row may have to be clamped
    // anew. A popup has its own size and is not affected.
    if (FStyle == csSimple) FList->Measure();
}

// ---- items and selection ----

void TComboBox::SetItems(const TStringList& items)
{
    FItems.Assign(items);
    ItemsChanged();
}

void TComboBox::SetItems(const std::vector<std::string>& items)
{
    FItems.Clear();
    for (const std::string& s : items) FItems.Add(s);
    ItemsChanged();
}

namespace {
// Items that differ only in case count as equal, so sorting keeps them in the order they were
// added.
bool LessText(const std::string& a, const std::string& b) { return LowerCase(a) < LowerCase(b); }
}  // namespace

int32_t TComboBox::AddItem(const std::string& s)
{
    int32_t index = FItems.Count();
    if (FSorted) {
        // The new item goes behind its equals: "apple" added to "Apple" and "pear" lands at 1, and
        // a selection on "pear" moves from 1 to 2. The stable sort in ItemsChanged leaves a sorted
        // list as it is, so the returned index still holds.
        index = 0;
        while (index < FItems.Count() && !LessText(s, FItems[index])) ++index;
        FItems.Insert(index, s);
        if (FItemIndex >= index) ++FItemIndex;
    } else {
        FItems.Add(s);
    }
    ItemsChanged();
    return index;
}

void TComboBox::SortItems()
{
    if (!FSorted) return;
    // The selection follows its item, not its number, so the text and the object of the selected
    // item are noted before the order changes. Both are compared afterwards, because items with
    // the same text may carry different objects. No OnChange is raised.
    std::vector<std::pair<std::string, TObject*>> entries;
    for (int32_t i = 0; i < FItems.Count(); ++i) entries.emplace_back(FItems[i], FItems.Objects(i));
    std::string selected = FItemIndex >= 0 && FItemIndex < FItems.Count() ? FItems[FItemIndex] : std::string();
    // Kept apart from the text, since a selected item may itself be an empty string.
    bool hadSelection = FItemIndex >= 0 && FItemIndex < FItems.Count();
    TObject* selectedObject = hadSelection ? FItems.Objects(FItemIndex) : nullptr;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return LessText(a.first, b.first); });
    FItems.Clear();
    for (auto& [text, object] : entries) FItems.Add(text, object);
    if (hadSelection) {
        for (int32_t i = 0; i < FItems.Count(); ++i)
            if (FItems[i] == selected && FItems.Objects(i) == selectedObject) {
                FItemIndex = i;
                break;
            }
    }
}

void TComboBox::ItemsChanged()
{
    // Sorting comes first, because Measure asks for variable heights by index and needs the final
    // order. An ItemIndex beyond the end becomes -1, while an edit field keeps its text.
    SortItems();
    if (FItemIndex >= FItems.Count()) {
        FItemIndex = -1;
        if (FEdit == nullptr) Invalidate();
    }
    FList->Measure();
    FList->Repaint();
    Invalidate();
}

void TComboBox::SetSorted(bool v)
{
    if (v == FSorted) return;
    FSorted = v;
    ItemsChanged();
}

void TComboBox::SetItemIndex(int32_t v)
{
    // -1 is valid and clears the selection. Unlike UserSelect, setting the index from code raises
    // no OnChange.
    if (v < -1 || v >= FItems.Count())
        throw EListError("List index out of bounds (" + IntToStr(v) + ")");
    FItemIndex = v;
    ShowSelectedText();
    if (FList->Hot() != v) FList->SetHot(v);
    FList->MakeVisible(v);
}

void TComboBox::ShowSelectedText()
{
    if (FEdit != nullptr) {
        // The flag silences the field's Change. Otherwise the text would be looked up again, which
        // could settle on another item with the same text, and OnChange would be raised.
        FSettingText = true;
        FEdit->SetText(FItemIndex >= 0 ? FItems[FItemIndex] : std::string());
        FSettingText = false;
        if (FEdit->Focused()) FEdit->SelectAll();
    }
    Invalidate();
}

std::string TComboBox::Text() const
{
    if (FEdit != nullptr) return FEdit->Text();
    return FItemIndex >= 0 && FItemIndex < FItems.Count() ? FItems[FItemIndex] : std::string();
}

void TComboBox::SetText(const std::string& v)
{
    if (FEdit != nullptr) {
        FEdit->SetText(v);  // the field's Change keeps ItemIndex and raises OnChange
        return;
    }
    // The list styles can only show an item, so the first one that matches without regard to case
    // is selected; without a match the selection is cleared. No event is raised here.
    int32_t found = -1;
    for (int32_t i = 0; i < FItems.Count() && found < 0; ++i)
        if (SameText(FItems[i], v)) found = i;
    FItemIndex = found;
    FList->SetHot(found);
    Invalidate();
}

// The common way for keys, wheel and mouse to select. Callers may overshoot: Down on the last of
// five items passes 5, which is clamped to 4, and the method returns without an event because
// nothing changed.
void TComboBox::UserSelect(int32_t index)
{
    if (FItems.Count() == 0) return;
    index = std::clamp(index, 0, FItems.Count() - 1);
    FList->SetHot(index);
    FList->MakeVisible(index);
    // In the edit styles a changed text counts even when the index stays.
    if (index == FItemIndex && Text() == FItems[index]) return;
    FItemIndex = index;
    ShowSelectedText();
    Select();
}

void TComboBox::SelectNextStartingWith(char ch)
{
    int32_t n = FItems.Count();
    char lower = LowerCase(std::string(1, ch))[0];
    for (int32_t step = 1; step <= n; ++step) {
        // Starts behind the selection and wraps round, so that repeated presses walk through all
        // matches. With 4 items and index 2 the order is 3, 0, 1, 2; without a selection it begins
        // at 0. An empty list never enters the loop, so there is no division by zero.
        int32_t i = ((FItemIndex < 0 ? -1 : FItemIndex) + step) % n;
        const std::string& s = FItems[i];
        if (!s.empty() && LowerCase(s.substr(0, 1))[0] == lower) {
            UserSelect(i);
            return;
        }
    }
}

void TComboBox::Change()
{
    if (OnChange) OnChange(this);
}

void TComboBox::Select()
{
    // OnChange comes first, so a click handler already sees the effects of the change. The field's
    // own Change was silenced by ShowSelectedText, so this is the only one for the selection.
    Change();
    Click();
}

void TComboBox::DropDown()
{
    if (OnDropDown) OnDropDown(this);
}

void TComboBox::CloseUp()
{
    if (OnCloseUp) OnCloseUp(this);
}

void TComboBox::SetMaxLength(int32_t v)
{
    // Kept even without a field, so that Rebuild can hand it to a later one. Negative values
    // become 0.
    FMaxLength = v < 0 ? 0 : v;
    if (FEdit != nullptr) FEdit->SetMaxLength(FMaxLength);
}

void TComboBox::SetItemHeight(int32_t v)
{
    FItemHeight = v < 1 ? 1 : v;
    FList->Measure();
    Invalidate();
}

// ---- dropping down ----

bool TComboBox::DroppedDown() const { return FList->Wnd() != nullptr; }

void TComboBox::SetDroppedDown(bool v)
{
    if (v == DroppedDown() || FStyle == csSimple) return;
    if (v) {
        // Opening can be refused, and a csSimple list never drops, so callers that depend on it
        // must ask DroppedDown afterwards, as MouseDown does.
        if (!IsEnabledInTree() || !HandleAllocated()) return;
        // The handler runs before the list is measured and sized, so items it adds are already
        // part of the popup.
        DropDown();
        SortItems();  // the handler may have filled the list
        FList->Open();
    } else {
        FList->Close(false);
    }
    Invalidate();
}

void TComboBox::ListClosed()
{
    // Called by the list once FWnd is cleared, so DroppedDown is already false inside the
    // OnCloseUp handler.
    FButtonPressed = false;
    Invalidate();
    CloseUp();
}

void TComboBox::FocusLost(HWND newFocus)
{
    // Focus moving between the combo box and its own field is no loss. HandleAllocated is asked
    // first, so that Handle is read only from a field that has a window.
    bool stillOurs = newFocus != nullptr &&
                     (newFocus == FHandle || (FEdit != nullptr && FEdit->HandleAllocated() && newFocus == FEdit->Handle()));
    if (!stillOurs) SetDroppedDown(false);
    Invalidate();
}

HWND TComboBox::ListWindow() const { return FList->Wnd(); }
TRect TComboBox::ListItemRect(int32_t index) const { return FList->ItemRect(index); }
int32_t TComboBox::TopIndex() const { return FList->Top(); }
int32_t TComboBox::HighlightIndex() const { return FList->Hot(); }
TCustomEdit* TComboBox::EditField() const { return FEdit; }

// ---- the edit field's selection ----

int32_t TComboBox::SelStart() const { return FEdit != nullptr ? FEdit->SelStart() : 0; }
int32_t TComboBox::SelLength() const { return FEdit != nullptr ? FEdit->SelLength() : 0; }
std::string TComboBox::SelText() const { return FEdit != nullptr ? FEdit->SelText() : std::string(); }
// Without a field, as in the list styles, the selection setters do nothing and the getters give 0
// or an empty string.
void TComboBox::SetSelStart(int32_t v)
{
    if (FEdit != nullptr) FEdit->SetSelStart(v);
}
void TComboBox::SetSelLength(int32_t v)
{
    if (FEdit != nullptr) FEdit->SetSelLength(v);
}
void TComboBox::SelectAll()
{
    if (FEdit != nullptr) FEdit->SelectAll();
}

// ---- focus ----

bool TComboBox::Focused() const
{
    // Focus in the field counts as focus of the combo box; otherwise a click on the button would
    // fetch the focus again.
    if (FEdit != nullptr && FEdit->Focused()) return true;
    return TCustomControl::Focused();
}

void TComboBox::SetFocus()
{
    if (FEdit != nullptr && FEdit->CanFocus()) FEdit->SetFocus();
    else TCustomControl::SetFocus();
}

void TComboBox::WMSetFocus(TMessage& Message)
{
    TCustomControl::WMSetFocus(Message);
    if (FEdit == nullptr) {
        Invalidate();
        return;
    }
    // The field holds the focus of the edit styles. Focus coming back from it means the user
    // tabbed backwards out of the field: it goes on to the control before this one.
    auto from = reinterpret_cast<HWND>(Message.WParam);
    // Without this test the focus would go straight back into the field, and Shift+Tab could never
    // leave the combo box.
    if (from != nullptr && FEdit->HandleAllocated() && from == FEdit->Handle()) {
        if (TCustomForm* form = GetParentForm(this)) form->SelectNext(this, false, true);
        return;
    }
    if (FEdit->CanFocus()) {
        FEdit->SetFocus();
        FEdit->SelectAll();
    }
}

void TComboBox::WMKillFocus(TMessage& Message)
{
    TCustomControl::WMKillFocus(Message);
    FocusLost(reinterpret_cast<HWND>(Message.WParam));
}

void TComboBox::CMEnabledChanged(TMessage& Message)
{
    TCustomControl::CMEnabledChanged(Message);
    if (!Enabled()) SetDroppedDown(false);
    // The field is a control with an enabled state of its own, so it has to be told as well.
    if (FEdit != nullptr) FEdit->SetEnabled(Enabled());
    Invalidate();
}

void TComboBox::CMFontChanged(TMessage& Message)
{
    TCustomControl::CMFontChanged(Message);
    // The font decides the height of the csSimple field, so the field must be placed again.
    PlaceParts();
    Invalidate();
}

void TComboBox::CMColorChanged(TMessage& Message)
{
    TCustomControl::CMColorChanged(Message);
    if (FEdit != nullptr) FEdit->SetColor(Color());
}

void TComboBox::WMCancelMode(TMessage& Message)
{
    TCustomControl::WMCancelMode(Message);
    SetDroppedDown(false);
}

// ---- keys and mouse ----

void TComboBox::WMGetDlgCode(TMessage& Message)
{
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    // All keys are claimed only while the list is open, so that Enter and Escape go to the list.
    // With a closed list they remain available to the form.
    if (DroppedDown()) Message.Result |= DLGC_WANTALLKEYS;
}

void TComboBox::WndProc(TMessage& Message)
{
    // Characters sent to the control type into the field of the edit styles.
    if (Message.Msg == WM_CHAR && FEdit != nullptr) {
        // This cannot loop: the field offers the character back through a direct call of KeyPress,
        // not as another WM_CHAR.
        Message.Result = SendMessage(FEdit->Handle(), WM_CHAR, Message.WParam, Message.LParam);
        return;
    }
    TCustomControl::WndProc(Message);
}

bool TComboBox::HandleListKey(uint16_t key, TShiftState shift)
{
    bool alt = (shift & ssAlt) != 0;
    if (FStyle != csSimple && (key == VK_F4 || (alt && (key == VK_DOWN || key == VK_UP)))) {
        if (key == VK_F4 && alt) return false;  // Alt+F4 closes the window
        SetDroppedDown(!DroppedDown());
        return true;
    }
    if (alt) return false;
    bool dropped = DroppedDown();
    // An open list moves on from the highlight, which the mouse may have shifted; a closed one
    // from the selection. Steps past either end are left to UserSelect to clamp.
    int32_t base = dropped ? FList->Hot() : FItemIndex;
    // One row less than fits, so that a known row stays in view: with 8 visible rows Page Down
    // goes from row 2 to row 9. A closed drop-down list has no rows area, and the page is then a
    // single row.
    int32_t page = std::max(FList->VisibleRows() - 1, 1);
    switch (key) {
    case VK_UP: UserSelect(base < 0 ? 0 : base - 1); return true;
    case VK_DOWN: UserSelect(base + 1); return true;
    case VK_PRIOR: UserSelect(base - page); return true;
    case VK_NEXT: UserSelect(base < 0 ? page : base + page); return true;
    case VK_HOME:
        if (FEdit != nullptr && !dropped) return false;  // the field's own Home
        UserSelect(0);
        return true;
    case VK_END:
        if (FEdit != nullptr && !dropped) return false;
        UserSelect(FItems.Count() - 1);
        return true;
    case VK_RETURN:
        if (!dropped) return false;
        // Rows reached with the arrow keys are already selected, so Enter raises OnChange only if
        // the mouse moved the highlight or the text was edited.
        FList->Close(true);
        return true;
    case VK_ESCAPE:
        if (!dropped) return false;
        FList->Close(false);
        return true;
    default: return false;
    }
}

void TComboBox::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // The inherited method comes first, so that an OnKeyDown handler can set Key to 0 and keep the
    // list from seeing it.
    TCustomControl::KeyDown(Key, Shift);
    if (Key != 0 && HandleListKey(Key, Shift)) Key = 0;
}

void TComboBox::KeyPress(char& Key)
{
    TCustomControl::KeyPress(Key);
    // Enter and Escape were dealt with as keys while the list was open.
    if (DroppedDown() && (Key == '\r' || Key == '\x1b')) Key = 0;
    // The cast matters where char is signed: bytes above 127 would be negative and be taken for
    // control characters. Real control characters, such as Backspace, pass through.
    if (Key != 0 && IsListStyle() && static_cast<unsigned char>(Key) >= ' ') {
        SelectNextStartingWith(Key);
        Key = 0;
    }
}

void TComboBox::WMMouseWheel(TMessage& Message)
{
    int32_t delta = int16_t(uint16_t(uintptr_t(Message.WParam) >> 16));
    int32_t notches = delta / 120;
    // A delta smaller than a full notch still counts as one step: 40 / 120 is 0 and becomes 1.
    if (notches == 0) notches = delta > 0 ? 1 : delta < 0 ? -1 : 0;
    if (DroppedDown() || FStyle == csSimple) FList->SetTop(FList->Top() - notches * 3);
    else UserSelect(FItemIndex < 0 ? 0 : FItemIndex - notches);
    Message.Result = 1;
}

void TComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (Button == mbLeft) {
        if (CanFocus() && !Focused()) SetFocus();
        TPoint p{X, Y};
        if (FStyle == csSimple) {
            if (!FList->BarPress(p))
                if (int32_t i = FList->ItemAt(p); i >= 0) UserSelect(i);
        } else if (PtInRect(ButtonRect(), p) || (IsListStyle() && PtInRect(FieldRect(), p))) {
            if (!DroppedDown()) {
                // Set before opening, so that the button is already marked when the popup appears,
                // and taken back below if the list did not open.
                FButtonPressed = true;
                SetDroppedDown(true);
                FList->FromPress = DroppedDown();
                if (!DroppedDown()) FButtonPressed = false;
            }
            Invalidate();
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TComboBox::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    if (FStyle == csSimple && (Shift & ssLeft) != 0) {
        // With the button held, csSimple either drags the thumb or selects each row the pointer
        // passes, raising OnChange for every new one.
        if (FList->DraggingThumb()) FList->ThumbDrag({X, Y});
        else if (int32_t i = FList->ItemAt({X, Y}); i >= 0) UserSelect(i);
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TComboBox::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (FStyle == csSimple) FList->EndThumbDrag();
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

// ---- painting ----

void TComboBox::MeasureItem(int32_t Index, int32_t& Height)
{
    if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

void TComboBox::DrawItem(TCanvas& c, int32_t Index, const TRect& Rect, TOwnerDrawState State)
{
    bool ownerDraw = FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable;
    c.Font().Assign(Font());
    bool selected = (State & odSelected) != 0;
    // The colours are set before the owner-draw handler is called, so that a handler which sets
    // none still paints in the right ones.
    c.Brush().SetColor(selected ? clHighlight : Color());
    c.Font().SetColor(selected ? clHighlightText : (State & odDisabled) ? clGrayText : Font().Color());
    if (ownerDraw && OnDrawItem) {
        // The former canvas is put back afterwards, so that FItemCanvas is set only during the
        // call and a nested draw does not lose the outer one.
        TCanvas* before = FItemCanvas;
        FItemCanvas = &c;
        OnDrawItem(this, Index, Rect, State);
        FItemCanvas = before;
        return;
    }
    c.FillRect(Rect);
    // The closed field passes -1 when nothing is selected and then gets only its background. An
    // owner-draw handler receives this -1 too and has to cope with it.
    if (Index < 0 || Index >= FItems.Count()) return;
    TRect text = Rect;
    text.Left += 2;
    c.SetBkMode(bkTransparent);
    c.DrawText(FItems[Index], text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    c.SetBkMode(bkOpaque);
}

void TComboBox::PaintField(TCanvas& c)
{
    TRect r = FieldRect();
    c.Brush().SetColor(Color());
    c.FillRect(r);
    if (FEdit != nullptr) return;  // the field paints itself
    InflateRect(r, -1, -1);
    bool enabled = IsEnabledInTree();
    // While the list is open it shows the highlight itself, so the closed field is drawn plain.
    bool focused = Focused() && !DroppedDown() && enabled;
    TOwnerDrawState state = odComboBoxEdit;
    if (focused) state |= odSelected | odFocused;
    if (!enabled) state |= odDisabled;
    c.SaveClip();
    c.IntersectClipRect(r);
    DrawItem(c, FItemIndex, r, state);
    c.RestoreClip();
    if (focused) c.DrawFocusRect(r);
}

void TComboBox::Paint()
{
    TCanvas& c = Canvas();
    c.Font().Assign(Font());
    // For csSimple the frame surrounds only the field, as the list below draws a frame of its own.
    TRect frame{0, 0, Width(), FStyle == csSimple ? FieldHeight() : Height()};
    DrawFieldFrame(c, frame, true);
    PaintField(c);
    if (FStyle == csSimple) {
        FList->Paint(c);
        return;
    }
    TRect b = ButtonRect();
    if (IsRectEmpty(b)) return;
    bool pressed = FButtonPressed && DroppedDown();
    DrawButtonFace(c, b, pressed ? bfFlatPressed : bfScrollRaised);
    DrawArrowGlyph(c, b, adDown, pressed ? TPoint{1, 1} : TPoint{0, 0}, IsEnabledInTree());
}

// ---- published properties ---------------------------------------------------------------------

namespace {

const char* const kComboBoxStyleNames[] = {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed",
                                           "csOwnerDrawVariable"};

std::vector<std::string> ItemsOf(const TComboBox& c)
{
    std::vector<std::string> v;
    for (int32_t i = 0; i < c.Items().Count(); ++i) v.push_back(c.Items()[i]);
    return v;
}

const TClassRegistration<TComboBox, TWinControl> regComboBox("TComboBox", [](TPublished<TComboBox>& p) {
    p.Remove("Caption");
    p.Enum("Style", &TComboBox::Style, &TComboBox::SetStyle, csDropDown, kComboBoxStyleNames);
    p.Integer("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount, 8);
    p.Integer("ItemHeight", &TComboBox::ItemHeight, &TComboBox::SetItemHeight, 16);
    p.Integer("MaxLength", &TComboBox::MaxLength, &TComboBox::SetMaxLength, 0);
    p.Boolean("Sorted", &TComboBox::Sorted, &TComboBox::SetSorted, false);
    p.Strings("Items", ItemsOf,
              [](TComboBox& c, const std::vector<std::string>& items) { c.SetItems(items); });
    // SetItemIndex throws for an index beyond the items, so a stored index is valid only once the
    // items are there.
    p.Integer("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex, -1);
    p.String("Text", &TComboBox::Text, &TComboBox::SetText)
        .StoredWhen([](const TComboBox& c) { return !c.IsListStyle(); });
    p.Boolean("TabStop", &TComboBox::TabStop, &TComboBox::SetTabStop, true);
    p.Event("OnChange", &TComboBox::OnChange);
    p.Event("OnDropDown", &TComboBox::OnDropDown);
    p.Event("OnCloseUp", &TComboBox::OnCloseUp);
    p.Event("OnDrawItem", &TComboBox::OnDrawItem);
    p.Event("OnMeasureItem", &TComboBox::OnMeasureItem);
});

}  // namespace
