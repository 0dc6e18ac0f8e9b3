// The rich text field: layout of paragraphs into rows, keys, mouse, scrolling and painting.
#include "richtext/RichEdit.h"

#include <algorithm>
#include <climits>

#include "platform/controls/ControlPaint.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/Streaming.h"
#include "platform/core/StringList.h"

namespace {

constexpr int32_t ScrollBarWidth = 16;
constexpr int32_t NoWrap = INT_MAX / 4;

// Our own copy of what we last put on the clipboard, with its formats: the clipboard carries
// only text, so a rich paste within the program finds the formats here while the text matches.
struct TRichClip {
    std::string Text;  // as put on the clipboard (CR LF)
    std::string Rtf;
};
TRichClip& RichClip()
{
    static TRichClip clip;
    return clip;
}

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
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

TCharFormat FormatOf(const TFont& f)
{
    TCharFormat c;
    c.Name = f.Name();
    c.Size = f.Size();
    c.Style = f.Style();
    c.Color = f.Color();
    return c;
}

}  // namespace

// ---- TTextAttributes --------------------------------------------------------------------------

TCharFormat TTextAttributes::Get() const
{
    if (FType == atDefaultText) return FOwner.FDoc.DefFormat();
    const TRichText& d = FOwner.FDoc;
    return d.Edit().HasSelection() ? d.FormatAt(d.Edit().SelStart()) : d.InsertFormat();
}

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
    bool had = FOwner.FDoc.Edit().HasSelection();
    FOwner.FDoc.ApplyFormat(change);
    FOwner.Updated(had);
}

void TTextAttributes::SetName(const std::string& v) { Change([&](TCharFormat& f) { f.Name = v; }); }
void TTextAttributes::SetSize(int32_t v) { Change([&](TCharFormat& f) { f.Size = std::clamp(v, 1, 1638); }); }
int32_t TTextAttributes::Height() const
{
    TFont f;
    f.SetSize(Size());
    return f.Height();
}
void TTextAttributes::SetHeight(int32_t v)
{
    TFont f;
    f.SetHeight(v);
    SetSize(f.Size());
}
void TTextAttributes::SetStyle(TFontStyles v) { Change([&](TCharFormat& f) { f.Style = v; }); }
void TTextAttributes::SetColor(TColor v) { Change([&](TCharFormat& f) { f.Color = v; }); }

TConsistentAttributes TTextAttributes::ConsistentAttributes() const
{
    constexpr TConsistentAttributes all = caBold | caColor | caFace | caItalic | caSize | caStrikeOut | caUnderline;
    const TEditText& e = FOwner.FDoc.Edit();
    if (FType == atDefaultText || !e.HasSelection()) return all;
    TConsistentAttributes r = all;
    TFormatRuns runs = FOwner.FDoc.RunsIn(e.SelStart(), e.SelLength());
    const TCharFormat& a = runs.front().Format;
    for (const TFormatRun& run : runs) {
        const TCharFormat& b = run.Format;
        if (a.Name != b.Name) r &= ~caFace;
        if (a.Size != b.Size) r &= ~caSize;
        if (a.Color != b.Color) r &= ~caColor;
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
    return ToCrLf(FOwner.FDoc.Text()) + "\r\n";
}

void TRichEditLines::SetText(const std::string& text)
{
    TStringList lines;
    lines.SetText(text);
    std::string doc;
    for (int32_t i = 0; i < lines.Count(); ++i) {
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
    FDoc.OnReplaced = [this](int32_t s, int32_t r, int32_t i) { DocReplaced(s, r, i); };
    FDoc.OnFormatted = [this](int32_t s, int32_t n) { DocFormatted(s, n); };
    FLayout.resize(1);
}

TCustomRichEdit::~TCustomRichEdit()
{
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
    FDoc.SetSelection(s, s + v);
    Updated(false);
}

std::string TCustomRichEdit::SelText() const { return ToCrLf(FDoc.Edit().SelText()); }

void TCustomRichEdit::SetSelText(const std::string& v) { Updated(FDoc.ReplaceSelection(FromCrLf(v))); }

void TCustomRichEdit::SetWordWrap(bool v)
{
    if (v == FWordWrap) return;
    FWordWrap = v;
    FLayoutWidth = -1;
    Updated(false);
}

void TCustomRichEdit::SetScrollBars(TScrollStyle v)
{
    if (v == FScrollBars) return;
    FScrollBars = v;
    bool vertical = v == ssVertical || v == ssBoth;
    if (vertical && FVScroll == nullptr) {
        FVScroll = new TScrollBar(this);
        FVScroll->SetKind(sbVertical);
        FVScroll->SetTabStop(false);
        FVScroll->SetParentCtl3D(false);
        FVScroll->OnScroll = [this](TObject* s, TScrollCode c, int32_t& p) { ScrollBarScrolled(s, c, p); };
        FVScroll->SetParent(this);
    }
    if (FVScroll != nullptr) FVScroll->SetVisible(vertical);
    FLayoutWidth = -1;
    Updated(false);
}

void TCustomRichEdit::SetBorderStyle(TBorderStyle v)
{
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
    Invalidate();
}

std::string TCustomRichEdit::GetText() const { return ToCrLf(FDoc.Text()); }

void TCustomRichEdit::SetTextBuf(const std::string& v)
{
    FDoc.SetContent(FromCrLf(v));
    FScrollY = 0;
    Updated(true);
}

std::string TCustomRichEdit::ContentAs(TOutputFormat format) const
{
    if (format == ofRTF) return WriteRtf(FDoc.Text(), FDoc.Runs());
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
    EnsureLayout();
    ScrollCaretIntoView();
    UpdateScrollBar();
    if (Focused()) FBlink.Restart();
    Invalidate();
    if (changed) {
        Perform(CM_TEXTCHANGED);
        Change();
    }
    SelectionChange();
}

bool TCustomRichEdit::UserReplace(const std::string& s, const TFormatRuns* formats)
{
    if (!CanUserModify()) return false;
    if (!s.empty() && FDoc.Edit().RoomLeft() == 0) {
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
    if (!CanUserModify() || !FDoc.Edit().HasSelection()) return;
    UserReplace(std::string(), nullptr);
}

void TCustomRichEdit::Clear()
{
    FDoc.SetContent(std::string());
    FScrollY = 0;
    Updated(true);
}

void TCustomRichEdit::CopyToClipboard()
{
    const TEditText& e = FDoc.Edit();
    if (!e.HasSelection()) return;
    std::string text = ToCrLf(e.SelText());
    RichClip() = {text, WriteRtf(e.SelText(), FDoc.RunsIn(e.SelStart(), e.SelLength()))};
    SetClipboardText(text);
}

void TCustomRichEdit::CutToClipboard()
{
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
        ReadRtf(RichClip().Rtf, FDoc.DefFormat(), false, plain, runs);
        UserReplace(plain, &runs);
        return;
    }
    UserReplace(FromCrLf(text), nullptr);
}

void TCustomRichEdit::Undo()
{
    if (!CanUserModify()) return;
    FGoalX = -1;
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

constexpr TModalResult mrPasteText = mrYes;
constexpr TModalResult mrPasteRich = mrAll;

struct TFormGuard {
    TCustomForm* Form;
    ~TFormGuard() { Form->Free(); }
};

TButton* AddButton(TForm* form, const char* name, const char* caption, TModalResult result, int32_t x, int32_t y)
{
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
    if (Application == nullptr) throw EInvalidOperation("A dialog needs an application");
    auto* form = new TForm(Application);
    form->SetName(name);
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poScreenCenter);
    form->SetText(title);
    form->SetClientSize(width, 90);
    auto* label = new TLabel(form);
    label->SetName("Message");
    label->SetBounds(12, 12, width - 24, 16);
    label->SetText(message);
    label->SetParent(form);
    return form;
}

}  // namespace

bool TCustomRichEdit::PasteSpecialDialog()
{
    if (!CanUserModify() || !CanPaste()) return false;
    std::string text = GetClipboardText();
    bool ours = text == RichClip().Text && !RichClip().Rtf.empty();
    bool rich = ours || LooksLikeRtf(text);
    TFormGuard dialog{NewDialog("PasteSpecialDialog", "Paste Special", "Paste the clipboard's content as:", 268)};
    auto* form = static_cast<TForm*>(dialog.Form);
    TButton* asText = AddButton(form, "Text", "&Text", mrPasteText, 12, 44);
    TButton* asRich = AddButton(form, "RichText", "&Rich text", mrPasteRich, 96, 44);
    TButton* cancel = AddButton(form, "Cancel", "Cancel", mrCancel, 180, 44);
    asRich->SetEnabled(rich);
    (rich ? asRich : asText)->SetDefault(true);
    cancel->SetCancel(true);
    TModalResult r = form->ShowModal();
    if (r == mrPasteText) return UserReplace(FromCrLf(text), nullptr);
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
    form->ShowModal();
    return false;
}

// ---- layout -----------------------------------------------------------------------------------

TRect TCustomRichEdit::TextRect() const
{
    TRect r = ClientRect();
    int32_t frame = FBorderStyle == bsNone ? 0 : FieldFrameWidth(Ctl3D());
    InflateRect(r, -frame, -frame);
    if (FVScroll != nullptr && FVScroll->Visible()) r.Right -= ScrollBarWidth;
    InflateRect(r, -FBorderWidth, -FBorderWidth);
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

int32_t TCustomRichEdit::WrapWidth() const { return FWordWrap ? std::max(1, TextRect().Width()) : NoWrap; }

void TCustomRichEdit::ApplyFont(TCanvas& c, const TCharFormat& f) const
{
    TFont& font = c.Font();
    font.SetName(f.Name);
    font.SetSize(f.Size);
    font.SetStyle(f.Style);
    font.SetColor(f.Color);
}

void TCustomRichEdit::DocReplaced(int32_t start, int32_t removed, int32_t inserted)
{
    (void)removed;
    // Paragraphs before the edit keep their layout; the touched ones are laid out again now
    // (their rows hold offsets relative to the paragraph, so the ones after stay valid).
    int32_t first = FDoc.ParagraphOf(start);
    int32_t last = FDoc.ParagraphOf(start + inserted);
    int32_t delta = FDoc.ParagraphCount() - int32_t(FLayout.size());
    int32_t oldCount = last - first + 1 - delta;
    FLayout.erase(FLayout.begin() + first, FLayout.begin() + first + oldCount);
    FLayout.insert(FLayout.begin() + first, size_t(last - first + 1), TParaLayout{});
    if (FLayoutWidth < 0) return;  // everything is laid out again anyway
    for (int32_t i = first; i <= last; ++i) LayoutParagraph(i);
    FTopsValid = std::min(FTopsValid, first);
}

void TCustomRichEdit::DocFormatted(int32_t start, int32_t length)
{
    int32_t first = FDoc.ParagraphOf(start), last = FDoc.ParagraphOf(start + length);
    if (FLayoutWidth < 0) return;
    for (int32_t i = first; i <= last; ++i) LayoutParagraph(i);
    FTopsValid = std::min(FTopsValid, first);
}

const TCustomRichEdit::TMetrics& TCustomRichEdit::MetricsOf(const TCharFormat& f) const
{
    for (const TMetrics& m : FMetrics)
        if (m.Format == f) return m;
    ApplyFont(FMeasure, f);
    TMetrics m;
    m.Format = f;
    TTextMetric tm = FMeasure.TextMetrics();
    m.Ascent = tm.tmAscent;
    m.Height = tm.tmHeight;
    for (int c = 0; c < 256; ++c) m.Widths[size_t(c)] = FMeasure.TextWidth(std::string(1, char(c)));
    // A deque keeps the references a layout holds while it adds formats.
    FMetrics.push_back(std::move(m));
    return FMetrics.back();
}

void TCustomRichEdit::LayoutParagraph(int32_t index)
{
    TParaLayout& pl = FLayout[size_t(index)];
    pl.Rows.clear();
    int32_t ps = FDoc.ParagraphStart(index), len = FDoc.ParagraphLength(index);
    const std::string& text = FDoc.Text();
    int32_t width = FLayoutWidth;
    TFormatRuns runs = FDoc.RunsIn(ps, len);
    // Per character: width and the metrics of its format.
    std::vector<int32_t> w{std::vector<int32_t>(size_t(len))};
    std::vector<const TMetrics*> m{std::vector<const TMetrics*>(size_t(len))};
    int32_t k = 0;
    for (const TFormatRun& r : runs) {
        const TMetrics& mt = MetricsOf(r.Format);
        for (int32_t j = 0; j < r.Length; ++j, ++k) {
            w[size_t(k)] = mt.Widths[static_cast<unsigned char>(text[size_t(ps + k)])];
            m[size_t(k)] = &mt;
        }
    }
    // An empty paragraph is as high as the format of its line break (or of new text).
    const TMetrics& empty = MetricsOf(len == 0 && FDoc.Length() > 0 ? FDoc.FormatAt(ps) : FDoc.InsertFormat());
    auto addRow = [&](int32_t s, int32_t e) {
        TRow row{s, e - s, 0, 0};
        int32_t descent = 0;
        for (int32_t i = s; i < e; ++i) {
            row.Ascent = std::max(row.Ascent, m[size_t(i)]->Ascent);
            descent = std::max(descent, m[size_t(i)]->Height - m[size_t(i)]->Ascent);
        }
        if (s == e) row.Ascent = empty.Ascent, descent = empty.Height - empty.Ascent;
        row.Height = row.Ascent + descent;
        pl.Rows.push_back(row);
    };
    int32_t s = 0, x = 0, brk = -1;
    for (int32_t i = 0; i < len; ++i) {
        char c = text[size_t(ps + i)];
        if (c == ' ') {
            // Blanks hang past the edge; a row may break after them.
            x += w[size_t(i)];
            brk = i + 1;
            continue;
        }
        if (x + w[size_t(i)] > width && i > s) {
            int32_t e = brk > s ? brk : i;
            addRow(s, e);
            s = e;
            x = 0;
            for (int32_t j = s; j < i; ++j) x += w[size_t(j)];
            brk = -1;
        }
        x += w[size_t(i)];
    }
    addRow(s, len);
    pl.Height = 0;
    for (const TRow& r : pl.Rows) pl.Height += r.Height;
}

void TCustomRichEdit::EnsureLayout()
{
    int32_t width = WrapWidth();
    if (width == FLayoutWidth) return;
    FLayoutWidth = width;
    FLayout.assign(size_t(FDoc.ParagraphCount()), TParaLayout{});
    for (int32_t i = 0; i < FDoc.ParagraphCount(); ++i) LayoutParagraph(i);
    FTopsValid = 0;
}

int32_t TCustomRichEdit::ParagraphTop(int32_t index)
{
    EnsureLayout();
    // Tops are summed again only from the first paragraph an edit touched.
    FTops.resize(FLayout.size() + 1);
    FTops[0] = 0;
    for (; FTopsValid < index; ++FTopsValid)
        FTops[size_t(FTopsValid + 1)] = FTops[size_t(FTopsValid)] + FLayout[size_t(FTopsValid)].Height;
    return FTops[size_t(index)];
}

int32_t TCustomRichEdit::ContentHeight()
{
    int32_t n = int32_t(FLayout.size());
    return ParagraphTop(n - 1) + FLayout[size_t(n - 1)].Height;
}

int32_t TCustomRichEdit::RowCount()
{
    EnsureLayout();
    int32_t n = 0;
    for (const TParaLayout& p : FLayout) n += int32_t(p.Rows.size());
    return n;
}

void TCustomRichEdit::Locate(int32_t pos, int32_t& para, int32_t& row, int32_t& top)
{
    EnsureLayout();
    pos = std::clamp(pos, 0, FDoc.Length());
    para = FDoc.ParagraphOf(pos);
    int32_t rel = pos - FDoc.ParagraphStart(para);
    const TParaLayout& pl = FLayout[size_t(para)];
    top = ParagraphTop(para);
    row = 0;
    while (size_t(row + 1) < pl.Rows.size() && pl.Rows[size_t(row + 1)].Start <= rel) top += pl.Rows[size_t(row++)].Height;
}

int32_t TCustomRichEdit::XInRow(int32_t para, const TRow& row, int32_t pos) const
{
    int32_t ps = FDoc.ParagraphStart(para);
    int32_t x = 0;
    const std::string& text = FDoc.Text();
    int32_t at = ps + row.Start;
    for (const TFormatRun& r : FDoc.RunsIn(at, std::min(pos - at, row.Length))) {
        const TMetrics& m = MetricsOf(r.Format);
        for (int32_t j = 0; j < r.Length; ++j) x += m.Widths[static_cast<unsigned char>(text[size_t(at++)])];
    }
    return x;
}

int32_t TCustomRichEdit::PosInRow(int32_t para, const TRow& row, int32_t x, bool lastRow) const
{
    int32_t ps = FDoc.ParagraphStart(para);
    const std::string& text = FDoc.Text();
    int32_t at = ps + row.Start, cx = 0;
    for (const TFormatRun& r : FDoc.RunsIn(at, row.Length)) {
        const TMetrics& m = MetricsOf(r.Format);
        for (int32_t j = 0; j < r.Length; ++j, ++at) {
            int32_t cw = m.Widths[static_cast<unsigned char>(text[size_t(at)])];
            if (x < cx + (cw + 1) / 2) return at;
            cx += cw;
        }
    }
    // Past the end of a wrapped row the caret stays before its last (breaking) character.
    int32_t end = ps + row.Start + row.Length;
    return !lastRow && row.Length > 0 ? end - 1 : end;
}

int32_t TCustomRichEdit::PosAtContent(int32_t x, int32_t y)
{
    EnsureLayout();
    int32_t n = int32_t(FLayout.size());
    if (y < 0) y = 0;
    ParagraphTop(n - 1);
    // The paragraph holding y, by the summed tops.
    auto it = std::upper_bound(FTops.begin(), FTops.begin() + n, y);
    int32_t para = std::max(0, int32_t(it - FTops.begin()) - 1);
    const TParaLayout& pl = FLayout[size_t(para)];
    int32_t top = FTops[size_t(para)];
    size_t row = 0;
    while (row + 1 < pl.Rows.size() && y >= top + pl.Rows[row].Height) top += pl.Rows[row++].Height;
    return PosInRow(para, pl.Rows[row], x, row + 1 == pl.Rows.size());
}

int32_t TCustomRichEdit::PosFromPoint(TPoint p)
{
    TRect area = TextRect();
    return PosAtContent(p.X - area.Left, p.Y - area.Top + FScrollY);
}

TPoint TCustomRichEdit::PointFromPos(int32_t pos)
{
    int32_t para = 0, row = 0, top = 0;
    Locate(pos, para, row, top);
    TRect area = TextRect();
    return {area.Left + XInRow(para, FLayout[size_t(para)].Rows[size_t(row)], pos), area.Top + top - FScrollY};
}

// ---- scrolling --------------------------------------------------------------------------------

void TCustomRichEdit::ScrollCaretIntoView()
{
    int32_t para = 0, row = 0, top = 0;
    Locate(FDoc.Edit().Caret(), para, row, top);
    int32_t h = FLayout[size_t(para)].Rows[size_t(row)].Height;
    int32_t page = TextRect().Height();
    if (top < FScrollY)
        FScrollY = top;
    else if (top + h > FScrollY + page)
        FScrollY = top + h - page;
    FScrollY = std::clamp(FScrollY, 0, std::max(0, ContentHeight() - page));
}

void TCustomRichEdit::UpdateScrollBar()
{
    if (FVScroll == nullptr || !FVScroll->Visible()) return;
    TRect c = ClientRect();
    int32_t frame = FBorderStyle == bsNone ? 0 : FieldFrameWidth(Ctl3D());
    FVScroll->SetBounds(c.Right - frame - ScrollBarWidth, frame, ScrollBarWidth, std::max(0, c.Height() - 2 * frame));
    int32_t page = std::max(1, TextRect().Height());
    int32_t content = std::max(ContentHeight(), page);
    FVScroll->SetPageSize(0);
    FVScroll->SetParams(std::clamp(FScrollY, 0, content - page), 0, content - 1);
    FVScroll->SetPageSize(page);
    int32_t line = FLayout.empty() || FLayout[0].Rows.empty() ? 13 : FLayout[0].Rows[0].Height;
    FVScroll->SetSmallChange(std::max(1, line));
    FVScroll->SetLargeChange(std::max(1, page - line));
}

void TCustomRichEdit::ScrollBarScrolled(TObject* Sender, TScrollCode code, int32_t& pos)
{
    (void)Sender;
    (void)code;
    FScrollY = std::clamp(pos, 0, std::max(0, ContentHeight() - TextRect().Height()));
    pos = FScrollY;
    Invalidate();
}

void TCustomRichEdit::WMMouseWheel(TMessage& Message)
{
    int32_t delta = int16_t(HiWord(uint32_t(Message.WParam)));
    int32_t line = FLayout.empty() || FLayout[0].Rows.empty() ? 13 : FLayout[0].Rows[0].Height;
    FScrollY = std::clamp(FScrollY - delta / 120 * 3 * line, 0, std::max(0, ContentHeight() - TextRect().Height()));
    UpdateScrollBar();
    Invalidate();
    Message.Result = 1;
}

// ---- caret blinking and focus -----------------------------------------------------------------

void TCustomRichEdit::WndProc(TMessage& Message)
{
    if (FBlink.HandleTimer(Message)) {
        Invalidate();
        return;
    }
    TCustomControl::WndProc(Message);
}

void TCustomRichEdit::WMSetFocus(TMessage& Message)
{
    TCustomControl::WMSetFocus(Message);
    FBlink.Restart();
    Invalidate();
}

void TCustomRichEdit::WMKillFocus(TMessage& Message)
{
    TCustomControl::WMKillFocus(Message);
    FBlink.Stop();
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
    if (FWantReturns && Message.WParam == VK_RETURN) Message.Result |= DLGC_WANTALLKEYS;
}

void TCustomRichEdit::MoveVert(int32_t rows, bool extend)
{
    int32_t caret = FDoc.Edit().Caret();
    int32_t para = 0, row = 0, top = 0;
    Locate(caret, para, row, top);
    if (FGoalX < 0) FGoalX = XInRow(para, FLayout[size_t(para)].Rows[size_t(row)], caret);
    // Walk row by row; only the paragraphs passed are visited.
    for (; rows > 0; --rows) {
        if (size_t(row + 1) < FLayout[size_t(para)].Rows.size())
            ++row;
        else if (size_t(para + 1) < FLayout.size())
            ++para, row = 0;
        else {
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
        int32_t rows = std::max(1, page / h - 1);
        int32_t dir = Key == VK_NEXT ? 1 : -1;
        MoveVert(dir * rows, shift);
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
    if (!vertical) FGoalX = -1;
    Key = 0;
    Updated(false);
}

void TCustomRichEdit::KeyPress(char& Key)
{
    TCustomControl::KeyPress(Key);  // OnKeyPress may change or take the character
    char c = Key;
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
        if (!FWantReturns) return;
        if (!CanUserModify()) break;
        if (FDoc.Edit().RoomLeft() == 0) {
            MessageBeep(MB_PLAIN);
            break;
        }
        FGoalX = -1;
        Updated(FDoc.Type('\n'));
        break;
    default:
        if (static_cast<unsigned char>(c) < 32 || c == 127) return;
        if (!CanUserModify()) break;
        if (FDoc.Edit().RoomLeft() == 0) {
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
        if (!Focused() && CanFocus()) SetFocus();
        int32_t pos = PosFromPoint({X, Y});
        if ((Shift & ssDouble) != 0) {
            int32_t s = 0, e = 0;
            FDoc.Edit().WordAt(pos, s, e);
            FDoc.SetSelection(s, e);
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
        if (FDoc.Edit().Caret() != before) Updated(false);
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomRichEdit::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (Button == mbLeft) FMouseSelecting = false;
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

// ---- painting ---------------------------------------------------------------------------------

void TCustomRichEdit::Paint()
{
    EnsureLayout();
    TCanvas& c = Canvas();
    TRect r = ClientRect();
    if (FBorderStyle == bsSingle) r = DrawFieldFrame(c, r, Ctl3D());
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(Enabled() ? Color() : clBtnFace);
    c.FillRect(r);
    TRect area = TextRect();
    c.SaveClip();
    c.IntersectClipRect(area);
    c.SetBkMode(bkTransparent);
    // From the first paragraph in view to the first one below it.
    int32_t n = int32_t(FLayout.size());
    ParagraphTop(n - 1);
    auto it = std::upper_bound(FTops.begin(), FTops.begin() + n, FScrollY);
    int32_t para = std::max(0, int32_t(it - FTops.begin()) - 1);
    bool caretDrawn = false;
    int32_t caret = FDoc.Edit().Caret();
    for (; para < n; ++para) {
        int32_t y = area.Top + FTops[size_t(para)] - FScrollY;
        if (y >= area.Bottom) break;
        const TParaLayout& pl = FLayout[size_t(para)];
        int32_t ps = FDoc.ParagraphStart(para);
        for (size_t ri = 0; ri < pl.Rows.size(); ++ri) {
            const TRow& row = pl.Rows[ri];
            if (y + row.Height > area.Top) PaintRow(c, para, row, y, area);
            int32_t rs = ps + row.Start, re = rs + row.Length;
            bool last = ri + 1 == pl.Rows.size();
            if (!caretDrawn && Focused() && FBlink.Shown() && caret >= rs && (caret < re || (last && caret == re))) {
                int32_t cx = area.Left + XInRow(para, row, caret);
                // Inverting keeps the caret visible over the selection too.
                c.Pen().SetMode(pmNot);
                c.Pen().SetStyle(psSolid);
                c.Pen().SetWidth(1);
                c.MoveTo(cx, y);
                c.LineTo(cx, y + row.Height);
                c.Pen().SetMode(pmCopy);
                caretDrawn = true;
            }
            y += row.Height;
        }
    }
    c.RestoreClip();
}

void TCustomRichEdit::PaintRow(TCanvas& c, int32_t para, const TRow& row, int32_t y, const TRect& area)
{
    const std::string& text = FDoc.Text();
    const TEditText& e = FDoc.Edit();
    bool showSel = e.HasSelection() && (Focused() || !FHideSelection);
    int32_t selS = showSel ? e.SelStart() : -1, selE = showSel ? e.SelEnd() : -1;
    int32_t at = FDoc.ParagraphStart(para) + row.Start;
    int32_t x = area.Left;
    for (const TFormatRun& r : FDoc.RunsIn(at, row.Length)) {
        const TMetrics& m = MetricsOf(r.Format);
        int32_t end = at + r.Length;
        while (at < end) {
            // One piece: inside or outside the selection, never both.
            bool sel = at >= selS && at < selE;
            int32_t stop = sel ? std::min(end, selE) : (at < selS ? std::min(end, selS) : end);
            std::string piece = text.substr(size_t(at), size_t(stop - at));
            int32_t w = 0;
            for (char ch : piece) w += m.Widths[static_cast<unsigned char>(ch)];
            ApplyFont(c, r.Format);
            int32_t ty = y + row.Ascent - m.Ascent;
            if (!Enabled()) {
                c.Font().SetColor(clGrayText);
            } else if (sel) {
                c.Brush().SetColor(clHighlight);
                c.FillRect(Rect(x, y, x + w, y + row.Height));
                c.Font().SetColor(clHighlightText);
            }
            c.TextOut(x, ty, piece);
            x += w;
            at = stop;
        }
    }
}

// ---- published properties ---------------------------------------------------------------------

namespace {

const char* const kRichBorderStyleNames[] = {"bsNone", "bsSingle"};
const char* const kScrollStyleNames[] = {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};

const TClassRegistration<TRichEdit, TWinControl> regRichEdit("TRichEdit", [](TPublished<TRichEdit>& p) {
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
