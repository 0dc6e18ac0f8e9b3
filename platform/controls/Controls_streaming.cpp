// The published properties of the control and form base classes.
#include "platform/components/Streaming.h"
#include "platform/controls/Controls_detail.h"
#include "platform/controls/Forms.h"

namespace {
// Enum() is given only the array and no values, so a name's position is what ties it to its
// enumerator. A new enumerator needs its name at the same place; this holds for the other tables
// too.
const char* const kAlignNames[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"};
const char* const kDragModeNames[] = {"dmManual", "dmAutomatic"};
const char* const kBorderStyleNames[] = {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow",
                                         "bsSizeToolWin"};
const char* const kPositionNames[] = {"poDesigned",       "poDefault",        "poDefaultPosOnly",
                                      "poDefaultSizeOnly", "poScreenCenter",   "poDesktopCenter",
                                      "poMainFormCenter", "poOwnerFormCenter"};
}  // namespace

// Registers the classes from the base down. Each registration names its base class, whose
// properties it takes over, so a derived class lists only what it adds, redeclares or removes.
void detail::RegisterControlClasses()
{
    TClassRegistration<TControl, TComponent> control("TControl", [](TPublished<TControl>& p) {
        // Position and size are given without a default value, unlike Align below with alNone.
        p.Integer("Left", &TControl::Left, &TControl::SetLeft);
        p.Integer("Top", &TControl::Top, &TControl::SetTop);
        p.Integer("Width", &TControl::Width, &TControl::SetWidth);
        p.Integer("Height", &TControl::Height, &TControl::SetHeight);
        p.Enum("Align", &TControl::Align, &TControl::SetAlign, alNone, kAlignNames);
        p.String("Caption", &TControl::Caption, &TControl::SetCaption);
        // The colour is stored only if the control has its own. Writing an inherited colour out
        // would set it explicitly on reading and so cut the control off from its parent's colour.
        p.Color("Color", &TControl::Color, &TControl::SetColor, clWindow)
            .StoredWhen([](const TControl& c) { return !c.ParentColor(); });
        // Ctl3D, like Font and ShowHint below, follows the same rule as Color: the value is stored
        // only while the matching Parent flag is off.
        p.Boolean("Ctl3D", &TControl::Ctl3D, &TControl::SetCtl3D, true)
            .StoredWhen([](const TControl& c) { return !c.ParentCtl3D(); });
        p.Cursor("Cursor", &TControl::Cursor, &TControl::SetCursor, crDefault);
        p.Cursor("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor, crDrag);
        p.Enum("DragMode", &TControl::DragMode, &TControl::SetDragMode, dmManual, kDragModeNames);
        p.Boolean("Enabled", &TControl::Enabled, &TControl::SetEnabled, true);
        // Font before ParentFont: writing the font clears ParentFont, a listed ParentFont wins.
        p.Font("Font", [](const TControl& c) -> const TFont& { return c.Font(); }, &TControl::SetFont)
            .StoredWhen([](const TControl& c) { return !c.ParentFont(); });
        // A class whose constructor sets its own colour redeclares this with false: an unstored
        // value must read back as what the class starts with.
        p.Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, true);
        p.Boolean("ParentCtl3D", &TControl::ParentCtl3D, &TControl::SetParentCtl3D, true);
        p.Boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, true);
        p.Boolean("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint, true);
        // Published as a plain TComponent reference, so this code needs no menu class.
        p.Component<TComponent>("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
        p.Boolean("ShowHint", &TControl::ShowHint, &TControl::SetShowHint, false)
            .StoredWhen([](const TControl& c) { return !c.ParentShowHint(); });
        p.String("Hint", &TControl::Hint, &TControl::SetHint);
        p.Boolean("Visible", &TControl::Visible, &TControl::SetVisible, true);
        // Events are given as pointers to the members themselves, without a getter and setter
        // pair.
        p.Event("OnClick", &TControl::OnClick);
        p.Event("OnDblClick", &TControl::OnDblClick);
        p.Event("OnDragDrop", &TControl::OnDragDrop);
        p.Event("OnDragOver", &TControl::OnDragOver);
        p.Event("OnEndDrag", &TControl::OnEndDrag);
        p.Event("OnMouseDown", &TControl::OnMouseDown);
        p.Event("OnMouseMove", &TControl::OnMouseMove);
        p.Event("OnMouseUp", &TControl::OnMouseUp);
        p.Event("OnResize", &TControl::OnResize);
        p.Event("OnStartDrag", &TControl::OnStartDrag);
    }, false);

    TClassRegistration<TWinControl, TControl> winControl("TWinControl", [](TPublished<TWinControl>& p) {
        // SetTabOrder limits the value to the siblings present at that moment: order 2 set with
        // one sibling in the list would become 1. It therefore has to be applied late. The default
        // -1 is what TabOrder() gives without a parent.
        p.Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder, -1).Late();
        p.Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, false);
        p.Event("OnEnter", &TWinControl::OnEnter);
        p.Event("OnExit", &TWinControl::OnExit);
        p.Event("OnKeyDown", &TWinControl::OnKeyDown);
        p.Event("OnKeyPress", &TWinControl::OnKeyPress);
        p.Event("OnKeyUp", &TWinControl::OnKeyUp);
    }, false);

    // These two classes publish nothing of their own, hence the null callback. They are registered
    // so that the classes derived from them have a base to refer to.
    TClassRegistration<TGraphicControl, TControl> graphicControl("TGraphicControl", nullptr, false);
    TClassRegistration<TCustomControl, TWinControl> customControl("TCustomControl", nullptr, false);

    TClassRegistration<TCustomForm, TWinControl> customForm("TCustomForm", [](TPublished<TCustomForm>& p) {
        // A form is placed by its client size; its outer size follows from the border.
        p.Remove("Width");
        // Remove() drops entries that came from the TControl and TWinControl registrations above,
        // so those have to run first.
        p.Remove("Height");
        p.Remove("TabOrder");
        p.Remove("Align");
        // The accessors are members of TControl, but the property is published from the form level
        // on only.
        p.Integer("ClientWidth", &TControl::ClientWidth, &TControl::SetClientWidth);
        p.Integer("ClientHeight", &TControl::ClientHeight, &TControl::SetClientHeight);
        // Redeclared because a form starts with clBtnFace, not with the clWindow of other
        // controls.
        p.Color("Color", &TControl::Color, &TControl::SetColor, clBtnFace);
        // A form sets its own colour, which clears ParentColor.
        p.Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, false);
        // The defaults from here on that differ from those of TControl must match what the form's
        // constructor sets: a form has its own font and starts hidden. With the inherited default
        // of true, a form left hidden would be the case that needs storing.
        p.Boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, false);
        p.Boolean("Visible", &TControl::Visible, &TControl::SetVisible, false);
        // The type is TWinControl because only a control with a window can hold the focus.
        p.Component<TWinControl>("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
        p.Enum("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle, bsSizeable,
               kBorderStyleNames);
        p.Boolean("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview, false);
        p.Enum("Position", &TCustomForm::Position, &TCustomForm::SetPosition, poDesigned, kPositionNames);
        p.Event("OnActivate", &TCustomForm::OnActivate);
        p.Event("OnClose", &TCustomForm::OnClose);
        p.Event("OnCloseQuery", &TCustomForm::OnCloseQuery);
        p.Event("OnCreate", &TCustomForm::OnCreate);
        p.Event("OnDeactivate", &TCustomForm::OnDeactivate);
        p.Event("OnDestroy", &TCustomForm::OnDestroy);
        p.Event("OnHide", &TCustomForm::OnHide);
        p.Event("OnShow", &TCustomForm::OnShow);
    }, false);

    // TForm adds no properties to TCustomForm. It is the one registration here that leaves the
    // last argument at its default.
    TClassRegistration<TForm, TCustomForm> form("TForm", nullptr);
}
