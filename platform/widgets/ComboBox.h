#pragma once
// TComboBox: a text field with a list of choices.
//
//   csDropDown          an edit field (a borderless TCustomEdit child) and a button that drops
//                       the list down; the user may type anything.
//   csSimple            the edit field with the list always shown below it, inside the control.
//   csDropDownList      no typing: the field shows the selected item's text.
//   csOwnerDrawFixed    like csDropDownList, with OnDrawItem painting the items (and the field)
//   csOwnerDrawVariable ... and OnMeasureItem giving each item's height. Without OnDrawItem
//                       the items are drawn as text.
//
// The dropped-down list is a top-level popup window of its own that holds the mouse capture
// while it is open: moving over it highlights, a click on an item selects it and closes, a
// click anywhere else (the button included) or the loss of the capture closes it. The
// keyboard stays with the combo box: F4 and Alt+Down/Up toggle the list, Up/Down/Page/Home/End
// select a neighbouring item open or closed, Enter takes the highlighted item and closes,
// Escape closes; in the list styles a typed letter selects the next item starting with it.
// The wheel selects the neighbouring item when closed and scrolls the list when open.
//
// Selection by the user raises OnChange, then OnClick; the program's SetItemIndex and SetText
// raise nothing except that SetText in the edit styles raises OnChange as the edit does.
// ItemIndex outside -1 .. Count - 1 is refused with EListError, the selection unchanged.
// Items is an open list: after changing it directly call ItemsChanged (AddItem and SetItems do
// it themselves), which sorts it when Sorted and drops a selection that fell off the end.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/widgets/Edit.h"
#include "platform/core/StringList.h"

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

enum TOwnerDrawStateFlag : uint32_t {
    odSelected = 1u << 0,
    odDisabled = 1u << 2,
    odFocused = 1u << 4,
    odComboBoxEdit = 1u << 12,  // the closed field, not a list row
};
using TOwnerDrawState = uint32_t;

// Rect is in the canvas's coordinates; draw with TComboBox::ItemCanvas().
using TDrawItemEvent =
    std::function<void(TWinControl* Control, int32_t Index, const TRect& Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, int32_t Index, int32_t& Height)>;

class TComboBox;

namespace detail {
class TComboList;
class TComboEdit;
}  // namespace detail

class TComboBox : public TCustomControl {
public:
    explicit TComboBox(TComponent* AOwner);
    ~TComboBox() override;
    std::string ClassName() const override { return "TComboBox"; }

    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle v);
    // The list styles: no edit field, the field shows the selected item.
    bool IsListStyle() const { return FStyle >= csDropDownList; }

    TStringList& Items() { return FItems; }
    const TStringList& Items() const { return FItems; }
    void SetItems(const TStringList& items);
    void SetItems(const std::vector<std::string>& items);
    // Adds (in sorted place when Sorted); returns the index.
    int32_t AddItem(const std::string& s);
    void ItemsChanged();

    int32_t ItemIndex() const { return FItemIndex; }
    // -1 clears; outside -1 .. Count - 1 raises EListError and changes nothing.
    void SetItemIndex(int32_t v);
    // List styles: selects the item with that text (ignoring case), or nothing.
    void SetText(const std::string& v);
    std::string Text() const;

    bool Sorted() const { return FSorted; }
    void SetSorted(bool v);
    int32_t MaxLength() const { return FMaxLength; }
    void SetMaxLength(int32_t v);
    // Rows the dropped list shows before it scrolls (at least 1).
    int32_t DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int32_t v) { FDropDownCount = v < 1 ? 1 : v; }
    // Height of a list row (and of the owner-drawn field); at least 1.
    int32_t ItemHeight() const { return FItemHeight; }
    // The height of a row of the list: ItemHeight for the owner-drawn styles; for the others
    // ItemHeight is at 96 pixels per inch and grows with the font the rows are drawn in.
    int32_t RowHeight() const;
    void SetItemHeight(int32_t v);

    bool DroppedDown() const;
    void SetDroppedDown(bool v);

    // The edit field's selection (empty and 0 in the list styles).
    int32_t SelStart() const;
    int32_t SelLength() const;
    std::string SelText() const;
    void SetSelStart(int32_t v);
    void SetSelLength(int32_t v);
    void SelectAll();

    bool Focused() const override;
    void SetFocus() override;

    // Pieces tests and owners look at.
    TCustomEdit* EditField() const;           // nullptr in the list styles
    TRect ButtonRect() const;                 // client coordinates; empty for csSimple
    HWND ListWindow() const;                  // the popup while dropped down, else nullptr
    TRect ListItemRect(int32_t index) const;  // in the list's client (popup or control)
    int32_t TopIndex() const;
    int32_t HighlightIndex() const;           // the row shown highlighted in the list
    // During OnDrawItem: the canvas to draw on.
    TCanvas& ItemCanvas() { return *FItemCanvas; }

    TNotifyEvent OnChange;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

protected:
    std::unique_ptr<TAccessible> CreateAccessible() override;
    virtual void Change();
    virtual void Select();  // the user chose an item: OnChange, then OnClick
    virtual void DropDown();
    virtual void CloseUp();
    // Draws one item (or the field with odComboBoxEdit) on c; OnDrawItem when owner-drawn.
    virtual void DrawItem(TCanvas& c, int32_t Index, const TRect& Rect, TOwnerDrawState State);
    virtual void MeasureItem(int32_t Index, int32_t& Height);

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
    void WMCancelMode(TMessage& Message) override;
    void WMMouseWheel(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void CMColorChanged(TMessage& Message) override;

private:
    friend class detail::TComboList;
    friend class detail::TComboEdit;

    void Rebuild();          // creates or drops the edit field for the style
    void PlaceParts();
    int32_t FieldHeight() const;
    TRect FieldRect() const;  // inside the frame, left of the button
    TRect SimpleListRect() const;
    // The user moved the selection to index (clamped); raises Select when it changed.
    void UserSelect(int32_t index);
    void SelectNextStartingWith(char32_t ch);
    void ShowSelectedText();
    bool HandleListKey(uint16_t key, TShiftState shift);
    void SortItems();
    void ListClosed();
    void FocusLost(HWND newFocus);
    void PaintField(TCanvas& c);

    TComboBoxStyle FStyle = csDropDown;
    TStringList FItems;
    int32_t FItemIndex = -1;
    bool FSorted = false;
    int32_t FMaxLength = 0;
    int32_t FDropDownCount = 8;
    int32_t FItemHeight = 16;
    detail::TComboEdit* FEdit = nullptr;           // owned through the component tree
    std::unique_ptr<detail::TComboList> FList;     // rows, scrolling, the popup window
    bool FButtonPressed = false;  // the press that opened the list is still held
    TCanvas* FItemCanvas = nullptr;
    bool FSettingText = false;  // our own edit updates raise no Change through the field
};
