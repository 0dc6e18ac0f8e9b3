// What assistive technology sees of a combo box: its text, expanded while the list is down, the
// items as its list's children and the chosen one selected. While the list is dropped it is a
// window of its own too, holding the same items, and its highlighted item has the focus, so a
// screen reader reads the row the keys move to as it reads a drop-down of any toolkit.
#include <memory>
#include <vector>

#include "platform/controls/ControlAccessible.h"
#include "platform/controls/Controls.h"
#include "platform/widgets/ComboBox.h"

namespace {

class TComboListAccessible;

class TComboItemAccessible : public TAccessible {
public:
    TComboItemAccessible(TComboListAccessible& list, int32_t index) : FList(list), FIndex(index) {}
    TAccessibleRole Role() const override { return TAccessibleRole::ListItem; }
    std::string Name() const override;
    TAccessibleStates States() const override;
    TAccessible* Parent() const override;
    int32_t ChildCount() override { return 0; }
    TAccessible* Child(int32_t) override { return nullptr; }
    int32_t IndexInParent() override { return FIndex; }
    TRect Bounds() const override;
    int32_t ActionCount() const override { return 1; }
    std::string ActionName(int32_t index) const override { return index == 0 ? "click" : std::string(); }
    bool DoAction(int32_t index) override;

private:
    TComboListAccessible& FList;
    int32_t FIndex;
};

// The list part: a child of the combo box, and of the drop-down window (dropped true) whose
// highlighted item is focused.
class TComboListAccessible : public TAccessible {
public:
    TComboListAccessible(TComboBox& box, TAccessible& parent, bool dropped)
        : FBox(box), FParent(parent), FDropped(dropped)
    {
    }
    TAccessibleRole Role() const override { return TAccessibleRole::List; }
    std::string Name() const override { return {}; }
    TAccessibleStates States() const override
    {
        TAccessibleStates s = asEnabled | asVisible;
        if (FBox.DroppedDown()) s |= asShowing;
        return s;
    }
    TAccessible* Parent() const override { return &FParent; }
    int32_t ChildCount() override { return FBox.Items().Count(); }
    TAccessible* Child(int32_t index) override
    {
        if (index < 0 || index >= FBox.Items().Count()) return nullptr;
        if (FItems.size() < size_t(FBox.Items().Count())) FItems.resize(size_t(FBox.Items().Count()));
        auto& item = FItems[size_t(index)];
        if (item == nullptr) item = std::make_unique<TComboItemAccessible>(*this, index);
        return item.get();
    }
    int32_t IndexInParent() override { return 0; }
    TRect Bounds() const override
    {
        HWND list = FBox.ListWindow();
        return list != nullptr ? GetWindowRect(list) : TRect{};
    }
    TComboBox& Box() const { return FBox; }
    bool InDropDown() const { return FDropped; }

private:
    TComboBox& FBox;
    TAccessible& FParent;
    bool FDropped;
    std::vector<std::unique_ptr<TComboItemAccessible>> FItems;  // made as asked for
};

// The dropped list's window: a top-level window named as the combo box, holding the list.
class TComboDropDownAccessible : public TAccessible {
public:
    TComboDropDownAccessible(TComboBox& box, TAccessible& combo) : FBox(box), FCombo(combo), FList(box, *this, true) {}
    TAccessibleRole Role() const override { return TAccessibleRole::Window; }
    std::string Name() const override { return FCombo.Name(); }
    TAccessibleStates States() const override { return asEnabled | asVisible | asShowing; }
    TAccessible* Parent() const override { return nullptr; }
    int32_t ChildCount() override { return 1; }
    TAccessible* Child(int32_t index) override { return index == 0 ? &FList : nullptr; }
    TRect Bounds() const override { return FList.Bounds(); }
    // The highlighted item, or nullptr while nothing is highlighted.
    TAccessible* Highlighted() { return FList.Child(FBox.HighlightIndex()); }

private:
    TComboBox& FBox;
    TAccessible& FCombo;
    TComboListAccessible FList;
};

class TComboBoxAccessible : public TControlAccessible {
public:
    explicit TComboBoxAccessible(TComboBox& box) : TControlAccessible(box), FBox(box), FList(box, *this, false), FDropDown(box, *this) {}
    TAccessibleRole Role() const override { return TAccessibleRole::ComboBox; }
    std::string Name() const override
    {
        TControl* label = FindLabelFor(FBox);
        return label != nullptr ? StripAccelerator(label->Caption()) : FBox.Text();
    }
    TAccessibleStates States() const override
    {
        TAccessibleStates s = TControlAccessible::States() | asExpandable;
        if (FBox.DroppedDown()) s |= asExpanded;
        return s;
    }
    // The list first, then the field's edit when it has one.
    int32_t ChildCount() override { return 1 + TControlAccessible::ChildCount(); }
    TAccessible* Child(int32_t index) override { return index == 0 ? &FList : TControlAccessible::Child(index - 1); }
    int32_t ActionCount() const override { return 1; }
    std::string ActionName(int32_t index) const override { return index == 0 ? "press" : std::string(); }
    bool DoAction(int32_t index) override
    {
        if (index != 0 || !FBox.IsEnabledInTree()) return false;
        FBox.SetDroppedDown(!FBox.DroppedDown());
        return true;
    }
    TComboDropDownAccessible& DropDown() { return FDropDown; }

private:
    TComboBox& FBox;
    TComboListAccessible FList;
    TComboDropDownAccessible FDropDown;
};

std::string TComboItemAccessible::Name() const
{
    const TStringList& items = FList.Box().Items();
    return FIndex < items.Count() ? items.Strings(FIndex) : std::string();
}

TAccessibleStates TComboItemAccessible::States() const
{
    TComboBox& box = FList.Box();
    TAccessibleStates s = asEnabled | asVisible | asSelectable;
    if (box.DroppedDown()) s |= asShowing;
    if (box.ItemIndex() == FIndex) s |= asSelected;
    if (FList.InDropDown()) {
        s |= asFocusable;
        if (box.DroppedDown() && box.HighlightIndex() == FIndex) s |= asFocused;
    }
    return s;
}

TAccessible* TComboItemAccessible::Parent() const { return &FList; }

TRect TComboItemAccessible::Bounds() const
{
    TComboBox& box = FList.Box();
    HWND list = box.ListWindow();
    if (list == nullptr) return FList.Bounds();
    const TRect r = box.ListItemRect(FIndex);
    const TPoint origin = ClientToScreen(list, {0, 0});
    return TRect{r.Left + origin.X, r.Top + origin.Y, r.Right + origin.X, r.Bottom + origin.Y};
}

bool TComboItemAccessible::DoAction(int32_t index)
{
    TComboBox& box = FList.Box();
    if (index != 0 || FIndex >= box.Items().Count()) return false;
    box.SetItemIndex(FIndex);
    if (box.DroppedDown()) box.SetDroppedDown(false);
    return true;
}

// The combo box whose list is down: the focused one (the list never takes the focus).
TComboDropDownAccessible* DroppedList()
{
    TWinControl* focused = TWinControl::FindControl(GetFocus());
    auto* box = dynamic_cast<TComboBox*>(focused);
    if (box == nullptr && focused != nullptr) box = dynamic_cast<TComboBox*>(focused->Parent());  // its edit field
    if (box == nullptr || !box->DroppedDown()) return nullptr;
    auto* combo = dynamic_cast<TComboBoxAccessible*>(box->Accessible());
    return combo != nullptr ? &combo->DropDown() : nullptr;
}

TAccessible* DroppedListWindow() { return DroppedList(); }

TAccessible* DroppedListFocus()
{
    TComboDropDownAccessible* list = DroppedList();
    return list != nullptr ? list->Highlighted() : nullptr;
}

}  // namespace

std::unique_ptr<TAccessible> TComboBox::CreateAccessible()
{
    AddAccessiblePopupSource(DroppedListWindow, DroppedListFocus);
    return std::make_unique<TComboBoxAccessible>(*this);
}
