#pragma once
// TCustomEdit / TEdit: a single-line text field in the classic sunken 3-D frame.
//
// The text, selection and caret live in a TEditText (no drawing there); this class turns keys
// and the mouse into its operations, keeps the caret in view by scrolling the text sideways
// and paints. The caret blinks on window timer 1 (every CaretBlinkTime ms) while the field has
// the focus, and shows steadily again after every caret move or edit, so that it is always
// visible right after the user did something.
//
//   keys   Left/Right (Ctrl: by word), Home, End, each extending the selection with Shift;
//          Backspace, Delete; Ctrl+A select all; Ctrl+X / Shift+Delete cut, Ctrl+C /
//          Ctrl+Insert copy, Ctrl+V / Shift+Insert paste; printable characters type.
//   mouse  press places the caret (Shift extends), drag selects, double click selects a word.
//
// The text is UTF-8; SelStart and SelLength are byte offsets on character boundaries (see
// TEditText). Read-only fields move the caret, select and copy but never change. MaxLength
// counts characters and limits typing and pasting (what does not fit is cut off at a character
// boundary); the program's own SetText is not limited.
// OnChange follows every change of the text, by the user or by the program.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/widgets/CaretBlinker.h"
#include "platform/controls/Controls.h"
#include "platform/widgets/EditText.h"

class TCustomEdit : public TCustomControl {
public:
    explicit TCustomEdit(TComponent* AOwner);
    ~TCustomEdit() override;
    std::string ClassName() const override { return "TCustomEdit"; }

    static constexpr uint32_t CaretBlinkTime = TCaretBlinker::DefaultBlinkTime;

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool v);
    int32_t MaxLength() const { return FEdit.MaxLength(); }
    void SetMaxLength(int32_t v) { FEdit.SetMaxLength(v); }
    // Select the whole text when the focus arrives from the keyboard.
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool v) { FAutoSelect = v; }
    // bsSingle: the sunken frame (a thin black line without Ctl3D); bsNone: no frame.
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle v);
    // Selection kept visible while the field has no focus.
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool v);
    // Grey text shown in place of an empty text (what the field is for); repaints.
    const std::string& TextHint() const { return FTextHint; }
    void SetTextHint(const std::string& v);

    int32_t SelStart() const { return FEdit.SelStart(); }
    int32_t SelLength() const { return FEdit.SelLength(); }
    std::string SelText() const { return FEdit.SelText(); }
    // SelStart collapses the selection there; SelLength extends it from SelStart.
    void SetSelStart(int32_t v);
    void SetSelLength(int32_t v);
    // Replaces the selection as typing would (MaxLength applies; ignores ReadOnly).
    void SetSelText(const std::string& v);
    void SelectAll();
    void ClearSelection();
    void Clear() { SetText(std::string()); }
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    // The text and selection engine (for controls that build on the field).
    const TEditText& Editor() const { return FEdit; }

    // The caret's present blink phase (true right after any caret move or edit).
    bool CaretShown() const { return FBlink.Shown(); }
    // The rectangle the text is drawn in, client coordinates (inside frame and margin).
    TRect TextRect() const;
    // Pixel offset of the text start against the text rectangle's left (the sideways scroll).
    int32_t ScrollOffset() const { return FScrollX; }
    // The caret position nearest a client x.
    int32_t PosFromX(int32_t x) const;
    // The client x where the caret stands before character pos.
    int32_t XFromPos(int32_t pos) const;

    TNotifyEvent OnChange;

protected:
    std::unique_ptr<TAccessible> CreateAccessible() override;
    virtual void Change();
    // Whether the user may change the text now (not ReadOnly; the spin edit adds EditorEnabled).
    virtual bool CanUserModify() const { return !FReadOnly; }
    // A character the user types or pastes; one refused character refuses a whole paste. The
    // spin edit refuses what cannot be part of a number here.
    virtual bool AcceptChar(char32_t c) { (void)c; return true; }
    // The rectangle the text part may use before the text margin (the spin edit takes its
    // button's room from it).
    virtual TRect EditRect() const;

    std::string GetText() const override { return FEdit.Text(); }
    void SetTextBuf(const std::string& v) override;
    void Paint() override;
    void WndProc(TMessage& Message) override;
    void CreateParams(TCreateParams& Params) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void WMGetDlgCode(TMessage& Message) override;
    void WMSetFocus(TMessage& Message) override;
    void WMKillFocus(TMessage& Message) override;
    void WMSize(TMessage& Message) override;
    void WMCancelMode(TMessage& Message) override;
    void CMEnter(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;

    // After the engine's selection or text moved: scroll the caret into view, restart the
    // blink, repaint; with changed, raise Change.
    void Updated(bool changed);
    // Types s over the selection as the user would (refused when ReadOnly).
    bool UserInsert(const std::string& s);

    TEditText FEdit;

private:
    int32_t FrameWidth() const;
    void ScrollCaretIntoView();
    void PaintText(TCanvas& c, const TRect& area);
    // The input method's text being composed: shown at the caret, underlined, until it is
    // committed (as typed characters) or cancelled; the candidate window opens at the caret.
    void WMImeComposition(TMessage& Message);
    void PaintComposition(TCanvas& c, const TRect& area);
    void PlaceCompositionWindow();
    const std::vector<int32_t>& TextStops() const;

    bool FReadOnly = false;
    bool FAutoSelect = true;
    bool FHideSelection = true;
    std::string FTextHint;
    TBorderStyle FBorderStyle = bsSingle;
    int32_t FScrollX = 0;          // pixels of text hidden left of the text rectangle
    TCaretBlinker FBlink{*this, CaretBlinkTime};
    bool FMouseSelecting = false;  // a left press is extending the selection
    mutable TCanvas FMeasure;      // measures text in the control's font outside painting
    mutable std::vector<int32_t> FStops;  // caret x per byte offset, reused between measurings
    // The text's caret stops in the control's font, kept until either changes: a paint asks
    // for the caret and both selection ends, each of which would measure the whole line.
    mutable std::vector<int32_t> FTextStops;
    mutable std::string FTextStopsText;
    mutable TFont FTextStopsFont;
    std::string FComposition;      // being composed at the caret (empty: nothing)
    int32_t FCompositionCursor = 0;  // byte offset of the input method's cursor in it
};

class TEdit : public TCustomEdit {
public:
    explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
    std::string ClassName() const override { return "TEdit"; }
};
