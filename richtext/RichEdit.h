#pragma once
// TCustomRichEdit / TRichEdit: a multi-line text field with character formats (font name,
// size, style, colour per character) over a TRichText document, in the sunken 3-D frame of
// the single-line edit.
//
//   keys   Left/Right (Ctrl: by word), Up/Down by row, Home/End of the row (Ctrl: of the text),
//          PgUp/PgDn by a page, each extending the selection with Shift; Enter breaks the line
//          only with WantReturns; Backspace, Delete; Ctrl+A, Ctrl+X/C/V, Shift+Delete,
//          Ctrl+Insert, Shift+Insert; Ctrl+Z undo, Ctrl+Y redo.
//   mouse  press places the caret (Shift extends), drag selects, double click selects a word.
//
// Rows wrap at the text width when WordWrap; a vertical scroll bar (a TScrollBar child) shows
// when ScrollBars asks for it and follows the caret. Content streams in and out through Lines
// in the InputFormat / OutputFormat: plain UTF-8 text with CR LF, or our RTF subset:
//   {\rtf1\ansi{\fonttbl{\f0 Name;}...}{\colortbl;\red0\green0\blue0;...}
//    \f0\fs16\cf1\b \i \ul \strike (and their 0 forms) \par, escapes \\ \{ \} \'hh}
// Malformed RTF raises ERichEditError and leaves the content as it was.
#include "richtext/ScrollStyle.h"
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/widgets/CaretBlinker.h"
#include "platform/controls/Controls.h"
#include "platform/widgets/ScrollBar.h"
#include "platform/core/Exception.h"
#include "platform/core/Stream.h"
#include "richtext/RichText.h"
#include "richtext/Rtf.h"

enum TConsistentAttribute : uint16_t {
    caBold = 1, caColor = 2, caFace = 4, caItalic = 8, caSize = 16, caStrikeOut = 32, caUnderline = 64
};
using TConsistentAttributes = uint16_t;  // a set of TConsistentAttribute bits
enum TAttributeType { atSelected, atDefaultText };

enum TInputFormat { ifText, ifRTF };
enum TOutputFormat { ofText, ofRTF };
enum TAutoURLDetect { adNone, adDefault };
enum TLangOption : uint8_t { loAutoKeyboard = 1, loAutoFont = 2, loDualFont = 4 };
using TLangOptions = uint8_t;  // a set of TLangOption bits

class TCustomRichEdit;

// The character attributes of the selection (atSelected) or of new text (atDefaultText).
// Reading the selection's gives the first selected character's values (the typing format
// when nothing is selected); writing changes every selected character, as one undo step.
class TTextAttributes : public TObject {
public:
    TTextAttributes(TCustomRichEdit& owner, TAttributeType type) : FOwner(owner), FType(type) {}
    std::string ClassName() const override { return "TTextAttributes"; }

    std::string Name() const { return Get().Name; }
    void SetName(const std::string& v);
    // Points.
    int32_t Size() const { return Get().Size; }
    void SetSize(int32_t v);
    // Pixels, negative as in TFont (character height at 96 pixels per inch).
    int32_t Height() const;
    void SetHeight(int32_t v);
    TFontStyles Style() const { return Get().Style; }
    void SetStyle(TFontStyles v);
    TColor Color() const { return Get().Color; }
    void SetColor(TColor v);
    // Which attributes are the same over the whole selection (all of them for atDefaultText
    // and for an empty selection).
    TConsistentAttributes ConsistentAttributes() const;

    // Takes name, size, style and colour from a font (one undo step for the selection).
    void Assign(const TFont& font);
    void Assign(const TTextAttributes& other);
    // Gives a font these values.
    void AssignTo(TFont& font) const;

private:
    TCharFormat Get() const;
    void Change(const std::function<void(TCharFormat&)>& change);
    TCustomRichEdit& FOwner;
    TAttributeType FType;
};

// The content as lines (the strings between line breaks), streamed in the control's formats.
class TRichEditLines : public TObject {
public:
    explicit TRichEditLines(TCustomRichEdit& owner) : FOwner(owner) {}
    std::string ClassName() const override { return "TRichEditLines"; }

    int32_t Count() const;
    // Raises EListError for an index out of range.
    std::string Strings(int32_t index) const;
    std::string operator[](int32_t index) const { return Strings(index); }
    void SetStrings(int32_t index, const std::string& s);
    int32_t Add(const std::string& s);
    void Insert(int32_t index, const std::string& s);
    void Delete(int32_t index);
    void Clear();
    // Every line followed by CR LF; SetText splits at CR, LF or CR LF.
    std::string Text() const;
    void SetText(const std::string& text);

    // Reads the rest of the stream in the InputFormat, replacing the content (ERichEditError
    // for malformed RTF, content kept); writes the content in the OutputFormat.
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;

private:
    TCustomRichEdit& FOwner;
};

class TCustomRichEdit : public TCustomControl {
public:
    explicit TCustomRichEdit(TComponent* AOwner);
    ~TCustomRichEdit() override;
    std::string ClassName() const override { return "TCustomRichEdit"; }

    static constexpr uint32_t CaretBlinkTime = TCaretBlinker::DefaultBlinkTime;

    // The user may move, select and copy but not change the text.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool v) { FReadOnly = v; }
    // The most characters typing and pasting may leave (a line break counts one); 0 = none.
    int32_t MaxLength() const { return FDoc.MaxLength(); }
    void SetMaxLength(int32_t v) { FDoc.SetMaxLength(v); }
    // Positions count a line break as one character.
    int32_t SelStart() const { return FDoc.Edit().SelStart(); }
    void SetSelStart(int32_t v);
    int32_t SelLength() const { return FDoc.Edit().SelLength(); }
    void SetSelLength(int32_t v);
    // The selected text with CR LF line breaks; setting replaces the selection (one undo step).
    std::string SelText() const;
    void SetSelText(const std::string& v);
    // Rows wrap at the text width.
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool v);
    // Enter breaks the line (else it is left to the form, e.g. its default button).
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool v) { FWantReturns = v; }
    // ssVertical / ssBoth show the vertical bar while the text is taller than the field.
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle v);
    // bsSingle: the sunken frame; bsNone: no frame.
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle v);
    // Blank pixels between the frame and the text.
    int32_t BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int32_t v);
    // Selection kept visible while the field has no focus.
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool v);

    // Stored settings: no address detection, object embedding or language services here.
    TAutoURLDetect AutoURLDetect() const { return FAutoURLDetect; }
    void SetAutoURLDetect(TAutoURLDetect v) { FAutoURLDetect = v; }
    bool IncludeOLE() const { return FIncludeOLE; }
    void SetIncludeOLE(bool v) { FIncludeOLE = v; }
    TLangOptions LangOptions() const { return FLangOptions; }
    void SetLangOptions(TLangOptions v) { FLangOptions = v; }
    // With PlainRTF, reading RTF keeps the text and ignores its character attributes.
    bool PlainRTF() const { return FPlainRTF; }
    void SetPlainRTF(bool v) { FPlainRTF = v; }
    TInputFormat InputFormat() const { return FInputFormat; }
    void SetInputFormat(TInputFormat v) { FInputFormat = v; }
    TOutputFormat OutputFormat() const { return FOutputFormat; }
    void SetOutputFormat(TOutputFormat v) { FOutputFormat = v; }

    TRichEditLines& Lines() { return FLines; }
    const TRichEditLines& Lines() const { return FLines; }
    // Attributes of new text (taking a font's values) and of the selection.
    TTextAttributes& DefAttributes() { return FDefAttributes; }
    TTextAttributes& SelAttributes() { return FSelAttributes; }

    void SelectAll();
    // Deletes the selection (not when ReadOnly).
    void ClearSelection();
    void Clear();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    bool CanUndo() const { return FDoc.CanUndo(); }
    void Undo();
    bool CanRedo() const { return FDoc.CanRedo(); }
    void Redo();
    void ClearUndo() { FDoc.ClearUndo(); }

    // Whether the clipboard offers something PasteSpecialDialog can paste (text).
    bool CanPaste() const;
    // A modal dialog offering the clipboard's text as "Text" or "Rich text"; OK pastes it.
    // Returns whether it pasted.
    bool PasteSpecialDialog();
    // A modal dialog for inserting an object; no object types exist here, so it says so and
    // inserts nothing. Returns false.
    bool InsertObjectDialog();

    // The content in a format, and replacing it from one (ERichEditError, content kept).
    std::string ContentAs(TOutputFormat format) const;
    void SetContentFrom(const std::string& data, TInputFormat format);

    // The document (text, selection, formats) for controls that build on the field.
    const TRichText& Document() const { return FDoc; }
    // The vertical bar (nullptr until ScrollBars first asks for one).
    TScrollBar* VertScrollBar() const { return FVScroll; }
    // The caret's present blink phase (true right after any caret move or edit).
    bool CaretShown() const { return FBlink.Shown(); }
    // The area the text is laid out in, client coordinates.
    TRect TextRect() const;
    // The first visible pixel row of the laid-out text (the vertical scroll).
    int32_t ScrollTop() const { return FScrollY; }
    // The caret position nearest a client point, and the client point (row top) of a position.
    int32_t PosFromPoint(TPoint p);
    TPoint PointFromPos(int32_t pos);
    // Laid-out rows in all.
    int32_t RowCount();

    TNotifyEvent OnChange;
    TNotifyEvent OnSelectionChange;

    // The process-wide number of our rich text clipboard format.
    static uint32_t RichTextClipboardFormat();

protected:
    std::unique_ptr<TAccessible> CreateAccessible() override;
    friend class TTextAttributes;
    friend class TRichEditLines;
    virtual void Change();
    virtual void SelectionChange();

    std::string GetText() const override;
    void SetTextBuf(const std::string& v) override;
    void Paint() override;
    void WndProc(TMessage& Message) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void WMGetDlgCode(TMessage& Message) override;
    void WMSetFocus(TMessage& Message) override;
    void WMKillFocus(TMessage& Message) override;
    void WMSize(TMessage& Message) override;
    void WMMouseWheel(TMessage& Message) override;
    void WMCancelMode(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;

    // After the document's selection or text moved: layout, scroll the caret into view,
    // restart the blink, repaint; with changed, raise Change.
    void Updated(bool changed);
    bool CanUserModify() const { return !FReadOnly; }

    TRichText FDoc;

private:
    struct TRow {
        int32_t Start = 0;   // document offset
        int32_t Length = 0;  // without the paragraph's "\n"
        int32_t Height = 0;
        int32_t Ascent = 0;
    };
    // A format's measures: character widths (ASCII measured at once, other characters when
    // first met) and the vertical metrics.
    struct TMetrics {
        TCharFormat Format;
        int32_t Ascent = 0;
        int32_t Height = 0;
        std::array<int32_t, 128> Widths{};
        mutable std::unordered_map<char32_t, int32_t> Wide;
    };
    // A row holding right-to-left text is drawn, measured and hit in pieces of one format and
    // one embedding level, in display order; each piece is shaped whole.
    struct TVisualPiece {
        int32_t Start = 0, End = 0;  // document offsets
        TCharFormat Format;
        bool RightToLeft = false;    // its logical start is its right edge
        int32_t X = 0, Width = 0;    // from the row's left
    };
    struct TParaLayout {
        std::vector<TRow> Rows;
        int32_t Height = 0;
        bool Valid = false;
    };
    void DocReplaced(int32_t start, int32_t removed, int32_t inserted);
    void DocFormatted(int32_t start, int32_t length);
    void LayoutParagraph(int32_t index);
    void EnsureLayout();
    int32_t WrapWidth() const;
    int32_t ParagraphTop(int32_t index);
    int32_t ContentHeight();
    // Row of pos: paragraph, row inside it, row top in content pixels.
    void Locate(int32_t pos, int32_t& para, int32_t& row, int32_t& top);
    int32_t XInRow(int32_t para, const TRow& row, int32_t pos) const;
    int32_t PosInRow(int32_t para, const TRow& row, int32_t x, bool lastRow) const;
    // The position nearest a point in content pixels (x from the text's left).
    int32_t PosAtContent(int32_t x, int32_t y);
    const TMetrics& MetricsOf(const TCharFormat& f) const;
    // The width of the character at pos in a format; its byte count goes to length.
    int32_t CharWidth(const TMetrics& m, size_t pos, size_t& length) const;
    // The width of the text from start to end (character starts) in one format.
    int32_t TextWidthIn(const TMetrics& m, int32_t start, int32_t end) const;
    void MoveVert(int32_t rows, bool extend);
    void ScrollCaretIntoView();
    void UpdateScrollBar();
    void ScrollBarScrolled(TObject* Sender, TScrollCode code, int32_t& pos);
    bool UserReplace(const std::string& s, const TFormatRuns* formats);
    void PaintRow(TCanvas& c, int32_t para, const TRow& row, int32_t y, const TRect& area);
    // The pieces of a row in display order when it holds right-to-left text (false: it does
    // not, and runs left to right as stored).
    bool VisualRow(int32_t para, const TRow& row, std::vector<TVisualPiece>& pieces) const;
    // Where the caret at pos stands in a piece, from the row's left.
    int32_t XInPiece(const TVisualPiece& p, int32_t pos) const;
    void ApplyFont(TCanvas& c, const TCharFormat& f) const;
    // The input method's text being composed: drawn at the caret in the format typing would
    // give, underlined, until it is committed (as typed characters) or cancelled; the
    // candidate window opens at the caret.
    void WMImeComposition(TMessage& Message);
    void PaintComposition(TCanvas& c, int32_t caretX, int32_t rowTop, const TRow& row);
    void PlaceCompositionWindow();

    TRichEditLines FLines;
    TTextAttributes FDefAttributes;
    TTextAttributes FSelAttributes;
    std::vector<TParaLayout> FLayout;   // one per paragraph, re-laid out when touched
    int32_t FLayoutWidth = -1;          // the wrap width the layout was made for
    std::vector<int32_t> FTops;         // content y of each paragraph, valid up to FTopsValid
    int32_t FTopsValid = 0;
    mutable std::deque<TMetrics> FMetrics;
    bool FReadOnly = false;
    bool FWordWrap = true;
    bool FWantReturns = true;
    bool FHideSelection = true;
    TScrollStyle FScrollBars = ssNone;
    TBorderStyle FBorderStyle = bsSingle;
    int32_t FBorderWidth = 1;
    TAutoURLDetect FAutoURLDetect = adNone;
    bool FIncludeOLE = false;
    TLangOptions FLangOptions = 0;
    bool FPlainRTF = false;
    TInputFormat FInputFormat = ifRTF;
    TOutputFormat FOutputFormat = ofRTF;
    TScrollBar* FVScroll = nullptr;     // owned as a child component
    int32_t FScrollY = 0;
    int32_t FGoalX = -1;                // the column Up/Down keep to (-1: the caret's)
    TCaretBlinker FBlink{*this, CaretBlinkTime};
    bool FMouseSelecting = false;
    mutable TCanvas FMeasure;
    std::string FComposition;        // being composed at the caret (empty: nothing)
    int32_t FCompositionCursor = 0;  // byte offset of the input method's cursor in it
};

class TRichEdit : public TCustomRichEdit {
public:
    explicit TRichEdit(TComponent* AOwner) : TCustomRichEdit(AOwner) {}
    std::string ClassName() const override { return "TRichEdit"; }
};
