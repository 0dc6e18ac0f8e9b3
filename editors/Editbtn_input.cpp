// TButtonEdit: the buttons' events, the text area's key, character and mouse handlers, and
// the messages of the button edit's own window.
#include "editors/Editbtn.h"

#include "platform/windows/Windows.h"

namespace {

// A shift state can also carry mouse buttons. Masking with this lets Enter count as unmodified
// even while a button is held down.
constexpr TShiftState kModifiers = ssShift | ssAlt | ssCtrl;

}  // namespace

// ---- buttons ----------------------------------------------------------------------------------

void TButtonEdit::DoButtonClick(TObject* Sender)
{
    if (FReadOnly) return;
    // Focus moves before the event, and WMSetFocus passes it on to the text area, so a handler
    // that opens a dialog finds the edit already active.
    if (CanFocus()) SetFocus();
    if (OnButtonClick) OnButtonClick(Sender);
}

void TButtonEdit::DoDropButtonClick()
{
    if (FReadOnly) return;
    if (CanFocus()) SetFocus();
    // Sender is the edit itself here, while DoButtonClick passes on what it was given: the glyph
    // button for a click, the edit for Alt+Enter.
    if (OnDropButtonClick) OnDropButtonClick(this);
}

// The spin steps leave the focus where it is.
void TButtonEdit::DoUpClick()
{
    if (FReadOnly) return;
    if (OnUpClick) OnUpClick(this);
}

void TButtonEdit::DoDownClick()
{
    // Both the spin button and the Down key end up here, so one test covers them. On a read-only
    // edit the key is still consumed, it just raises nothing.
    if (FReadOnly) return;
    if (OnDownClick) OnDownClick(this);
}

void TButtonEdit::TextChanged(TObject* Sender)
{
    if (OnChange) OnChange(Sender);
}

// ---- the text area's handlers -----------------------------------------------------------------

void TButtonEdit::TextKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift)
{
    // OnKeyDown sees the key as it arrived; what the handler does to it does not reach the text.
    const uint16_t arrived = Key;
    FSwallowChar = false;
    const TShiftState mods = Shift & kModifiers;
    const bool ctrl = (Shift & ssCtrl) != 0;
    const bool altAlone = Shift == ssAlt;
    const bool rtf = FEditButtonType == etRTF;

    // Zeroing Key keeps the text area from acting on it. A one-line field must not break its line
    // on plain Enter.
    if (Key == VK_RETURN && mods == 0 && !WantReturns()) Key = 0;
    // The step keys and Alt+Enter return early, so OnKeyDown is not raised for them. Alt+Down in
    // the drop-down kind has no such return and does reach OnKeyDown.
    if (Key == VK_UP && FEditButtonType == etSpin) {
        DoUpClick();
        Key = 0;
        return;
    }
    if (Key == VK_DOWN && FEditButtonType == etSpin) {
        DoDownClick();
        Key = 0;
        return;
    }
    if (Key == VK_RETURN && FEditButtonType == etButton && altAlone) {
        Key = 0;
        DoButtonClick(this);
        return;
    }
    if (Key == VK_DOWN && FEditButtonType == etDropButton && altAlone) {
        Key = 0;
        DoDropButtonClick();
    }
    if (Key == VK_TAB && ctrl) Key = 0;
    if (Key == 'Z' && ctrl && (Shift & ssShift) != 0) {
        // The key is taken even when there is nothing to redo; otherwise the text area would see a
        // Ctrl+Z and undo instead.
        if (!TextReadOnly() && FTextControl->CanRedo()) FTextControl->Redo();
        Key = 0;
    }
    if (ctrl && rtf) {
        // Letter keys arrive as their uppercase character code whatever the Shift state, so
        // Ctrl+Shift+B toggles bold as well.
        switch (Key) {
        case 'B': ToggleFontStyle(caBold, fsBold); Key = 0; break;
        case 'T': ToggleFontStyle(caItalic, fsItalic); Key = 0; break;
        case 'L': ToggleFontStyle(caUnderline, fsUnderline); Key = 0; break;
        case 'S': ToggleFontStyle(caStrikeOut, fsStrikeOut); Key = 0; break;
        case 'F': ShowFontDialog(); Key = 0; break;
        case 'O': InsertObject(); Key = 0; break;
        default: break;
        }
    }
    // From the keyboard there is no mouse position, so the menu opens a third of the way into the
    // client area: 90 by 21 gives the point (30, 7).
    if (Key == VK_F10 && altAlone)
        PopupContextMenu(ClientToScreen(TPoint{ClientWidth() / 3, ClientHeight() / 3}));

    // Ctrl+B in an RTF edit arrives as 'B' and is 0 by now, so the flag is set and TextKeyPress
    // drops the character 2 that Windows sends next. A key that already arrived as 0 was not taken
    // here and does not count.
    FSwallowChar = ctrl && arrived != 0 && Key == 0;
    uint16_t copy = arrived;
    if (OnKeyDown) OnKeyDown(Sender, copy, Shift);
}

void TButtonEdit::KeyPress(char32_t&) {}

void TButtonEdit::TextKeyPress(TObject* Sender, char32_t& Key)
{
    // The flag is read and cleared in one go, so it can swallow one character at most. Codes of 32
    // and above pass even when it was set.
    const bool taken = FSwallowChar;
    FSwallowChar = false;
    if (taken && Key < 32) {
        Key = 0;
        return;
    }
    // The overridable KeyPress runs before Enter is removed, so a derived class still sees '\r' in
    // a one-line field.
    KeyPress(Key);
    if (Key == '\r' && !WantReturns()) Key = 0;
    // Ctrl+Enter types '\n', which is dropped even where returns are wanted. OnKeyPress is still
    // raised, with Key 0.
    if (Key == '\n') Key = 0;
    if (OnKeyPress) OnKeyPress(Sender, Key);
}

void TButtonEdit::TextMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (Button == mbRight && Shift == 0 && PopupMenu() == nullptr) {
        BuildContextMenu();
        const TPoint screen = ClientToScreen(TPoint{X, Y});
        FContextMenu->Popup(screen.X, screen.Y);
    }
    if (OnMouseUp) OnMouseUp(Sender, Button, Shift, X, Y);
}

void TButtonEdit::PopupContextMenu(TPoint Screen)
{
    // A menu assigned to the edit wins. The cast also fails for null, and then the built-in menu
    // is rebuilt to suit the present state.
    if (auto* menu = dynamic_cast<TPopupMenu*>(PopupMenu())) {
        menu->Popup(Screen.X, Screen.Y);
        return;
    }
    BuildContextMenu();
    FContextMenu->Popup(Screen.X, Screen.Y);
}

// ---- the own window ---------------------------------------------------------------------------

void TButtonEdit::CreateWnd()
{
    TCustomControl::CreateWnd();
    // This is the first moment LayoutText can work, since it needs the window; indents set earlier
    // take effect here.
    LayoutText();
}

void TButtonEdit::WMSize(TMessage& Message)
{
    TCustomControl::WMSize(Message);
    // Raising the height can bring another WM_SIZE, but by then the height is no longer below the
    // minimum, so this does not repeat.
    if ((FControlStyle & csFixedHeight) != 0 && !HasState(csDesigning)) EnsureMinHeight();
    PlaceButtons();
    LayoutText();
}

void TButtonEdit::CMFontChanged(TMessage& Message)
{
    TCustomControl::CMFontChanged(Message);
    // The minimum text height comes from the font, so a larger font may push the text area's lower
    // edge down.
    LayoutText();
}

void TButtonEdit::CMShowingChanged(TMessage& Message)
{
    // The text area is reloaded with its own content, which is no change the owner should see.
    TNotifyEvent handler = FTextControl->ChangeHandler();
    FTextControl->SetChangeHandler(nullptr);
    try {
        SetTextBuf(GetText());
    } catch (...) {
        FTextControl->SetChangeHandler(std::move(handler));
        throw;
    }
    FTextControl->SetChangeHandler(std::move(handler));
    TCustomControl::CMShowingChanged(Message);
}

void TButtonEdit::CMEnter(TMessage& Message)
{
    // A click into the text places the caret there instead of selecting everything.
    bool pressedHere = false;
    // A negative result means the button is down. Entering with the Tab key leaves pressedHere
    // false, so AutoSelect then selects the whole text.
    if (GetKeyState(VK_LBUTTON) < 0 && HandleAllocated()) {
        HWND under = WindowFromPoint(GetCursorPos());
        pressedHere = under == Handle() || IsChild(Handle(), under);
    }
    if (FAutoSelect && !pressedHere) SelectAllText();
    TCustomControl::CMEnter(Message);
}

void TButtonEdit::WMSetFocus(TMessage& Message)
{
    TCustomControl::WMSetFocus(Message);
    if (FTextControl->CanFocus()) FTextControl->SetFocus();
}

void TButtonEdit::WMGetDlgCode(TMessage& Message)
{
    Message.Result = DLGC_WANTARROWS | DLGC_HASSETSEL | DLGC_WANTCHARS;
}

void TButtonEdit::WMChar(TMessage& Message)
{
    // The own window types nothing; the character is queued for the text area, where TextKeyPress
    // sees it like a typed one.
    PostMessage(FTextControl->Handle(), WM_CHAR, Message.WParam, 0);
}

bool TButtonEdit::DragOver(TObject*, int32_t, int32_t, TDragState) { return false; }
void TButtonEdit::DragDrop(TObject*, int32_t, int32_t) {}
void TButtonEdit::DoEndDrag(TObject*, int32_t, int32_t) {}
