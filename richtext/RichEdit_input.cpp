// The rich text field: caret blinking, focus, keys and mouse.
#include "richtext/RichEdit.h"

#include <algorithm>
#include <climits>

#include "platform/components/Streaming.h"
#include "platform/controls/ControlPaint.h"
#include "platform/controls/Forms.h"
#include "platform/core/StringList.h"
#include "platform/widgets/StdCtrls.h"
#include "richtext/RichEdit_detail.h"

using detail::FormatOf;

// ---- caret blinking and focus -----------------------------------------------------------------

void TCustomRichEdit::WndProc(TMessage& Message)
{
    // A blink tick needs only a repaint to show the caret's new phase. It ends here and does not
    // reach the base class.
    if (FBlink.HandleTimer(Message)) {
        Invalidate();
        return;
    }
    if (Message.Msg == WM_IME_COMPOSITION) {
        WMImeComposition(Message);
        return;
    }
    TCustomControl::WndProc(Message);
}

void TCustomRichEdit::WMImeComposition(TMessage& Message)
{
    // Read before FComposition is overwritten: only the message that begins a composition may
    // replace the selection, not the later ones that update it.
    const bool starts = FComposition.empty();
    // Without focus or when ReadOnly the composition becomes empty, so nothing is drawn at the
    // caret and the selection stays.
    FComposition = Focused() && CanUserModify() ? CompositionText() : std::string();
    // Keeps the cursor inside the composed text, since PlaceCompositionWindow cuts the string
    // there: offset 9 in 6 bytes becomes 6, and an empty composition gives 0.
    FCompositionCursor = std::clamp(int32_t(Message.WParam), 0, int32_t(FComposition.size()));
    // As in GTK's text views, composing over a selection replaces it.
    if (starts && !FComposition.empty() && FDoc.Edit().HasSelection()) Updated(FDoc.ReplaceSelection(std::string()));
    // Comes after the selection may have been replaced, because that moves the caret the window is
    // placed at.
    PlaceCompositionWindow();
    Invalidate();
}

void TCustomRichEdit::PlaceCompositionWindow()
{
    if (!HandleAllocated()) return;
    int32_t para = 0, row = 0, top = 0;
    Locate(FDoc.Edit().Caret(), para, row, top);
    const TPoint at = PointFromPos(FDoc.Edit().Caret());
    int32_t x = at.X;
    // The composed text is not in the document, so PointFromPos knows nothing of it. The width up
    // to the input method's cursor is added here, measured in the format typing would get.
    if (!FComposition.empty()) {
        ApplyFont(FMeasure, FDoc.InsertFormat());
        x += FMeasure.TextWidth(FComposition.substr(0, size_t(FCompositionCursor)));
    }
    SetCompositionRect(Handle(), Rect(x, at.Y, x + 1, at.Y + FLayout[size_t(para)].Rows[size_t(row)].Height));
}

void TCustomRichEdit::WMSetFocus(TMessage& Message)
{
    TCustomControl::WMSetFocus(Message);
    PlaceCompositionWindow();
    FBlink.Restart();
    Invalidate();
}

void TCustomRichEdit::WMKillFocus(TMessage& Message)
{
    FComposition.clear();  // the input method resets its composition on focus changes too
    TCustomControl::WMKillFocus(Message);
    FBlink.Stop();
    // Ends a drag in progress, else later mouse moves would go on extending the selection.
    FMouseSelecting = false;
    Invalidate();
}

void TCustomRichEdit::WMSize(TMessage& Message)
{
    TCustomControl::WMSize(Message);
    Updated(false);
}

void TCustomRichEdit::WMCancelMode(TMessage& Message)
{
    FMouseSelecting = false;
    TCustomControl::WMCancelMode(Message);
}

void TCustomRichEdit::CMFontChanged(TMessage& Message)
{
    TCustomControl::CMFontChanged(Message);
    // The control's font is the look of new text; what is there keeps its own.
    FDoc.SetDefFormat(FormatOf(Font()));
    // An empty text has no characters keeping a look of their own, so its layout hangs on the
    // format just set. No wrap width equals -1, which forces a new layout.
    if (FDoc.Length() == 0) FLayoutWidth = -1;
    Updated(false);
}

void TCustomRichEdit::CMEnabledChanged(TMessage& Message)
{
    TCustomControl::CMEnabledChanged(Message);
    Invalidate();
}

// ---- keyboard ---------------------------------------------------------------------------------

void TCustomRichEdit::WMGetDlgCode(TMessage& Message)
{
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
    // Return is claimed only when the query is about that key and WantReturns is set; otherwise it
    // stays with the form.
    if (FWantReturns && Message.WParam == VK_RETURN) Message.Result |= DLGC_WANTALLKEYS;
}

// Steps through the laid-out rows, up for negative counts, and then looks up the position at the
// kept column. It only moves the caret; the caller must follow with Updated to scroll and repaint.
void TCustomRichEdit::MoveVert(int32_t rows, bool extend)
{
    int32_t caret = FDoc.Edit().Caret();
    int32_t para = 0, row = 0, top = 0;
    Locate(caret, para, row, top);
    // The column is taken on the first vertical move and kept for the next ones. From x 120
    // through a row 40 wide to a long row, the caret returns to 120.
    if (FGoalX < 0) FGoalX = XInRow(para, FLayout[size_t(para)].Rows[size_t(row)], caret);
    // Walk row by row; only the paragraphs passed are visited.
    for (; rows > 0; --rows) {
        if (size_t(row + 1) < FLayout[size_t(para)].Rows.size())
            ++row;
        else if (size_t(para + 1) < FLayout.size())
            ++para, row = 0;
        else {
            // Running out of rows goes to the very end of the text, even from within the last row;
            // going up ends at 0 in the same way.
            FDoc.MoveCaret(FDoc.Length(), extend);
            return;
        }
    }
    for (; rows < 0; ++rows) {
        if (row > 0)
            --row;
        else if (para > 0)
            --para, row = int32_t(FLayout[size_t(para)].Rows.size()) - 1;
        else {
            FDoc.MoveCaret(0, extend);
            return;
        }
    }
    const TParaLayout& pl = FLayout[size_t(para)];
    // The last argument tells whether the row ends its paragraph, since the offset after a wrapped
    // row is also the start of the next one.
    FDoc.MoveCaret(PosInRow(para, pl.Rows[size_t(row)], FGoalX, size_t(row + 1) == pl.Rows.size()), extend);
}

void TCustomRichEdit::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);  // OnKeyDown may take the key
    bool shift = (Shift & ssShift) != 0, ctrl = (Shift & ssCtrl) != 0;
    bool vertical = false;
    int32_t caret = FDoc.Edit().Caret();
    switch (Key) {
    case VK_LEFT: ctrl ? FDoc.WordLeft(shift) : FDoc.Left(shift); break;
    case VK_RIGHT: ctrl ? FDoc.WordRight(shift) : FDoc.Right(shift); break;
    case VK_UP: MoveVert(-1, shift), vertical = true; break;
    case VK_DOWN: MoveVert(1, shift), vertical = true; break;
    case VK_PRIOR:
    case VK_NEXT: {
        // A page of rows, measured by the rows at the caret; the view moves along.
        int32_t para = 0, row = 0, top = 0;
        Locate(caret, para, row, top);
        int32_t page = TextRect().Height();
        int32_t h = std::max(1, FLayout[size_t(para)].Rows[size_t(row)].Height);
        // One row fewer than fits, so a row of the old page stays in view, but at least one. A
        // 200-pixel page with 16-pixel rows moves 12 - 1 = 11 rows.
        int32_t rows = std::max(1, page / h - 1);
        int32_t dir = Key == VK_NEXT ? 1 : -1;
        MoveVert(dir * rows, shift);
        // Scrolls by the same distance, 176 pixels in that example, held between the top and the
        // last full page. Content shorter than the page gives 0.
        FScrollY = std::clamp(FScrollY + dir * rows * h, 0, std::max(0, ContentHeight() - page));
        vertical = true;
        break;
    }
    case VK_HOME:
    case VK_END: {
        if (ctrl) {
            FDoc.MoveCaret(Key == VK_HOME ? 0 : FDoc.Length(), shift);
            break;
        }
        int32_t para = 0, row = 0, top = 0;
        Locate(caret, para, row, top);
        const TParaLayout& pl = FLayout[size_t(para)];
        const TRow& r = pl.Rows[size_t(row)];
        // Row starts count from their paragraph here: a paragraph at 100 and a row Start of 20
        // give document offset 120.
        int32_t start = FDoc.ParagraphStart(para) + r.Start;
        int32_t end = start + r.Length;
        if (size_t(row + 1) < pl.Rows.size() && r.Length > 0) --end;  // before the breaking blank
        FDoc.MoveCaret(Key == VK_HOME ? start : end, shift);
        break;
    }
    case VK_DELETE:
        if (shift)
            CutToClipboard();
        else if (CanUserModify()) {
            FGoalX = -1;
            Updated(FDoc.DeleteForward());
        }
        // Leaves before the shared Updated(false), as the deletion has already reported whether
        // the text changed. The key counts as handled even when ReadOnly.
        Key = 0;
        return;
    case VK_INSERT:
        if (ctrl && !shift)
            CopyToClipboard();
        else if (shift && !ctrl)
            PasteFromClipboard();
        // Insert is taken with any modifiers; alone it does nothing.
        Key = 0;
        return;
    // Other keys pass on untouched and keep the goal column, so pressing Shift between two Ups
    // does not lose it.
    default: return;
    }
    if (!vertical) FGoalX = -1;
    Key = 0;
    Updated(false);
}

void TCustomRichEdit::KeyPress(char32_t& Key)
{
    TCustomControl::KeyPress(Key);  // OnKeyPress may change or take the character
    const char32_t c = Key;
    switch (c) {
    case 0: return;
    case 1: SelectAll(); break;            // Ctrl+A
    case 3: CopyToClipboard(); break;      // Ctrl+C
    case 22: PasteFromClipboard(); break;  // Ctrl+V
    case 24: CutToClipboard(); break;      // Ctrl+X
    case 26: Undo(); break;                // Ctrl+Z
    case 25: Redo(); break;                // Ctrl+Y
    case 8:                                // Backspace
        if (CanUserModify()) {
            FGoalX = -1;
            Updated(FDoc.DeleteBackward());
        }
        break;
    case '\r':
        // Returning with Key still set leaves Enter to others, while the breaks below reach Key =
        // 0 and swallow it.
        if (!FWantReturns) return;
        if (!CanUserModify()) break;
        if (FDoc.RoomLeft() == 0) {
            MessageBeep(MB_PLAIN);
            break;
        }
        FGoalX = -1;
        Updated(FDoc.Type('\n'));
        break;
    default:
        // Control characters without a case above, such as Tab (9) or Escape (27), are not
        // inserted and stay unhandled.
        if (c < 32 || c == 127) return;
        if (!CanUserModify()) break;
        if (FDoc.RoomLeft() == 0) {
            MessageBeep(MB_PLAIN);
            break;
        }
        FGoalX = -1;
        Updated(FDoc.Type(c));
        break;
    }
    Key = 0;
}

// ---- mouse ------------------------------------------------------------------------------------

void TCustomRichEdit::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (Button == mbLeft) {
        // When focus is refused the press is dropped whole: no caret move, no drag and no base
        // handling.
        if (!FocusForPress()) return;
        int32_t pos = PosFromPoint({X, Y});
        if ((Shift & ssDouble) != 0) {
            int32_t s = 0, e = 0;
            FDoc.WordAt(pos, s, e);
            FDoc.SetSelection(s, e);
            // No drag follows a double click, else a slight move before release would pull the
            // word's selection to the mouse.
            FMouseSelecting = false;
        } else {
            FDoc.MoveCaret(pos, (Shift & ssShift) != 0);
            FMouseSelecting = true;
        }
        FGoalX = -1;
        Updated(false);
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomRichEdit::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    if (FMouseSelecting) {
        int32_t before = FDoc.Edit().Caret();
        FDoc.MoveCaret(PosFromPoint({X, Y}), true);
        // Many moves stay over one character; updating only when the caret changed spares the
        // layout check and repaint.
        if (FDoc.Edit().Caret() != before) Updated(false);
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomRichEdit::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (Button == mbLeft) FMouseSelecting = false;
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

