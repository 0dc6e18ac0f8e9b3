// The single-line edit: key and mouse handling over TEditText, sideways scrolling, painting.
#include "platform/widgets/Edit.h"

#include <algorithm>

#include "platform/controls/ControlPaint.h"
#include "platform/controls/Forms.h"
#include "platform/components/Streaming.h"
#include "platform/core/Grapheme.h"
#include "platform/core/Utf8.h"

namespace {

constexpr int32_t TextMargin = 1;  // blank pixels between the frame and the text

// Keeps what a single line can hold: the text up to the first line break.
std::string FirstLine(const std::string& s)
{
    // A break of either kind ends the line: "ab\r\ncd" gives "ab", and text that starts with a
    // break gives an empty string.
    size_t n = s.find_first_of("\r\n");
    return n == std::string::npos ? s : s.substr(0, n);
}

}  // namespace

TCustomEdit::TCustomEdit(TComponent* AOwner) : TCustomControl(AOwner)
{
    // The text is the user's, never the component name; the paint covers the whole client.
    FControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque | csFixedHeight;
    SetParentColor(false);
    SetColor(clWindow);
    SetTabStop(true);
    SetCursor(crIBeam);
    SetBounds(0, 0, 121, 21);
}

TCustomEdit::~TCustomEdit() = default;

void TCustomEdit::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    // Text set before the window exists lives in FEdit alone, so it is handed over here when the
    // window is created.
    Params.Caption = FEdit.Text();
}

// ---- properties -------------------------------------------------------------------------------

void TCustomEdit::SetReadOnly(bool v) { FReadOnly = v; }

void TCustomEdit::SetBorderStyle(TBorderStyle v)
{
    // Two styles are known here; a value other than bsNone counts as bsSingle.
    if (v != bsNone) v = bsSingle;
    if (v == FBorderStyle) return;
    FBorderStyle = v;
    Updated(false);
}

void TCustomEdit::SetHideSelection(bool v)
{
    if (v == FHideSelection) return;
    FHideSelection = v;
    Invalidate();
}

void TCustomEdit::SetTextBuf(const std::string& v)
{
    FEdit.SetText(v);
    // The old scroll offset belongs to the old text. Updated then scrolls again as far as the new
    // caret needs.
    FScrollX = 0;
    if (FHandle != nullptr) SetWindowText(FHandle, v);
    Updated(true);
}

void TCustomEdit::SetSelStart(int32_t v)
{
    // Moving the caret without extending also drops the selection, so SelStart has to be set
    // before SelLength.
    FEdit.MoveCaret(v, false);
    Updated(false);
}

void TCustomEdit::SetSelLength(int32_t v)
{
    FEdit.Select(FEdit.SelStart(), v);
    Updated(false);
}

// Meant for program code: unlike UserInsert, it asks neither CanUserModify nor AcceptChar.
void TCustomEdit::SetSelText(const std::string& v) { Updated(FEdit.ReplaceSelection(FirstLine(v))); }

void TCustomEdit::SelectAll()
{
    FEdit.SelectAll();
    Updated(false);
}

void TCustomEdit::ClearSelection()
{
    if (!CanUserModify()) return;
    Updated(FEdit.DeleteSelection());
}

void TCustomEdit::CopyToClipboard()
{
    // With nothing selected the clipboard keeps what it holds.
    if (FEdit.HasSelection()) SetClipboardText(FEdit.SelText());
}

void TCustomEdit::CutToClipboard()
{
    if (!CanUserModify() || !FEdit.HasSelection()) return;
    // Copying has to come first, since ClearSelection removes the text that is to be copied.
    CopyToClipboard();
    ClearSelection();
}

void TCustomEdit::PasteFromClipboard()
{
    if (CanUserModify() && IsClipboardFormatAvailable(CF_TEXT)) UserInsert(FirstLine(GetClipboardText()));
}

bool TCustomEdit::UserInsert(const std::string& s)
{
    if (!CanUserModify()) return false;
    bool refused = false;
    // Utf8Decode moves i on by one character. A single refused character rejects the whole string,
    // so a paste goes in complete as far as AcceptChar is concerned or not at all.
    for (size_t i = 0; i < s.size() && !refused;) refused = !AcceptChar(Utf8Decode(s, i));
    if (refused || (!s.empty() && FEdit.RoomLeft() == 0)) {
        MessageBeep(MB_PLAIN);
        return false;
    }
    bool changed = FEdit.ReplaceSelection(s);
    Updated(changed);
    return changed;
}

void TCustomEdit::Change()
{
    if (OnChange) OnChange(this);
}

void TCustomEdit::Updated(bool changed)
{
    // The common end of edits and caret moves. Scrolling comes first because the composition
    // window is placed with FScrollX. Change comes last, so that an OnChange handler finds the
    // scroll offset and caret already up to date. Pass false when just the caret, selection or
    // look has changed, or OnChange would fire without a change of text.
    ScrollCaretIntoView();
    if (Focused()) {
        FBlink.Restart();
        PlaceCompositionWindow();
    }
    Invalidate();
    if (changed) {
        Perform(CM_TEXTCHANGED);
        Change();
    }
}

// ---- geometry ---------------------------------------------------------------------------------

int32_t TCustomEdit::FrameWidth() const
{
    return FBorderStyle == bsNone ? 0 : FieldFrameWidth(Ctl3D());
}

TRect TCustomEdit::EditRect() const
{
    TRect r = ClientRect();
    InflateRect(r, -FrameWidth(), -FrameWidth());
    return r;
}

TRect TCustomEdit::TextRect() const
{
    TRect r = EditRect();
    InflateRect(r, -TextMargin, -TextMargin);
    // In a control smaller than its frame and margins the rectangle would turn inside out; it is
    // made empty instead, so that widths are not negative.
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

const std::vector<int32_t>& TCustomEdit::TextStops() const
{
    const std::string& t = FEdit.Text();
    // The stops are measured again when the text or the font differs from the last call. They are
    // pixel offsets indexed by byte position in the text. The result refers to the cache itself,
    // so a later call may change it.
    if (!FTextStops.empty() && FTextStopsText == t && FTextStopsFont.SameFace(Font())) return FTextStops;
    FMeasure.Font().Assign(Font());
    FMeasure.TextCaretStops(t, FTextStops);
    FTextStopsText = t;
    FTextStopsFont.Assign(Font());
    return FTextStops;
}

int32_t TCustomEdit::XFromPos(int32_t pos) const
{
    // The position is clamped to the text and then moved to a cluster boundary, so that the result
    // does not fall inside a character of several bytes. With a text left of 3, a scroll of 20 and
    // a stop of 50, x is 33.
    pos = static_cast<int32_t>(GraphemeBoundary(FEdit.Text(), size_t(std::clamp(pos, 0, FEdit.Length()))));
    return TextRect().Left - FScrollX + TextStops()[size_t(pos)];
}

int32_t TCustomEdit::PosFromX(int32_t x) const
{
    // One pass over the drawn glyphs, then the nearest cluster boundary: linear in the length.
    const std::string& t = FEdit.Text();
    const std::vector<int32_t>& stops = TextStops();
    const int32_t rel = x - (TextRect().Left - FScrollX);
    size_t best = 0;
    // Position 0 is the first candidate, which also settles empty text. With stops 0, 7 and 14 and
    // rel 10 the distances are 10, 3 and 4, so position 1 wins; on a tie the earlier position
    // stays.
    int32_t bestDistance = std::abs(stops[0] - rel);
    for (size_t i = 0; i < t.size();) {
        i = GraphemeNext(t, i);
        const int32_t d = std::abs(stops[i] - rel);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return int32_t(best);
}

void TCustomEdit::ScrollCaretIntoView()
{
    // TextStops may answer from its cache without touching FMeasure, so the font is set here for
    // TextWidth.
    FMeasure.Font().Assign(Font());
    TRect area = TextRect();
    int32_t width = area.Width();
    // One pixel is kept for the caret after the last character.
    int32_t textWidth = FMeasure.TextWidth(FEdit.Text()) + 1;
    int32_t caretX = TextStops()[size_t(FEdit.Caret())];
    // Moves the text by the least that shows the caret. In a width of 100 with the caret at 150,
    // FScrollX becomes 51. If the text then shrinks to 80 pixels, the last step finds 81 - 100
    // below 0 and goes back to 0.
    if (caretX < FScrollX)
        FScrollX = caretX;
    else if (caretX + 1 > FScrollX + width)
        FScrollX = caretX + 1 - width;
    // Never leave blank room on the right while text is hidden on the left.
    FScrollX = std::max(0, std::min(FScrollX, textWidth - width));
}

// ---- caret blinking ---------------------------------------------------------------------------

void TCustomEdit::WndProc(TMessage& Message)
{
    // A blink tick needs nothing but a repaint, as Paint asks FBlink whether the caret shows. The
    // tick and the composition message end here and do not reach the inherited procedure.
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

void TCustomEdit::WMSetFocus(TMessage& Message)
{
    TCustomControl::WMSetFocus(Message);
    PlaceCompositionWindow();
    FBlink.Restart();
    Invalidate();
}

void TCustomEdit::WMKillFocus(TMessage& Message)
{
    FComposition.clear();  // the input method resets its composition on focus changes too
    TCustomControl::WMKillFocus(Message);
    FBlink.Stop();
    // Without this a later mouse move would go on extending the selection, though the drag was
    // broken off.
    FMouseSelecting = false;
    Invalidate();
}

void TCustomEdit::CMEnter(TMessage& Message)
{
    // Focus from the keyboard selects everything; a click places the caret itself.
    if (FAutoSelect && GetKeyState(VK_LBUTTON) >= 0) {
        FEdit.SelectAll();
        Updated(false);
    }
    TCustomControl::CMEnter(Message);
}

void TCustomEdit::WMSize(TMessage& Message)
{
    TCustomControl::WMSize(Message);
    // A new width can hide the caret or leave blank room on the right, so the offset is worked out
    // again.
    ScrollCaretIntoView();
    Invalidate();
}

void TCustomEdit::WMCancelMode(TMessage& Message)
{
    FMouseSelecting = false;
    TCustomControl::WMCancelMode(Message);
}

void TCustomEdit::CMFontChanged(TMessage& Message)
{
    TCustomControl::CMFontChanged(Message);
    // The text is the same but its widths are not: the scroll offset and the composition window
    // must follow the new font.
    Updated(false);
}

void TCustomEdit::CMEnabledChanged(TMessage& Message)
{
    TCustomControl::CMEnabledChanged(Message);
    Invalidate();
}

// ---- keyboard ---------------------------------------------------------------------------------

void TCustomEdit::WMGetDlgCode(TMessage& Message)
{
    // Tab is not asked for, so it stays available for moving between controls.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
}

void TCustomEdit::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);  // OnKeyDown may take the key
    bool shift = (Shift & ssShift) != 0, ctrl = (Shift & ssCtrl) != 0;
    // Caret keys leave the switch by break and share the ending that zeroes Key and calls
    // Updated(false). Delete and Insert return by themselves, since their helpers call Updated
    // where needed. Other keys, such as Up and Down, return with Key untouched.
    switch (Key) {
    case VK_LEFT: ctrl ? FEdit.WordLeft(shift) : FEdit.Left(shift); break;
    case VK_RIGHT: ctrl ? FEdit.WordRight(shift) : FEdit.Right(shift); break;
    case VK_HOME: FEdit.Home(shift); break;
    case VK_END: FEdit.End(shift); break;
    case VK_DELETE:
        // Shift+Delete cuts. The key counts as used even when the text may not be modified.
        if (shift)
            CutToClipboard();
        else if (CanUserModify())
            Updated(FEdit.DeleteForward());
        Key = 0;
        return;
    case VK_INSERT:
        if (ctrl && !shift)
            CopyToClipboard();
        else if (shift && !ctrl)
            PasteFromClipboard();
        Key = 0;
        return;
    default: return;
    }
    Key = 0;
    Updated(false);
}

void TCustomEdit::KeyPress(char32_t& Key)
{
    TCustomControl::KeyPress(Key);  // OnKeyPress may change or take the character
    // Read after the inherited call, so that a character replaced by OnKeyPress is the one that
    // gets typed.
    const char32_t c = Key;
    switch (c) {
    case 0: return;
    case 1: SelectAll(); break;                     // Ctrl+A
    case 3: CopyToClipboard(); break;               // Ctrl+C
    case 22: PasteFromClipboard(); break;           // Ctrl+V
    case 24: CutToClipboard(); break;               // Ctrl+X
    case 8:                                         // Backspace
        if (CanUserModify()) Updated(FEdit.DeleteBackward());
        break;
    default:
        // Other control characters (Enter, Escape, Tab, Ctrl+letters) type nothing.
        if (c < 32 || c == 127) return;
        // The character is used up even if UserInsert refuses it; the beep is then the user's
        // answer.
        UserInsert(Utf8FromChar(c));
        break;
    }
    Key = 0;
}

// ---- mouse ------------------------------------------------------------------------------------

void TCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (Button == mbLeft) {
        // If the press may not take the focus, nothing else happens, and the inherited MouseDown
        // is skipped too.
        if (!FocusForPress()) return;
        int32_t pos = PosFromX(X);
        // A double click selects the word under the pointer. Selecting by mouse is turned off, or
        // the next small move would replace the word with a selection up to the pointer.
        if ((Shift & ssDouble) != 0) {
            int32_t s = 0, e = 0;
            FEdit.WordAt(pos, s, e);
            FEdit.SetSelection(s, e);
            FMouseSelecting = false;
        } else {
            FEdit.MoveCaret(pos, (Shift & ssShift) != 0);
            FMouseSelecting = true;
        }
        Updated(false);
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomEdit::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    if (FMouseSelecting) {
        int32_t before = FEdit.Caret();
        // X may lie outside the control. PosFromX then finds a character hidden on that side, and
        // Updated scrolls it into view, so dragging past an edge scrolls the text.
        FEdit.MoveCaret(PosFromX(X), true);
        if (FEdit.Caret() != before) Updated(false);
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomEdit::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (Button == mbLeft) FMouseSelecting = false;
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

// ---- painting ---------------------------------------------------------------------------------

void TCustomEdit::Paint()
{
    TCanvas& c = Canvas();
    TRect r = ClientRect();
    // DrawFieldFrame gives back the area inside the frame, which is what the fill below covers.
    if (FBorderStyle == bsSingle) r = DrawFieldFrame(c, r, Ctl3D());
    // Outside the edit rectangle (the spin edit's button strip) the child paints itself.
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(Enabled() ? Color() : clBtnFace);
    c.FillRect(r);
    PaintText(c, TextRect());
}

void TCustomEdit::SetTextHint(const std::string& v)
{
    if (v == FTextHint) return;
    FTextHint = v;
    Invalidate();
}

// ---- input methods ----------------------------------------------------------------------------

void TCustomEdit::WMImeComposition(TMessage& Message)
{
    // Tells the first message of a composition from later ones, so that the selection is replaced
    // once, at the start.
    const bool starts = FComposition.empty();
    FComposition = Focused() && CanUserModify() ? CompositionText() : std::string();
    // PaintComposition and PlaceCompositionWindow use this as an index into the caret stops, so it
    // must stay within the composition.
    FCompositionCursor = std::clamp(int32_t(Message.WParam), 0, int32_t(FComposition.size()));
    // As in GTK's entries, composing over a selection replaces it.
    if (starts && !FComposition.empty() && FEdit.HasSelection()) {
        FEdit.DeleteSelection();
        Updated(true);
    }
    PlaceCompositionWindow();
    Invalidate();
}

void TCustomEdit::PlaceCompositionWindow()
{
    // Without a window there is nothing to attach the rectangle to; asking for Handle() here might
    // create one.
    if (!HandleAllocated()) return;
    FMeasure.Font().Assign(Font());
    int32_t x = XFromPos(FEdit.Caret());
    if (!FComposition.empty()) {
        FMeasure.TextCaretStops(FComposition, FStops);
        // The caret's place in the text plus the cursor's place in the composition. The rectangle
        // passed on is one pixel wide and one text line high.
        x += FStops[size_t(FCompositionCursor)];
    }
    const TRect area = TextRect();
    SetCompositionRect(Handle(), Rect(x, area.Top, x + 1, area.Top + FMeasure.TextHeight("Ag")));
}

// The text with the composition at the caret, the composition underlined and the caret at the
// input method's cursor in it.
void TCustomEdit::PaintComposition(TCanvas& c, const TRect& area)
{
    const std::string& t = FEdit.Text();
    const auto caret = size_t(FEdit.Caret());
    // With "abcd", the caret at 2 and "xy" being composed, this is "abxycd". The underline runs
    // from stop 2 to stop 4, and a composition cursor of 1 puts the caret at stop 3. FEdit itself
    // stays unchanged.
    const std::string shown = t.substr(0, caret) + FComposition + t.substr(caret);
    c.TextCaretStops(shown, FStops);
    const int32_t x0 = area.Left - FScrollX, y = area.Top, h = c.TextHeight("Ag");
    c.Font().SetColor(Font().Color());
    c.TextOut(x0, y, shown);
    c.Pen().SetMode(pmCopy);
    c.Pen().SetStyle(psSolid);
    c.Pen().SetWidth(1);
    c.Pen().SetColor(Font().Color());
    c.MoveTo(x0 + FStops[caret], y + h - 1);
    c.LineTo(x0 + FStops[caret + FComposition.size()], y + h - 1);
    if (FBlink.Shown()) {
        const int32_t cx = x0 + FStops[caret + size_t(FCompositionCursor)];
        c.Pen().SetMode(pmNot);
        c.MoveTo(cx, y);
        c.LineTo(cx, y + h);
        c.Pen().SetMode(pmCopy);
    }
}

void TCustomEdit::PaintText(TCanvas& c, const TRect& area)
{
    c.Font().Assign(Font());
    c.SaveClip();
    // Scrolled text starts left of the area and may end right of it, so the drawing must be cut at
    // the margins.
    c.IntersectClipRect(area);
    const std::string& t = FEdit.Text();
    int32_t x0 = area.Left - FScrollX;
    int32_t y = area.Top;
    c.SetBkMode(bkTransparent);
    if (!FComposition.empty() && Focused()) {
        PaintComposition(c, area);
    } else if (!Enabled()) {
        // Embossed: a highlight copy one pixel down and right, grey text over it.
        c.Font().SetColor(clBtnHighlight);
        c.TextOut(x0 + 1, y + 1, t);
        c.Font().SetColor(clGrayText);
        c.TextOut(x0, y, t);
    } else {
        if (t.empty() && !FTextHint.empty()) {
            c.Font().SetColor(clGrayText);
            // The hint starts at area.Left because it takes no part in the scrolling.
            c.TextOut(area.Left, y, FTextHint);
        }
        c.Font().SetColor(Font().Color());
        c.TextOut(x0, y, t);
        bool showSel = FEdit.HasSelection() && (Focused() || !FHideSelection);
        if (showSel) {
            int32_t sx = XFromPos(FEdit.SelStart()), ex = XFromPos(FEdit.SelEnd());
            TRect sel = Rect(sx, y, ex, y + c.TextHeight("Ag"));
            c.Brush().SetColor(clHighlight);
            c.FillRect(sel);
            c.SaveClip();
            // The whole line is drawn a second time, cut to the selection. That keeps the glyphs
            // exactly over the first drawing, which separate pieces of text might not do.
            c.IntersectClipRect(sel);
            c.Font().SetColor(clHighlightText);
            c.TextOut(x0, y, t);
            c.RestoreClip();
        }
        if (Focused() && FBlink.Shown()) {
            int32_t cx = XFromPos(FEdit.Caret());
            // Inverting keeps the caret visible over the selection too.
            c.Pen().SetMode(pmNot);
            c.Pen().SetStyle(psSolid);
            c.Pen().SetWidth(1);
            c.MoveTo(cx, y);
            c.LineTo(cx, y + c.TextHeight("Ag"));
            c.Pen().SetMode(pmCopy);
        }
    }
    c.RestoreClip();
}

// ---- published properties ---------------------------------------------------------------------

TDG_CLASSES_FILE(Edit);

namespace {

// Two names are enough, because SetBorderStyle reduces its argument to these two styles.
const char* const kEditBorderStyleNames[] = {"bsNone", "bsSingle"};

const TClassRegistration<TEdit, TWinControl> regEdit("TEdit", [](TPublished<TEdit>& p) {
    // False here and true for TabStop agree with what the TCustomEdit constructor sets.
    p.Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, false);
    p.Boolean("AutoSelect", &TEdit::AutoSelect, &TEdit::SetAutoSelect, true);
    p.Enum("BorderStyle", &TEdit::BorderStyle, &TEdit::SetBorderStyle, bsSingle, kEditBorderStyleNames);
    p.Boolean("HideSelection", &TEdit::HideSelection, &TEdit::SetHideSelection, true);
    p.Integer("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength, 0);
    p.Boolean("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly, false);
    p.Boolean("TabStop", &TEdit::TabStop, &TEdit::SetTabStop, true);
    // The content is published as Text, so the Caption entry is taken out.
    p.Remove("Caption");
    p.String("Text", &TEdit::Text, &TEdit::SetText);
    p.Event("OnChange", &TEdit::OnChange);
});

}  // namespace
