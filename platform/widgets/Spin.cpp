// The spin button (press tracking, repeat, glyphs) and the spin edit built from it.
#include "platform/widgets/Spin.h"

#include <algorithm>
#include <limits>

#include "platform/controls/ControlPaint.h"
#include "platform/controls/Forms.h"
#include "platform/components/Streaming.h"
#include "platform/core/Convert.h"

namespace {

// A two-half button turns presses, timer repeats and arrow keys into up and down clicks, and a
// numeric edit hosts such a button and turns those clicks into changes of its text. Mouse and
// timer messages go to the press tracker, whose callbacks lead through Step to UpClick or
// DownClick and on to the events, which the edit wires to its own click methods. The edit keeps no
// separate number: Value parses the text on each call and SetValue writes it back, both through
// CheckValue. The limits therefore act on reading as well as on writing.
constexpr uintptr_t RepeatTimer = 1;

// Draws a glyph leaving out its top-left colour: black pixels in the text colour, or the
// disabled emboss (white one pixel down and right, shadow grey on top); each glyph pixel k
// screen pixels square.
void DrawGlyph(TCanvas& c, TBitmap& glyph, int32_t x, int32_t y, int32_t k, bool enabled)
{
    // The top-left pixel decides what is transparent, so a glyph needs a background pixel there.
    // With k = 2, glyph column 3 fills screen columns x + 6 and x + 7.
    TCanvas& g = glyph.Canvas();
    TColor clear = g.Pixels(0, 0);
    auto pass = [&](int32_t dx, int32_t dy, TColor color) {
        for (int32_t gy = 0; gy < glyph.Height(); ++gy)
            for (int32_t gx = 0; gx < glyph.Width(); ++gx)
                if (g.Pixels(gx, gy) != clear)
                    for (int32_t py = 0; py < k; ++py)
                        for (int32_t px = 0; px < k; ++px)
                            c.SetPixels(x + gx * k + px + dx, y + gy * k + py + dy, color);
    };
    // For the disabled look the highlight must be drawn first: where the two copies overlap, the
    // later shadow pass has to win.
    if (enabled) {
        pass(0, 0, clBtnText);
    } else {
        pass(1, 1, clBtnHighlight);
        pass(0, 0, clBtnShadow);
    }
}

}  // namespace

// ---- TSpinButton ------------------------------------------------------------------------------

TSpinButton::TSpinButton(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle = (FControlStyle & ~(csSetCaption | csDoubleClicks | csClickEvents)) | csOpaque;
    FUpGlyph.LoadFromResourceName("SpinUp");
    FDownGlyph.LoadFromResourceName("SpinDown");
    FTracker.HitTest = [this](TPoint p) { return int(PartAt(p)); };
    FTracker.Repeats = [](int) { return true; };
    FTracker.StartTimer = [this](uint32_t ms) { SetTimer(Handle(), RepeatTimer, ms); };
    FTracker.StopTimer = [this]() {
        // Stopping goes through the allocation check and the FHandle field, so that it does not
        // ask Handle() for a window just to kill a timer.
        if (HandleAllocated()) KillTimer(FHandle, RepeatTimer);
    };
    FTracker.OnStateChange = [this]() { Invalidate(); };
    FTracker.OnPress = [this](int part) { Step(part); };
    FTracker.OnRepeat = [this](int part) { Step(part); };
    SetBounds(0, 0, 20, 25);
}

TSpinButton::~TSpinButton() = default;

void TSpinButton::SetFocusControl(TWinControl* v)
{
    if (v == FFocusControl) return;
    // The old control's notification is dropped before the pointer is replaced, so this button
    // stays registered only with the control it points to.
    if (FFocusControl != nullptr) FFocusControl->RemoveFreeNotification(this);
    FFocusControl = v;
    if (v != nullptr) v->FreeNotification(this);
}

void TSpinButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    // Without this reset, MouseDown would pass a destroyed control to FocusForPress.
    if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

TRect TSpinButton::PartRect(TPart part) const
{
    TRect r = ClientRect();
    // An odd height gives the extra row to the lower half: at height 25, up covers rows 0 to 11
    // and down 12 to 24. The halves share the edge mid, and as PtInRect leaves out the bottom
    // edge, row 12 belongs to down alone.
    int32_t mid = r.Height() / 2;
    if (part == spUp) return Rect(0, 0, r.Right, mid);
    if (part == spDown) return Rect(0, mid, r.Right, r.Bottom);
    return TRect{};
}

TSpinButton::TPart TSpinButton::PartAt(TPoint p) const
{
    if (PtInRect(PartRect(spUp), p)) return spUp;
    if (PtInRect(PartRect(spDown), p)) return spDown;
    return spNone;
}

TSpinButton::TPart TSpinButton::PressedPart() const
{
    if (FTracker.ShowsPressed(spUp)) return spUp;
    if (FTracker.ShowsPressed(spDown)) return spDown;
    return spNone;
}

void TSpinButton::UpClick()
{
    if (OnUpClick) OnUpClick(this);
}

void TSpinButton::DownClick()
{
    if (OnDownClick) OnDownClick(this);
}

// Serves both the first press and the repeats. A part of spNone does nothing, and because the
// click methods are virtual, an override also sees every repeat.
void TSpinButton::Step(int part)
{
    if (part == spUp) UpClick();
    if (part == spDown) DownClick();
}

void TSpinButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    // The focus goes first, so that a field that checks its value on exit has done so.
    if ((FFocusControl != nullptr || TabStop()) && !FocusForPress(FFocusControl)) return;
    // Reached only when the focus move succeeded or none was needed; a refused move leaves the
    // tracker untouched, so nothing steps or repeats.
    FTracker.MouseDown(TPoint{X, Y});
}

void TSpinButton::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    FTracker.MouseMove(TPoint{X, Y});
}

void TSpinButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (Button == mbLeft) FTracker.MouseUp(TPoint{X, Y});
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TSpinButton::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    // The inherited handler had Key by reference first, so a key it has set to 0 causes no step.
    // Zeroing Key marks the arrow as used.
    if (Key == VK_UP) UpClick(), Key = 0;
    else if (Key == VK_DOWN) DownClick(), Key = 0;
}

// Without this answer, dialog navigation would take the arrow keys to move the focus, and KeyDown
// would not get them.
void TSpinButton::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TSpinButton::WMCancelMode(TMessage& Message)
{
    FTracker.Cancel();
    TCustomControl::WMCancelMode(Message);
}

void TSpinButton::WMSetFocus(TMessage& Message)
{
    TCustomControl::WMSetFocus(Message);
    // PaintHalf draws the focus rectangle from Focused(), so gaining or losing the focus needs a
    // repaint.
    Invalidate();
}

void TSpinButton::WMKillFocus(TMessage& Message)
{
    TCustomControl::WMKillFocus(Message);
    Invalidate();
}

void TSpinButton::CMEnabledChanged(TMessage& Message)
{
    // A press still held when the enabled state changes is dropped, so its repeats do not go on
    // stepping.
    FTracker.Cancel();
    TCustomControl::CMEnabledChanged(Message);
    Invalidate();
}

void TSpinButton::WndProc(TMessage& Message)
{
    // Only the tracker's own timer id is consumed; other timers go on to the inherited handler.
    if (Message.Msg == WM_TIMER && Message.WParam == RepeatTimer) {
        FTracker.Timer();
        return;
    }
    if (Message.Msg == CM_MOUSELEAVE) FTracker.MouseLeave();
    TCustomControl::WndProc(Message);
}

void TSpinButton::PaintHalf(TCanvas& c, TPart part)
{
    TRect r = PartRect(part);
    bool pressed = PressedPart() == part;
    TRect inner = DrawButtonFace(c, r, pressed ? bfPressed : bfRaised);
    TBitmap& glyph = part == spUp ? FUpGlyph : FDownGlyph;
    const int32_t k = GlyphPixel();
    // Centres the scaled glyph in its half: 8 pixels wide at k = 1 in a width of 20 starts 6
    // pixels in. A pressed half then moves it one pixel right and down, whatever k is.
    int32_t x = r.Left + (r.Width() - glyph.Width() * k) / 2;
    int32_t y = r.Top + (r.Height() - glyph.Height() * k) / 2;
    if (pressed) ++x, ++y;
    DrawGlyph(c, glyph, x, y, k, IsEnabledInTree());
    if (Focused() && part == spUp) {
        InflateRect(inner, -1, -1);
        c.Brush().SetColor(clBtnFace);
        c.Font().SetColor(clBtnText);
        c.DrawFocusRect(inner);
    }
}

void TSpinButton::Paint()
{
    TCanvas& c = Canvas();
    PaintHalf(c, spUp);
    PaintHalf(c, spDown);
}

// ---- TSpinEdit --------------------------------------------------------------------------------

TSpinEdit::TSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner)
{
    FButton = new TSpinButton(this);
    FButton->SetTabStop(false);
    // Pressing the button puts the focus on the edit itself, and with no tab stop of its own the
    // button is not a separate stop in the tab order.
    FButton->SetFocusControl(this);
    FButton->OnUpClick = [this](TObject*) { UpClick(); };
    FButton->OnDownClick = [this](TObject*) { DownClick(); };
    FButton->SetParent(this);
    SetText("0");
    PlaceButton();
}

TSpinEdit::~TSpinEdit() = default;

void TSpinEdit::SetMinValue(int32_t v)
{
    FMinValue = v;
    // Writes the text back through the new limit: with the text at 50, a new maximum of 20 in a
    // range from 0 shows 20. During loading the text is left alone, since the other limit may not
    // have been read yet.
    if (!HasState(csLoading)) SetValue(Value());
}

void TSpinEdit::SetMaxValue(int32_t v)
{
    FMaxValue = v;
    if (!HasState(csLoading)) SetValue(Value());
}

// Equal limits mean no limit. The bounds are sorted because std::clamp requires low <= high, and
// setting one limit at a time can leave them reversed: MinValue 10 with MaxValue 0 clamps 15 to
// 10.
int32_t TSpinEdit::CheckValue(int32_t v) const
{
    if (FMaxValue != FMinValue) v = std::clamp(v, std::min(FMinValue, FMaxValue), std::max(FMinValue, FMaxValue));
    return v;
}

int32_t TSpinEdit::Value() const
{
    int32_t v = 0;
    // Empty text or a lone minus sign is no number and counts as MinValue. The text itself is not
    // changed: 250 in a range of 0 to 100 reads as 100 while 250 stays visible until CMExit.
    if (!TryStrToInt(Trim(Text()), v)) v = FMinValue;
    return CheckValue(v);
}

void TSpinEdit::SetValue(int32_t v) { SetText(IntToStr(CheckValue(v))); }

void TSpinEdit::UpClick()
{
    if (ReadOnly()) {
        MessageBeep(MB_PLAIN);
        return;
    }
    // The sum is taken in 64 bits, since 2147483647 + 1 would overflow int32_t. It is cut to the
    // 32-bit range first and to MinValue and MaxValue in SetValue; a negative increment steps the
    // other way.
    int64_t next = int64_t(Value()) + FIncrement;
    SetValue(int32_t(std::clamp<int64_t>(next, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
}

void TSpinEdit::DownClick()
{
    if (ReadOnly()) {
        MessageBeep(MB_PLAIN);
        return;
    }
    // Subtracting in 64 bits also copes with the lowest int32_t as increment, which has no
    // positive counterpart in 32 bits. From 3 with increment 5 and a range of 0 to 100, next is -2
    // and SetValue shows 0.
    int64_t next = int64_t(Value()) - FIncrement;
    SetValue(int32_t(std::clamp<int64_t>(next, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
}

// Governs changes made by the user in the text. UpClick and DownClick test only ReadOnly, so
// stepping still works with the editor turned off.
bool TSpinEdit::CanUserModify() const { return TCustomEdit::CanUserModify() && FEditorEnabled; }

// Judges a character without its place in the text, so 5-3 passes; Value then fails to parse it
// and falls back to MinValue.
bool TSpinEdit::AcceptChar(char32_t c)
{
    // A minus sign is of use only when the range reaches below zero.
    return (c >= '0' && c <= '9') || (c == '-' && (FMinValue < 0 || FMinValue == FMaxValue));
}

TRect TSpinEdit::EditRect() const
{
    TRect r = TCustomEdit::EditRect();
    // Keeps the text clear of the button: an inherited rectangle from 2 to 100 leaves text up to
    // 85. The max stops a very narrow edit from getting a negative width.
    r.Right = std::max(r.Left, r.Right - ButtonWidth);
    return r;
}

void TSpinEdit::PlaceButton()
{
    // Must use the inherited rectangle. The override has already taken off ButtonWidth, and would
    // put the button one width too far left, over the text.
    TRect r = TCustomEdit::EditRect();
    FButton->SetBounds(r.Right - ButtonWidth, r.Top, ButtonWidth, r.Height());
}

void TSpinEdit::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (Key == VK_UP) {
        UpClick();
        // Cleared before the inherited call, so that the edit does not also treat the arrow as a
        // caret movement.
        Key = 0;
    } else if (Key == VK_DOWN) {
        DownClick();
        Key = 0;
    }
    TCustomEdit::KeyDown(Key, Shift);
}

void TSpinEdit::WMSize(TMessage& Message)
{
    TCustomEdit::WMSize(Message);
    // Placed after the inherited handling, so that the button follows the rectangle of the new
    // size.
    PlaceButton();
}

void TSpinEdit::CMCtl3DChanged(TMessage& Message)
{
    TCustomEdit::CMCtl3DChanged(Message);
    PlaceButton();
}

void TSpinEdit::CMEnabledChanged(TMessage& Message)
{
    TCustomEdit::CMEnabledChanged(Message);
    FButton->SetEnabled(Enabled());
}

void TSpinEdit::CMExit(TMessage& Message)
{
    // Leaving the field shows what it stands for: a number within the range.
    if (Text() != IntToStr(Value())) SetValue(Value());
    // Comes after the text is put right, so exit handling run by the inherited method finds the
    // final number: 007 has already become 7.
    TCustomEdit::CMExit(Message);
}

// ---- published properties ---------------------------------------------------------------------

TDG_CLASSES_FILE(Spin);

namespace {

const TClassRegistration<TSpinButton, TWinControl> regSpinButton("TSpinButton", [](TPublished<TSpinButton>& p) {
    p.Remove("Caption");
    p.Component<TWinControl>("FocusControl", &TSpinButton::FocusControl, &TSpinButton::SetFocusControl);
    p.Event("OnUpClick", &TSpinButton::OnUpClick);
    p.Event("OnDownClick", &TSpinButton::OnDownClick);
});

// The range comes before Value, so that a stored value is not clamped to the default range.
const TClassRegistration<TSpinEdit, TWinControl> regSpinEdit("TSpinEdit", [](TPublished<TSpinEdit>& p) {
    p.Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, false);
    p.Remove("Caption");
    p.Boolean("AutoSelect", &TSpinEdit::AutoSelect, &TSpinEdit::SetAutoSelect, true);
    p.Boolean("EditorEnabled", &TSpinEdit::EditorEnabled, &TSpinEdit::SetEditorEnabled, true);
    p.Integer("Increment", &TSpinEdit::Increment, &TSpinEdit::SetIncrement, 1);
    p.Integer("MaxLength", &TSpinEdit::MaxLength, &TSpinEdit::SetMaxLength, 0);
    p.Integer("MaxValue", &TSpinEdit::MaxValue, &TSpinEdit::SetMaxValue, 0);
    p.Integer("MinValue", &TSpinEdit::MinValue, &TSpinEdit::SetMinValue, 0);
    p.Boolean("ReadOnly", &TSpinEdit::ReadOnly, &TSpinEdit::SetReadOnly, false);
    p.Boolean("TabStop", &TSpinEdit::TabStop, &TSpinEdit::SetTabStop, true);
    p.Integer("Value", &TSpinEdit::Value, &TSpinEdit::SetValue, 0);
    p.Event("OnChange", &TSpinEdit::OnChange);
});

}  // namespace
