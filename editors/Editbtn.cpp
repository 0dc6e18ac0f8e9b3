// TButtonEdit: construction, the properties kept by the text area, Text, and the published
// properties.
#include "editors/Editbtn.h"

#include <algorithm>

#include "platform/components/Streaming.h"
#include "platform/core/Stream.h"

// The text area is created before anything else is set, because most setters called below forward
// straight to it. The handlers capture this, which is why the destructor frees the children
// itself.
TButtonEdit::TButtonEdit(TComponent* AOwner) : TCustomControl(AOwner)
{
    FContextMenu = new TPopupMenu(this);
    FTextControl = new TExtRichEdit(this);
    FTextControl->SetParent(this);
    // The call goes through the virtual TextChanged, so a derived class can step in without
    // replacing the handler.
    FTextControl->SetChangeHandler([this](TObject* Sender) { TextChanged(Sender); });
    FTextControl->OnKeyPress = [this](TObject* Sender, char32_t& Key) { TextKeyPress(Sender, Key); };
    FTextControl->OnKeyDown = [this](TObject* Sender, uint16_t& Key, TShiftState Shift) {
        TextKeyDown(Sender, Key, Shift);
    };
    FTextControl->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                     int32_t Y) { TextMouseUp(Sender, Button, Shift, X, Y); };
    // The text area raises these itself (Sender = the text area) with whatever handler the
    // button edit holds at the time, so a handler assigned later applies at once.
    FTextControl->OnEnter = [this](TObject* Sender) {
        if (OnEnter) OnEnter(Sender);
    };
    FTextControl->OnExit = [this](TObject* Sender) {
        if (OnExit) OnExit(Sender);
    };
    FTextControl->OnKeyUp = [this](TObject* Sender, uint16_t& Key, TShiftState Shift) {
        // A Ctrl key that typed no character would otherwise leave the flag set. A character
        // posted by WMChar comes without a key-down to clear it, and a control character such as
        // Enter would then be lost.
        FSwallowChar = false;
        if (OnKeyUp) OnKeyUp(Sender, Key, Shift);
    };
    FTextControl->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                       int32_t Y) {
        if (OnMouseDown) OnMouseDown(Sender, Button, Shift, X, Y);
    };
    FTextControl->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int32_t X, int32_t Y) {
        if (OnMouseMove) OnMouseMove(Sender, Shift, X, Y);
    };
    // Without a handler of our own a drag is refused, as over a control without OnDragOver.
    FTextControl->OnDragOver = [this](TObject* Sender, TObject* Source, int32_t X, int32_t Y, TDragState State,
                                      bool& Accept) {
        if (OnDragOver)
            OnDragOver(Sender, Source, X, Y, State, Accept);
        else
            Accept = false;
    };
    FTextControl->OnDragDrop = [this](TObject* Sender, TObject* Source, int32_t X, int32_t Y) {
        if (OnDragDrop) OnDragDrop(Sender, Source, X, Y);
    };
    FTextControl->OnEndDrag = [this](TObject* Sender, TObject* Target, int32_t X, int32_t Y) {
        if (OnEndDrag) OnEndDrag(Sender, Target, X, Y);
    };

    // The formats for a plain field are set by hand here. SetEditButtonType(etNone) could not do
    // it, since FEditButtonType already starts as etNone and that method returns at once for the
    // present kind.
    FTextControl->SetAutoURLDetect(adDefault);
    FTextControl->SetPlainRTF(true);
    FTextControl->SetInputFormat(ifText);
    FTextControl->SetOutputFormat(ofText);
    FTextControl->SetIncludeOLE(true);
    FTextControl->SetLangOptions(0);
    FTextControl->SetBorderStyle(bsSingle);
    SetText(std::string());
    FTextControl->SetFont(Font());
    // DefAttributes is the formatting that new text gets, held apart from the control's font, so
    // both are given the edit's font.
    FTextControl->DefAttributes().Assign(Font());
    FTextControl->SetParentFont(true);
    SetBorderWidth(0);
    SetHeight(20);
    SetWidth(20);
    SetCtl3D(true);
    // The own window shows nothing and raises no standard events: the text area does both.
    FControlStyle = (FControlStyle & ~(csFramed | csSetCaption | csOpaque)) | csNoStdEvents;
    FEditorEnabled = true;
    FReadOnly = false;
    // The two fields above do nothing by themselves; this call carries their combined state to the
    // text area.
    ApplyReadOnly();
    FEditButtonType = etNone;
    FAutoSelect = true;
    FTopIndent = 0;
    FLeftIndent = 0;
    SetWordWrap(false);
    SetScrollBars(ssNone);
    SetWantReturns(false);
    // Last, because the minimum depends on the font. A font of size 10 and height -13 needs 18
    // with a border of 1, so the 20 set above stays; size 14 with height -19 needs 2 + 38 - 14 =
    // 26, and the edit grows.
    EnsureMinHeight();
}

TButtonEdit::~TButtonEdit()
{
    // The children's handlers call into this object: they go while it is still whole.
    FreeAndNil(FSpinControl);
    FreeAndNil(FButtonGlyphButton);
    FreeAndNil(FDropGlyphButton);
    FreeAndNil(FTextControl);
    FreeAndNil(FContextMenu);
}

// ---- properties kept by the text area ----------------------------------------------------------

TBorderStyle TButtonEdit::BorderStyle() const { return FTextControl->BorderStyle(); }
// This pair and those that follow store nothing in the button edit: the text area holds the only
// copy. They use FTextControl without a test, so they may be called only between its creation in
// the constructor and its release in the destructor.
void TButtonEdit::SetBorderStyle(TBorderStyle v) { FTextControl->SetBorderStyle(v); }
int32_t TButtonEdit::BorderWidth() const { return FTextControl->BorderWidth(); }
void TButtonEdit::SetBorderWidth(int32_t v) { FTextControl->SetBorderWidth(v); }
int32_t TButtonEdit::MaxLength() const { return FTextControl->MaxLength(); }
void TButtonEdit::SetMaxLength(int32_t v) { FTextControl->SetMaxLength(v); }
int32_t TButtonEdit::SelStart() const { return FTextControl->SelStart(); }
void TButtonEdit::SetSelStart(int32_t v) { FTextControl->SetSelStart(v); }
int32_t TButtonEdit::SelLength() const { return FTextControl->SelLength(); }
void TButtonEdit::SetSelLength(int32_t v) { FTextControl->SetSelLength(v); }
bool TButtonEdit::WordWrap() const { return FTextControl->WordWrap(); }
void TButtonEdit::SetWordWrap(bool v) { FTextControl->SetWordWrap(v); }
bool TButtonEdit::WantReturns() const { return FTextControl->WantReturns(); }
// SetEditButtonType overwrites this value and ScrollBars, so a setting that differs from the
// kind's own must be made after the kind is chosen.
void TButtonEdit::SetWantReturns(bool v) { FTextControl->SetWantReturns(v); }
TScrollStyle TButtonEdit::ScrollBars() const { return FTextControl->ScrollBars(); }
void TButtonEdit::SetScrollBars(TScrollStyle v) { FTextControl->SetScrollBars(v); }

void TButtonEdit::SetEditorEnabled(bool v)
{
    FEditorEnabled = v;
    ApplyReadOnly();
}

void TButtonEdit::SetReadOnly(bool v)
{
    FReadOnly = v;
    ApplyReadOnly();
}

// Either condition locks the text, but the buttons look at FReadOnly alone. With ReadOnly false
// and EditorEnabled false the user cannot type, yet a button click still raises its event and can
// supply the value.
void TButtonEdit::ApplyReadOnly() { FTextControl->SetReadOnly(FReadOnly || !FEditorEnabled); }

// The state in force, which may be true while ReadOnly() is false; commands that alter the text
// must ask this one.
bool TButtonEdit::TextReadOnly() const { return FTextControl->ReadOnly(); }

void TButtonEdit::SetTopIndent(int32_t v)
{
    // Before the window exists LayoutText returns without doing anything; the stored indent takes
    // effect when CreateWnd calls it.
    FTopIndent = v;
    LayoutText();
}

void TButtonEdit::SetLeftIndent(int32_t v)
{
    // Only the left edge moves, so the text area gets narrower. With a client width of 100, a
    // button of 15 and an indent of 4 it runs from 4 to 85.
    FLeftIndent = v;
    LayoutText();
}

void TButtonEdit::SetEnabled(bool v)
{
    // The base comes first so that Enabled() is current; a button made later by a change of kind
    // copies its state from there.
    TCustomControl::SetEnabled(v);
    FTextControl->SetEnabled(v);
    // SetEditButtonType frees all three buttons before it makes a new one, so at most one of these
    // pointers is set.
    if (FButtonGlyphButton != nullptr) FButtonGlyphButton->SetEnabled(v);
    if (FDropGlyphButton != nullptr) FDropGlyphButton->SetEnabled(v);
    if (FSpinControl != nullptr) FSpinControl->SetEnabled(v);
}

void TButtonEdit::CMColorChanged(TMessage& Message)
{
    TCustomControl::CMColorChanged(Message);
    // The text area covers the client area, so the colour has to be passed on to be seen. The
    // pointer is null until the constructor has made the control.
    if (FTextControl != nullptr) FTextControl->SetColor(Color());
}

void TButtonEdit::SelectAllText() { FTextControl->SelectAll(); }

bool TButtonEdit::IsOwnWindow(HWND Handle)
{
    // Null is refused first, so the result of GetFocus can be passed in directly. The buttons do
    // not count, not even a spin button with a window of its own.
    return Handle != nullptr && ((HandleAllocated() && Handle == this->Handle()) ||
                                 (FTextControl->HandleAllocated() && Handle == FTextControl->Handle()));
}

// ---- Text -------------------------------------------------------------------------------------
// The content travels through a byte stream in the text area's present formats, so for etRTF
// it is RTF source both ways.

std::string TButtonEdit::GetText() const
{
    // The pointer is null before the constructor has made the text area and after the destructor
    // has freed it; the text then reads as empty.
    if (FTextControl == nullptr) return std::string();
    TMemoryStream stream;
    FTextControl->Lines().SaveToStream(stream);
    // The added zero ends the bytes for the C-string constructor below and gives empty content one
    // byte to point at. Content that holds a zero byte itself is cut at that byte.
    const char zero = 0;
    stream.Write(&zero, 1);
    const auto& bytes = stream.Bytes();
    std::string text(reinterpret_cast<const char*>(bytes.data()));
    // The plain stream may end its last line with a break as well; the edit's text is the
    // content itself (as typed: "12", not "12" and a line break).
    if (FTextControl->OutputFormat() == ofText) {
        const std::string& doc = FTextControl->Document().Text();
        // The document counts a break as one '\n', the stream writes "\r\n", so each break adds
        // one byte. "a\nb" gives 3 + 1 = 4; a stream of 6 bytes ending in a break has an extra one
        // and is cut to 4. For "12\n" the expected size is 4 and the stream's "12\r\n" matches, so
        // a break the user typed is kept.
        const size_t plain = doc.size() + size_t(std::count(doc.begin(), doc.end(), '\n'));
        if (text.size() == plain + 2 && text.ends_with("\r\n")) text.resize(plain);
    }
    return text;
}

void TButtonEdit::SetTextBuf(const std::string& v)
{
    // Loading content makes sure of the window first. Clearing does not force one, so empty text
    // can be set in the constructor, before there is a parent.
    if (!v.empty()) FTextControl->HandleNeeded();
    TMemoryStream stream;
    if (!v.empty()) stream.Write(v.data(), static_cast<int64_t>(v.size()));
    // Writing leaves the position at the end; without the rewind the load would start behind the
    // last byte.
    stream.Seek(0, soBeginning);
    // No bytes are no content in either format (an RTF reader refuses an empty source).
    if (v.empty())
        FTextControl->SetContentFrom(std::string(), ifText);
    else
        FTextControl->Lines().LoadFromStream(stream);
    // Sent after the content is in place, so whoever reacts by reading the text gets the new one.
    Perform(CM_TEXTCHANGED);
}

// ---- published properties ----------------------------------------------------------------------

TDG_CLASSES_FILE(Editbtn);

namespace {

// Indexed by the enumeration's value: etSpin is 2 and its name is the third entry. A new kind
// needs its name at the matching position.
const char* const kEditButtonTypeNames[] = {"etNone",       "etButton", "etSpin", "etDropButton",
                                            "etComboBox",   "etMemo",   "etRTF"};
const char* const kBorderStyleNames[] = {"bsNone", "bsSingle"};
const char* const kScrollStyleNames[] = {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};

// A static object, so registration runs during program start-up. The inherited names are taken out
// first, then the edit's own are added. The last value given for a property is its default and has
// to agree with the constructor, as bsSingle, 0 for BorderWidth and ssNone do.
const TClassRegistration<TButtonEdit, TCustomControl> regButtonEdit("TButtonEdit", [](TPublished<TButtonEdit>& p) {
    p.Remove("Caption");
    p.Remove("Cursor");
    p.Remove("Hint");
    p.Remove("OnResize");
    p.Remove("OnStartDrag");
    p.Remove("Align");
    p.Boolean("AutoSelect", &TButtonEdit::AutoSelect, &TButtonEdit::SetAutoSelect, true);
    p.Boolean("AutoSize", &TButtonEdit::AutoSize, &TButtonEdit::SetAutoSize, true);
    p.Enum("BorderStyle", &TButtonEdit::BorderStyle, &TButtonEdit::SetBorderStyle, bsSingle, kBorderStyleNames);
    p.Integer("BorderWidth", &TButtonEdit::BorderWidth, &TButtonEdit::SetBorderWidth, 0);
    // The place in this list matters when properties are applied in order. Setting the kind picks
    // the text format, so it must precede Text, or RTF source would be read as plain text. It also
    // resets WantReturns and ScrollBars, so their own values have to come later.
    p.Enum("EditButtonType", &TButtonEdit::EditButtonType, &TButtonEdit::SetEditButtonType, etNone,
           kEditButtonTypeNames);
    p.Boolean("EditorEnabled", &TButtonEdit::EditorEnabled, &TButtonEdit::SetEditorEnabled, true);
    p.Integer("TopIndent", &TButtonEdit::TopIndent, &TButtonEdit::SetTopIndent, 0);
    p.Integer("LeftIndent", &TButtonEdit::LeftIndent, &TButtonEdit::SetLeftIndent, 0);
    p.Integer("MaxLength", &TButtonEdit::MaxLength, &TButtonEdit::SetMaxLength, 0);
    p.Boolean("ReadOnly", &TButtonEdit::ReadOnly, &TButtonEdit::SetReadOnly, false);
    // The text before the selection inside it; SelStart collapses, SelLength then extends.
    p.String("Text", [](const TButtonEdit& b) { return b.Text(); }, [](TButtonEdit& b, const std::string& v) {
        b.SetText(v);
    });
    p.Integer("SelStart", &TButtonEdit::SelStart, &TButtonEdit::SetSelStart, 0);
    p.Integer("SelLength", &TButtonEdit::SelLength, &TButtonEdit::SetSelLength, 0);
    p.Boolean("WordWrap", &TButtonEdit::WordWrap, &TButtonEdit::SetWordWrap, false);
    p.Boolean("WantReturns", &TButtonEdit::WantReturns, &TButtonEdit::SetWantReturns, false);
    p.Enum("ScrollBars", &TButtonEdit::ScrollBars, &TButtonEdit::SetScrollBars, ssNone, kScrollStyleNames);
    p.Event("OnButtonClick", &TButtonEdit::OnButtonClick);
    p.Event("OnChange", &TButtonEdit::OnChange);
    p.Event("OnChangeType", &TButtonEdit::OnChangeType);
    p.Event("OnDownClick", &TButtonEdit::OnDownClick);
    p.Event("OnDropButtonClick", &TButtonEdit::OnDropButtonClick);
    p.Event("OnUpClick", &TButtonEdit::OnUpClick);
});

}  // namespace
