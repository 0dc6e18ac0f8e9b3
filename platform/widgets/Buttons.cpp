/*
 * Draws and drives two push buttons that show a picture beside a caption. A shared glyph helper
 * measures both parts, places them along one axis and paints the image that fits the state, making
 * an embossed one when there is no disabled image. The bitmap button keeps its base's behaviour
 * and replaces the content, while the windowless one feeds mouse events to a press tracker, whose
 * callbacks repaint it and raise the click. Setters store a value and invalidate, so the layout is
 * worked out anew at each paint. At the end both classes register their published properties,
 * whose order matters for the bitmap button.
 */
#include "platform/widgets/Buttons.h"

#include <algorithm>

#include "platform/controls/ControlPaint.h"
#include "platform/components/Streaming.h"

namespace {

// Bitmap rows hold red in bits 16 to 23, green in 8 to 15 and blue in the lowest byte; the top
// byte is dropped.
TColor ToColor(uint32_t rgb) { return RGB(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)); }

// Dark enough to stand for ink in the made-up disabled image.
bool IsInk(uint32_t rgb)
{
    // Compares the sum of the channels with 576, an average of 192: 0x808080 sums to 384 and is
    // ink, while 0xC0C0C0 gives exactly 576 and is not.
    int sum = int((rgb >> 16) & 0xFF) + int((rgb >> 8) & 0xFF) + int(rgb & 0xFF);
    return sum < 3 * 192;
}

}  // namespace

// ---- TButtonGlyph -------------------------------------------------------------------------------

void TButtonGlyph::SetNumGlyphs(int32_t v)
{
    // Checked before the store, so a bad value leaves the old count. The lower bound also keeps
    // the division in ImageWidth() away from zero.
    if (v < 1 || v > 4)
        throw EInvalidOperation("Number of glyphs " + std::to_string(v) + " is outside 1 .. 4");
    FNumGlyphs = v;
}

int32_t TButtonGlyph::ImageWidth() const
{
    if (FGlyph.Empty()) return 0;
    // Integer division: a bitmap 33 pixels wide with two images gives 16, and the odd last column
    // is never drawn.
    return FGlyph.Width() / FNumGlyphs;
}

// Measures with the font already selected in Canvas, so callers must assign theirs first. Glyph
// and caption are placed along the layout axis from the glyph's side and centred across it.
void TButtonGlyph::Layout(TCanvas& Canvas, const TRect& Client, const std::string& Caption, TButtonLayout Layout,
                          int32_t Margin, int32_t Spacing, TRect& GlyphRect, TRect& TextRect) const
{
    // Canvas pixels per glyph pixel, along both axes; DrawImage() must use the same factor or the
    // picture would not fill the rectangle computed here.
    const int32_t k = GlyphPixel();
    TSize glyph{ImageWidth() * k, FGlyph.Empty() ? 0 : FGlyph.Height() * k};
    TSize text{0, 0};
    if (!Caption.empty()) {
        TRect m{0, 0, 0, 0};
        // DT_CALCRECT makes this call measure the caption into m without drawing it.
        Canvas.DrawText(Caption, m, DT_CALCRECT | DT_SINGLELINE);
        text = TSize{m.Width(), m.Height()};
    }
    bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
    int32_t avail = horizontal ? Client.Width() : Client.Height();
    int32_t g = horizontal ? glyph.cx : glyph.cy;
    int32_t t = horizontal ? text.cx : text.cy;
    // With one part missing there is no gap to keep. This also turns a Spacing of -1 into 0, so a
    // lone glyph or caption is centred by the second branch below.
    if (g == 0 || t == 0) Spacing = 0;
    if (Margin < 0 && Spacing < 0) {
        // Three equal gaps: 69 pixels of room, a glyph of 16 and a caption of 30 leave 23, so
        // margin and spacing are 7 each. Content too large for the room gives 0, not a negative
        // gap.
        Spacing = std::max(0, (avail - g - t) / 3);
        Margin = Spacing;
    } else if (Margin < 0) {
        // Centres the pair as one block: with the same sizes and a spacing of 4, (69 - 16 - 30 -
        // 4) / 2 gives a margin of 9, and the caption starts at 9 + 16 + 4 = 29.
        Margin = std::max(0, (avail - g - t - Spacing) / 2);
    } else if (Spacing < 0) {
        // The margin is fixed, so the caption is centred between the glyph and the far edge.
        Spacing = std::max(0, (avail - Margin - g - t) / 2);
    }
    // Positions along the layout axis, from the glyph's side.
    int32_t gStart = Margin;
    int32_t tStart = Margin + g + Spacing;
    // Negative when the part is larger than the room, which then sticks out on both sides.
    auto cross = [&](int32_t size, int32_t room) { return (room - size) / 2; };
    switch (Layout) {
    case blGlyphLeft:
        GlyphRect = Bounds(Client.Left + gStart, Client.Top + cross(glyph.cy, Client.Height()), glyph.cx, glyph.cy);
        TextRect = Bounds(Client.Left + tStart, Client.Top + cross(text.cy, Client.Height()), text.cx, text.cy);
        break;
    case blGlyphRight:
        // Mirrored: distances count from the right edge, so each part's own width is subtracted
        // too. In the example above the glyph's left is 69 - 9 - 16 = 44 and the caption's is 69 -
        // 29 - 30 = 10.
        GlyphRect = Bounds(Client.Right - gStart - glyph.cx, Client.Top + cross(glyph.cy, Client.Height()), glyph.cx,
                           glyph.cy);
        TextRect = Bounds(Client.Right - tStart - text.cx, Client.Top + cross(text.cy, Client.Height()), text.cx,
                          text.cy);
        break;
    case blGlyphTop:
        GlyphRect = Bounds(Client.Left + cross(glyph.cx, Client.Width()), Client.Top + gStart, glyph.cx, glyph.cy);
        TextRect = Bounds(Client.Left + cross(text.cx, Client.Width()), Client.Top + tStart, text.cx, text.cy);
        break;
    case blGlyphBottom:
        GlyphRect = Bounds(Client.Left + cross(glyph.cx, Client.Width()), Client.Bottom - gStart - glyph.cy, glyph.cx,
                           glyph.cy);
        TextRect = Bounds(Client.Left + cross(text.cx, Client.Width()), Client.Bottom - tStart - text.cy, text.cx,
                          text.cy);
        break;
    }
}

void TButtonGlyph::DrawImage(TCanvas& Canvas, TPoint at, TButtonState State) const
{
    if (FGlyph.Empty()) return;
    int32_t w = ImageWidth();
    int32_t h = FGlyph.Height();
    int32_t index = 0;
    // A state whose image the bitmap lacks falls back to the normal image, index 0.
    if (State == bsDisabled && FNumGlyphs >= 2) index = 1;
    else if (State == bsDown && FNumGlyphs >= 3) index = 2;
    else if (State == bsExclusive && FNumGlyphs >= 4) index = 3;
    // Taken from the first image and applied to whichever image is drawn, so all of them must
    // share this background value exactly.
    uint32_t transparent = FGlyph.ScanLine(0)[0];
    // Index 0 while disabled means that the bitmap has no disabled image.
    bool emboss = State == bsDisabled && index == 0;
    const int32_t k = GlyphPixel();
    // Paints one glyph pixel as a block of k by k canvas pixels.
    auto put = [&](int32_t x, int32_t y, TColor c) {
        for (int32_t j = 0; j < k; ++j)
            for (int32_t i = 0; i < k; ++i) Canvas.SetPixels(at.X + x * k + i, at.Y + y * k + j, c);
    };
    // The made-up disabled image: the ink in white one pixel down and right, then in shadow.
    for (int pass = emboss ? 0 : 1; pass < 2; ++pass) {
        // Embossing scans the image twice, so the shadow wins wherever it overlaps the highlight.
        // Otherwise the highlight pass is skipped and pixels keep their own colours.
        for (int32_t y = 0; y < h; ++y) {
            // The images lie side by side, so image number index starts index * w pixels into each
            // row.
            const uint32_t* row = FGlyph.ScanLine(y) + index * w;
            for (int32_t x = 0; x < w; ++x) {
                uint32_t p = row[x];
                if (p == transparent) continue;
                if (!emboss) {
                    put(x, y, ToColor(p));
                } else if (IsInk(p)) {
                    // The shift is one glyph pixel, so the highlight can reach one cell past the
                    // glyph's rectangle at the right and bottom.
                    if (pass == 0) put(x + 1, y + 1, clBtnHighlight);
                    else put(x, y, clBtnShadow);
                }
            }
        }
    }
}

void TButtonGlyph::Draw(TCanvas& Canvas, const TRect& Client, TPoint Offset, const std::string& Caption,
                        TButtonLayout Layout, int32_t Margin, int32_t Spacing, TButtonState State) const
{
    TRect glyph, text;
    // The parameter Layout hides the method of that name, hence this->. Offset is added after the
    // layout, so pushing moves glyph and caption together without rearranging them.
    this->Layout(Canvas, Client, Caption, Layout, Margin, Spacing, glyph, text);
    DrawImage(Canvas, TPoint{glyph.Left + Offset.X, glyph.Top + Offset.Y}, State);
    if (!Caption.empty())
        DrawCaptionText(Canvas, Caption, Offsetted(text, Offset.X, Offset.Y), DT_LEFT | DT_SINGLELINE,
                        State != bsDisabled);
}

// ---- TBitBtn ------------------------------------------------------------------------------------

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner) {}

TBitBtnKind TBitBtn::Kind() const { return FKind; }

void TBitBtn::SetKind(TBitBtnKind v)
{
    // bkCustom brings nothing: glyph, caption, role and modal result stay as they are.
    if (v == bkOK || v == bkCancel) {
        bool ok = v == bkOK;
        FGlyph.Glyph().LoadFromResourceName(ok ? "BBOK" : "BBCANCEL");
        FGlyph.SetNumGlyphs(2);
        SetCaption(ok ? "OK" : "Cancel");
        if (ok) SetDefault(true);
        else SetCancel(true);
        SetModalResult(ok ? mrOk : mrCancel);
    }
    // Stored last, so an exception in the steps above leaves the old kind.
    FKind = v;
    Invalidate();
}

void TBitBtn::SetGlyph(const TBitmap& b)
{
    // Caption, role and modal result of an earlier kind remain; just the kind changes, which also
    // makes the glyph a stored property again.
    FGlyph.SetGlyph(b);
    FKind = bkCustom;
    Invalidate();
}

void TBitBtn::SetNumGlyphs(int32_t v)
{
    FGlyph.SetNumGlyphs(v);
    Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout v)
{
    FLayout = v;
    Invalidate();
}

void TBitBtn::SetMargin(int32_t v)
{
    if (v < -1) throw EInvalidOperation("Glyph margin " + std::to_string(v) + " is below -1");
    FMargin = v;
    Invalidate();
}

void TBitBtn::SetSpacing(int32_t v)
{
    if (v < -1) throw EInvalidOperation("Glyph spacing " + std::to_string(v) + " is below -1");
    FSpacing = v;
    Invalidate();
}

void TBitBtn::SetStyle(TButtonStyle v)
{
    FStyle = v;
    Invalidate();
}

void TBitBtn::GlyphLayout(TRect& GlyphRect, TRect& TextRect)
{
    // A canvas of its own with the button's font, so the layout can be asked for outside painting.
    // The inset must match the one in PaintContent(), or the answer would differ from what is
    // drawn.
    TCanvas measure;
    measure.Font().Assign(Font());
    TRect inner = ClientRect();
    // The frame takes two pixels, the default ring one more.
    InflateRect(inner, -3, -3);
    FGlyph.Layout(measure, inner, Caption(), FLayout, FMargin, FSpacing, GlyphRect, TextRect);
}

void TBitBtn::Paint()
{
    TButton::Paint();
    if (FStyle != bsWin31 || Down()) return;
    // The older look doubles the bevel.
    TRect r = ClientRect();
    // Starts inside the two-pixel frame, or inside three pixels when the default ring is drawn. A
    // very small button can leave nothing here, hence the test below.
    InflateRect(r, IsActiveDefault() ? -3 : -2, IsActiveDefault() ? -3 : -2);
    if (!IsRectEmpty(r)) Canvas().Frame3D(r, clBtnHighlight, clBtnShadow, 1);
}

void TBitBtn::PaintContent(TCanvas& Canvas, const TRect&, TPoint Offset)
{
    Canvas.Font().Assign(Font());
    Canvas.Font().SetColor(clBtnText);
    // The same box whether or not the default ring is shown, so the glyph never shifts.
    TRect inner = ClientRect();
    InflateRect(inner, -3, -3);
    // Disabled is tested first and so wins over a button that is still down.
    FGlyph.Draw(Canvas, inner, Offset, Caption(), FLayout, FMargin, FSpacing,
                !IsEnabledInTree() ? bsDisabled : (Down() ? bsDown : bsUp));
}

// ---- TSpeedButton -------------------------------------------------------------------------------

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner)
{
    // The mouse is captured so that moves and the release still arrive when the pointer leaves
    // during a press. csClickEvents is removed because clicks come from FTracker.OnClick.
    FControlStyle = (FControlStyle | csCaptureMouse | csOpaque) & ~(csClickEvents | csDoubleClicks | csSetCaption);
    SetBounds(0, 0, 23, 22);
    SetParentColor(false);
    SetColor(clBtnFace);
    // The whole client area is a single part, number 1, and 0 means outside. State() asks about
    // the same number. The rectangle is read at each call, so resizing needs no update.
    FTracker.HitTest = [this](TPoint p) { return PtInRect(ClientRect(), p) ? 1 : 0; };
    FTracker.OnStateChange = [this] { Invalidate(); };
    FTracker.OnClick = [this](int) { Click(); };
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetGlyph(const TBitmap& b)
{
    FGlyph.SetGlyph(b);
    Invalidate();
}

void TSpeedButton::LoadGlyph(const std::string& resourceName, int32_t numGlyphs)
{
    // Loaded into a local bitmap first: if loading fails or the count is refused, the old glyph
    // stays.
    TBitmap b;
    b.LoadFromResourceName(resourceName);
    FGlyph.SetNumGlyphs(numGlyphs);
    FGlyph.SetGlyph(b);
    Invalidate();
}

void TSpeedButton::SetNumGlyphs(int32_t v)
{
    FGlyph.SetNumGlyphs(v);
    Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout v)
{
    FLayout = v;
    Invalidate();
}

void TSpeedButton::SetMargin(int32_t v)
{
    if (v < -1) throw EInvalidOperation("Glyph margin " + std::to_string(v) + " is below -1");
    FMargin = v;
    Invalidate();
}

void TSpeedButton::SetSpacing(int32_t v)
{
    if (v < -1) throw EInvalidOperation("Glyph spacing " + std::to_string(v) + " is below -1");
    FSpacing = v;
    Invalidate();
}

void TSpeedButton::SetFlat(bool v)
{
    FFlat = v;
    Invalidate();
}

TButtonState TSpeedButton::State() const
{
    if (!IsEnabledInTree()) return bsDisabled;
    // Never returns bsExclusive, so a fourth image is not shown by this button.
    return FTracker.ShowsPressed(1) ? bsDown : bsUp;
}

void TSpeedButton::Click()
{
    TGraphicControl::Click();
}

void TSpeedButton::WndProc(TMessage& Message)
{
    if (Message.Msg == CM_MOUSELEAVE) FTracker.MouseLeave();
    TGraphicControl::WndProc(Message);
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    // A press on a disabled button does not start tracking, but the base still gets the event.
    if (Button == mbLeft && IsEnabledInTree()) FTracker.MouseDown(TPoint{X, Y});
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    // Passed on with or without a button held, since Paint() also needs the hot part for the flat
    // look.
    FTracker.MouseMove(TPoint{X, Y});
    TGraphicControl::MouseMove(Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    // The click comes before the mouse-up event, as handlers of the two expect.
    if (Button == mbLeft) FTracker.MouseUp(TPoint{X, Y});
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TSpeedButton::WMCancelMode(TMessage& Message)
{
    TGraphicControl::WMCancelMode(Message);
    FTracker.Cancel();
}

void TSpeedButton::CMEnabledChanged(TMessage& Message)
{
    // A press begun before the change must not go on under the new enabled state.
    FTracker.Cancel();
    TGraphicControl::CMEnabledChanged(Message);
}

void TSpeedButton::Paint()
{
    TCanvas& c = Canvas();
    TRect r = ClientRect();
    TButtonState state = State();
    bool showFrame = !FFlat || state == bsDown || FTracker.HotPart() != 0;
    if (!showFrame) {
        // The control is declared opaque, so a flat button without a frame still has to fill its
        // whole area.
        c.Brush().SetColor(Color());
        c.FillRect(r);
    } else {
        DrawButtonFace(c, r, state == bsDown ? bfPressed : bfRaised);
    }
    c.Font().Assign(Font());
    c.Font().SetColor(clBtnText);
    TRect inner = r;
    // Room for the frame, kept even when a flat button shows none, so the picture does not shift
    // when the frame appears.
    InflateRect(inner, -2, -2);
    TPoint offset = state == bsDown ? TPoint{1, 1} : TPoint{0, 0};
    FGlyph.Draw(c, inner, offset, Caption(), FLayout, FMargin, FSpacing, state);
}

// ---- published properties -----------------------------------------------------------------------

TDG_CLASSES_FILE(Buttons);

namespace {

// Each table follows the order of its enum in the header; a new enum value needs its name at the
// same position.
constexpr const char* kBitBtnKindNames[] = {"bkCustom", "bkOK", "bkCancel"};
constexpr const char* kButtonLayoutNames[] = {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"};
constexpr const char* kButtonStyleNames[] = {"bsAutoDetect", "bsWin31", "bsNew"};

// Kind first: the properties listed after it override what it brings.
const TClassRegistration<TBitBtn, TButton> regBitBtn("TBitBtn", [](TPublished<TBitBtn>& p) {
    p.Enum("Kind", &TBitBtn::Kind, &TBitBtn::SetKind, bkCustom, kBitBtnKindNames);
    // Stored for bkCustom alone: the other kinds load their own glyph, and reading one back
    // through SetGlyph would turn the kind into bkCustom. The cast is there because
    // TBitBtn::Glyph() has no const form.
    p.Bitmap("Glyph", [](const TBitBtn& b) -> const TBitmap& { return const_cast<TBitBtn&>(b).Glyph(); },
             &TBitBtn::SetGlyph)
        .StoredWhen([](const TBitBtn& b) { return b.Kind() == bkCustom; });
    p.Enum("Layout", &TBitBtn::Layout, &TBitBtn::SetLayout, blGlyphLeft, kButtonLayoutNames);
    // The last argument repeats the field's initial value in the header, here -1; keep the two in
    // step.
    p.Integer("Margin", &TBitBtn::Margin, &TBitBtn::SetMargin, -1);
    p.Integer("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs, 1);
    p.Integer("Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing, 4);
    p.Enum("Style", &TBitBtn::Style, &TBitBtn::SetStyle, bsAutoDetect, kButtonStyleNames);
});

const TClassRegistration<TSpeedButton, TGraphicControl> regSpeedButton("TSpeedButton", [](TPublished<TSpeedButton>& p) {
    p.Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, false);
    p.Boolean("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat, false);
    // No storing condition here, as this button has no kind that could supply the glyph.
    p.Bitmap("Glyph", [](const TSpeedButton& b) -> const TBitmap& { return const_cast<TSpeedButton&>(b).Glyph(); },
             &TSpeedButton::SetGlyph);
    p.Enum("Layout", &TSpeedButton::Layout, &TSpeedButton::SetLayout, blGlyphLeft, kButtonLayoutNames);
    p.Integer("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin, -1);
    p.Integer("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs, 1);
    p.Integer("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing, 4);
});

}  // namespace
