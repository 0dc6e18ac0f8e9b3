// What assistive technology sees of edits, spin edits and spin buttons, scroll bars and combo
// boxes.
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/EditAccessible.h"
#include "platform/widgets/ScrollBar.h"
#include "platform/widgets/Spin.h"

namespace {

std::function<int32_t()> EditCaret(const TCustomEdit& edit)
{
    return [&edit] { return edit.Editor().Caret(); };
}

// A spin edit: its text, and its number as a value.
class TSpinEditAccessible : public TEditAccessible<TSpinEdit>, public TAccessibleValue {
public:
    explicit TSpinEditAccessible(TSpinEdit& edit) : TEditAccessible(edit, EditCaret(edit), false) {}
    TAccessibleRole Role() const override { return TAccessibleRole::SpinButton; }
    TAccessibleValue* ValueView() override { return this; }
    double Current() const override { return FField.Value(); }
    double Minimum() const override { return FField.MinValue(); }
    double Maximum() const override { return FField.MaxValue(); }
    double Step() const override { return FField.Increment(); }
    bool SetCurrent(double v) override
    {
        if (FField.ReadOnly()) return false;
        FField.SetValue(int32_t(v));
        return true;
    }
};

// The arrows of a spin edit or a calendar: "increment" and "decrement" as the halves' clicks.
class TSpinButtonAccessible : public TControlAccessible {
public:
    explicit TSpinButtonAccessible(TSpinButton& button) : TControlAccessible(button), FButton(button) {}
    TAccessibleRole Role() const override { return TAccessibleRole::PushButton; }
    int32_t ActionCount() const override { return 2; }
    std::string ActionName(int32_t index) const override
    {
        return index == 0 ? "increment" : index == 1 ? "decrement" : std::string();
    }
    bool DoAction(int32_t index) override
    {
        if (index < 0 || index > 1 || !FButton.IsEnabledInTree()) return false;
        const TNotifyEvent& event = index == 0 ? FButton.OnUpClick : FButton.OnDownClick;
        if (event) event(&FButton);
        return true;
    }

private:
    TSpinButton& FButton;
};

class TScrollBarAccessible : public TControlAccessible, public TAccessibleValue {
public:
    explicit TScrollBarAccessible(TScrollBar& bar) : TControlAccessible(bar), FBar(bar) {}
    TAccessibleRole Role() const override { return TAccessibleRole::ScrollBar; }
    TAccessibleStates States() const override
    {
        return TControlAccessible::States() | (FBar.Kind() == sbHorizontal ? asHorizontal : asVertical);
    }
    TAccessibleValue* ValueView() override { return this; }
    double Current() const override { return FBar.Position(); }
    double Minimum() const override { return FBar.Min(); }
    double Maximum() const override { return FBar.UsableMax(); }
    double Step() const override { return FBar.SmallChange(); }
    bool SetCurrent(double v) override
    {
        FBar.SetPosition(int32_t(v));
        return true;
    }

private:
    TScrollBar& FBar;
};

// A combo box: its text, expanded while the list is down, the items as the list's children
// and the chosen one selected.
class TComboBoxAccessible;

class TComboItemAccessible : public TAccessible {
public:
    TComboItemAccessible(TComboBoxAccessible& list, int32_t index) : FList(list), FIndex(index) {}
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
    TComboBoxAccessible& FList;
    int32_t FIndex;
};

// The list part (the drop-down's contents), child of the combo box.
class TComboListAccessible : public TAccessible {
public:
    TComboListAccessible(TComboBox& box, TAccessible& parent) : FBox(box), FParent(parent) {}
    TAccessibleRole Role() const override { return TAccessibleRole::List; }
    std::string Name() const override { return {}; }
    TAccessibleStates States() const override
    {
        TAccessibleStates s = asEnabled | asVisible;
        if (FBox.DroppedDown()) s |= asShowing;
        return s;
    }
    TAccessible* Parent() const override { return &FParent; }
    int32_t ChildCount() override;
    TAccessible* Child(int32_t index) override;
    int32_t IndexInParent() override { return 0; }
    TRect Bounds() const override
    {
        HWND list = FBox.ListWindow();
        return list != nullptr ? GetWindowRect(list) : TRect{};
    }
    TComboBox& Box() const { return FBox; }

private:
    TComboBox& FBox;
    TAccessible& FParent;
    std::vector<std::unique_ptr<TComboItemAccessible>> FItems;  // made as asked for
};

class TComboBoxAccessible : public TControlAccessible {
public:
    explicit TComboBoxAccessible(TComboBox& box) : TControlAccessible(box), FBox(box), FList(box, *this) {}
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
    TComboListAccessible& List() { return FList; }

private:
    TComboBox& FBox;
    TComboListAccessible FList;
};

int32_t TComboListAccessible::ChildCount() { return FBox.Items().Count(); }

TAccessible* TComboListAccessible::Child(int32_t index)
{
    if (index < 0 || index >= FBox.Items().Count()) return nullptr;
    if (FItems.size() < size_t(FBox.Items().Count())) FItems.resize(size_t(FBox.Items().Count()));
    auto& item = FItems[size_t(index)];
    if (item == nullptr) item = std::make_unique<TComboItemAccessible>(static_cast<TComboBoxAccessible&>(FParent), index);
    return item.get();
}

std::string TComboItemAccessible::Name() const
{
    const TStringList& items = FList.List().Box().Items();
    return FIndex < items.Count() ? items.Strings(FIndex) : std::string();
}

TAccessibleStates TComboItemAccessible::States() const
{
    TComboBox& box = FList.List().Box();
    TAccessibleStates s = asEnabled | asVisible | asSelectable;
    if (box.DroppedDown()) s |= asShowing;
    if (box.ItemIndex() == FIndex) s |= asSelected;
    return s;
}

TAccessible* TComboItemAccessible::Parent() const { return &FList.List(); }
TRect TComboItemAccessible::Bounds() const { return FList.List().Bounds(); }

bool TComboItemAccessible::DoAction(int32_t index)
{
    TComboBox& box = FList.List().Box();
    if (index != 0 || FIndex >= box.Items().Count()) return false;
    box.SetItemIndex(FIndex);
    if (box.DroppedDown()) box.SetDroppedDown(false);
    return true;
}

}  // namespace

std::unique_ptr<TAccessible> TCustomEdit::CreateAccessible()
{
    return std::make_unique<TEditAccessible<TCustomEdit>>(*this, EditCaret(*this), false);
}
std::unique_ptr<TAccessible> TSpinEdit::CreateAccessible() { return std::make_unique<TSpinEditAccessible>(*this); }
std::unique_ptr<TAccessible> TSpinButton::CreateAccessible() { return std::make_unique<TSpinButtonAccessible>(*this); }
std::unique_ptr<TAccessible> TScrollBar::CreateAccessible() { return std::make_unique<TScrollBarAccessible>(*this); }
std::unique_ptr<TAccessible> TComboBox::CreateAccessible() { return std::make_unique<TComboBoxAccessible>(*this); }
