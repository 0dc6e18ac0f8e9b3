// What assistive technology sees of labels, buttons, check boxes and group boxes.
#include "platform/controls/ControlAccessible.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/StdCtrls.h"

namespace {

// A push button: "press" clicks it as the mouse would.
class TButtonAccessible : public TControlAccessible {
public:
    explicit TButtonAccessible(TButton& button) : TControlAccessible(button), FButton(button) {}
    TAccessibleRole Role() const override { return TAccessibleRole::PushButton; }
    TAccessibleStates States() const override
    {
        // Starts from the states common to all controls and adds the button's own.
        TAccessibleStates s = TControlAccessible::States();
        if (FButton.Down()) s |= asPressed;
        // Follows the Default property and not IsActiveDefault, so the state stays on this button
        // while another one with the focus shows the ring.
        if (FButton.Default()) s |= asDefault;
        return s;
    }
    int32_t ActionCount() const override { return 1; }
    std::string ActionName(int32_t index) const override { return index == 0 ? "press" : std::string(); }
    bool DoAction(int32_t index) override
    {
        // Refuses an unknown action and also a button disabled through one of its parents; false
        // means nothing was done.
        if (index != 0 || !FButton.IsEnabledInTree()) return false;
        // Goes straight to Click, so the modal result is handed over, but the tracker never shows
        // a press.
        FButton.PressButton();
        return true;
    }

private:
    TButton& FButton;
};

// Differs from the push button in its name, which can come from the hint, and in its pressed
// state, which is read from State() and not from a tracker.
class TSpeedButtonAccessible : public TControlAccessible {
public:
    explicit TSpeedButtonAccessible(TSpeedButton& button) : TControlAccessible(button), FButton(button) {}
    TAccessibleRole Role() const override { return TAccessibleRole::PushButton; }
    std::string Name() const override
    {
        std::string name = TControlAccessible::Name();
        return name.empty() ? FButton.Hint() : name;  // a glyph-only button is named by its hint
    }
    TAccessibleStates States() const override
    {
        TAccessibleStates s = TControlAccessible::States();
        // A button held down for good by its group (bsExclusive) counts as pressed, as does one
        // being pressed now.
        if (FButton.State() == bsDown || FButton.State() == bsExclusive) s |= asPressed;
        return s;
    }
    int32_t ActionCount() const override { return 1; }
    std::string ActionName(int32_t index) const override { return index == 0 ? "press" : std::string(); }
    bool DoAction(int32_t index) override
    {
        if (index != 0 || !FButton.IsEnabledInTree()) return false;
        FButton.Click();
        return true;
    }

private:
    TSpeedButton& FButton;
};

// "toggle" moves to the next state as a click does (through the grayed one where allowed).
class TCheckBoxAccessible : public TControlAccessible {
public:
    explicit TCheckBoxAccessible(TCheckBox& box) : TControlAccessible(box), FBox(box) {}
    TAccessibleRole Role() const override { return TAccessibleRole::CheckBox; }
    TAccessibleStates States() const override
    {
        // Set in every state, so that an unchecked box can be told from a control that has no
        // check mark. A grayed box reports asIndeterminate without asChecked.
        TAccessibleStates s = TControlAccessible::States() | asCheckable;
        if (FBox.State() == cbChecked) s |= asChecked;
        if (FBox.State() == cbGrayed) s |= asIndeterminate;
        return s;
    }
    int32_t ActionCount() const override { return 1; }
    std::string ActionName(int32_t index) const override { return index == 0 ? "toggle" : std::string(); }
    bool DoAction(int32_t index) override
    {
        if (index != 0 || !FBox.IsEnabledInTree()) return false;
        // Raises OnClick too, through SetState. With AllowGrayed on, an unchecked box needs two of
        // these actions to become checked.
        FBox.Toggle();
        return true;
    }

private:
    TCheckBox& FBox;
};

}  // namespace

// Defined beside the accessible classes because their unnamed namespace hides them elsewhere. Each
// object keeps a reference to its control and must not be used after the control is destroyed.
std::unique_ptr<TAccessible> TButton::CreateAccessible() { return std::make_unique<TButtonAccessible>(*this); }
std::unique_ptr<TAccessible> TSpeedButton::CreateAccessible() { return std::make_unique<TSpeedButtonAccessible>(*this); }
std::unique_ptr<TAccessible> TCheckBox::CreateAccessible() { return std::make_unique<TCheckBoxAccessible>(*this); }
std::unique_ptr<TAccessible> TGroupBox::CreateAccessible()
{
    // A group box, like a label, needs only a fixed role, with no states or actions of its own to
    // add.
    return std::make_unique<TFixedRoleAccessible>(*this, TAccessibleRole::Grouping);
}
std::unique_ptr<TAccessible> TLabel::CreateAccessible()
{
    return std::make_unique<TFixedRoleAccessible>(*this, TAccessibleRole::Label);
}
