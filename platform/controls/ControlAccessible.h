#pragma once
// The accessible object every control has unless it makes a better one: its caption as the
// name (without the "&" of accelerators), enabled, visible, showing, focusable and focused from
// the control, its child controls as children, its window's place on the screen. Forms are
// frames (dialog borders: dialogs); a windowed control is a panel, a windowless one a filler.
// Controls derive from it and change what differs.
#include "platform/controls/Accessible.h"

class TControl;
class TWinControl;

class TControlAccessible : public TAccessible {
public:
    explicit TControlAccessible(TControl& control) : FControl(control) {}

    TAccessibleRole Role() const override;
    std::string Name() const override;
    std::string Description() const override;
    TAccessibleStates States() const override;
    TAccessible* Parent() const override;
    int32_t ChildCount() override;
    TAccessible* Child(int32_t index) override;
    TRect Bounds() const override;
    std::vector<TAccessibleRelationTarget> Relations() override;
    std::string Shortcut() const override;
    bool GrabFocus() override;
    TControl* Control() const override { return &FControl; }

    // The caption without accelerator marks ("&&" stays one "&").
    static std::string StripAccelerator(const std::string& caption);
    // The label that names a control with no caption of its own: a label of the same parent
    // ending left of it on its line, or standing right above it.
    static TControl* FindLabelFor(const TControl& control);

protected:
    TControl& FControl;
};

// Accessible objects made by a function of the control, for controls whose class this layer
// cannot change (a form of the dialogs unit answering as an alert).
class TFixedRoleAccessible : public TControlAccessible {
public:
    TFixedRoleAccessible(TControl& control, TAccessibleRole role) : TControlAccessible(control), FRole(role) {}
    TAccessibleRole Role() const override { return FRole; }

private:
    TAccessibleRole FRole;
};
