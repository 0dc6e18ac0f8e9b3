// TComboBox. What is where:
//   TComboEdit  the borderless edit field of the edit styles; hands its keys to the combo box
//               first, so that the list keys and OnKeyDown / OnKeyPress work from the field.
//   TComboList  the rows of the list (heights, top row, highlight, scroll bar) drawn either in
//               the popup window or, for csSimple, inside the control; and the popup itself.
//   TComboBox   style, items, selection, keys, the closed field and its button.
// A press on the button opens the popup, which takes the capture; the release of that press
// is ignored unless it lands on a row, so press-drag-release also selects.
#include "platform/widgets/ComboBox.h"

#include <algorithm>

#include "platform/components/Streaming.h"
#include "platform/controls/ControlPaint.h"
#include "platform/controls/Forms.h"
#include "platform/core/Convert.h"
#include "platform/core/Utf8.h"
#include "platform/graphics/Color.h"
#include "platform/widgets/ComboBox_parts.h"

// ---- TComboBox --------------------------------------------------------------------------------

TComboBox::TComboBox(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque;
    // The list has to exist before Rebuild, which measures it without a null check. Rebuild also
    // makes the edit field, because the initial style csDropDown is an edit style.
    FList = std::make_unique<detail::TComboList>(*this);
    SetParentColor(false);
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(0, 0, 145, 21);
    Rebuild();
}

TComboBox::~TComboBox()
{
    // The popup goes before the items and the list it reads from, and the field while this is
    // still a whole combo box (its loss of focus calls back here).
    if (FList) FList->DestroyPopup();
    // FEdit is cleared before the field is freed, so calls that come back meanwhile find no field
    // and take the paths of the list styles instead of touching a half-destroyed child.
    if (FEdit != nullptr) {
        detail::TComboEdit* edit = FEdit;
        FEdit = nullptr;
        edit->Free();
    }
}

// Brings the edit field in line with FStyle. A change between two edit styles keeps the existing
// field and whatever was typed in it; a new field gets the colour, length limit, enabled state and
// selected text kept here.
void TComboBox::Rebuild()
{
    bool wantEdit = !IsListStyle();
    if (wantEdit && FEdit == nullptr) {
        FEdit = new detail::TComboEdit(this);
        FEdit->SetColor(Color());
        FEdit->SetMaxLength(FMaxLength);
        FEdit->SetEnabled(Enabled());
        FSettingText = true;
        FEdit->SetText(FItemIndex >= 0 ? FItems[FItemIndex] : std::string());
        FSettingText = false;
    } else if (!wantEdit && FEdit != nullptr) {
        // Asked before the field goes, since afterwards nothing can tell that it had the focus.
        // The focus then moves to the combo box's own window, so the keyboard stays with this
        // control.
        bool hadFocus = FEdit->Focused();
        detail::TComboEdit* edit = FEdit;
        FEdit = nullptr;
        edit->Free();
        if (hadFocus && CanFocus()) TWinControl::SetFocus();
    }
    FList->Measure();
    PlaceParts();
    Invalidate();
}

// The list is closed while the old style is still set: SetDroppedDown does nothing under csSimple,
// so a popup left open past the assignment could not be closed through it.
void TComboBox::SetStyle(TComboBoxStyle v)
{
    if (v == FStyle) return;
    SetDroppedDown(false);
    FStyle = v;
    Rebuild();
}

// The whole control, except for csSimple, where the field is one text line plus 8 pixels and the
// list gets the rest. With a text height of 13 the field takes 21 pixels, or less if the control
// itself is lower.
int32_t TComboBox::FieldHeight() const
{
    if (FStyle != csSimple) return Height();
    TCanvas measure;
    measure.Font().Assign(Font());
    return std::min(Height(), measure.TextHeight("Ag") + 8);
}

TRect TComboBox::ButtonRect() const
{
    if (FStyle == csSimple) return TRect{};
    // At a width of 145 and a scroll bar width of 17 the button spans 126 to 143. At a width of 10
    // it shrinks to 6 pixels, and at 4 or less it is empty.
    int32_t w = std::min(GetSystemMetrics(SM_CXVSCROLL), std::max(Width() - 4, 0));
    return TRect{Width() - 2 - w, 2, Width() - 2, std::max(Height() - 2, 2)};
}

TRect TComboBox::FieldRect() const
{
    TRect r{2, 2, Width() - 2, FieldHeight() - 2};
    if (FStyle != csSimple) r.Right = ButtonRect().Left;
    // In a very small control the edges would cross; they are pulled together so that the result
    // is an empty rectangle and not an inverted one.
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

TRect TComboBox::SimpleListRect() const
{
    if (FStyle != csSimple) return TRect{};
    // Starts where the field ends and is empty when the control is no taller than its field.
    return TRect{0, FieldHeight(), Width(), std::max(Height(), FieldHeight())};
}

void TComboBox::PlaceParts()
{
    if (FEdit != nullptr) FEdit->SetBoundsRect(FieldRect());
}

void TComboBox::WMSize(TMessage& Message)
{
    TCustomControl::WMSize(Message);
    PlaceParts();
    // Only the list of csSimple lies inside the control and so depends on its size.
    if (FStyle == csSimple) FList->Measure();
}

// ---- items and selection ----

void TComboBox::SetItems(const TStringList& items)
{
    FItems.Assign(items);
    ItemsChanged();
}

void TComboBox::SetItems(const std::vector<std::string>& items)
{
    FItems.Clear();
    for (const std::string& s : items) FItems.Add(s);
    ItemsChanged();
}

namespace {
bool LessText(const std::string& a, const std::string& b) { return Utf8CompareText(a, b) < 0; }
}  // namespace

// When sorted, the new text goes before the first greater item and so after its equals: "b" added
// to a, b, b, c gets index 3. The returned index holds only if the list was in order already,
// because ItemsChanged sorts it again.
int32_t TComboBox::AddItem(const std::string& s)
{
    int32_t index = FItems.Count();
    if (FSorted) {
        index = 0;
        while (index < FItems.Count() && !LessText(s, FItems[index])) ++index;
        FItems.Insert(index, s);
        // The selected item moved down by one, so the index follows it.
        if (FItemIndex >= index) ++FItemIndex;
    } else {
        FItems.Add(s);
    }
    ItemsChanged();
    return index;
}

// Sorts texts together with their objects, so each object stays with its string, and equal texts
// keep their order. The selection then follows its item to the new place.
void TComboBox::SortItems()
{
    if (!FSorted) return;
    std::vector<std::pair<std::string, TObject*>> entries;
    for (int32_t i = 0; i < FItems.Count(); ++i) entries.emplace_back(FItems[i], FItems.Objects(i));
    std::string selected = FItemIndex >= 0 && FItemIndex < FItems.Count() ? FItems[FItemIndex] : std::string();
    // The index may lie past the end here, since Items can be shortened directly before
    // ItemsChanged is called.
    bool hadSelection = FItemIndex >= 0 && FItemIndex < FItems.Count();
    TObject* selectedObject = hadSelection ? FItems.Objects(FItemIndex) : nullptr;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return LessText(a.first, b.first); });
    FItems.Clear();
    for (auto& [text, object] : entries) FItems.Add(text, object);
    if (hadSelection) {
        for (int32_t i = 0; i < FItems.Count(); ++i)
            if (FItems[i] == selected && FItems.Objects(i) == selectedObject) {
                // Text and object must both match, which tells apart equal texts with different
                // objects. Among entries equal in both, the first one gets the selection.
                FItemIndex = i;
                break;
            }
    }
}

// Unless sorting moves it, the selection is kept by number, not by text: with index 2, a new list
// of five items selects its third, while a list of two clears the selection. An edit field keeps
// its text in either case.
void TComboBox::ItemsChanged()
{
    SortItems();
    if (FItemIndex >= FItems.Count()) {
        FItemIndex = -1;
        if (FEdit == nullptr) Invalidate();
    }
    FList->Measure();
    FList->Repaint();
    Invalidate();
}

void TComboBox::SetSorted(bool v)
{
    if (v == FSorted) return;
    // Switching sorting off leaves the items in the order they have; only switching it on
    // rearranges them.
    FSorted = v;
    ItemsChanged();
}

void TComboBox::SetItemIndex(int32_t v)
{
    if (v < -1 || v >= FItems.Count())
        throw EListError("List index out of bounds (" + IntToStr(v) + ")");
    // Reached only with a valid index, so a refused value has changed nothing. The field's text is
    // replaced even if the index is the same, and -1 empties it.
    FItemIndex = v;
    ShowSelectedText();
    if (FList->Hot() != v) FList->SetHot(v);
    FList->MakeVisible(v);
}

void TComboBox::ShowSelectedText()
{
    if (FEdit != nullptr) {
        // The flag marks the change of text as the combo box's own, so it is not reported as
        // typing. It has to be reset right after the call, or real typing would go unreported.
        FSettingText = true;
        FEdit->SetText(FItemIndex >= 0 ? FItems[FItemIndex] : std::string());
        FSettingText = false;
        // With the whole text selected, the next typed character replaces it.
        if (FEdit->Focused()) FEdit->SelectAll();
    }
    Invalidate();
}

// In the edit styles this is what the field holds, which need not match an item. In the list
// styles the range check covers a list that was shortened before ItemsChanged ran.
std::string TComboBox::Text() const
{
    if (FEdit != nullptr) return FEdit->Text();
    return FItemIndex >= 0 && FItemIndex < FItems.Count() ? FItems[FItemIndex] : std::string();
}

void TComboBox::SetText(const std::string& v)
{
    if (FEdit != nullptr) {
        FEdit->SetText(v);  // the field's Change keeps ItemIndex and raises OnChange
        return;
    }
    // The first match wins. A text that no item has clears the selection, where SetItemIndex would
    // throw for a bad index.
    int32_t found = -1;
    for (int32_t i = 0; i < FItems.Count() && found < 0; ++i)
        if (Utf8SameText(FItems[i], v)) found = i;
    FItemIndex = found;
    FList->SetHot(found);
    Invalidate();
}

// Callers pass a neighbouring index without checking it: -1 becomes 0 and Count becomes the last
// item. The highlight moves even when the selection stays the same and no event is raised.
void TComboBox::UserSelect(int32_t index)
{
    if (FItems.Count() == 0) return;
    index = std::clamp(index, 0, FItems.Count() - 1);
    FList->SetHot(index);
    FList->MakeVisible(index);
    // In the edit styles a changed text counts even when the index stays.
    if (index == FItemIndex && Text() == FItems[index]) return;
    // Index and shown text are updated before Select, so the handlers of OnChange and OnClick
    // already see the new selection.
    FItemIndex = index;
    ShowSelectedText();
    Select();
}

void TComboBox::SelectNextStartingWith(char32_t ch)
{
    int32_t n = FItems.Count();
    const char32_t folded = FoldCase(ch);
    // Starts after the selected item and wraps round: with 4 items and index 2 it tries 3, 0, 1,
    // 2, and without a selection it begins at 0. The current item comes last, so a sole match
    // stays selected. An empty list never reaches the modulo.
    for (int32_t step = 1; step <= n; ++step) {
        int32_t i = ((FItemIndex < 0 ? -1 : FItemIndex) + step) % n;
        const std::string& s = FItems[i];
        if (!s.empty() && FoldCase(Utf8CharAt(s, 0)) == folded) {
            UserSelect(i);
            return;
        }
    }
}

void TComboBox::Change()
{
    if (OnChange) OnChange(this);
}

void TComboBox::Select()
{
    Change();
    Click();
}

void TComboBox::DropDown()
{
    if (OnDropDown) OnDropDown(this);
}

void TComboBox::CloseUp()
{
    if (OnCloseUp) OnCloseUp(this);
}

void TComboBox::SetMaxLength(int32_t v)
{
    // Negative limits become 0. The value is also kept here because a field made later by Rebuild
    // takes it from FMaxLength.
    FMaxLength = v < 0 ? 0 : v;
    if (FEdit != nullptr) FEdit->SetMaxLength(FMaxLength);
}

int32_t TComboBox::RowHeight() const
{
    if (FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable) return FItemHeight;
    // An ItemHeight of 16 gives rows of 24 pixels at 144 pixels per inch. The owner-drawn styles
    // skip this scaling and use the height exactly as set.
    return std::max(1, MulDiv(FItemHeight, Font().PixelsPerInch(), 96));
}

void TComboBox::SetItemHeight(int32_t v)
{
    FItemHeight = v < 1 ? 1 : v;
    FList->Measure();
    Invalidate();
}

// ---- dropping down ----

bool TComboBox::DroppedDown() const { return FList->Wnd() != nullptr; }

// Opening can be refused without an error, when the control is disabled or has no window, so a
// caller that depends on it checks DroppedDown afterwards. Closing has no such conditions and
// works on a control that was just disabled.
void TComboBox::SetDroppedDown(bool v)
{
    if (v == DroppedDown() || FStyle == csSimple) return;
    if (v) {
        if (!IsEnabledInTree() || !HandleAllocated()) return;
        // Runs before the popup is opened, so items that the handler adds are already there when
        // it appears.
        DropDown();
        SortItems();  // the handler may have filled the list
        FList->Open();
    } else {
        // Closes without taking the highlighted row, as Escape does; Enter passes true.
        FList->Close(false);
    }
    Invalidate();
}

void TComboBox::ListClosed()
{
    // Reset before CloseUp, so the button is no longer held down by the time OnCloseUp runs.
    FButtonPressed = false;
    Invalidate();
    CloseUp();
}

// The combo box's window and its edit field count as one control: focus passing between them
// leaves the list open, and any other target, or none, closes it.
void TComboBox::FocusLost(HWND newFocus)
{
    bool stillOurs = newFocus != nullptr &&
                     (newFocus == FHandle || (FEdit != nullptr && FEdit->HandleAllocated() && newFocus == FEdit->Handle()));
    if (!stillOurs) SetDroppedDown(false);
    Invalidate();
}

HWND TComboBox::ListWindow() const { return FList->Wnd(); }
TRect TComboBox::ListItemRect(int32_t index) const { return FList->ItemRect(index); }
int32_t TComboBox::TopIndex() const { return FList->Top(); }
int32_t TComboBox::HighlightIndex() const { return FList->Hot(); }
TCustomEdit* TComboBox::EditField() const { return FEdit; }

// ---- the edit field's selection ----

int32_t TComboBox::SelStart() const { return FEdit != nullptr ? FEdit->SelStart() : 0; }
int32_t TComboBox::SelLength() const { return FEdit != nullptr ? FEdit->SelLength() : 0; }
std::string TComboBox::SelText() const { return FEdit != nullptr ? FEdit->SelText() : std::string(); }
void TComboBox::SetSelStart(int32_t v)
{
    if (FEdit != nullptr) FEdit->SetSelStart(v);
}
void TComboBox::SetSelLength(int32_t v)
{
    if (FEdit != nullptr) FEdit->SetSelLength(v);
}
void TComboBox::SelectAll()
{
    if (FEdit != nullptr) FEdit->SelectAll();
}

// ---- focus ----

bool TComboBox::Focused() const
{
    if (FEdit != nullptr && FEdit->Focused()) return true;
    return TCustomControl::Focused();
}

void TComboBox::SetFocus()
{
    // The field is the part that takes typing. When there is none, or it cannot take the focus,
    // the control's own window does.
    if (FEdit != nullptr && FEdit->CanFocus()) FEdit->SetFocus();
    else TCustomControl::SetFocus();
}

void TComboBox::WMSetFocus(TMessage& Message)
{
    TCustomControl::WMSetFocus(Message);
    if (FEdit == nullptr) {
        Invalidate();
        return;
    }
    // The field holds the focus of the edit styles. Focus coming back from it means the user
    // tabbed backwards out of the field: it goes on to the control before this one.
    auto from = reinterpret_cast<HWND>(Message.WParam);
    if (from != nullptr && FEdit->HandleAllocated() && from == FEdit->Handle()) {
        if (TCustomForm* form = GetParentForm(this)) form->SelectNext(this, false, true);
        return;
    }
    if (FEdit->CanFocus()) {
        // This sends the combo box's own window a WM_KILLFOCUS naming the field, which FocusLost
        // recognises as still inside the control.
        FEdit->SetFocus();
        FEdit->SelectAll();
    }
}

void TComboBox::WMKillFocus(TMessage& Message)
{
    TCustomControl::WMKillFocus(Message);
    FocusLost(reinterpret_cast<HWND>(Message.WParam));
}

void TComboBox::CMEnabledChanged(TMessage& Message)
{
    TCustomControl::CMEnabledChanged(Message);
    if (!Enabled()) SetDroppedDown(false);
    if (FEdit != nullptr) FEdit->SetEnabled(Enabled());
    Invalidate();
}

void TComboBox::CMFontChanged(TMessage& Message)
{
    TCustomControl::CMFontChanged(Message);
    // Under csSimple the field's height follows the font, so the field is placed again.
    PlaceParts();
    Invalidate();
}

void TComboBox::CMColorChanged(TMessage& Message)
{
    TCustomControl::CMColorChanged(Message);
    if (FEdit != nullptr) FEdit->SetColor(Color());
}

void TComboBox::WMCancelMode(TMessage& Message)
{
    TCustomControl::WMCancelMode(Message);
    // The popup holds the mouse capture, which must be given up when the system cancels such
    // modes.
    SetDroppedDown(false);
}

// ---- published properties ---------------------------------------------------------------------

TDG_CLASSES_FILE(ComboBox);

namespace {

// In the order of TComboBoxStyle; a style added there needs its name at the same position here.
const char* const kComboBoxStyleNames[] = {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed",
                                           "csOwnerDrawVariable"};

std::vector<std::string> ItemsOf(const TComboBox& c)
{
    std::vector<std::string> v;
    for (int32_t i = 0; i < c.Items().Count(); ++i) v.push_back(c.Items()[i]);
    return v;
}

// The defaults given here repeat the initial values set by the constructor and the field
// initialisers, so a change to one needs the same change in the other.
const TClassRegistration<TComboBox, TWinControl> regComboBox("TComboBox", [](TPublished<TComboBox>& p) {
    p.Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, false);
    p.Remove("Caption");
    p.Enum("Style", &TComboBox::Style, &TComboBox::SetStyle, csDropDown, kComboBoxStyleNames);
    p.Integer("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount, 8);
    p.Integer("ItemHeight", &TComboBox::ItemHeight, &TComboBox::SetItemHeight, 16);
    p.Integer("MaxLength", &TComboBox::MaxLength, &TComboBox::SetMaxLength, 0);
    p.Boolean("Sorted", &TComboBox::Sorted, &TComboBox::SetSorted, false);
    p.Strings("Items", ItemsOf,
              [](TComboBox& c, const std::vector<std::string>& items) { c.SetItems(items); });
    // A stored index needs its items in place first, because SetItemIndex throws for an index past
    // the end of the list.
    p.Integer("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex, -1);
    // In the list styles the text follows from ItemIndex, so it is stored only for the edit
    // styles, where it may be anything.
    p.String("Text", &TComboBox::Text, &TComboBox::SetText)
        .StoredWhen([](const TComboBox& c) { return !c.IsListStyle(); });
    p.Boolean("TabStop", &TComboBox::TabStop, &TComboBox::SetTabStop, true);
    p.Event("OnChange", &TComboBox::OnChange);
    p.Event("OnDropDown", &TComboBox::OnDropDown);
    p.Event("OnCloseUp", &TComboBox::OnCloseUp);
    p.Event("OnDrawItem", &TComboBox::OnDrawItem);
    p.Event("OnMeasureItem", &TComboBox::OnMeasureItem);
});

}  // namespace

