// The font dialog: a form built on each Execute from combo boxes, check boxes, a sample and two
// buttons. Every change of a part rebuilds the chosen font from all parts and repaints the
// sample, so the sample always shows exactly what OK would return.
#include "platform/dialogs/FontDialog.h"

#include <algorithm>

#include "platform/widgets/ComboBox.h"
#include "platform/controls/Forms.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/core/Convert.h"
#include "platform/core/Utf8.h"

namespace {

// The position carries the meaning: ChosenFont reads index 1 as italic, 2 as bold and 3 as both,
// and Execute computes the same index from the font, so a new order here needs both changed.
const char* const kStyleNames[] = {"Regular", "Italic", "Bold", "Bold Italic"};
const int32_t kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr int32_t MaxSize = 1638;

// The sample text in a sunken frame, drawn in the chosen font.
class TFontSample : public TGraphicControl {
public:
    explicit TFontSample(TComponent* AOwner) : TGraphicControl(AOwner) {}
    std::string ClassName() const override { return "TFontSample"; }
    TFont SampleFont;

protected:
    void Paint() override
    {
        TCanvas& c = Canvas();
        TRect r{0, 0, Width(), Height()};
        c.Frame3D(r, clBtnShadow, clBtnHighlight, 1);
        c.Brush().SetColor(clBtnFace);
        c.FillRect(r);
        // A large size can overflow this small box, so the text is clipped to r and the earlier
        // clip is put back afterwards.
        c.SaveClip();
        c.IntersectClipRect(r);
        c.Font().Assign(SampleFont);
        c.Font().SetPixelsPerInch(ScreenPixelsPerInch());  // its point size as this screen shows it
        c.SetBkMode(bkTransparent);
        c.DrawText("AaBbYyZz", r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        c.SetBkMode(bkOpaque);
        c.RestoreClip();
    }
};

// Borrowed pointers to controls that belong to the form, usable until the form is freed. The
// change handler keeps its own copy of the struct.
struct TParts {
    TComboBox* Family = nullptr;
    TComboBox* Style = nullptr;
    TComboBox* Size = nullptr;
    TCheckBox* StrikeOut = nullptr;
    TCheckBox* Underline = nullptr;
    TComboBox* Color = nullptr;
    TFontSample* Sample = nullptr;
};

// The font the parts describe, starting from base for what they leave open.
TFont ChosenFont(const TParts& p, const TFont& base)
{
    TFont f;
    f.Assign(base);
    if (!p.Family->Text().empty()) f.SetName(p.Family->Text());
    TFontStyles style = 0;
    // Regular (index 0) and no selection both leave the style empty; the base font's style is not
    // carried over.
    switch (p.Style->ItemIndex()) {
    case 1: style = fsItalic; break;
    case 2: style = fsBold; break;
    case 3: style = fsBold | fsItalic; break;
    default: break;
    }
    if (p.StrikeOut->Checked()) style |= fsStrikeOut;
    if (p.Underline->Checked()) style |= fsUnderline;
    f.SetStyle(style);
    int32_t size = 0;
    // Text that is no number, or lies outside 1 to MaxSize, leaves the base size: with a base of
    // 10, "13" gives 13, while "0", "2000" and an empty field give 10.
    if (TryStrToInt(Trim(p.Size->Text()), size) && size >= 1 && size <= MaxSize) f.SetSize(size);
    int32_t ci = p.Color->ItemIndex();
    // With no entry selected the base colour stays, so a font whose colour is not in the list
    // keeps it through OK.
    if (ci >= 0) f.SetColor(TFontDialog::BasicColors()[size_t(ci)].Color);
    return f;
}

// The form is made both owner and parent, so freeing the form is all the cleanup a half-built
// dialog needs.
template <class T>
T* Place(TCustomForm* form, const char* name, int32_t x, int32_t y, int32_t w, int32_t h)
{
    T* c = new T(form);
    c->SetName(name);
    c->SetBounds(x, y, w, h);
    c->SetParent(form);
    return c;
}

void AddLabel(TCustomForm* form, const char* caption, int32_t x, int32_t y)
{
    auto* l = new TLabel(form);
    l->SetCaption(caption);
    l->SetLeft(x);
    l->SetTop(y);
    l->SetParent(form);
}

// Form is a reference to the dialog's FDialog member, so the guard both frees the form and makes
// Dialog() return nullptr again, on a normal return as well as on an exception.
struct TDialogGuard {
    TCustomForm*& Form;
    ~TDialogGuard()
    {
        if (Form != nullptr) Form->Free();
        Form = nullptr;
    }
};

}  // namespace

TFontDialog::TFontDialog(TComponent* AOwner) : TComponent(AOwner) {}

std::vector<std::string> TFontDialog::Families()
{
    static const char* const candidates[] = {"Liberation Sans", "Liberation Serif", "Liberation Mono",
                                             "DejaVu Sans",     "DejaVu Serif",     "DejaVu Sans Mono"};
    std::vector<std::string> families;
    for (const char* f : candidates) {
        try {
            // Asking for a family may yield a substitute, so a candidate counts as present only if
            // the resolved name is its own. If "DejaVu Serif" resolved to "DejaVu Sans", it would
            // be left out.
            if (Utf8SameText(ResolveFont(f, 0).Family, f)) families.emplace_back(f);
        } catch (const EFontError&) {
            // No font file at all: the list just stays short.
        }
    }
    return families;
}

const std::vector<TFontDialog::TNamedColor>& TFontDialog::BasicColors()
{
    // The index into this table is also the item index of the colour box: filling the list,
    // drawing a row and reading the choice all rely on the same order.
    static const std::vector<TNamedColor> colors = {
        {clBlack, "Black"}, {clMaroon, "Maroon"}, {clGreen, "Green"}, {clOlive, "Olive"},
        {clNavy, "Navy"},   {clPurple, "Purple"}, {clTeal, "Teal"},   {clGray, "Gray"},
        {clSilver, "Silver"}, {clRed, "Red"},     {clLime, "Lime"},   {clYellow, "Yellow"},
        {clBlue, "Blue"},   {clFuchsia, "Fuchsia"}, {clAqua, "Aqua"}, {clWhite, "White"},
    };
    return colors;
}

bool TFontDialog::Execute()
{
    if (Application == nullptr) throw EInvalidOperation("A font dialog needs an application");
    // ShowModal handles events while it runs, so a handler could call Execute again on this
    // object; that would overwrite FDialog while the first form is still in use.
    if (FDialog != nullptr) throw EInvalidOperation("The font dialog is already shown");
    FDialog = new TForm(Application);
    // Set up before any control is created, so an exception during the building frees the form
    // too.
    TDialogGuard guard{FDialog};
    TCustomForm* form = FDialog;
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poOwnerFormCenter);  // over the window the user is in
    form->SetText("Font");
    form->SetClientSize(425, 258);

    TParts p;
    AddLabel(form, "Font:", 10, 8);
    p.Family = Place<TComboBox>(form, "FamilyList", 10, 24, 150, 130);
    AddLabel(form, "Font style:", 170, 8);
    p.Style = Place<TComboBox>(form, "StyleList", 170, 24, 100, 130);
    AddLabel(form, "Size:", 280, 8);
    p.Size = Place<TComboBox>(form, "SizeBox", 280, 24, 50, 130);
    p.StrikeOut = Place<TCheckBox>(form, "StrikeOut", 10, 166, 100, 17);
    p.StrikeOut->SetCaption("Stri&keout");
    p.Underline = Place<TCheckBox>(form, "Underline", 10, 186, 100, 17);
    p.Underline->SetCaption("&Underline");
    AddLabel(form, "Color:", 10, 212);
    p.Color = Place<TComboBox>(form, "ColorBox", 10, 228, 150, 21);
    AddLabel(form, "Sample", 170, 166);
    p.Sample = Place<TFontSample>(form, "Sample", 170, 182, 245, 67);
    auto* ok = Place<TButton>(form, "OK", 340, 24, 75, 25);
    ok->SetCaption("OK");
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    auto* cancel = Place<TButton>(form, "Cancel", 340, 56, 75, 25);
    cancel->SetCaption("Cancel");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    // Laid out at 96 pixels per inch, as a stored form is, and scaled the same way.
    form->ChangeScale(ScreenPixelsPerInch(), 96);

    for (TComboBox* c : {p.Family, p.Style, p.Size}) c->SetStyle(csSimple);
    std::vector<std::string> families = Families();
    // A family missing from the list is put in front, so the loop below finds an entry to select
    // even when no candidate is installed.
    if (std::none_of(families.begin(), families.end(), [&](const std::string& f) { return Utf8SameText(f, FFont.Name()); }))
        families.insert(families.begin(), FFont.Name());
    p.Family->SetItems(families);
    for (int32_t i = 0; i < int32_t(families.size()); ++i)
        if (Utf8SameText(families[size_t(i)], FFont.Name())) p.Family->SetItemIndex(i);
    p.Style->SetItems(std::vector<std::string>(std::begin(kStyleNames), std::end(kStyleNames)));
    TFontStyles st = FFont.Style();
    // Bold counts 2 and italic 1, matching kStyleNames: bold italic gives 2 + 1 = 3.
    p.Style->SetItemIndex(((st & fsBold) ? 2 : 0) + ((st & fsItalic) ? 1 : 0));
    std::vector<std::string> sizes;
    for (int32_t s : kSizes) sizes.push_back(IntToStr(s));
    p.Size->SetItems(sizes);
    // Set as text rather than by index, so a size that is not in kSizes, such as 13, is shown as
    // well.
    p.Size->SetText(IntToStr(FFont.Size()));
    p.StrikeOut->SetChecked((st & fsStrikeOut) != 0);
    p.Underline->SetChecked((st & fsUnderline) != 0);

    p.Color->SetStyle(csOwnerDrawFixed);
    std::vector<std::string> names;
    for (const TNamedColor& c : BasicColors()) names.emplace_back(c.Name);
    p.Color->SetItems(names);
    // Both sides are resolved to RGB first, so a system colour that resolves to black selects
    // "Black"; OK then stores clBlack in its place.
    for (int32_t i = 0; i < int32_t(BasicColors().size()); ++i)
        if (ColorToRGB(BasicColors()[size_t(i)].Color) == ColorToRGB(FFont.Color())) p.Color->SetItemIndex(i);
    TComboBox* colorBox = p.Color;
    // A swatch in a black frame, then the name.
    p.Color->OnDrawItem = [colorBox](TWinControl*, int32_t index, const TRect& r, TOwnerDrawState state) {
        TCanvas& c = colorBox->ItemCanvas();
        // The background is filled before the brush is changed for the swatch. A negative index
        // means there is no item to draw, so the row stays blank.
        c.FillRect(r);
        if (index < 0) return;
        (void)state;
        // In a row from (0, 0) with bottom 16 the frame spans 2 to 24 across and 2 to 14 down, the
        // colour fills one pixel inside it, and the name starts at 30.
        TRect swatch{r.Left + 2, r.Top + 2, r.Left + 2 + 22, r.Bottom - 2};
        c.Brush().SetColor(clBlack);
        c.FrameRect(swatch);
        InflateRect(swatch, -1, -1);
        c.Brush().SetColor(BasicColors()[size_t(index)].Color);
        c.FillRect(swatch);
        TRect text{r.Left + 30, r.Top, r.Right, r.Bottom};
        c.SetBkMode(bkTransparent);
        c.DrawText(BasicColors()[size_t(index)].Name, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        c.SetBkMode(bkOpaque);
    };

    // The base is FFont, which stays as it was until OK, not the previous sample. With a 10-point
    // font, typing 24 and then clearing the field brings the sample back to 10.
    auto update = [p, this](TObject*) {
        p.Sample->SampleFont.Assign(ChosenFont(p, FFont));
        p.Sample->Invalidate();
    };
    // Connected after the parts are filled, so the setup does not run the handler on half-filled
    // parts; the single call below draws the first sample.
    for (TComboBox* c : {p.Family, p.Style, p.Size, p.Color}) c->OnChange = update;
    for (TCheckBox* c : {p.StrikeOut, p.Underline}) c->OnClick = update;
    update(nullptr);
    form->SetActiveControl(p.Family);

    // Called before ShowModal, which returns only when the dialog ends; Dialog() is already set,
    // so the handler can reach the controls.
    if (OnShow) OnShow(this);
    bool accepted = form->ShowModal() == mrOk;
    // The parts must be read while the form exists, that is, before the guard runs on return.
    // OnClose then sees the new font and can still use Dialog().
    if (accepted) FFont.Assign(ChosenFont(p, FFont));
    if (OnClose) OnClose(this);
    return accepted;
}
