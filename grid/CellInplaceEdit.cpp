// The in-place editor: placing, hiding, focus, and the keys it shares with its grid.
#include "grid/CellInplaceEdit.h"

#include "grid/Fixselgd.h"
#include "platform/controls/Forms.h"

TCellInplaceEdit::TCellInplaceEdit(TComponent* AOwner) : TCellEdit(AOwner)
{
    SetParentCtl3D(false);
    SetCtl3D(false);
    SetTabStop(false);
    SetOnKeyDown([this](TObject* Sender, uint16_t& Key, TShiftState Shift) { EditorKeyDown(Sender, Key, Shift); });
}

// Marks the grid area under the editor as well, so that the grid repaints there once the editor
// moves or hides. Place and Conceal therefore call this while the old bounds still stand.
void TCellInplaceEdit::Invalidate()
{
    if (!HandleAllocated()) return;
    InvalidateRect(FHandle, nullptr, true);
    if (FGrid != nullptr && FGrid->HandleAllocated()) {
        const TRect r = BoundsRect();
        InvalidateRect(FGrid->Handle(), &r, false);
    }
}

void TCellInplaceEdit::SetFocus()
{
    if (!HandleAllocated() || !IsWindowVisible(FHandle)) return;
    TCustomForm* form = GetParentForm(this);
    // If the form refuses the grid as its focused control, the focus stays where it is.
    if (form != nullptr && FGrid != nullptr && !form->SetFocusedControl(FGrid)) return;
    TCellEdit::SetFocus();
}

// Moves the editor to a cell's rectangle and shows it; an empty rectangle hides it instead.
void TCellInplaceEdit::Place(const TRect& Rect, bool AlwaysRepaint)
{
    if (Rect.Right <= Rect.Left || Rect.Bottom <= Rect.Top) {
        Conceal();
        return;
    }
    HandleNeeded();
    // Read before SWP_SHOWWINDOW below, since afterwards a newly shown editor would look as if it
    // had been visible all along.
    const bool repaint = AlwaysRepaint || !IsWindowVisible(FHandle);
    Invalidate();
    if (EditButtonType() == etComboBox && ComboBox() != nullptr && ComboBox()->Width() != 0) {
        TCellComboBox* combo = ComboBox();
        combo->Hide();
        // The window takes the combo's own width only while the list opens and closes; SetBounds
        // below gives it the cell's width.
        SetWindowPos(FHandle, HWND_TOP, Rect.Left, Rect.Top, combo->Width(), Rect.Bottom - Rect.Top,
                     SWP_NOREDRAW | SWP_NOZORDER | SWP_NOACTIVATE);
        combo->SetDroppedDown(true);
        combo->SetDroppedDown(false);
        combo->Show();
    }
    SetBounds(Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top);
    SetWindowPos(FHandle, HWND_TOP, Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top,
                 SWP_SHOWWINDOW | SWP_NOREDRAW | SWP_NOACTIVATE);
    // SWP_NOREDRAW suppressed the painting, so it is asked for here. The inherited call leaves the
    // grid unmarked.
    if (repaint) TCellEdit::Invalidate();
    // Only a grid that has the focus hands it on, so placing the editor takes it from no other
    // control.
    if (FGrid != nullptr && FGrid->Focused()) SetFocus();
}

void TCellInplaceEdit::Conceal()
{
    if (HandleAllocated() && IsWindowVisible(FHandle)) {
        Invalidate();
        // The focus passes to the grid while the editor's window still holds it, so that the
        // grid sees it come from the editor (a hidden window has already lost it).
        if (Focused() && FGrid != nullptr && FGrid->CanFocus()) FGrid->SetFocus();
        SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    }
    // IsWindowVisible is also false under a hidden parent, which skips the block above; without
    // this the editor would reappear with its parent.
    if (HandleAllocated() && Visible()) ShowWindow(FHandle, SW_HIDE);
}

// Sends each text change to the grid's edited cell, then to the editor's own OnChange. It replaces
// the OnChange of the parts that exist at the time of the call; a column or row of -1 means no
// cell to write to.
void TCellInplaceEdit::HookTextChange()
{
    TNotifyEvent hook = [this](TObject* Sender) {
        if (FGrid != nullptr && FGrid->FEditorCell.Col != -1 && FGrid->FEditorCell.Row != -1)
            FGrid->SetEditText(FGrid->FEditorCell.Col, FGrid->FEditorCell.Row, Text());
        if (OnChange) OnChange(Sender);
    };
    if (ButtonEdit() != nullptr) ButtonEdit()->OnChange = hook;
    if (ComboBox() != nullptr) ComboBox()->OnChange = hook;
}

void TCellInplaceEdit::CMShowingChanged(TMessage&) {}

void TCellInplaceEdit::WMGetDlgCode(TMessage& Message)
{
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    // Without goTabs, Tab is left to the form's dialog navigation.
    if (FGrid != nullptr && FGrid->HasOption(goTabs)) Message.Result |= DLGC_WANTTAB;
}

void TCellInplaceEdit::CMWantSpecialKey(TMessage& Message)
{
    switch (Message.WParam) {
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_INSERT:
    case VK_DELETE: Message.Result = 1; break;
    default: TCellEdit::CMWantSpecialKey(Message); break;
    }
}

void TCellInplaceEdit::DblClick()
{
    if (FGrid != nullptr) FGrid->DblClick();
    if (HandleAllocated()) SendMessage(FHandle, WM_LBUTTONUP, 0, 0);
}

// Sorts key-downs three ways: to the grid's KeyDown, to its OnKeyDown handler alone, or dropped.
// After the handler alone, Key stays set unless the handler clears it, so the edit can still act
// on it.
void TCellInplaceEdit::EditorKeyDown(TObject*, uint16_t& Key, TShiftState Shift)
{
    if (FGrid == nullptr) return;
    TFixSelCustomGrid* grid = FGrid;
    const auto toGrid = [&] {
        grid->KeyDown(Key, Shift);
        // Zero keeps the edit from acting on a key the grid has already had.
        Key = 0;
    };
    const auto raise = [&] {
        if (grid->OnKeyDown) grid->OnKeyDown(grid, Key, Shift);
    };
    // Other state bits are masked out so that the exact comparisons below hold.
    const TShiftState mods = Shift & (ssShift | ssAlt | ssCtrl);
    const bool always = grid->HasOption(goAlwaysShowEditor);
    switch (Key) {
    case VK_TAB:
        if ((Shift & ssAlt) == 0)
            toGrid();
        else
            raise();
        break;
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT: toGrid(); break;
    case VK_INSERT:
        if (mods == 0)
            toGrid();
        else if (mods == ssShift && !grid->EditorCanModify())
            Key = 0;
        else
            raise();
        break;
    case VK_HOME:
    case VK_LEFT:
    case VK_END:
    case VK_RIGHT:
        // With goAlwaysShowEditor these keys go to the grid instead of moving the caret in the
        // text.
        if (always)
            toGrid();
        else
            raise();
        break;
    case VK_DELETE:
        if (!grid->EditorCanModify())
            Key = 0;
        else
            raise();
        break;
    case 'F':
        // Ctrl+F (Ctrl+Shift+F) is the grid's find, which ends the edit first.
        if ((mods & ~ssShift) == ssCtrl)
            toGrid();
        else
            raise();
        break;
    default: raise(); break;  // F2, Up, Down and the rest
    }
}

void TCellInplaceEdit::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // Key-downs of the composite's own surface take the same road as those of its parts.
    EditorKeyDown(this, Key, Shift);
}

void TCellInplaceEdit::KeyUp(uint16_t& Key, TShiftState Shift)
{
    if (FGrid != nullptr) FGrid->KeyUp(Key, Shift);
}

void TCellInplaceEdit::KeyPress(char32_t& Key)
{
    if (FGrid == nullptr) return;
    FGrid->KeyPress(Key);
    // Read after the grid's KeyPress, which gets Key by reference and may have changed or cleared
    // it.
    const char32_t ch = Key;
    if (ch >= 33 && !FGrid->EditorAcceptsKey(Key)) {
        Key = 0;
        MessageBeep(0);
    }
    // Backspace (8), Ctrl+V (22) and Ctrl+X (24) change the text; Ctrl+C (3) is not listed, so
    // copying works in a read-only cell.
    if ((Key == 8 || Key == 22 || Key == 24 || Key >= 33) && !FGrid->EditorCanModify())
        Key = 0;
    if (Key == 9 || Key == 27) Key = 0;
    // Enter survives only in a button edit that wants returns.
    if (Key == 13 && !(ButtonEdit() != nullptr && ButtonEdit()->WantReturns())) Key = 0;
}
