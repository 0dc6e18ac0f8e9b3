// TTextFBColorGrid input: choosing colours by mouse (left button foreground, others
// background, dragging follows the pointer), the keyboard cursor and the F and B keys, focus.
#include "colour/Tclrgrd.h"

void TTextFBColorGrid::EnableForegroundByChoice()
{
    if (FForegroundEnabled || !FClickEnablesColor) return;
    FForegroundEnabled = true;
    RedrawCell(FForegroundIndex);
    // The choice that follows is then a change even on the old cell.
    FForegroundIndex = -1;
}

void TTextFBColorGrid::EnableBackgroundByChoice()
{
    if (FBackgroundEnabled || !FClickEnablesColor) return;
    FBackgroundEnabled = true;
    RedrawCell(FBackgroundIndex);
    FBackgroundIndex = -1;
}

// ---- mouse --------------------------------------------------------------------------------------

void TTextFBColorGrid::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    FDragButton = Button;
    FButtonHeld = true;
    const int32_t i = ColorCellAt(X, Y);
    if (Button == mbLeft) {
        EnableForegroundByChoice();
        SetForegroundIndex(i);
    } else {
        // The left button is captured by every control; the others only by this one.
        SetMouseCapture(true);
        EnableBackgroundByChoice();
        SetBackgroundIndex(i);
    }
    SetSelection(i);
    if (TabStop() && CanFocus()) SetFocus();
}

void TTextFBColorGrid::ChooseAt(int32_t x, int32_t y)
{
    const int32_t i = ColorCellAt(x, y);
    if (FDragButton == mbLeft) SetForegroundIndex(i);
    else SetBackgroundIndex(i);
    SetSelection(i);
}

void TTextFBColorGrid::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    if (FButtonHeld) ChooseAt(X, Y);
}

void TTextFBColorGrid::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    FButtonHeld = false;
    if (FDragButton != mbLeft) SetMouseCapture(false);
}

void TTextFBColorGrid::WMCancelMode(TMessage& Message)
{
    // The capture went elsewhere (a dialog opened): the press will never be released here,
    // and later moves without a button must not choose.
    TCustomControl::WMCancelMode(Message);
    if (FButtonHeld && FDragButton != mbLeft) SetMouseCapture(false);
    FButtonHeld = false;
}

// ---- keyboard -----------------------------------------------------------------------------------

void TTextFBColorGrid::WMGetDlgCode(TMessage& Message)
{
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
}

int32_t TTextFBColorGrid::NextSelection(uint16_t key) const
{
    const int32_t s = FSelection, C = FCellColumns, N = CellCount;
    switch (key) {
    case VK_SPACE:
    case VK_RIGHT: return s == N - 1 ? 0 : s + 1;
    case VK_LEFT: return s == 0 ? N - 1 : s - 1;
    case VK_UP:
        if (s >= C) return s - C;
        return s == 0 ? N - 1 : N - C + s - 1;  // the bottom of the previous column
    case VK_DOWN:
        if (s + C < N) return s + C;
        return s == N - 1 ? 0 : s % C + 1;      // the top of the next column
    case VK_HOME: return 0;
    case VK_END: return N - 1;
    default: return -1;
    }
}

void TTextFBColorGrid::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    const int32_t s = FSelection;
    int32_t next = NextSelection(Key);
    if (Key == 'F') {
        EnableForegroundByChoice();
        SetForegroundIndex(s);
        SetSelection(s);
        Click();
        next = s;
    } else if (Key == 'B') {
        EnableBackgroundByChoice();
        SetBackgroundIndex(s);
        SetSelection(s);
        Click();
        next = s;
    }
    if (next < 0) return;
    Key = 0;
    SetSelection(next);
}

// ---- focus --------------------------------------------------------------------------------------

void TTextFBColorGrid::WMSetFocus(TMessage& Message)
{
    FHasFocus = true;
    DrawColorCell(FSelection, true);
    DrawMarkers();
    TCustomControl::WMSetFocus(Message);
}

void TTextFBColorGrid::WMKillFocus(TMessage& Message)
{
    FHasFocus = false;
    DrawColorCell(FSelection, false);
    DrawMarkers();
    TCustomControl::WMKillFocus(Message);
}
