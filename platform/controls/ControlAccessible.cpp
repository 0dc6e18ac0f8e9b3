/*
 * Answers accessibility queries by reading the control afresh on each call; the object holds a
 * reference to its control and caches nothing. What gets reported depends on whether the control
 * is a form, a label or another windowed or windowless control, tested by cast or class name. Name
 * and Relations both rely on FindLabelFor, so the spoken name and the label link come from the
 * same geometry. Links to other controls go through their Accessible(), which makes those objects
 * on demand.
 */
#include "platform/controls/ControlAccessible.h"

#include <cstdlib>

#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"

namespace {

const TCustomForm* AsForm(const TControl& c) { return dynamic_cast<const TCustomForm*>(&c); }

// Matches the exact class name, so a descendant that reports another ClassName does not count as a
// label.
bool IsLabel(const TControl& c) { return c.ClassName() == "TLabel"; }

}  // namespace

std::string TControlAccessible::StripAccelerator(const std::string& caption)
{
    std::string out;
    out.reserve(caption.size());
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            // Consumes both marks of a pair and writes one: "Save && E&xit" becomes "Save & Exit".
            // A lone mark is dropped, even at the end.
            if (i + 1 < caption.size() && caption[i + 1] == '&') out += '&', ++i;
            continue;
        }
        out += caption[i];
    }
    return out;
}

TControl* TControlAccessible::FindLabelFor(const TControl& control)
{
    TWinControl* parent = control.Parent();
    if (parent == nullptr) return nullptr;
    TControl* best = nullptr;
    int32_t bestDistance = 0;
    const TRect r = control.BoundsRect();
    for (int32_t i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (c == &control || !IsLabel(*c) || !c->Visible()) continue;
        const TRect l = c->BoundsRect();
        // Stays -1 when the label is neither beside nor above the control, for instance when the
        // two overlap.
        int32_t distance = -1;
        // The vertical spans must overlap. A label ending at x = 60 beside a control starting at
        // 68 gives 8; touching edges give 0, which still counts.
        if (l.Right <= r.Left && l.Bottom > r.Top && l.Top < r.Bottom) distance = r.Left - l.Right;  // left, same line
        else if (l.Bottom <= r.Top && l.Left < r.Right && l.Right > r.Left) distance = r.Top - l.Bottom;  // above
        if (distance < 0 || distance > 40) continue;
        // The strict comparison keeps the earlier child when two labels are equally near.
        if (best == nullptr || distance < bestDistance) best = c, bestDistance = distance;
    }
    return best;
}

TAccessibleRole TControlAccessible::Role() const
{
    if (const TCustomForm* form = AsForm(FControl))
        return form->BorderStyle() == bsDialog ? TAccessibleRole::Dialog : TAccessibleRole::Frame;
    return dynamic_cast<const TWinControl*>(&FControl) != nullptr ? TAccessibleRole::Panel : TAccessibleRole::Filler;
}

std::string TControlAccessible::Name() const
{
    std::string name = StripAccelerator(FControl.Caption());
    // A form without a caption stays nameless rather than borrowing a label.
    if (name.empty() && AsForm(FControl) == nullptr) {
        if (TControl* label = FindLabelFor(FControl)) name = StripAccelerator(label->Caption());
    }
    return name;
}

std::string TControlAccessible::Description() const { return FControl.Hint(); }

TAccessibleStates TControlAccessible::States() const
{
    TAccessibleStates s = 0;
    if (FControl.IsEnabledInTree()) s |= asEnabled;
    if (FControl.Visible()) s |= asVisible;
    if (FControl.IsShowing()) s |= asShowing;
    if (const TCustomForm* form = AsForm(FControl)) {
        if (form->Active()) s |= asActive;
        if (form->Modal()) s |= asModal;
        if (form->BorderStyle() == bsSizeable || form->BorderStyle() == bsSizeToolWin) s |= asResizable;
    } else if (const auto* w = dynamic_cast<const TWinControl*>(&FControl)) {
        if (w->TabStop() && w->CanFocus()) s |= asFocusable;
        // A focused control is reported focusable even when TabStop is off.
        if (w->Focused()) s |= asFocused | asFocusable;
    }
    return s;
}

TAccessible* TControlAccessible::Parent() const
{
    return FControl.Parent() != nullptr ? FControl.Parent()->Accessible() : nullptr;
}

int32_t TControlAccessible::ChildCount()
{
    const auto* w = dynamic_cast<const TWinControl*>(&FControl);
    return w != nullptr ? w->ControlCount() : 0;
}

TAccessible* TControlAccessible::Child(int32_t index)
{
    const auto* w = dynamic_cast<const TWinControl*>(&FControl);
    // The index is checked here, so a stale one from the caller yields nullptr and does not reach
    // Controls.
    if (w == nullptr || index < 0 || index >= w->ControlCount()) return nullptr;
    return w->Controls(index)->Accessible();
}

TRect TControlAccessible::Bounds() const
{
    // HandleAllocated comes first because Handle() would create the window, and its parents'
    // windows, just to answer a query.
    if (const auto* w = dynamic_cast<const TWinControl*>(&FControl); w != nullptr && w->HandleAllocated())
        return GetWindowRect(const_cast<TWinControl*>(w)->Handle());
    if (FControl.Parent() == nullptr) return FControl.BoundsRect();
    // Left and Top are relative to the parent's client area, hence the conversion through the
    // parent and not through the control itself.
    const TPoint p = FControl.Parent()->ClientToScreen(TPoint{FControl.Left(), FControl.Top()});
    return ::Bounds(p.X, p.Y, FControl.Width(), FControl.Height());
}

std::vector<TAccessibleRelationTarget> TControlAccessible::Relations()
{
    std::vector<TAccessibleRelationTarget> r;
    if (AsForm(FControl) != nullptr) return r;
    if (IsLabel(FControl)) {
        // A label is for the controls that say it names them.
        if (TWinControl* parent = FControl.Parent())
            for (int32_t i = 0; i < parent->ControlCount(); ++i) {
                TControl* c = parent->Controls(i);
                // Skipping labels also keeps the Relations call below from coming back into this
                // branch through another label.
                if (IsLabel(*c) || FindLabelFor(*c) != &FControl) continue;
                // Being nearest is not enough: a control with its own caption reports no
                // LabelledBy, so asking it keeps both directions of the link in agreement.
                for (const TAccessibleRelationTarget& t : c->Accessible()->Relations())
                    if (t.Relation == TAccessibleRelation::LabelledBy && t.Target == this)
                        r.push_back({TAccessibleRelation::LabelFor, c->Accessible()});
            }
        return r;
    }
    if (FControl.Caption().empty())
        if (TControl* label = FindLabelFor(FControl)) r.push_back({TAccessibleRelation::LabelledBy, label->Accessible()});
    if (TWinControl* parent = FControl.Parent(); parent != nullptr && parent->ClassName() == "TGroupBox")
        r.push_back({TAccessibleRelation::MemberOf, parent->Accessible()});
    return r;
}

std::string TControlAccessible::Shortcut() const
{
    // Caption() returns a temporary string; binding it to a const reference keeps it alive for the
    // whole function.
    const std::string& caption = FControl.Caption();
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            // Steps over the second mark so that it cannot start an accelerator: "A&&B&c" gives
            // "Alt+C".
            ++i;
            continue;
        }
        std::string key(1, caption[i + 1]);
        if (key[0] >= 'a' && key[0] <= 'z') key[0] = char(key[0] - 'a' + 'A');
        return "Alt+" + key;
    }
    return {};
}

bool TControlAccessible::GrabFocus()
{
    auto* w = dynamic_cast<TWinControl*>(&FControl);
    // True means that SetFocus was called, not that the focus arrived.
    if (w == nullptr || !w->CanFocus() || !w->IsEnabledInTree()) return false;
    w->SetFocus();
    return true;
}
