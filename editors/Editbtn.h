#pragma once
// Editbtn: TButtonEdit, an edit with a button at its right edge. The text area is always an
// extended rich text control, set up by the kind (TEditButtonType) as a one-line plain field,
// a multi-line plain field or a multi-line rich field; the kind also decides the button: an
// ellipsis push button, a spin button, a drop-down push button or none.
//
// Where things live:
//   Editbtn.cpp        construction, the properties that forward to the text area, Text,
//                      the published-property registration
//   Editbtn_layout.cpp switching the kind, button placement, text layout, minimum height
//   Editbtn_input.cpp  buttons and clicks, the text area's key and mouse handlers, the
//                      messages of the button edit's own window (focus, characters, size)
//   Editbtn_menu.cpp   the built-in context menu and the formatting commands
//
// How input flows: keys and characters go to the text area (the button edit's own window
// passes its focus and characters on); the text area's key-down, key-press and mouse-up
// handlers are the button edit's TextKeyDown, TextKeyPress and TextMouseUp, which turn some
// keys into button events and then raise the button edit's own OnKeyDown, OnKeyPress and
// OnMouseUp. The other standard events are raised by the text area itself (Sender = the text
// area); the button edit's own window raises none of them.
#include <cstdint>
#include <string>

#include "platform/widgets/Buttons.h"
#include "platform/controls/Controls.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/Spin.h"
#include "richtext/ExtRichEdit.h"

// The editor kind. The grid declares it opaquely with this underlying type.
enum TEditButtonType : uint8_t {
    etNone = 0,
    etButton = 1,
    etSpin = 2,
    etDropButton = 3,
    etComboBox = 4,  // the cell edit shows its combo box instead; here: no button
    etMemo = 5,
    etRTF = 6,
};

class TButtonEdit : public TCustomControl {
public:
    explicit TButtonEdit(TComponent* AOwner);
    ~TButtonEdit() override;
    std::string ClassName() const override { return "TButtonEdit"; }

    // ---- published properties ----
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool v) { FAutoSelect = v; }
    // Always true; writing has no effect.
    bool AutoSize() const { return true; }
    void SetAutoSize(bool) {}
    TBorderStyle BorderStyle() const;
    void SetBorderStyle(TBorderStyle v);
    int32_t BorderWidth() const;
    void SetBorderWidth(int32_t v);
    TEditButtonType EditButtonType() const { return FEditButtonType; }
    void SetEditButtonType(TEditButtonType Value);
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool v);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool v);
    int32_t TopIndent() const { return FTopIndent; }
    void SetTopIndent(int32_t v);
    int32_t LeftIndent() const { return FLeftIndent; }
    void SetLeftIndent(int32_t v);
    int32_t MaxLength() const;
    void SetMaxLength(int32_t v);
    int32_t SelStart() const;
    void SetSelStart(int32_t v);
    int32_t SelLength() const;
    void SetSelLength(int32_t v);
    bool WordWrap() const;
    void SetWordWrap(bool v);
    bool WantReturns() const;
    void SetWantReturns(bool v);
    TScrollStyle ScrollBars() const;
    void SetScrollBars(TScrollStyle v);
    // Also written to the text area and to every existing button.
    void SetEnabled(bool v) override;

    // ---- operations ----
    virtual void DoButtonClick(TObject* Sender);
    virtual void DoDropButtonClick();
    virtual void DoUpClick();
    virtual void DoDownClick();
    virtual void TextChanged(TObject* Sender);

    void SelectAllText();
    // Handle is the button edit's window or the text area's.
    bool IsOwnWindow(HWND Handle);
    void LayoutText();
    void PlaceButtons();
    int32_t MinTextHeight() const;
    void EnsureMinHeight();
    void ApplyReadOnly();
    void BuildContextMenu();
    // The text area's key-down handler (Sender none when the cell edit delivers Enter).
    void TextKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
    void TextKeyPress(TObject* Sender, char32_t& Key);
    // For the text area and the two push buttons; X, Y as the released control reports them.
    void TextMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void ToggleFontStyle(TConsistentAttribute Attribute, TFontStyle Style);
    TMenuItem* AddMenuItem(const std::string& Caption, TShortCut ShortCut, bool Enabled, TNotifyEvent OnClick);

    // ---- parts (for owners and tests) ----
    TPopupMenu* ContextMenu() const { return FContextMenu; }
    TExtRichEdit* TextControl() const { return FTextControl; }
    TSpeedButton* ButtonGlyphButton() const { return FButtonGlyphButton; }
    TSpeedButton* DropGlyphButton() const { return FDropGlyphButton; }
    TSpinButton* SpinControl() const { return FSpinControl; }

    // ---- events raised by the button edit (the rest are inherited; see the file comment) ----
    TNotifyEvent OnButtonClick;
    TNotifyEvent OnDropButtonClick;
    TNotifyEvent OnUpClick;
    TNotifyEvent OnDownClick;
    TNotifyEvent OnChange;
    TNotifyEvent OnChangeType;

protected:
    // The button edit's own key press (overridable); nothing by default.
    void KeyPress(char32_t& Key) override;
    void CreateWnd() override;
    std::string GetText() const override;
    void SetTextBuf(const std::string& v) override;
    // The text area raises OnEnter, OnExit and the drag events; the button edit itself does not.
    void DoEnter() override {}
    void DoExit() override {}
    bool DragOver(TObject* Source, int32_t X, int32_t Y, TDragState State) override;
    void DragDrop(TObject* Source, int32_t X, int32_t Y) override;
    void DoEndDrag(TObject* Target, int32_t X, int32_t Y) override;

    void WMSize(TMessage& Message) override;
    void CMShowingChanged(TMessage& Message) override;
    void CMEnter(TMessage& Message) override;
    void WMSetFocus(TMessage& Message) override;
    void WMGetDlgCode(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void CMColorChanged(TMessage& Message) override;
    void WMChar(TMessage& Message) override;

private:
    TSpeedButton* CreateGlyphButton(int32_t ALeft, int32_t ATop, const char* Glyph, TNotifyEvent Click);
    // The last existing button in placement order, or nullptr.
    TControl* RightButton() const;
    bool TextReadOnly() const;
    void PopupContextMenu(TPoint Screen);
    void ShowFontDialog();
    void InsertObject();
    void PasteSpecial();

    TPopupMenu* FContextMenu = nullptr;          // owned; refilled before every showing
    TExtRichEdit* FTextControl = nullptr;        // owned; a child window of this one
    TSpeedButton* FButtonGlyphButton = nullptr;  // owned; etButton only
    TSpeedButton* FDropGlyphButton = nullptr;    // owned; etDropButton only
    TSpinButton* FSpinControl = nullptr;         // owned; etSpin only
    bool FEditorEnabled = true;
    bool FReadOnly = false;
    TEditButtonType FEditButtonType = etNone;
    bool FAutoSelect = true;
    int32_t FTopIndent = 0;
    int32_t FLeftIndent = 0;
    // TextKeyDown took a Ctrl key: the control character it types is a command for the text
    // area (Ctrl+Z undoes there), so it must not arrive as well. Cleared by the next key down,
    // the key's release or the character itself.
    bool FSwallowChar = false;
};
