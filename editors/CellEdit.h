#pragma once
// CellEdit: TCellEdit, a composite cell editor that shows exactly one part filling its whole
// area: a TCellButtonEdit for the kinds etNone, etButton, etSpin, etDropButton, etMemo and
// etRTF, or a TCellComboBox for etComboBox.
//
// The composite stores every value of both parts itself and forwards each write to the part
// that understands it, so a value set while the other part is active is applied when that part
// is created; switching the kind carries text, colour, tab stop and maximum length across.
// Events are forwarded the same way: assign them through the SetOn* setters (a part created
// later receives the stored handlers; loading from a stream applies them in Loaded).
//
// Where things live:
//   CellEdit.cpp        construction, properties, event setters, switching the kind,
//                       published-property registration
//   CellEdit_parts.cpp  TCellButtonEdit (its text-window hook), TCellComboBox, and the
//                       composite's own messages (size, focus, Ctl3D, characters)
#include <cstdint>
#include <string>

#include "editors/Editbtn.h"
#include "platform/widgets/ComboBox.h"
#include "platform/controls/Controls.h"
#include "platform/core/StringList.h"

class TCellEdit;

// The button-edit part. Its text window is hooked (each time the button edit's window is
// created): Enter without WantReturns never reaches the text part, and the dialog-key
// notifications of Enter and Escape are swallowed.
class TCellButtonEdit : public TButtonEdit {
public:
    explicit TCellButtonEdit(TComponent* AOwner);
    ~TCellButtonEdit() override;
    std::string ClassName() const override { return "TCellButtonEdit"; }

    // The text window the hook is installed on (nullptr before the first creation).
    HWND HookedWindow() const { return FHookedWnd; }

protected:
    void CreateWnd() override;

private:
    void TextWindowHook(HWND Wnd, TMessage& Message);
    void DeliverEnter(TMessage& Message);
    void Unhook();

    TWindowProc FHook;          // bound to this object
    TWindowProc FSavedProc;     // the text window's procedure before the hook
    HWND FHookedWnd = nullptr;  // the window carrying the hook
};

// The combo-box part: its key presses also go to the composite, and its dialog-code answer is
// the composite's with arrows, all keys, selection and characters added.
class TCellComboBox : public TComboBox {
public:
    explicit TCellComboBox(TComponent* AOwner) : TComboBox(AOwner) {}
    std::string ClassName() const override { return "TCellComboBox"; }

protected:
    void WndProc(TMessage& Message) override;
    void KeyPress(char32_t& Key) override;
};

class TCellEdit : public TCustomControl {
public:
    explicit TCellEdit(TComponent* AOwner);
    ~TCellEdit() override;
    std::string ClassName() const override { return "TCellEdit"; }

    // The active part; exactly one of the two exists.
    TCellButtonEdit* ButtonEdit() const { return FButtonEdit; }
    TCellComboBox* ComboBox() const { return FComboBox; }

    // ---- properties ----
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool v);
    int32_t TopIndent() const;
    void SetTopIndent(int32_t v);
    int32_t LeftIndent() const;
    void SetLeftIndent(int32_t v);
    TColor Color() const;
    void SetColor(TColor v);
    int32_t DropDownCount() const;
    void SetDropDownCount(int32_t v);
    TEditButtonType EditButtonType() const { return FEditButtonType; }
    // The switching algorithm; no early exit for an unchanged value; raises OnChangeType.
    void SetEditButtonType(TEditButtonType Value);
    bool EditorEnabled() const;
    void SetEditorEnabled(bool v);
    int32_t ItemHeight() const;
    void SetItemHeight(int32_t v);
    // The combo box's list while it exists (changes to it are kept when the kind leaves
    // etComboBox), else the stored list.
    TStringList& Items();
    const TStringList& Items() const;
    void SetItems(const TStringList& v);
    int32_t MaxLength() const;
    void SetMaxLength(int32_t v);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool v);
    bool Sorted() const;
    void SetSorted(bool v);
    TComboBoxStyle Style() const;
    void SetStyle(TComboBoxStyle v);
    // The parts' tab stop; the composite itself is never one.
    bool TabStop() const;
    void SetTabStop(bool v);

    // ---- operations ----
    // Posts WM_CHAR Ch to the existing part's window.
    void PostChar(char32_t Ch);
    void SelectAllText();
    bool IsOwnWindow(HWND Handle) const;
    bool Focused() const override;
    void LayoutParts();
    int32_t MinTextHeight() const;

    // ---- event setters: store and forward to the part that raises the event ----
    void SetOnButtonClick(TNotifyEvent e);
    void SetOnDropButtonClick(TNotifyEvent e);
    void SetOnUpClick(TNotifyEvent e);
    void SetOnDownClick(TNotifyEvent e);
    void SetOnChange(TNotifyEvent e);
    void SetOnClick(TNotifyEvent e);
    void SetOnDblClick(TNotifyEvent e);
    void SetOnDragDrop(TDragDropEvent e);
    void SetOnDragOver(TDragOverEvent e);
    void SetOnEndDrag(TEndDragEvent e);
    void SetOnEnter(TNotifyEvent e);
    void SetOnExit(TNotifyEvent e);
    void SetOnKeyDown(TKeyEvent e);
    void SetOnKeyUp(TKeyEvent e);
    void SetOnKeyPress(TKeyPressEvent e);
    void SetOnMouseDown(TMouseEvent e);
    void SetOnMouseUp(TMouseEvent e);
    void SetOnMouseMove(TMouseMoveEvent e);
    void SetOnDrawItem(TDrawItemEvent e);
    void SetOnDropDown(TNotifyEvent e);
    void SetOnMeasureItem(TMeasureItemEvent e);

    // The composite's own slots (the inherited OnClick, OnKeyDown, ... are slots too).
    TNotifyEvent OnButtonClick;
    TNotifyEvent OnDropButtonClick;
    TNotifyEvent OnUpClick;
    TNotifyEvent OnDownClick;
    TNotifyEvent OnChange;
    TDrawItemEvent OnDrawItem;
    TNotifyEvent OnDropDown;
    TMeasureItemEvent OnMeasureItem;
    // Raised by the composite after every assignment of EditButtonType.
    TNotifyEvent OnChangeType;

protected:
    friend class TCellButtonEdit;
    friend class TCellComboBox;

    // What the parts deliver Enter (button edit) and every key press (combo box) to; nothing
    // in the plain composite.
    void KeyPress(char32_t& Key) override;
    std::string GetText() const override;
    void SetTextBuf(const std::string& v) override;
    void Loaded() override;
    // The parts raise OnEnter and OnExit; the composite itself does not.
    void DoEnter() override {}
    void DoExit() override {}

    // Also without a window (before the composite is parented) the part follows the size.
    void ChangeBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
    void WMSize(TMessage& Message) override;
    void WMSetFocus(TMessage& Message) override;
    void CMCtl3DChanged(TMessage& Message) override;
    void WMChar(TMessage& Message) override;

private:
    void CopyHandlersTo(TCellButtonEdit* part);
    void CopyHandlersTo(TCellComboBox* part);
    void CreateComboBox(bool Focus);
    void CreateButtonEdit(bool Focus);

    TCellButtonEdit* FButtonEdit = nullptr;  // owned
    TCellComboBox* FComboBox = nullptr;      // owned
    TEditButtonType FEditButtonType = etNone;
    bool FEditorEnabled = true;
    int32_t FTopIndent = 0;
    int32_t FLeftIndent = 0;
    bool FAutoSelect = true;
    bool FReadOnly = false;
    std::string FStoredText;
    bool FPartTabStop = true;
    int32_t FDropDownCount = 8;
    int32_t FItemHeight = 16;
    TStringList FItems;
    int32_t FMaxLength = 0;
    bool FSorted = false;
    TComboBoxStyle FStyle = csDropDown;
};
