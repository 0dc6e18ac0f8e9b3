// The rich text field: attributes, lines, properties, editing, the clipboard and its dialogs.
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

namespace {

// Our own copy of what we last put on the clipboard, with its formats: the clipboard carries
// only text, so a rich paste within the program finds the formats here while the text matches.
struct TRichClip {
    std::string Text;  // as put on the clipboard (CR LF)
    // The same selection with its formats. Empty until the first copy, which the paste code checks
    // for.
    std::string Rtf;
};
// One copy shared by all fields of the program, so text copied in one field keeps its formats when
// pasted into another.
TRichClip& RichClip()
{
    static TRichClip clip;
    return clip;
}

// Expects text whose only breaks are "\n", as the document holds it: "a\nb" becomes "a\r\nb". Text
// that already has CR LF would get a second CR.
std::string ToCrLf(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// CR, LF and CR LF become one "\n".
std::string FromCrLf(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += '\n';
            // Skips the LF of a CR LF pair, which would otherwise count as a second break.
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

// ---- TTextAttributes --------------------------------------------------------------------------

TCharFormat TTextAttributes::Get() const
{
    if (FType == atDefaultText) return FOwner.FDoc.DefFormat();
    const TRichText& d = FOwner.FDoc;
    // For a selection of mixed formats this is the format at its start; ConsistentAttributes tells
    // which parts of it hold throughout. Without a selection it is the format that typed text will
    // take.
    return d.Edit().HasSelection() ? d.FormatAt(d.Edit().SelStart()) : d.InsertFormat();
}

// Takes a function instead of a finished format, so that setting one attribute, such as the
// colour, leaves the others of each format as they are.
void TTextAttributes::Change(const std::function<void(TCharFormat&)>& change)
{
    if (FType == atDefaultText) {
        TCharFormat f = FOwner.FDoc.DefFormat();
        change(f);
        FOwner.FDoc.SetDefFormat(f);
        // An empty field shows its caret in the new format at once.
        if (FOwner.FDoc.Length() == 0) FOwner.Updated(false);
        return;
    }
    // Without a selection only the format for coming text changes, so OnChange must not fire. The
    // answer is taken before the format is applied.
    bool had = FOwner.FDoc.Edit().HasSelection();
    FOwner.FDoc.ApplyFormat(change);
    FOwner.Updated(had);
}

void TTextAttributes::SetName(const std::string& v) { Change([&](TCharFormat& f) { f.Name = v; }); }
// Sizes outside 1 to 1638 are pulled to the nearer end, so 0 becomes 1.
void TTextAttributes::SetSize(int32_t v) { Change([&](TCharFormat& f) { f.Size = std::clamp(v, 1, 1638); }); }
int32_t TTextAttributes::Height() const
{
    TFont f;
    f.SetSize(Size());
    return f.Height();
}
// Only the size is stored. The height is converted through a TFont both ways, so reading it back
// gives the height of the stored size.
void TTextAttributes::SetHeight(int32_t v)
{
    TFont f;
    f.SetHeight(v);
    SetSize(f.Size());
}
void TTextAttributes::SetStyle(TFontStyles v) { Change([&](TCharFormat& f) { f.Style = v; }); }
void TTextAttributes::SetColor(TColor v) { Change([&](TCharFormat& f) { f.Color = v; }); }

// A flag stays set while its attribute is the same over the whole selection. The defaults, or a
// bare caret, have a single format and so report every flag.
TConsistentAttributes TTextAttributes::ConsistentAttributes() const
{
    constexpr TConsistentAttributes all = caBold | caColor | caFace | caItalic | caSize | caStrikeOut | caUnderline;
    const TEditText& e = FOwner.FDoc.Edit();
    if (FType == atDefaultText || !e.HasSelection()) return all;
    TConsistentAttributes r = all;
    TFormatRuns runs = FOwner.FDoc.RunsIn(e.SelStart(), e.SelLength());
    // Comparing each run with the first is enough: if all equal the first, they equal one another.
    // There is a first run because the selection is not empty here.
    const TCharFormat& a = runs.front().Format;
    for (const TFormatRun& run : runs) {
        const TCharFormat& b = run.Format;
        if (a.Name != b.Name) r &= ~caFace;
        if (a.Size != b.Size) r &= ~caSize;
        if (a.Color != b.Color) r &= ~caColor;
        // The exclusive or leaves just the style bits that differ. Bold italic against bold leaves
        // italic, so caItalic is cleared and caBold stays.
        if ((a.Style ^ b.Style) & fsBold) r &= ~caBold;
        if ((a.Style ^ b.Style) & fsItalic) r &= ~caItalic;
        if ((a.Style ^ b.Style) & fsUnderline) r &= ~caUnderline;
        if ((a.Style ^ b.Style) & fsStrikeOut) r &= ~caStrikeOut;
    }
    return r;
}

void TTextAttributes::Assign(const TFont& font)
{
    TCharFormat src = FormatOf(font);
    Change([&](TCharFormat& f) { f = src; });
}

void TTextAttributes::Assign(const TTextAttributes& other)
{
    // Read in full before the change starts, as the other attributes may belong to this same
    // field.
    TCharFormat src = other.Get();
    Change([&](TCharFormat& f) { f = src; });
}

void TTextAttributes::AssignTo(TFont& font) const
{
    TCharFormat f = Get();
    font.SetName(f.Name);
    font.SetSize(f.Size);
    font.SetStyle(f.Style);
    font.SetColor(f.Color);
}

// ---- TRichEditLines ---------------------------------------------------------------------------

int32_t TRichEditLines::Count() const
{
    // An empty document counts as no lines, so the first Add fills it without putting a break in
    // front.
    return FOwner.FDoc.Length() == 0 ? 0 : FOwner.FDoc.ParagraphCount();
}

std::string TRichEditLines::Strings(int32_t index) const
{
    if (index < 0 || index >= Count()) throw EListError("Line index out of bounds (" + std::to_string(index) + ")");
    const TRichText& d = FOwner.FDoc;
    return d.Text().substr(size_t(d.ParagraphStart(index)), size_t(d.ParagraphLength(index)));
}

void TRichEditLines::SetStrings(int32_t index, const std::string& s)
{
    Strings(index);  // checks the index
    TRichText& d = FOwner.FDoc;
    // Breaks inside the new text are kept, so one line can turn into several and the indexes after
    // it move.
    d.ProgramReplace(d.ParagraphStart(index), d.ParagraphLength(index), FromCrLf(s));
    FOwner.Updated(true);
}

int32_t TRichEditLines::Add(const std::string& s)
{
    int32_t n = Count();
    Insert(n, s);
    return n;
}

void TRichEditLines::Insert(int32_t index, const std::string& s)
{
    int32_t n = Count();
    if (index < 0 || index > n) throw EListError("Line index out of bounds (" + std::to_string(index) + ")");
    TRichText& d = FOwner.FDoc;
    std::string line = FromCrLf(s);
    // The break goes where it parts the new line from its neighbours. With "a\nb", inserting "x"
    // at 1 gives "a\nx\nb", with the break after it; at 2 it gives "a\nb\nx", with the break
    // before it. An empty document needs none.
    if (n == 0)
        d.ProgramReplace(0, 0, line);
    else if (index == n)
        d.ProgramReplace(d.Length(), 0, "\n" + line);
    else
        d.ProgramReplace(d.ParagraphStart(index), 0, line + "\n");
    FOwner.Updated(true);
}

void TRichEditLines::Delete(int32_t index)
{
    // Called only for its index check, which throws before anything is removed.
    Strings(index);
    TRichText& d = FOwner.FDoc;
    int32_t start = d.ParagraphStart(index), length = d.ParagraphLength(index);
    if (index + 1 < d.ParagraphCount())
        ++length;  // with its line break
    else if (index > 0)
        --start, ++length;  // the last line takes the break before it
    d.ProgramReplace(start, length, std::string());
    FOwner.Updated(true);
}

void TRichEditLines::Clear() { FOwner.Clear(); }

std::string TRichEditLines::Text() const
{
    if (Count() == 0) return std::string();
    // Each line ends in a break here, the last one included: "a\nb" gives "a\r\nb\r\n". GetText
    // adds no break at the end.
    return ToCrLf(FOwner.FDoc.Text()) + "\r\n";
}

void TRichEditLines::SetText(const std::string& text)
{
    TStringList lines;
    lines.SetText(text);
    std::string doc;
    for (int32_t i = 0; i < lines.Count(); ++i) {
        // Breaks go between the lines only, matching how the document stores them.
        if (i > 0) doc += '\n';
        doc += lines[i];
    }
    FOwner.FDoc.SetContent(doc);
    FOwner.FScrollY = 0;
    FOwner.Updated(true);
}

void TRichEditLines::LoadFromStream(TStream& stream)
{
    std::string data;
    char buf[4096];
    // Reads until the stream gives no more. The data is gathered whole first, because the
    // conversion works on a complete string.
    for (int64_t n; (n = stream.Read(buf, sizeof buf)) > 0;) data.append(buf, size_t(n));
    FOwner.SetContentFrom(data, FOwner.FInputFormat);
}

void TRichEditLines::SaveToStream(TStream& stream) const
{
    std::string data = FOwner.ContentAs(FOwner.FOutputFormat);
    stream.WriteBuffer(data.data(), int64_t(data.size()));
}

// ---- TCustomRichEdit: construction and properties ---------------------------------------------

TCustomRichEdit::TCustomRichEdit(TComponent* AOwner)
    : TCustomControl(AOwner), FLines(*this), FDefAttributes(*this, atDefaultText), FSelAttributes(*this, atSelected)
{
    FControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque;
    SetParentColor(false);
    SetColor(clWindow);
    SetTabStop(true);
    SetCursor(crIBeam);
    SetBounds(0, 0, 185, 89);
    FDoc.SetDefFormat(FormatOf(Font()));
    // The document reports each replacement and format change through these two handlers, so edits
    // from any path reach the field. They capture this, which is why the destructor clears them.
    FDoc.OnReplaced = [this](int32_t s, int32_t r, int32_t i) { DocReplaced(s, r, i); };
    FDoc.OnFormatted = [this](int32_t s, int32_t n) { DocFormatted(s, n); };
    FLayout.resize(1);
}

TCustomRichEdit::~TCustomRichEdit()
{
    // The handlers point into this field, so the document must not call them while the field is
    // being taken apart.
    FDoc.OnReplaced = nullptr;
    FDoc.OnFormatted = nullptr;
}

uint32_t TCustomRichEdit::RichTextClipboardFormat()
{
    static const uint32_t format = RegisterClipboardFormat("TDG Rich Text");
    return format;
}

void TCustomRichEdit::SetSelStart(int32_t v)
{
    FDoc.MoveCaret(v, false);
    FGoalX = -1;
    Updated(false);
}

void TCustomRichEdit::SetSelLength(int32_t v)
{
    int32_t s = FDoc.Edit().SelStart();
    // The start stays and the end moves to v characters after it.
    FDoc.SetSelection(s, s + v);
    Updated(false);
}

std::string TCustomRichEdit::SelText() const { return ToCrLf(FDoc.Edit().SelText()); }

// Meant for the program: unlike UserReplace, it asks neither CanUserModify nor RoomLeft. OnChange
// fires only if the document reports a change.
void TCustomRichEdit::SetSelText(const std::string& v) { Updated(FDoc.ReplaceSelection(FromCrLf(v))); }

void TCustomRichEdit::SetWordWrap(bool v)
{
    if (v == FWordWrap) return;
    FWordWrap = v;
    // No real width equals -1, so the stored layout no longer counts as current when Updated calls
    // EnsureLayout.
    FLayoutWidth = -1;
    Updated(false);
}

void TCustomRichEdit::SetScrollBars(TScrollStyle v)
{
    if (v == FScrollBars) return;
    FScrollBars = v;
    bool vertical = v == ssVertical || v == ssBoth;
    // The bar is made when first needed and afterwards only shown or hidden. The field is its
    // owner as well as its parent.
    if (vertical && FVScroll == nullptr) {
        FVScroll = new TScrollBar(this);
        FVScroll->SetKind(sbVertical);
        FVScroll->SetTabStop(false);
        FVScroll->SetParentCtl3D(false);
        FVScroll->OnScroll = [this](TObject* s, TScrollCode c, int32_t& p) { ScrollBarScrolled(s, c, p); };
        FVScroll->SetParent(this);
    }
    if (FVScroll != nullptr) FVScroll->SetVisible(vertical);
    // Showing or hiding the bar changes the width left for text, so the lines must be wrapped
    // again.
    FLayoutWidth = -1;
    Updated(false);
}

void TCustomRichEdit::SetBorderStyle(TBorderStyle v)
{
    // Any style but bsNone counts as bsSingle. This keeps the value within the two names published
    // for the property.
    if (v != bsNone) v = bsSingle;
    if (v == FBorderStyle) return;
    FBorderStyle = v;
    FLayoutWidth = -1;
    Updated(false);
}

void TCustomRichEdit::SetBorderWidth(int32_t v)
{
    v = std::clamp(v, 0, 100);
    if (v == FBorderWidth) return;
    FBorderWidth = v;
    FLayoutWidth = -1;
    Updated(false);
}

void TCustomRichEdit::SetHideSelection(bool v)
{
    if (v == FHideSelection) return;
    FHideSelection = v;
    // Only the painting depends on this setting, so neither layout nor events are needed.
    Invalidate();
}

std::string TCustomRichEdit::GetText() const { return ToCrLf(FDoc.Text()); }

void TCustomRichEdit::SetTextBuf(const std::string& v)
{
    // Replaces the whole content, whatever CanUserModify says, and returns the view to the top.
    FDoc.SetContent(FromCrLf(v));
    FScrollY = 0;
    Updated(true);
}

std::string TCustomRichEdit::ContentAs(TOutputFormat format) const
{
    if (format == ofRTF) return WriteRtf(FDoc.Text(), FDoc.Runs());
    // Plain text goes out as lines, so it ends in a break that GetText would not give.
    return FLines.Text();
}

void TCustomRichEdit::SetContentFrom(const std::string& data, TInputFormat format)
{
    if (format == ifText) {
        FLines.SetText(data);
        return;
    }
    std::string text;
    TFormatRuns runs;
    // The default format is passed as the base for the reading. Results go to locals, and the
    // document is replaced only once the reading has succeeded.
    ReadRtf(data, FDoc.DefFormat(), FPlainRTF, text, runs);  // raises before anything changed
    FDoc.SetContent(text, runs);
    FScrollY = 0;
    Updated(true);
}

// ---- editing ----------------------------------------------------------------------------------

void TCustomRichEdit::Change()
{
    if (OnChange) OnChange(this);
}

void TCustomRichEdit::SelectionChange()
{
    if (OnSelectionChange) OnSelectionChange(this);
}

void TCustomRichEdit::Updated(bool changed)
{
    // The order matters: the caret's place and the scroll range come from the layout, so that must
    // be current first. Handlers run last and find the field up to date, with the text change
    // reported before the selection change. OnSelectionChange fires on each call, even if the
    // selection stayed the same.
    EnsureLayout();
    ScrollCaretIntoView();
    UpdateScrollBar();
    if (Focused()) {
        FBlink.Restart();
        PlaceCompositionWindow();
    }
    Invalidate();
    if (changed) {
        Perform(CM_TEXTCHANGED);
        Change();
    }
    SelectionChange();
}

// The way in for changes made by the user, such as paste and clear. Returns whether the document
// changed; a refusal returns false and raises no events.
bool TCustomRichEdit::UserReplace(const std::string& s, const TFormatRuns* formats)
{
    if (!CanUserModify()) return false;
    // An empty replacement only removes text, so it is let through even when the field is full.
    if (!s.empty() && FDoc.RoomLeft() == 0) {
        MessageBeep(MB_PLAIN);
        return false;
    }
    bool changed = FDoc.ReplaceSelection(s, formats);
    FGoalX = -1;
    Updated(changed);
    return changed;
}

void TCustomRichEdit::SelectAll()
{
    FDoc.SelectAll();
    Updated(false);
}

void TCustomRichEdit::ClearSelection()
{
    // Leaving early without a selection avoids reporting a selection change when nothing happened.
    if (!CanUserModify() || !FDoc.Edit().HasSelection()) return;
    UserReplace(std::string(), nullptr);
}

void TCustomRichEdit::Clear()
{
    // A command for the program: it does not ask CanUserModify, while ClearSelection does.
    FDoc.SetContent(std::string());
    FScrollY = 0;
    Updated(true);
}

void TCustomRichEdit::CopyToClipboard()
{
    const TEditText& e = FDoc.Edit();
    if (!e.HasSelection()) return;
    std::string text = ToCrLf(e.SelText());
    // The text kept here must be exactly what goes on the clipboard, CR LF included, because
    // pasting compares the two for equality to find the formats.
    RichClip() = {text, WriteRtf(e.SelText(), FDoc.RunsIn(e.SelStart(), e.SelLength()))};
    SetClipboardText(text);
}

void TCustomRichEdit::CutToClipboard()
{
    // Checked before copying, so a cut that is not allowed leaves the clipboard alone.
    if (!CanUserModify() || !FDoc.Edit().HasSelection()) return;
    CopyToClipboard();
    ClearSelection();
}

void TCustomRichEdit::PasteFromClipboard()
{
    if (!CanUserModify() || !IsClipboardFormatAvailable(CF_TEXT)) return;
    std::string text = GetClipboardText();
    // Our own copy brings its formats along.
    if (text == RichClip().Text && !RichClip().Rtf.empty()) {
        std::string plain;
        TFormatRuns runs;
        // Passes false, not FPlainRTF as the paste-special dialog does, so the field's PlainRTF
        // setting plays no part in an ordinary paste.
        ReadRtf(RichClip().Rtf, FDoc.DefFormat(), false, plain, runs);
        UserReplace(plain, &runs);
        return;
    }
    // Text from elsewhere carries no formats of its own, even if it looks like RTF; reading that
    // as rich text is left to the paste-special dialog.
    UserReplace(FromCrLf(text), nullptr);
}

void TCustomRichEdit::Undo()
{
    if (!CanUserModify()) return;
    FGoalX = -1;
    // The document tells whether there was anything to undo; if not, OnChange stays silent.
    Updated(FDoc.Undo());
}

void TCustomRichEdit::Redo()
{
    if (!CanUserModify()) return;
    FGoalX = -1;
    Updated(FDoc.Redo());
}

// ---- the paste-special and insert-object dialogs ----------------------------------------------

bool TCustomRichEdit::CanPaste() const { return IsClipboardFormatAvailable(CF_TEXT); }

namespace {

// Two standard results are borrowed for the two ways to paste. They must differ from each other
// and from mrCancel, since the result alone tells which button was pressed.
constexpr TModalResult mrPasteText = mrYes;
constexpr TModalResult mrPasteRich = mrAll;

// Frees the dialog on every way out, including an exception from ShowModal or ReadRtf. It must not
// be copied, as each copy would free the form again.
struct TFormGuard {
    TCustomForm* Form;
    ~TFormGuard() { Form->Free(); }
};

TButton* AddButton(TForm* form, const char* name, const char* caption, TModalResult result, int32_t x, int32_t y)
{
    // The form owns the button, so freeing the form is enough and callers need not keep the
    // pointer.
    auto* b = new TButton(form);
    b->SetName(name);
    b->SetText(caption);
    b->SetModalResult(result);
    b->SetBounds(x, y, 75, 25);
    b->SetParent(form);
    return b;
}

TForm* NewDialog(const char* name, const char* title, const char* message, int32_t width)
{
    // Checked before anything is created, so a failure leaves nothing to free. The finished form
    // is the caller's to free, which both dialogs do through TFormGuard.
    if (Application == nullptr) throw EInvalidOperation("A dialog needs an application");
    auto* form = new TForm(Application);
    form->SetName(name);
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poScreenCenter);
    form->SetText(title);
    form->SetClientSize(width, 90);
    auto* label = new TLabel(form);
    label->SetName("Message");
    // Leaves a margin of 12 on both sides: a dialog 268 wide gets a label of 244.
    label->SetBounds(12, 12, width - 24, 16);
    label->SetText(message);
    label->SetParent(form);
    return form;
}

}  // namespace

bool TCustomRichEdit::PasteSpecialDialog()
{
    if (!CanUserModify() || !CanPaste()) return false;
    // Read before the dialog opens and used after it closes, so pasting as text gives what was
    // offered even if the clipboard has changed meanwhile.
    std::string text = GetClipboardText();
    bool ours = text == RichClip().Text && !RichClip().Rtf.empty();
    // Rich pasting is offered for our own copy, whose formats are at hand, and for foreign text
    // that is itself RTF source.
    bool rich = ours || LooksLikeRtf(text);
    TFormGuard dialog{NewDialog("PasteSpecialDialog", "Paste Special", "Paste the clipboard's content as:", 268)};
    auto* form = static_cast<TForm*>(dialog.Form);
    // Buttons 75 wide stand 84 apart, at 12, 96 and 180. The last ends at 255, leaving 13 of the
    // 268.
    TButton* asText = AddButton(form, "Text", "&Text", mrPasteText, 12, 44);
    TButton* asRich = AddButton(form, "RichText", "&Rich text", mrPasteRich, 96, 44);
    TButton* cancel = AddButton(form, "Cancel", "Cancel", mrCancel, 180, 44);
    asRich->SetEnabled(rich);
    (rich ? asRich : asText)->SetDefault(true);
    cancel->SetCancel(true);
    TModalResult r = form->ShowModal();
    // This pastes the characters as they are, so RTF source shows up as source.
    if (r == mrPasteText) return UserReplace(FromCrLf(text), nullptr);
    // Any result other than the two paste buttons, such as mrCancel, pastes nothing.
    if (r != mrPasteRich || !rich) return false;
    std::string plain;
    TFormatRuns runs;
    // Text that only looks like RTF may still be malformed: that raises and pastes nothing.
    ReadRtf(ours ? RichClip().Rtf : text, FDoc.DefFormat(), FPlainRTF, plain, runs);
    return UserReplace(plain, &runs);
}

bool TCustomRichEdit::InsertObjectDialog()
{
    // There is no object embedding here: the dialog says so and inserts nothing.
    TFormGuard dialog{NewDialog("InsertObjectDialog", "Insert Object", "No object types are available", 184)};
    auto* form = static_cast<TForm*>(dialog.Form);
    TButton* ok = AddButton(form, "OK", "OK", mrOk, 12, 44);
    TButton* cancel = AddButton(form, "Cancel", "Cancel", mrCancel, 96, 44);
    ok->SetDefault(true);
    cancel->SetCancel(true);
    // The result is not looked at, since both buttons only close the dialog.
    form->ShowModal();
    return false;
}

// ---- published properties ---------------------------------------------------------------------

TDG_CLASSES_FILE(RichEdit);

namespace {

// Names are matched to values by position, so both tables must keep the order of their
// enumerations.
const char* const kRichBorderStyleNames[] = {"bsNone", "bsSingle"};
const char* const kScrollStyleNames[] = {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};

const TClassRegistration<TRichEdit, TWinControl> regRichEdit("TRichEdit", [](TPublished<TRichEdit>& p) {
    // The defaults given here should agree with what the constructor sets, such as ParentColor off
    // and TabStop on; change them together.
    p.Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, false);
    p.Enum("BorderStyle", &TRichEdit::BorderStyle, &TRichEdit::SetBorderStyle, bsSingle, kRichBorderStyleNames);
    p.Integer("BorderWidth", &TRichEdit::BorderWidth, &TRichEdit::SetBorderWidth, 1);
    p.Boolean("HideSelection", &TRichEdit::HideSelection, &TRichEdit::SetHideSelection, true);
    p.Integer("MaxLength", &TRichEdit::MaxLength, &TRichEdit::SetMaxLength, 0);
    p.Boolean("PlainRTF", &TRichEdit::PlainRTF, &TRichEdit::SetPlainRTF, false);
    p.Boolean("ReadOnly", &TRichEdit::ReadOnly, &TRichEdit::SetReadOnly, false);
    p.Enum("ScrollBars", &TRichEdit::ScrollBars, &TRichEdit::SetScrollBars, ssNone, kScrollStyleNames);
    p.Boolean("TabStop", &TRichEdit::TabStop, &TRichEdit::SetTabStop, true);
    p.Boolean("WantReturns", &TRichEdit::WantReturns, &TRichEdit::SetWantReturns, true);
    p.Boolean("WordWrap", &TRichEdit::WordWrap, &TRichEdit::SetWordWrap, true);
    p.Remove("Caption");
    p.Event("OnChange", &TRichEdit::OnChange);
    p.Event("OnSelectionChange", &TRichEdit::OnSelectionChange);
});

}  // namespace
