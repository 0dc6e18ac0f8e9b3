// The published properties of the base classes, and the font sub-properties every control's
// font shares.
#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Streaming_detail.h"

namespace {
// These arrays hold bare text, so a name's position is its only tie to an enumerator: alNone is
// entry 0 and alClient entry 5. Keep the order in step with the enum when adding or moving a name.
const char* const kAlignNames[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"};
const char* const kDragModeNames[] = {"dmManual", "dmAutomatic"};
const char* const kBorderStyleNames[] = {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow",
                                         "bsSizeToolWin"};
const char* const kPositionNames[] = {"poDesigned",       "poDefault",        "poDefaultPosOnly",
                                      "poDefaultSizeOnly", "poScreenCenter",   "poDesktopCenter",
                                      "poMainFormCenter", "poOwnerFormCenter"};
const char* const kFontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// A property of the font: reads the font; applying changes a copy and hands it to the owner.
template <class V>
TPropInfo FontSub(const char* name, const char* typeName, std::function<TPropValue(const TFont&)> get,
                  std::function<V(const TPropInfo&, const TPropValue&)> convert, void (TFont::*set)(V),
                  const std::function<const TFont&(const TComponent&)>& read,
                  const std::function<void(TComponent&, const TFont&)>& write)
{
    TPropInfo p;
    p.Name = name;
    p.TypeName = typeName;
    // get and read are captured by value because the closure outlives this call, while read is a
    // reference parameter here.
    p.Get = [get, read](const TComponent& c) { return get(read(c)); };
    p.Put = [convert, set, read, write](TComponent& c, const TPropInfo& self, const TPropValue& v, TLoadContext&,
                                        bool apply) {
        // Conversion comes before the apply test, so a call with apply false still puts the value
        // through convert but leaves the component untouched.
        V value = convert(self, v);
        if (!apply) return;
        // The copy starts from the owner's current font, so changing one attribute keeps the
        // others: setting Style on a font of height 16 hands write a font that still has height
        // 16. The change reaches the owner through write, never by altering the font that read
        // returned.
        TFont copy;
        copy.Assign(read(c));
        (copy.*set)(value);
        write(c, copy);
    };
    return p;
}
}  // namespace

// Appends the sub-properties to font.Subs, each built by FontSub with its own copies of read and
// write. read must return a reference to a font that outlives the call; a lambda returning a font
// by value would leave a dangling reference, which is why TControl's Font getter spells out its
// return type.
void detail::AddFontSubs(TPropInfo& font, std::function<const TFont&(const TComponent&)> read,
                         std::function<void(TComponent&, const TFont&)> write)
{
    auto asString = [](const TPropInfo& p, const TPropValue& v) {
        if (v.Kind != TPropValue::pvString) PropMismatch(p, v);
        return v.Str;
    };
    // An empty identifier table is passed here, so unlike asColor this converter offers no names
    // that could stand for a number.
    auto asInt = [](const TPropInfo& p, const TPropValue& v) { return ToIdentInteger(p, v, {}); };
    auto asColor = [](const TPropInfo& p, const TPropValue& v) { return TColor(ToIdentInteger(p, v, ColorIdents())); };
    auto asStyle = [](const TPropInfo& p, const TPropValue& v) { return TFontStyles(ToSet(p, v, kFontStyleNames)); };
    font.Subs.push_back(FontSub<const std::string&>(
        "Name", "a string", [](const TFont& f) { return TPropValue::String(f.Name()); },
        [asString](const TPropInfo& p, const TPropValue& v) -> const std::string& {
            // Called for its kind check alone; the string it returns is a copy and is dropped. The
            // reference handed back must be to v.Str, which lives as long as the caller's value,
            // because FontSub keeps it as a reference until the setter has run.
            asString(p, v);
            return v.Str;
        },
        &TFont::SetName, read, write));
    font.Subs.push_back(FontSub<int32_t>(
        "Height", "an integer", [](const TFont& f) { return TPropValue::Integer(f.Height()); }, asInt,
        &TFont::SetHeight, read, write));
    // Size is read (a description may say it instead of Height) but never written.
    font.Subs.push_back(FontSub<int32_t>(
        "Size", "an integer", [](const TFont& f) { return TPropValue::Integer(f.Size()); }, asInt, &TFont::SetSize,
        read, write));
    // back() is the Size entry just pushed, so this line must directly follow that push; with
    // another push in between, the wrong sub-property would be marked as not stored.
    font.Subs.back().IsStored = [](const TComponent&) { return false; };
    font.Subs.push_back(FontSub<TFontStyles>(
        "Style", "a set", [](const TFont& f) { return SetValue(f.Style(), kFontStyleNames); }, asStyle,
        &TFont::SetStyle, read, write));
    // Reading and converting use the same ColorIdents() table, so a colour given out by name can
    // be taken back by that name. Style pairs SetValue and ToSet over kFontStyleNames in the same
    // way.
    font.Subs.push_back(FontSub<TColor>(
        "Color", "a colour", [](const TFont& f) { return IdentOrInt(int32_t(f.Color()), ColorIdents()); }, asColor,
        &TFont::SetColor, read, write));
}

// Registers the base classes from the root down: the second template argument names the parent,
// and that parent has been registered by an earlier statement. A callback lists what its class
// adds to or changes in the inherited set, and nullptr means it has nothing to add. Keep a new
// class below its parent.
void detail::RegisterBaseClasses()
{
    TClassRegistration<TComponent> component("TComponent", [](TPublished<TComponent>& p) {
        p.Integer("Tag", &TComponent::Tag, &TComponent::SetTag, 0);
    }, false);

    TClassRegistration<TControl, TComponent> control("TControl", [](TPublished<TControl>& p) {
        p.Integer("Left", &TControl::Left, &TControl::SetLeft);
        p.Integer("Top", &TControl::Top, &TControl::SetTop);
        p.Integer("Width", &TControl::Width, &TControl::SetWidth);
        p.Integer("Height", &TControl::Height, &TControl::SetHeight);
        p.Enum("Align", &TControl::Align, &TControl::SetAlign, alNone, kAlignNames);
        p.String("Caption", &TControl::Caption, &TControl::SetCaption);
        // Color, Ctl3D, Font and ShowHint are each tied to a Parent flag: while the flag is true,
        // StoredWhen yields false, because the value is then the parent's and not the control's
        // own. With ParentColor false, the control's Color counts as its own and may be stored.
        p.Color("Color", &TControl::Color, &TControl::SetColor, clWindow)
            .StoredWhen([](const TControl& c) { return !c.ParentColor(); });
        p.Boolean("Ctl3D", &TControl::Ctl3D, &TControl::SetCtl3D, true)
            .StoredWhen([](const TControl& c) { return !c.ParentCtl3D(); });
        p.Cursor("Cursor", &TControl::Cursor, &TControl::SetCursor, crDefault);
        p.Cursor("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor, crDrag);
        p.Enum("DragMode", &TControl::DragMode, &TControl::SetDragMode, dmManual, kDragModeNames);
        p.Boolean("Enabled", &TControl::Enabled, &TControl::SetEnabled, true);
        // Font before ParentFont: writing the font clears ParentFont, a listed ParentFont wins.
        p.Font("Font", [](const TControl& c) -> const TFont& { return c.Font(); }, &TControl::SetFont)
            .StoredWhen([](const TControl& c) { return !c.ParentFont(); });
        p.Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, true);
        p.Boolean("ParentCtl3D", &TControl::ParentCtl3D, &TControl::SetParentCtl3D, true);
        p.Boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, true);
        p.Boolean("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint, true);
        p.Component<TComponent>("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
        p.Boolean("ShowHint", &TControl::ShowHint, &TControl::SetShowHint, false)
            .StoredWhen([](const TControl& c) { return !c.ParentShowHint(); });
        p.String("Hint", &TControl::Hint, &TControl::SetHint);
        p.Boolean("Visible", &TControl::Visible, &TControl::SetVisible, true);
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
        p.Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder, -1).Late();
        p.Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, false);
        p.Event("OnEnter", &TWinControl::OnEnter);
        p.Event("OnExit", &TWinControl::OnExit);
        p.Event("OnKeyDown", &TWinControl::OnKeyDown);
        p.Event("OnKeyPress", &TWinControl::OnKeyPress);
        p.Event("OnKeyUp", &TWinControl::OnKeyUp);
    }, false);

    // This class descends from TControl directly, so TabOrder, TabStop and the focus and key
    // events are not among its properties. TCustomControl goes through TWinControl and does
    // inherit them.
    TClassRegistration<TGraphicControl, TControl> graphicControl("TGraphicControl", nullptr, false);
    TClassRegistration<TCustomControl, TWinControl> customControl("TCustomControl", nullptr, false);

    // The Remove calls work on the inherited list: Width, Height and Align come from TControl,
    // TabOrder from TWinControl. Renaming one of those at its source means changing the name here
    // too.
    TClassRegistration<TCustomForm, TWinControl> customForm("TCustomForm", [](TPublished<TCustomForm>& p) {
        // A form is placed by its client size; its outer size follows from the border.
        p.Remove("Width");
        p.Remove("Height");
        p.Remove("TabOrder");
        p.Remove("Align");
        p.Integer("ClientWidth", &TControl::ClientWidth, &TControl::SetClientWidth);
        p.Integer("ClientHeight", &TControl::ClientHeight, &TControl::SetClientHeight);
        // Color, ParentFont and Visible are published again with the same accessors but other
        // defaults: clBtnFace instead of clWindow, and false instead of true for the two flags. A
        // visible form therefore differs from its default, while a visible button does not.
        p.Color("Color", &TControl::Color, &TControl::SetColor, clBtnFace);
        p.Boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, false);
        p.Boolean("Visible", &TControl::Visible, &TControl::SetVisible, false);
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

    // Adds no properties of its own to TCustomForm. The registrations above pass false as their
    // last argument; this one takes the constructor's default, so a line copied from above would
    // change that setting.
    TClassRegistration<TForm, TCustomForm> form("TForm", nullptr);
}
