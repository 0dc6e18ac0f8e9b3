// What assistive technology sees of edits, spin edits and spin buttons, and scroll bars.
#include "platform/widgets/Edit.h"
#include "platform/widgets/EditAccessible.h"
#include "platform/widgets/ScrollBar.h"
#include "platform/widgets/Spin.h"

namespace {

// The function holds a reference, so it may be called only while the edit exists. It asks for the
// caret anew at each call, because the caret can be at either end of the selection and SelStart
// would not tell which.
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
        // The conversion cuts the fraction off toward zero: 2.9 sets 2, -2.9 sets -2.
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
        // A wrong index or a disabled button gives false and runs no handler; an enabled button
        // without a handler still gives true.
        if (index < 0 || index > 1 || !FButton.IsEnabledInTree()) return false;
        // Index 0 must stay the up half, in step with ActionName. The handler runs directly, with
        // the button as its sender and without any mouse message.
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
        // The direction is added to the states of the base class, which stay as they are.
        return TControlAccessible::States() | (FBar.Kind() == sbHorizontal ? asHorizontal : asVertical);
    }
    TAccessibleValue* ValueView() override { return this; }
    double Current() const override { return FBar.Position(); }
    double Minimum() const override { return FBar.Min(); }
    double Maximum() const override { return FBar.UsableMax(); }
    double Step() const override { return FBar.SmallChange(); }
    bool SetCurrent(double v) override
    {
        // Cut to a whole number as in the spin edit. There is no read-only state to test here, so
        // the answer is true for every value.
        FBar.SetPosition(int32_t(v));
        return true;
    }

private:
    TScrollBar& FBar;
};

}  // namespace

// The object made here refers back to the control and copies none of its state, so its answers
// follow the field, and it must not be asked once the field is gone. TSpinEdit has its own version
// below, which adds the number as a value.
std::unique_ptr<TAccessible> TCustomEdit::CreateAccessible()
{
    return std::make_unique<TEditAccessible<TCustomEdit>>(*this, EditCaret(*this), false);
}
std::unique_ptr<TAccessible> TSpinEdit::CreateAccessible() { return std::make_unique<TSpinEditAccessible>(*this); }
std::unique_ptr<TAccessible> TSpinButton::CreateAccessible() { return std::make_unique<TSpinButtonAccessible>(*this); }
std::unique_ptr<TAccessible> TScrollBar::CreateAccessible() { return std::make_unique<TScrollBarAccessible>(*this); }
