// The parts of TCellEdit (the button edit's text-window hook, the combo box's keys and dialog
// code) and the composite's own messages: size, focus, Ctl3D and characters.
#include <exception>

#include "editors/CellEdit.h"
#include "platform/controls/Forms.h"

// ---- TCellButtonEdit ---------------------------------------------------------------------------

TCellButtonEdit::TCellButtonEdit(TComponent* AOwner) : TButtonEdit(AOwner)
{
    // The lambda holds this object's address, so it must not stay installed on a window after the
    // object is gone; the destructor sees to that. It is made once here because CreateWnd may
    // install it on more than one window over the object's life.
    FHook = [this](HWND Wnd, TMessage& Message) { TextWindowHook(Wnd, Message); };
}

TCellButtonEdit::~TCellButtonEdit()
{
    // The window gets its old procedure back while FHook is still whole. The base destructor frees
    // the text area later, and messages sent during that must not reach a half-destroyed object.
    Unhook();
    FHook = nullptr;
}

void TCellButtonEdit::Unhook()
{
    // The text area's window may already be destroyed, in which case there is nothing to restore.
    // Clearing both fields makes a second call do nothing.
    if (FHookedWnd != nullptr && IsWindow(FHookedWnd)) SetWindowProc(FHookedWnd, FSavedProc);
    FHookedWnd = nullptr;
    FSavedProc = nullptr;
}

void TCellButtonEdit::CreateWnd()
{
    TButtonEdit::CreateWnd();
    HWND text = TextControl()->Handle();
    // Hooking the same window twice would save the hook itself as FSavedProc, and the
    // CallWindowProc in TextWindowHook would then call back into the hook without end.
    if (text == FHookedWnd && IsWindow(text)) return;  // already hooked
    FSavedProc = SetWindowProc(text, FHook);
    FHookedWnd = text;
}

void TCellButtonEdit::DeliverEnter(TMessage& Message)
{
    const bool keyDown = Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN;
    // The mask drops mouse-button bits, so a held button does not make Enter look modified.
    // Alt+Enter yields exactly ssAlt, the value TextKeyDown compares with before it clicks the
    // button of an etButton edit.
    const TShiftState shift = KeyDataToShiftState(Message.LParam) & (ssShift | ssCtrl | ssAlt);
    // An exception from a key handler ends here instead of passing out through the window
    // procedure, and Result is still set below.
    try {
        if (shift == 0) {
            char32_t key = '\r';
            if (auto* owner = dynamic_cast<TCellEdit*>(Parent())) owner->KeyPress(key);
        } else {
            // Only the key-down runs the key handling: the character that follows the same
            // press would run it a second time (Alt+Enter would click the button twice).
            if (keyDown) {
                uint16_t key = VK_RETURN;
                TextKeyDown(nullptr, key, shift);
            }
            Message.WParam = 0;
        }
    } catch (const std::exception& E) {
        if (Application != nullptr) Application->ShowException(E);
    }
    Message.Result = 0;
}

void TCellButtonEdit::TextWindowHook(HWND Wnd, TMessage& Message)
{
    switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSCHAR:
        // One comparison serves both message groups: VK_RETURN is 13, the same number as the
        // character '\r'. With WantReturns on, Enter falls through to the text area as an ordinary
        // line break.
        if (Message.WParam == VK_RETURN && !WantReturns()) {
            DeliverEnter(Message);
            return;
        }
        break;
    case CN_KEYDOWN:
    case CN_CHAR:
    case CN_SYSKEYDOWN:
    case CN_SYSCHAR:
        // These are answered here whatever WantReturns says, so the saved procedure never handles
        // Enter or Escape in this form. VK_ESCAPE is 27, which is also the character code.
        if (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE) {
            Message.Result = 0;
            return;
        }
        break;
    default: break;
    }
    Message.Result = CallWindowProc(FSavedProc, Wnd, Message);
}

// ---- TCellComboBox -----------------------------------------------------------------------------

void TCellComboBox::KeyPress(char32_t& Key)
{
    // The base goes first, then the cell edit; both get Key by reference, so the cell edit sees
    // what the base left of it.
    TComboBox::KeyPress(Key);
    if (auto* owner = dynamic_cast<TCellEdit*>(Parent())) owner->KeyPress(Key);
    // The cell edit has had its chance at Tab, Enter and Escape by now; zeroing them keeps them
    // out of the combo box's own text handling.
    if (Key == '\t' || Key == '\r' || Key == '\x1b') Key = 0;
}

void TCellComboBox::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_GETDLGCODE) {
        // The parent's wishes are merged in, not replaced: the flags are or-ed, so this can add to
        // the parent's answer but not take anything away. Without a parent only the flags below
        // count.
        LRESULT parent = Parent() != nullptr ? Parent()->Perform(WM_GETDLGCODE, Message.WParam, Message.LParam) : 0;
        Message.Result = parent | DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_HASSETSEL | DLGC_WANTCHARS;
        return;
    }
    TComboBox::WndProc(Message);
}

// ---- the composite -----------------------------------------------------------------------------

void TCellEdit::KeyPress(char32_t&) {}

void TCellEdit::PostChar(char32_t Ch)
{
    const WPARAM code = Ch;
    // Posted, not sent: the character waits in the queue until the current message is finished, so
    // the part handles it as separate input.
    if (FButtonEdit != nullptr) PostMessage(FButtonEdit->Handle(), WM_CHAR, code, 0);
    if (FComboBox != nullptr) PostMessage(FComboBox->Handle(), WM_CHAR, code, 0);
}

void TCellEdit::SelectAllText()
{
    if (FButtonEdit != nullptr) FButtonEdit->SelectAllText();
    if (FComboBox != nullptr) FComboBox->SelectAll();
}

bool TCellEdit::IsOwnWindow(HWND Handle) const
{
    // GetFocus returns null when no window of this thread has the focus, and that must not count
    // as a match.
    if (Handle == nullptr) return false;
    if (HandleAllocated() && Handle == FHandle) return true;
    if (FButtonEdit != nullptr && FButtonEdit->HandleAllocated() && FButtonEdit->IsOwnWindow(Handle)) return true;
    if (FComboBox != nullptr && FComboBox->HandleAllocated()) {
        HWND combo = FComboBox->Handle();
        // The edit field inside a combo box is a child window of its own, and it holds the focus
        // while the user types. Comparing with the combo's handle alone would miss it.
        if (Handle == combo || GetParent(Handle) == combo) return true;
    }
    return false;
}

bool TCellEdit::Focused() const { return IsOwnWindow(GetFocus()); }

void TCellEdit::LayoutParts()
{
    if (FButtonEdit != nullptr) FButtonEdit->SetBounds(0, 0, Width(), Height());
    if (FComboBox != nullptr) FComboBox->SetBounds(0, 0, Width(), Height());
}

int32_t TCellEdit::MinTextHeight() const
{
    // Font().Height() is negative when it gives the character height, so subtracting it adds. With
    // a border of 1, height -13 and size 10 this is 2 + 26 - 10 = 18.
    return 2 * GetSystemMetrics(SM_CYBORDER) - 2 * Font().Height() - Font().Size();
}

void TCellEdit::ChangeBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight)
{
    // The base has to run first: LayoutParts reads Width() and Height(), which hold the new size
    // only afterwards.
    TCustomControl::ChangeBounds(ALeft, ATop, AWidth, AHeight);
    LayoutParts();
}

void TCellEdit::WMSize(TMessage& Message)
{
    TCustomControl::WMSize(Message);
    LayoutParts();
    Message.Result = 0;
}

void TCellEdit::WMSetFocus(TMessage& Message)
{
    TCustomControl::WMSetFocus(Message);
    // The composite keeps no focus for itself. Focused() stays true after the hand-over because
    // IsOwnWindow also accepts the parts' windows. A part that cannot take the focus leaves it
    // here.
    if (FButtonEdit != nullptr && FButtonEdit->CanFocus()) FButtonEdit->SetFocus();
    if (FComboBox != nullptr && FComboBox->CanFocus()) FComboBox->SetFocus();
}

void TCellEdit::CMCtl3DChanged(TMessage& Message)
{
    TCustomControl::CMCtl3DChanged(Message);  // tells the children
    LayoutParts();
}

void TCellEdit::WMChar(TMessage& Message)
{
    // The base handler is not called, so the character is typed in the part alone. LParam goes out
    // as 0, without repeat count or key data.
    if (FButtonEdit != nullptr) PostMessage(FButtonEdit->Handle(), WM_CHAR, Message.WParam, 0);
    if (FComboBox != nullptr) PostMessage(FComboBox->Handle(), WM_CHAR, Message.WParam, 0);
}
