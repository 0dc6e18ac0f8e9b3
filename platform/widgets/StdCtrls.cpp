/*
 * Turns mouse and keyboard presses into clicks for buttons and check boxes, paints these together
 * with group boxes and labels, and registers their streamed properties. Input goes to a press
 * tracker: its state callback repaints the control, its click callback runs Click or Toggle, and
 * painting asks it whether to show the pushed look. A check box raises Click only after its state
 * has changed. Labels have no tracker; changes to their text, font or layout options lead to
 * AdjustBounds, which measures the caption on a scratch canvas and resizes the label unless it is
 * still loading.
 */
#include "platform/widgets/StdCtrls.h"

#include <algorithm>

#include "platform/controls/ControlPaint.h"
#include "platform/components/Streaming.h"
#include "platform/controls/Forms.h"

namespace {

// The check mark of a ticked box, 7 x 7, placed 3 pixels inside the box.
constexpr const char* kTick[7] = {
    "......#",
    ".....##",
    "#...###",
    "##.###.",
    "#####..",
    ".###...",
    "..#....",
};

// Used for the painting canvas and for the scratch canvases that measure text, so a caption is
// measured in the same font it is drawn in.
void PrepareFont(TCanvas& c, const TFont& font)
{
    c.Font().Assign(font);
}

}  // namespace

// ---- TPressControl ------------------------------------------------------------------------------

TPressControl::TPressControl(TComponent* AOwner) : TCustomControl(AOwner)
{
    // The whole client area is part 1 and anything outside is 0, which is why the pushed look is
    // later asked for with ShowsPressed(1).
    FTracker.HitTest = [this](TPoint p) { return PtInRect(ClientRect(), p) ? 1 : 0; };
    FTracker.OnStateChange = [this] { Invalidate(); };
}

void TPressControl::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (Button == mbLeft) {
        // Focus is settled before the press starts. If it can't be taken, neither the tracker nor
        // the inherited handler sees this mouse press.
        if (TabStop() && !FocusForPress()) return;
        FTracker.MouseDown(TPoint{X, Y});
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TPressControl::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    FTracker.MouseMove(TPoint{X, Y});
    TCustomControl::MouseMove(Shift, X, Y);
}

void TPressControl::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (Button == mbLeft) FTracker.MouseUp(TPoint{X, Y});
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TPressControl::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // The inherited handler runs first and gets Key by reference, so a key handler that sets it to
    // 0 keeps Space from starting a press.
    TCustomControl::KeyDown(Key, Shift);
    if (Key == VK_SPACE && Shift == 0) FTracker.KeyDown();
}

void TPressControl::KeyUp(uint16_t& Key, TShiftState Shift)
{
    TCustomControl::KeyUp(Key, Shift);
    // Unlike KeyDown this ignores Shift: a modifier pressed while Space is held must not leave the
    // button stuck in its pushed state.
    if (Key == VK_SPACE) FTracker.KeyUp();
}

void TPressControl::WMCancelMode(TMessage& Message)
{
    TCustomControl::WMCancelMode(Message);
    FTracker.Cancel();
}

void TPressControl::CMEnabledChanged(TMessage& Message)
{
    // The press ends before the inherited handling runs, so a control disabled while held down
    // does not click on release.
    FTracker.Cancel();
    TCustomControl::CMEnabledChanged(Message);
}

// ---- TButton ------------------------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TPressControl(AOwner)
{
    // Clicks come from the tracker (release on the button, or Space); a fast second press is
    // another click, not a double click.
    FControlStyle = (FControlStyle | csOpaque) & ~(csClickEvents | csDoubleClicks);
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clBtnFace);
    // The part number is ignored, since a mouse press and a Space press both end in the same
    // Click.
    FTracker.OnClick = [this](int) { Click(); };
}

TButton::~TButton() = default;

void TButton::SetDefault(bool v)
{
    if (v == FDefault) return;
    FDefault = v;
    Invalidate();
}

// Needs no repaint, unlike SetDefault, because nothing in Paint depends on FCancel.
void TButton::SetCancel(bool v) { FCancel = v; }

// A mouse press is held on part 1, the value HitTest returns, and a Space press on KeyPart, so
// both have to be asked.
bool TButton::Down() const { return FTracker.ShowsPressed(1) || FTracker.ShowsPressed(TPressTracker::KeyPart); }

// With the focus in an edit field, the default button has the ring. Once the focus moves to
// another TButton, that one returns true at the first test and the default one returns false.
// Without a form or an active control the default button keeps the ring.
bool TButton::IsActiveDefault() const
{
    if (Focused()) return true;
    if (!FDefault) return false;
    // The default button gives the ring up while another button has the focus, as Enter then
    // presses that one.
    TCustomForm* form = GetParentForm(this);
    TWinControl* active = form != nullptr ? form->ActiveControl() : nullptr;
    return active == nullptr || active == this || dynamic_cast<TButton*>(active) == nullptr ||
           !active->Focused();
}

// The tracker, PressButton and the accessible action all arrive here, so each hands over the modal
// result in the same way. With mrNone the form's result is left as it was.
void TButton::Click()
{
    // The form learns the result before the handler runs, so a handler can still change it.
    if (FModalResult != mrNone)
        if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
    TCustomControl::Click();
}

void TButton::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_FOCUSCHANGED: CMFocusChanged(Message); return;
    // The tracker is told first, then the message still goes on to the inherited handling, unlike
    // CM_FOCUSCHANGED, which ends here.
    case CM_MOUSELEAVE: FTracker.MouseLeave(); break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        TCustomControl::WndProc(Message);
        // The ring and the focus rectangle both depend on Focused(), so gaining or losing the
        // focus needs a repaint once the inherited handling is done.
        Invalidate();
        return;
    default: break;
    }
    TCustomControl::WndProc(Message);
}

void TButton::CMFocusChanged(TMessage& Message)
{
    // Only the default button's ring depends on where else the focus is. A plain button that loses
    // the focus is repainted by WM_KILLFOCUS instead.
    if (FDefault || Focused()) Invalidate();
    Message.Result = 0;
}

void TButton::WMGetDlgCode(TMessage& Message)
{
    // Worked out at each request by the same test that draws the ring, so the reported default
    // state and the visible one agree.
    Message.Result = DLGC_BUTTON | (IsActiveDefault() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

void TButton::Paint()
{
    TCanvas& c = Canvas();
    TRect r = ClientRect();
    if (IsActiveDefault()) {
        c.Brush().SetColor(cl3DDkShadow);
        c.FrameRect(r);
        // The ring takes one pixel on each side, and everything drawn from r moves inward to leave
        // it visible.
        InflateRect(r, -1, -1);
    }
    bool down = Down();
    TRect inner;
    // The pushed look is a flat one-pixel frame instead of a raised edge. For a 75 x 25 button
    // with the ring, r is 73 x 23, the filled face 71 x 21 and inner 69 x 19.
    if (down) {
        c.Brush().SetColor(clBtnShadow);
        c.FrameRect(r);
        inner = r;
        InflateRect(inner, -1, -1);
        c.Brush().SetColor(clBtnFace);
        c.FillRect(inner);
        InflateRect(inner, -1, -1);
    } else {
        inner = DrawButtonFace(c, r, bfRaised);
    }
    PaintContent(c, inner, down ? TPoint{1, 1} : TPoint{0, 0});
    if (Focused()) {
        // Taken from the client area and not from inner, so the focus rectangle stays still while
        // the caption shifts by a pixel. A side of 8 pixels or less leaves nothing to draw.
        TRect f = ClientRect();
        InflateRect(f, -4, -4);
        if (!IsRectEmpty(f)) c.DrawFocusRect(f);
    }
}

void TButton::PaintContent(TCanvas& c, const TRect& Inner, TPoint Offset)
{
    PrepareFont(c, Font());
    // Must follow PrepareFont, as assigning the font would replace this colour with the font's
    // own.
    c.Font().SetColor(clBtnText);
    DrawCaptionText(c, Caption(), Offsetted(Inner, Offset.X, Offset.Y), DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                    IsEnabledInTree());
}

// ---- TCheckBox ----------------------------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* AOwner) : TPressControl(AOwner)
{
    FControlStyle = (FControlStyle | csOpaque) & ~(csClickEvents | csDoubleClicks);
    SetBounds(0, 0, 97, 17);
    SetTabStop(true);
    // Click is not called from here: Toggle changes the state and SetState then raises the click.
    FTracker.OnClick = [this](int) { Toggle(); };
}

TCheckBox::~TCheckBox() = default;

// FState is stored before Click, so a handler reads the new state. The early return also stops a
// handler that sets the same state again from calling itself without end.
void TCheckBox::SetState(TCheckBoxState v)
{
    if (v == FState) return;
    FState = v;
    Invalidate();
    Click();
}

void TCheckBox::SetAlignment(TAlignment v)
{
    if (v == FAlignment) return;
    FAlignment = v;
    Invalidate();
}

// With FAllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it, unchecked and
// checked alternate. A box grayed by code still leaves that state for checked when FAllowGrayed is
// off.
void TCheckBox::Toggle()
{
    switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
    }
}

// Centred vertically: a 13-pixel box in a height of 17 starts at 2. Only taLeftJustify puts it at
// the right edge (at 84 in a width of 97); taCenter is treated like taRightJustify.
TRect TCheckBox::BoxRect() const
{
    TRect cr = ClientRect();
    const int32_t side = BoxSize();
    int32_t top = (cr.Height() - side) / 2;
    int32_t left = FAlignment == taLeftJustify ? cr.Right - side : 0;
    return Bounds(left, top, side, side);
}

// Measures on its own canvas, so it can be called outside painting. With a width of 97 and a gap
// of 17, a caption 100 pixels wide is cut to 17..97 when the box is on the left, and to 0..80 when
// it is on the right, so it never runs under the box.
TRect TCheckBox::CaptionRect()
{
    TCanvas measure;
    PrepareFont(measure, Font());
    TRect text{0, 0, 0, 0};
    measure.DrawText(Caption(), text, DT_CALCRECT | DT_SINGLELINE);
    TRect cr = ClientRect();
    int32_t top = (cr.Height() - text.Height()) / 2;
    const int32_t gap = BoxSize() + ScaleToScreen(4);
    int32_t left = FAlignment == taLeftJustify ? 0 : gap;
    int32_t right = std::min(left + text.Width(), FAlignment == taLeftJustify ? cr.Right - gap : cr.Right);
    return Rect(left, top, right, top + text.Height());
}

void TCheckBox::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_MOUSELEAVE: FTracker.MouseLeave(); break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        TCustomControl::WndProc(Message);
        Invalidate();
        return;
    default: break;
    }
    TCustomControl::WndProc(Message);
}

void TCheckBox::WMGetDlgCode(TMessage& Message)
{
    Message.Result = DLGC_BUTTON;
}

void TCheckBox::Paint()
{
    TCanvas& c = Canvas();
    bool enabled = IsEnabledInTree();
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());

    TRect box = BoxRect();
    TRect inner = DrawButtonFace(c, box, bfSunken);
    // While the press is held FState is still the old one; only the box's inside changes, and the
    // tick follows on release.
    bool pushed = FTracker.ShowsPressed(1) || FTracker.ShowsPressed(TPressTracker::KeyPart);
    // A pushed, disabled or grayed box shows the face colour inside.
    if (pushed || !enabled || FState == cbGrayed) {
        c.Brush().SetColor(clBtnFace);
        c.FillRect(inner);
    }
    if (FState != cbUnchecked) {
        TColor mark = (!enabled || FState == cbGrayed) ? clBtnShadow : clWindowText;
        // The tick's pixels grow into squares with the box.
        const int32_t px = std::max(1, box.Width() / 13);
        // Centres the tick in the box: a side of 13 gives px 1 and inset 3, a side of 26 gives px
        // 2 and inset 6, and a side of 20 keeps px 1 with inset 6.
        const int32_t inset = (box.Width() - 7 * px) / 2;
        // Runs over screen pixels, and the division finds the pattern cell: with px 2, x = 4 and x
        // = 5 both read column 2.
        for (int32_t y = 0; y < 7 * px; ++y)
            for (int32_t x = 0; x < 7 * px; ++x)
                if (kTick[y / px][x / px] == '#') c.SetPixels(box.Left + inset + x, box.Top + inset + y, mark);
    }

    PrepareFont(c, Font());
    TRect text = CaptionRect();
    DrawCaptionText(c, Caption(), text, DT_LEFT | DT_SINGLELINE, enabled);
    if (Focused()) {
        // The focus rectangle surrounds the caption, not the whole control, and lies one pixel
        // outside the text.
        TRect f = text;
        InflateRect(f, 1, 1);
        c.DrawFocusRect(f);
    }
}

// ---- TGroupBox ----------------------------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle = (FControlStyle | csAcceptsControls | csOpaque) & ~(csClickEvents | csDoubleClicks);
    SetBounds(0, 0, 185, 105);
}

// Measured from "0" and not from the caption, so the frame stays in place when the caption changes
// or is empty. The half is rounded down: a text height of 13 gives 6.
int32_t TGroupBox::FrameTop()
{
    TCanvas measure;
    PrepareFont(measure, Font());
    return measure.TextHeight("0") / 2;
}

void TGroupBox::Paint()
{
    TCanvas& c = Canvas();
    TRect cr = ClientRect();
    c.Brush().SetColor(Color());
    c.FillRect(cr);
    int32_t top = FrameTop();
    // Etched: a shadow line with a highlight line one pixel below and right of it.
    c.Brush().SetColor(clBtnHighlight);
    c.FrameRect(Rect(1, top + 1, cr.Right, cr.Bottom));
    c.Brush().SetColor(clBtnShadow);
    // Drawn after the highlight, so the shadow stays on top where the two frames cross.
    c.FrameRect(Rect(0, top, cr.Right - 1, cr.Bottom - 1));
    std::string caption = Caption();
    // Without a caption the top line stays unbroken.
    if (caption.empty()) return;
    PrepareFont(c, Font());
    TRect text{0, 0, 0, 0};
    c.DrawText(caption, text, DT_CALCRECT | DT_SINGLELINE);
    // The caption interrupts the top line, with a little room on both sides.
    TRect gap = Rect(6, 0, std::min(cr.Right - 6, 8 + text.Width() + 2), text.Height());
    c.Brush().SetColor(Color());
    // Erases the piece of both etched lines behind the caption, so it has to come after the frames
    // and before the text.
    c.FillRect(gap);
    // A caption 40 pixels wide gets a gap from 6 to 50 and its text from 8 to 48. A long caption
    // is cut 8 pixels before the right edge.
    TRect place = Rect(8, 0, gap.Right - 2, text.Height());
    DrawCaptionText(c, caption, place, DT_LEFT | DT_SINGLELINE, IsEnabledInTree());
}

void TGroupBox::CMTextChanged(TMessage& Message)
{
    TCustomControl::CMTextChanged(Message);
    Invalidate();
}

void TGroupBox::CMFontChanged(TMessage& Message)
{
    TCustomControl::CMFontChanged(Message);
    Invalidate();
}

// ---- TLabel -------------------------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    FControlStyle = FControlStyle | csOpaque;
    SetBounds(0, 0, 65, 17);
    AdjustBounds();
}

void TLabel::SetAlignment(TAlignment v)
{
    if (v == FAlignment) return;
    FAlignment = v;
    // Alignment doesn't change the size of the text, so a repaint is enough and the bounds stay.
    Invalidate();
}

void TLabel::SetAutoSize(bool v)
{
    if (v == FAutoSize) return;
    FAutoSize = v;
    // Switching AutoSize off leaves the present size, as AdjustBounds then returns at once.
    AdjustBounds();
}

void TLabel::SetTransparent(bool v)
{
    if (v == FTransparent) return;
    FTransparent = v;
    // Paint no longer fills the background of a transparent label, so the label must stop claiming
    // to cover what lies behind it. This flag and FTransparent have to change together.
    if (v) FControlStyle &= ~csOpaque;
    else FControlStyle |= csOpaque;
    Invalidate();
}

void TLabel::SetWordWrap(bool v)
{
    if (v == FWordWrap) return;
    FWordWrap = v;
    AdjustBounds();
    // Needed besides AdjustBounds, which does nothing with AutoSize off and may arrive at the same
    // size with it on.
    Invalidate();
}

void TLabel::SetShowAccelChar(bool v)
{
    if (v == FShowAccelChar) return;
    FShowAccelChar = v;
    AdjustBounds();
    Invalidate();
}

// Shared by measuring and painting, so the text breaks into lines in the same way in both.
uint32_t TLabel::TextFormat() const
{
    uint32_t f = FWordWrap ? DT_WORDBREAK : 0;
    if (!FShowAccelChar) f |= DT_NOPREFIX;
    switch (FAlignment) {
    case taLeftJustify: f |= DT_LEFT; break;
    case taRightJustify: f |= DT_RIGHT; break;
    case taCenter: f |= DT_CENTER; break;
    }
    return f;
}

void TLabel::AdjustBounds()
{
    // Properties arrive one by one while loading; Loaded does the sizing once they are all set.
    if (!FAutoSize || HasState(csLoading)) return;
    TCanvas measure;
    PrepareFont(measure, Font());
    std::string text = Caption();
    // An empty caption still has the height of a line.
    TRect r{0, 0, FWordWrap ? Width() : 0, 0};
    // Only the size is wanted, so right and centre alignment are left out of the measuring. When
    // wrapping, the present width sets the line breaks and is kept, and just the height follows
    // the text.
    measure.DrawText(text.empty() ? std::string(" ") : text, r, (TextFormat() & ~(DT_RIGHT | DT_CENTER)) | DT_CALCRECT);
    int32_t w = text.empty() ? 0 : r.Width();
    if (FWordWrap) w = Width();
    int32_t left = Left();
    // A right-aligned label keeps its right edge.
    if (FAlignment == taRightJustify && !FWordWrap) left = Left() + Width() - w;
    // A right-aligned label at 100 with width 65 whose text needs 40 moves to 125, so its right
    // edge stays at 165. Centred labels keep their left edge.
    SetBounds(left, Top(), w, r.Height());
}

void TLabel::Loaded()
{
    // Comes first because AdjustBounds does nothing while csLoading is set.
    TGraphicControl::Loaded();
    AdjustBounds();
}

void TLabel::CMTextChanged(TMessage& Message)
{
    TGraphicControl::CMTextChanged(Message);
    // Asked for while the old bounds still hold, so a label that shrinks has its former area
    // repainted too. With AutoSize off it is the only repaint.
    Invalidate();
    AdjustBounds();
}

void TLabel::CMFontChanged(TMessage& Message)
{
    TGraphicControl::CMFontChanged(Message);
    Invalidate();
    AdjustBounds();
}

void TLabel::Paint()
{
    TCanvas& c = Canvas();
    TRect r = ClientRect();
    if (!FTransparent) {
        c.Brush().SetColor(Color());
        c.FillRect(r);
    }
    PrepareFont(c, Font());
    DrawCaptionText(c, Caption(), r, TextFormat(), IsEnabledInTree());
}

// ---- published properties -----------------------------------------------------------------------

TDG_CLASSES_FILE(StdCtrls);

namespace {

// Names are matched to enumerators by position, so this table and the next must keep the order of
// their enums.
constexpr const char* kAlignmentNames[] = {"taLeftJustify", "taRightJustify", "taCenter"};
constexpr const char* kCheckBoxStateNames[] = {"cbUnchecked", "cbChecked", "cbGrayed"};
// Names and values are paired explicitly, so their order here doesn't matter.
constexpr TIdentValue kModalResultIdents[] = {
    {"mrNone", mrNone}, {"mrOk", mrOk},       {"mrCancel", mrCancel}, {"mrAbort", mrAbort}, {"mrRetry", mrRetry},
    {"mrIgnore", mrIgnore}, {"mrYes", mrYes}, {"mrNo", mrNo},         {"mrAll", mrAll},
};

// The defaults given here repeat what the constructor and the field initializers set, such as
// TabStop true and ParentColor false. Change them together.
const TClassRegistration<TButton, TWinControl> regButton("TButton", [](TPublished<TButton>& p) {
    p.Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, false);
    p.Boolean("Cancel", &TButton::Cancel, &TButton::SetCancel, false);
    p.Boolean("Default", &TButton::Default, &TButton::SetDefault, false);
    p.IdentInteger("ModalResult", &TButton::ModalResult, &TButton::SetModalResult, mrNone, kModalResultIdents,
                   "a modal result");
    p.Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
});

const TClassRegistration<TCheckBox, TWinControl> regCheckBox("TCheckBox", [](TPublished<TCheckBox>& p) {
    p.Enum("Alignment", &TCheckBox::Alignment, &TCheckBox::SetAlignment, taRightJustify, kAlignmentNames);
    p.Boolean("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed, false);
    p.Boolean("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked, false);
    // Stored only for a grayed box, since Checked already carries the other two states.
    p.Enum("State", &TCheckBox::State, &TCheckBox::SetState, cbUnchecked, kCheckBoxStateNames)
        .StoredWhen([](const TCheckBox& c) { return c.State() == cbGrayed; });
    p.Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
});

// Registers no properties of its own.
const TClassRegistration<TGroupBox, TWinControl> regGroupBox("TGroupBox", nullptr);

const TClassRegistration<TLabel, TGraphicControl> regLabel("TLabel", [](TPublished<TLabel>& p) {
    p.Enum("Alignment", &TLabel::Alignment, &TLabel::SetAlignment, taLeftJustify, kAlignmentNames);
    p.Boolean("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize, true);
    p.Boolean("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar, true);
    p.Boolean("Transparent", &TLabel::Transparent, &TLabel::SetTransparent, false);
    p.Boolean("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap, false);
});

}  // namespace
