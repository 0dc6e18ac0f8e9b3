#pragma once
// Published properties, the class registry, component streams and stored form descriptions.
//
// Declaring a class's properties (in the class's .cpp, next to its methods, so that linking
// the class links its registration; the file's TDG_CLASSES_FILE mark links it whenever the
// library is linked, so that a stored form can name a class the program never mentions):
//
//   TDG_CLASSES_FILE(StdCtrls);
//   static const TClassRegistration<TButton, TWinControl> regButton("TButton",
//       [](TPublished<TButton>& p) {
//           p.Boolean("Default", &TButton::Default, &TButton::SetDefault, false);
//           p.Enum("Kind", &TBitBtn::Kind, &TBitBtn::SetKind, bkCustom, kBitBtnKindNames);
//           p.Color("Color", &TControl::Color, &TControl::SetColor, clBtnFace)
//               .StoredWhen([](const TButton& b) { return !b.ParentColor(); });
//           p.Integer("TabOrder", ...).Late();   // applied after every sibling exists
//           p.Event("OnClick", &TControl::OnClick);
//           p.Remove("Hint");                    // an inherited property this class hides
//           p.Define("ColWidths",                // extra stored value, after the published ones
//               [](const TGrid& g) { return g.HasColWidths(); },      // written at all?
//               [](const TGrid& g, TWriter& w) { ... w.WriteListBegin(); ... },
//               [](TGrid& g, TReader& r) { ... r.ReadListBegin(); ... });
//       });
//
// The second template argument is the parent class: its properties come first, in its order;
// a property declared again replaces the inherited one in place. Getters and setters are
// member functions or lambdas taking (const T&) / (T&, value). Without a default a property is
// always written; with one it is written only when it differs (and the StoredWhen rule, if
// any, holds). Reading only calls the setters of the properties the stream or description
// lists, always in published order.
//
// Loading a form: a form class fills a TFormBindings with its handlers and fields and calls
//   LoadFormFromResource(*this, "TForm1", bindings);
// The description text format is documented in Streaming_text.cpp.
#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/components/Classes.h"
#include "platform/core/Exception.h"
#include "platform/core/TypedStream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"

// A malformed form description or component stream; the message names the line (for
// descriptions) and the problem.
class EFormError : public Exception {
public:
    using Exception::Exception;
};

// ---- values ------------------------------------------------------------------------------------
// One property value as a description or a stream carries it, before it meets its property.
struct TPropValue {
    enum TKind : uint8_t { pvInteger, pvBoolean, pvString, pvIdent, pvSet, pvDouble, pvList, pvBinary, pvNil };
    TKind Kind = pvNil;
    int32_t Int = 0;
    bool Bool = false;
    double Dbl = 0.0;
    std::string Str;                 // string, identifier
    std::vector<std::string> Names;  // set members
    std::vector<TPropValue> Items;   // list items
    std::vector<uint8_t> Bytes;      // binary

    static TPropValue Integer(int32_t v);
    static TPropValue Boolean(bool v);
    static TPropValue String(std::string v);
    static TPropValue Ident(std::string v);
    static TPropValue Set(std::vector<std::string> names);
    static TPropValue Double(double v);
    static TPropValue List(std::vector<TPropValue> items);
    static TPropValue Binary(std::vector<uint8_t> bytes);
    // "an integer", "a string", ... for messages.
    static const char* KindName(TKind kind);
    bool operator==(const TPropValue& other) const;
};

void WritePropValue(TWriter& writer, const TPropValue& value);
// Any value the writer above produces; EReadError for anything else.
TPropValue ReadPropValue(TReader& reader);

// Identifier tables: enumerations map names[i] <-> i, sets bit i <-> names[i].
using TIdentNames = std::span<const char* const>;
// Identifiers with arbitrary integer values (colours, cursors, modal results).
struct TIdentValue {
    const char* Name;
    int32_t Value;
};
using TIdentValues = std::span<const TIdentValue>;

// clBlack .. clWhite, clNone, clDefault and the system colours.
TIdentValues ColorIdents();
// crDefault, crArrow, ...
TIdentValues CursorIdents();
// Names first, then the number itself ("clRed", "$00FF8000" is written as a number).
std::string ColorToString(TColor color);
bool IdentToInt(TIdentValues table, const std::string& ident, int32_t& value);
const char* IntToIdent(TIdentValues table, int32_t value);  // nullptr when unnamed

// ---- property tables -----------------------------------------------------------------------------
class TLoadContext;
struct TPropInfo;

// Converts a value for its property and, when apply is set, calls the setter. A value of the
// wrong kind raises through detail::PropMismatch, which names the property and both kinds.
using TPutFn = std::function<void(TComponent&, const TPropInfo&, const TPropValue&, TLoadContext&, bool apply)>;

// One published (or defined) property, type-erased. Built through TPublished<T>.
struct TPropInfo {
    std::string Name;
    const char* TypeName = "";  // "an integer", "a colour", ... for messages
    bool IsLate = false;        // applied after the whole tree exists, lowest value first
    bool IsDefined = false;     // a defined property: ReadData / WriteData
    bool IsEvent = false;
    // The present value; empty for events and defined properties.
    std::function<TPropValue(const TComponent&)> Get;
    TPutFn Put;
    // Written at all? The default and StoredWhen rules, or a defined property's "has data".
    std::function<bool(const TComponent&)> IsStored;
    std::function<void(const TComponent&, TWriter&)> WriteData;
    std::function<void(TComponent&, TReader&)> ReadData;
    // A font's sub-properties ("Font.Name"), all written when the font is stored.
    std::vector<TPropInfo> Subs;
};

// The registered facts about one component class.
struct TClassInfo {
    std::string Name;
    std::type_index Type = typeid(void);
    std::type_index ParentType = typeid(void);   // typeid(void): no registered parent
    std::function<TComponent*(TComponent* owner)> Create;
    std::function<bool(const TComponent&)> IsInstance;
    std::function<void(std::vector<TPropInfo>&)> Declare;  // adds this class's own part
    // The parent's properties, then this class's; worked out on first use.
    const std::vector<TPropInfo>& Properties() const;
    const TPropInfo* FindProperty(const std::string& name) const;  // case-insensitive

    mutable std::vector<TPropInfo> FProperties;
    mutable bool FResolved = false;
};

// Lookups. FindClassInfo by registered name (case-insensitive); ClassInfoOf the most derived
// registered class of a component (a form class nobody registered gets TForm's table).
const TClassInfo* FindClassInfo(const std::string& name);
const TClassInfo* ClassInfoOf(const TComponent& component);

namespace detail {
void RegisterClassInfo(std::unique_ptr<TClassInfo> info);
[[noreturn]] void PropMismatch(const TPropInfo& prop, const TPropValue& value);
int32_t ToIdentInteger(const TPropInfo& prop, const TPropValue& value, TIdentValues idents);
int32_t ToEnum(const TPropInfo& prop, const TPropValue& value, TIdentNames names);
uint32_t ToSet(const TPropInfo& prop, const TPropValue& value, TIdentNames names);
double ToDouble(const TPropInfo& prop, const TPropValue& value);
std::vector<std::string> ToStrings(const TPropInfo& prop, const TPropValue& value);
std::vector<int32_t> ToIntegers(const TPropInfo& prop, const TPropValue& value);
// A resource name (descriptions) or the encoded image (streams).
void ToBitmap(const TPropInfo& prop, const TPropValue& value, TBitmap& into);
TPropValue EnumValue(int32_t v, TIdentNames names);
TPropValue SetValue(uint32_t bits, TIdentNames names);
TPropValue IdentOrInt(int32_t v, TIdentValues idents);
TPropValue BitmapValue(const TBitmap& bitmap);
// Component references wait until every component of the tree exists.
void PutComponentRef(TLoadContext& ctx, const TPropInfo& prop, const TPropValue& value, bool apply,
                     std::function<void(TComponent*)> setter);
// The handler bound to that name in the form's bindings (a std::function of some type).
const std::any& FindHandler(TLoadContext& ctx, const TPropInfo& prop, const TPropValue& value);
[[noreturn]] void HandlerMismatch(const TPropInfo& prop, const TPropValue& value);
void AddFontSubs(TPropInfo& font, std::function<const TFont&(const TComponent&)> read,
                 std::function<void(TComponent&, const TFont&)> write);
void RemoveProperty(std::vector<TPropInfo>& props, const std::string& name);
TPropInfo& AddProperty(std::vector<TPropInfo>& props, const std::string& name, const char* typeName);
}  // namespace detail

// What the builder's methods return: the new property, for further rules.
template <class T>
class TDeclared {
public:
    explicit TDeclared(TPropInfo& p) : FProp(p) {}
    // Written only while rule(self) holds, besides differing from the default.
    template <class Rule>
    TDeclared& StoredWhen(Rule rule)
    {
        auto before = FProp.IsStored;
        FProp.IsStored = [before, rule](const TComponent& c) {
            return std::invoke(rule, static_cast<const T&>(c)) && (!before || before(c));
        };
        return *this;
    }
    // Applied after every component of the description exists, in ascending value order
    // (so that positions among siblings, such as TabOrder, land exactly).
    TDeclared& Late()
    {
        FProp.IsLate = true;
        return *this;
    }
    TPropInfo& Info() { return FProp; }

private:
    TPropInfo& FProp;
};

// The builder a class's declaration function receives. T is the class being declared.
template <class T>
class TPublished {
public:
    explicit TPublished(std::vector<TPropInfo>& props) : FProps(props) {}

    template <class G, class S>
    TDeclared<T> Integer(const std::string& name, G get, S set)
    {
        return IdentInteger(name, get, set, TIdentValues{}, "an integer");
    }
    template <class G, class S>
    TDeclared<T> Integer(const std::string& name, G get, S set, int32_t def)
    {
        return WithDefault(Integer(name, get, set), get, def);
    }

    template <class G, class S>
    TDeclared<T> Boolean(const std::string& name, G get, S set, bool def)
    {
        TPropInfo& p = detail::AddProperty(FProps, name, "a boolean");
        p.Get = [get](const TComponent& c) { return TPropValue::Boolean(bool(std::invoke(get, Self(c)))); };
        p.Put = [set](TComponent& c, const TPropInfo& self, const TPropValue& v, TLoadContext&, bool apply) {
            if (v.Kind != TPropValue::pvBoolean) detail::PropMismatch(self, v);
            if (apply) std::invoke(set, Self(c), v.Bool);
        };
        return WithDefault(TDeclared<T>(p), get, def);
    }

    template <class G, class S>
    TDeclared<T> String(const std::string& name, G get, S set, std::string def = std::string())
    {
        TPropInfo& p = detail::AddProperty(FProps, name, "a string");
        p.Get = [get](const TComponent& c) { return TPropValue::String(std::string(std::invoke(get, Self(c)))); };
        p.Put = [set](TComponent& c, const TPropInfo& self, const TPropValue& v, TLoadContext&, bool apply) {
            if (v.Kind != TPropValue::pvString) detail::PropMismatch(self, v);
            if (apply) std::invoke(set, Self(c), v.Str);
        };
        return WithDefault(TDeclared<T>(p), get, def);
    }

    template <class G, class S>
    TDeclared<T> Double(const std::string& name, G get, S set, double def)
    {
        TPropInfo& p = detail::AddProperty(FProps, name, "a number");
        p.Get = [get](const TComponent& c) { return TPropValue::Double(double(std::invoke(get, Self(c)))); };
        p.Put = [set](TComponent& c, const TPropInfo& self, const TPropValue& v, TLoadContext&, bool apply) {
            double d = detail::ToDouble(self, v);
            if (apply) std::invoke(set, Self(c), d);
        };
        return WithDefault(TDeclared<T>(p), get, def);
    }

    // An enumeration written by name: names[i] is the value i.
    template <class G, class S, class E>
    TDeclared<T> Enum(const std::string& name, G get, S set, E def, TIdentNames names)
    {
        using R = std::decay_t<std::invoke_result_t<G, const T&>>;
        TPropInfo& p = detail::AddProperty(FProps, name, "an enumeration value");
        p.Get = [get, names](const TComponent& c) {
            return detail::EnumValue(int32_t(std::invoke(get, Self(c))), names);
        };
        p.Put = [set, names](TComponent& c, const TPropInfo& self, const TPropValue& v, TLoadContext&, bool apply) {
            int32_t i = detail::ToEnum(self, v, names);
            if (apply) std::invoke(set, Self(c), static_cast<R>(i));
        };
        return WithDefault(TDeclared<T>(p), get, static_cast<R>(def));
    }

    // A set of bits written as the names of its members: bit i is names[i].
    template <class G, class S>
    TDeclared<T> Set(const std::string& name, G get, S set, uint32_t def, TIdentNames names)
    {
        using R = std::decay_t<std::invoke_result_t<G, const T&>>;
        TPropInfo& p = detail::AddProperty(FProps, name, "a set");
        p.Get = [get, names](const TComponent& c) {
            return detail::SetValue(uint32_t(std::invoke(get, Self(c))), names);
        };
        p.Put = [set, names](TComponent& c, const TPropInfo& self, const TPropValue& v, TLoadContext&, bool apply) {
            uint32_t bits = detail::ToSet(self, v, names);
            if (apply) std::invoke(set, Self(c), static_cast<R>(bits));
        };
        return WithDefault(TDeclared<T>(p), get, static_cast<R>(def));
    }

    // An integer that may also be written as a named identifier (clRed, crArrow, mrOk); it
    // is written by name when it has one.
    template <class G, class S>
    TDeclared<T> IdentInteger(const std::string& name, G get, S set, TIdentValues idents,
                              const char* typeName = "an integer")
    {
        using R = std::decay_t<std::invoke_result_t<G, const T&>>;
        TPropInfo& p = detail::AddProperty(FProps, name, typeName);
        p.Get = [get, idents](const TComponent& c) {
            return detail::IdentOrInt(int32_t(std::invoke(get, Self(c))), idents);
        };
        p.Put = [set, idents](TComponent& c, const TPropInfo& self, const TPropValue& v, TLoadContext&, bool apply) {
            int32_t i = detail::ToIdentInteger(self, v, idents);
            if (apply) std::invoke(set, Self(c), static_cast<R>(i));
        };
        return TDeclared<T>(p);
    }
    template <class G, class S>
    TDeclared<T> IdentInteger(const std::string& name, G get, S set, int32_t def, TIdentValues idents,
                              const char* typeName = "an integer")
    {
        using R = std::decay_t<std::invoke_result_t<G, const T&>>;
        return WithDefault(IdentInteger(name, get, set, idents, typeName), get, static_cast<R>(def));
    }
    template <class G, class S>
    TDeclared<T> Color(const std::string& name, G get, S set, TColor def)
    {
        return IdentInteger(name, get, set, int32_t(def), ColorIdents(), "a colour");
    }
    template <class G, class S>
    TDeclared<T> Cursor(const std::string& name, G get, S set, int32_t def)
    {
        return IdentInteger(name, get, set, def, CursorIdents(), "a cursor");
    }

    // A font, stored as Name, Height, Style and Color sub-properties ("Font.Height"; Size is
    // read too). get returns the font (const TFont&); set takes a const TFont&, which gets a
    // copy of the font with the one sub-property changed.
    template <class G, class S>
    TDeclared<T> Font(const std::string& name, G get, S set)
    {
        TPropInfo& p = detail::AddProperty(FProps, name, "a font");
        detail::AddFontSubs(
            p, [get](const TComponent& c) -> const TFont& { return std::invoke(get, Self(c)); },
            [set](TComponent& c, const TFont& f) { std::invoke(set, Self(c), f); });
        return TDeclared<T>(p);
    }

    // A reference to another component of the form, by name. C is the referenced class;
    // get returns C* (or a base), set takes C*.
    template <class C, class G, class S>
    TDeclared<T> Component(const std::string& name, G get, S set)
    {
        TPropInfo& p = detail::AddProperty(FProps, name, "a component name");
        p.Get = [get](const TComponent& c) {
            const TComponent* r = std::invoke(get, Self(c));
            return r == nullptr ? TPropValue() : TPropValue::Ident(r->Name());
        };
        p.Put = [set](TComponent& c, const TPropInfo& self, const TPropValue& v, TLoadContext& ctx, bool apply) {
            T* target = &Self(c);
            detail::PutComponentRef(ctx, self, v, apply, [target, set](TComponent* r) {
                C* typed = dynamic_cast<C*>(r);
                if (r != nullptr && typed == nullptr) throw EFormError("is not a " + std::string(typeid(C).name()));
                std::invoke(set, *target, typed);
            });
        };
        p.IsStored = [get](const TComponent& c) { return std::invoke(get, Self(c)) != nullptr; };
        return TDeclared<T>(p);
    }

    // An event member (a std::function) bound by handler name through the form's bindings.
    // Events are not written to component streams: a bound function has no name left.
    template <class F, class Base>
    TDeclared<T> Event(const std::string& name, F Base::*member)
    {
        TPropInfo& p = detail::AddProperty(FProps, name, "a handler name");
        p.IsEvent = true;
        p.Put = [member](TComponent& c, const TPropInfo& self, const TPropValue& v, TLoadContext& ctx, bool apply) {
            const F* fn = std::any_cast<F>(&detail::FindHandler(ctx, self, v));
            if (fn == nullptr) detail::HandlerMismatch(self, v);
            if (apply) Self(c).*member = *fn;
        };
        p.IsStored = [](const TComponent&) { return false; };
        return TDeclared<T>(p);
    }

    // A list of strings: get returns something iterable of strings; set takes a
    // std::vector<std::string>. Stored when not empty.
    template <class G, class S>
    TDeclared<T> Strings(const std::string& name, G get, S set)
    {
        TPropInfo& p = detail::AddProperty(FProps, name, "a list of strings");
        p.Get = [get](const TComponent& c) {
            std::vector<TPropValue> items;
            for (const auto& s : std::invoke(get, Self(c))) items.push_back(TPropValue::String(std::string(s)));
            return TPropValue::List(std::move(items));
        };
        p.Put = [set](TComponent& c, const TPropInfo& self, const TPropValue& v, TLoadContext&, bool apply) {
            std::vector<std::string> list = detail::ToStrings(self, v);
            if (apply) std::invoke(set, Self(c), list);
        };
        p.IsStored = [get](const TComponent& c) {
            const auto& l = std::invoke(get, Self(c));
            return l.begin() != l.end();
        };
        return TDeclared<T>(p);
    }

    // A list of integers, like Strings with std::vector<int32_t>.
    template <class G, class S>
    TDeclared<T> Integers(const std::string& name, G get, S set)
    {
        TPropInfo& p = detail::AddProperty(FProps, name, "a list of integers");
        p.Get = [get](const TComponent& c) {
            std::vector<TPropValue> items;
            for (auto i : std::invoke(get, Self(c))) items.push_back(TPropValue::Integer(int32_t(i)));
            return TPropValue::List(std::move(items));
        };
        p.Put = [set](TComponent& c, const TPropInfo& self, const TPropValue& v, TLoadContext&, bool apply) {
            std::vector<int32_t> list = detail::ToIntegers(self, v);
            if (apply) std::invoke(set, Self(c), list);
        };
        p.IsStored = [get](const TComponent& c) {
            const auto& l = std::invoke(get, Self(c));
            return l.begin() != l.end();
        };
        return TDeclared<T>(p);
    }

    // A bitmap: a resource name in descriptions, the image itself in streams. get returns
    // const TBitmap&; set takes a const TBitmap&. Stored when not empty.
    template <class G, class S>
    TDeclared<T> Bitmap(const std::string& name, G get, S set)
    {
        TPropInfo& p = detail::AddProperty(FProps, name, "a bitmap resource name");
        p.Get = [get](const TComponent& c) {
            return detail::BitmapValue(static_cast<const TBitmap&>(std::invoke(get, Self(c))));
        };
        p.Put = [set](TComponent& c, const TPropInfo& self, const TPropValue& v, TLoadContext&, bool apply) {
            TBitmap bmp;
            detail::ToBitmap(self, v, bmp);
            if (apply) std::invoke(set, Self(c), std::as_const(bmp));
        };
        p.IsStored = [get](const TComponent& c) {
            return !static_cast<const TBitmap&>(std::invoke(get, Self(c))).Empty();
        };
        return TDeclared<T>(p);
    }

    // A defined property: extra stored data, written after the published properties when
    // hasData(self) holds, with write(self, writer) as one typed value (a list, usually);
    // read(self, reader) reads that value back. In descriptions it is written like any value.
    template <class H, class W, class R>
    TDeclared<T> Define(const std::string& name, H hasData, W write, R read)
    {
        TPropInfo& p = detail::AddProperty(FProps, name, "a stored value");
        p.IsDefined = true;
        p.IsStored = [hasData](const TComponent& c) { return bool(std::invoke(hasData, Self(c))); };
        p.WriteData = [write](const TComponent& c, TWriter& w) { std::invoke(write, Self(c), w); };
        p.ReadData = [read](TComponent& c, TReader& r) { std::invoke(read, Self(c), r); };
        return TDeclared<T>(p);
    }

    // Hides an inherited property.
    void Remove(const std::string& name) { detail::RemoveProperty(FProps, name); }

private:
    static T& Self(TComponent& c) { return static_cast<T&>(c); }
    static const T& Self(const TComponent& c) { return static_cast<const T&>(c); }

    template <class G, class V>
    static TDeclared<T> WithDefault(TDeclared<T> d, G get, V def)
    {
        d.Info().IsStored = [get, def](const TComponent& c) { return !(std::invoke(get, Self(c)) == def); };
        return d;
    }

    std::vector<TPropInfo>& FProps;
};

// Registers T, created by name with `new T(owner)`, its properties after Parent's. Define one
// static object per class in the class's .cpp. An abstract class, or one
// registered with creatable = false, gets no constructor: a stored form that
// names it fails to load ("cannot be created from a description").
template <class T, class Parent = void>
class TClassRegistration {
public:
    TClassRegistration(const char* name, std::function<void(TPublished<T>&)> declare, bool creatable = true)
    {
        auto info = std::make_unique<TClassInfo>();
        info->Name = name;
        info->Type = typeid(T);
        info->ParentType = typeid(Parent);
        if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, TComponent*>) {
            if (creatable) info->Create = [](TComponent* owner) -> TComponent* { return new T(owner); };
        }
        info->IsInstance = [](const TComponent& c) {
            if constexpr (std::is_same_v<T, TComponent>) return true;
            else return dynamic_cast<const T*>(&c) != nullptr;
        };
        info->Declare = [declare](std::vector<TPropInfo>& props) {
            TPublished<T> p(props);
            if (declare) declare(p);
        };
        detail::RegisterClassInfo(std::move(info));
    }
};

// Marks a file that registers classes; the mark's name is the file's, unique in the project.
// The library's class list (cmake/ClassList.cmake) refers to every mark, and every program
// that links the library links its list, so no registering file is left out of a static link.
#define TDG_CLASSES_FILE(name) extern "C" const char tdg_classes_file_##name = 0

// ---- form bindings -----------------------------------------------------------------------------
// What a form offers its description: handlers by name and fields filled by component name.
class TFormBindingsBase {
public:
    virtual ~TFormBindingsBase() = default;
    // nullptr when there is no handler of that name (case-insensitive).
    const std::any* FindHandler(const std::string& name) const;
    // Called after loading: every registered field gets the component of its name; a missing
    // one or one of another class raises EFormError.
    void AssignFields(TComponent& root) const;

protected:
    struct TField {
        std::string Name;
        std::function<bool(TComponent*)> Assign;  // false: wrong class
    };
    std::vector<std::pair<std::string, std::any>> FHandlers;
    std::vector<TField> FFields;
};

template <class TFormClass>
class TFormBindings : public TFormBindingsBase {
public:
    explicit TFormBindings(TFormClass* form) : FForm(form) {}

    // Handler("Button1Click", &TForm1::Button1Click): the member becomes an event of the
    // matching std::function type.
    template <class R, class... Args>
    TFormBindings& Handler(const std::string& name, R (TFormClass::*method)(Args...))
    {
        TFormClass* form = FForm;
        std::function<R(Args...)> fn = [form, method](Args... args) -> R {
            return (form->*method)(std::forward<Args>(args)...);
        };
        FHandlers.emplace_back(name, std::any(std::move(fn)));
        return *this;
    }

    // Field("Button1", Button1): after loading, Button1 points at the component of that name.
    template <class C>
    TFormBindings& Field(const std::string& name, C*& field)
    {
        C** slot = &field;
        FFields.push_back({name, [slot](TComponent* c) {
                               *slot = dynamic_cast<C*>(c);
                               return *slot != nullptr;
                           }});
        return *this;
    }

private:
    TFormClass* FForm;
};

// ---- writing and reading components ------------------------------------------------------------
// A component with its stored properties and, for a windowed control, its children (controls
// whose owner is the same root), as one typed value: class name, name, (property name, value)
// pairs, end mark, children, end mark.
void WriteComponent(TWriter& writer, const TComponent& component);
// Reads what WriteComponent wrote into root (which must be of the written class, or derive
// from it), creating the children owned by root. Bindings bind events; may be nullptr.
// A malformed stream raises EFormError and leaves no created child behind.
void ReadComponent(TReader& reader, TComponent& root, const TFormBindingsBase* bindings = nullptr);

// ---- form descriptions -------------------------------------------------------------------------
// Loads a description text into root. sourceName prefixes messages ("forms/Main.form line 12:
// unknown property Widht of TButton").
void LoadFormDescription(TComponent& root, const std::string& text, const std::string& sourceName,
                         const TFormBindingsBase* bindings);
// The resource of kind "form" and that name.
void LoadFormFromResource(TComponent& root, const std::string& resourceName, const TFormBindingsBase* bindings);
// The description text of a component tree (stored properties only), for tests and tools.
std::string SaveFormDescription(const TComponent& root);
