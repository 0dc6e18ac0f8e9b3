// TComboBox: keys, mouse and painting.
#include "platform/widgets/ComboBox.h"

#include <algorithm>

#include "platform/components/Streaming.h"
#include "platform/controls/ControlPaint.h"
#include "platform/controls/Forms.h"
#include "platform/core/Convert.h"
#include "platform/graphics/Color.h"
#include "platform/widgets/ComboBox_parts.h"

// ---- keys and mouse ----

void TComboBox::WMGetDlgCode(TMessage& Message)
{
    // Keeps the arrow keys from moving the focus between controls. While the list is down all keys
    // are claimed, so that Enter and Escape reach the list and not the dialog's default and cancel
    // buttons.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (DroppedDown()) Message.Result |= DLGC_WANTALLKEYS;
}

void TComboBox::WndProc(TMessage& Message)
{
    // Characters sent to the control type into the field of the edit styles.
    if (Message.Msg == WM_CHAR && FEdit != nullptr) {
        Message.Result = SendMessage(FEdit->Handle(), WM_CHAR, Message.WParam, Message.LParam);
        return;
    }
    TCustomControl::WndProc(Message);
}

// Returns true when the key was used up; false leaves it to the edit field or to normal key
// handling.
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
    // An open list is stepped through from its highlighted row, which the mouse may have moved
    // away from the selected item.
    int32_t base = dropped ? FList->Hot() : FItemIndex;
    // One row less than a full page, so with 8 visible rows the step is 7 and one row stays in
    // sight.
    int32_t page = std::max(FList->VisibleRows() - 1, 1);
    switch (key) {
    // UserSelect clamps the result, so stepping past either end stays on the first or last item.
    // Without a selection Up picks item 0 explicitly, and Down reaches it as -1 + 1.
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
        // With the list closed, Enter and Escape are not used here and keep their usual meaning.
        if (!dropped) return false;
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
    // The inherited call comes first, so a key that it sets to 0 never reaches the list.
    TCustomControl::KeyDown(Key, Shift);
    if (Key != 0 && HandleListKey(Key, Shift)) Key = 0;
}

void TComboBox::KeyPress(char32_t& Key)
{
    TCustomControl::KeyPress(Key);
    // Enter and Escape were dealt with as keys while the list was open.
    if (DroppedDown() && (Key == '\r' || Key == '\x1b')) Key = 0;
    // Characters below the space, such as Backspace and Tab, are not searched for. In the edit
    // styles the character is left alone for the field.
    if (Key != 0 && IsListStyle() && Key >= ' ') {
        SelectNextStartingWith(Key);
        Key = 0;
    }
}

void TComboBox::WMMouseWheel(TMessage& Message)
{
    // The wheel distance is the signed high word: 0xFF88 is -120, one notch towards the user.
    int32_t delta = int16_t(uint16_t(uintptr_t(Message.WParam) >> 16));
    int32_t notches = delta / 120;
    // Fine wheels send less than 120 at a time; a distance of 40 would divide to 0 and is counted
    // as one full notch.
    if (notches == 0) notches = delta > 0 ? 1 : delta < 0 ? -1 : 0;
    // One notch towards the user gives -1, which scrolls the list down by 3 rows or, when closed,
    // selects the next item.
    if (DroppedDown() || FStyle == csSimple) FList->SetTop(FList->Top() - notches * 3);
    else UserSelect(FItemIndex < 0 ? 0 : FItemIndex - notches);
    Message.Result = 1;
}

void TComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (Button == mbLeft) {
        if (!FocusForPress()) return;
        TPoint p{X, Y};
        if (FStyle == csSimple) {
            // The scroll bar is asked first; only a press that it does not take can select a row.
            if (!FList->BarPress(p))
                if (int32_t i = FList->ItemAt(p); i >= 0) UserSelect(i);
        } else if (PtInRect(ButtonRect(), p) || (IsListStyle() && PtInRect(FieldRect(), p))) {
            if (!DroppedDown()) {
                // Set before opening so that a repaint on the way already shows the button
                // pressed, and taken back below if the list did not open.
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
    // Only the list inside the control is served here, as an open popup holds the capture and gets
    // the moves itself. Dragging over rows selects each one in turn.
    if (FStyle == csSimple && (Shift & ssLeft) != 0) {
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
    c.Brush().SetColor(selected ? clHighlight : Color());
    c.Font().SetColor(selected ? clHighlightText : (State & odDisabled) ? clGrayText : Font().Color());
    // The handler gets the brush and font colours preset but no filled background. For a closed
    // field with nothing selected its Index is -1.
    if (ownerDraw && OnDrawItem) {
        // ItemCanvas is valid only during the handler. The previous pointer is put back, so a draw
        // nested inside another leaves the outer one its canvas.
        TCanvas* before = FItemCanvas;
        FItemCanvas = &c;
        OnDrawItem(this, Index, Rect, State);
        FItemCanvas = before;
        return;
    }
    c.FillRect(Rect);
    // An empty field arrives as -1 and gets its background only.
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
    // While the list is down, its highlighted row shows the position, so the field is drawn
    // without one.
    bool focused = Focused() && !DroppedDown() && enabled;
    TOwnerDrawState state = odComboBoxEdit;
    if (focused) state |= odSelected | odFocused;
    if (!enabled) state |= odDisabled;
    // Keeps an owner's drawing off the frame and the button; the focus rectangle is drawn after
    // the clip is restored.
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
    // Under csSimple the frame surrounds the field alone, and the list paints the area below it.
    TRect frame{0, 0, Width(), FStyle == csSimple ? FieldHeight() : Height()};
    DrawFieldFrame(c, frame, true);
    PaintField(c);
    if (FStyle == csSimple) {
        FList->Paint(c);
        return;
    }
    TRect b = ButtonRect();
    if (IsRectEmpty(b)) return;
    // Both are needed: a list opened by a key leaves the button raised.
    bool pressed = FButtonPressed && DroppedDown();
    DrawButtonFace(c, b, pressed ? bfFlatPressed : bfScrollRaised);
    DrawArrowGlyph(c, b, adDown, pressed ? TPoint{1, 1} : TPoint{0, 0}, IsEnabledInTree());
}

