// The published properties of TComponent, and the font sub-properties every font property
// shares.
#include "platform/components/Streaming_detail.h"

namespace {
// ToSet and SetValue are both handed this array, so styles are read and written under the same
// names.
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
    p.Get = [get, read](const TComponent& c) { return get(read(c)); };
    // Conversion runs before the apply test, so the check pass refuses a bad value too. That pass
    // hands in the root of the load as c, even for a child's property, so c must stay untouched
    // until apply is true.
    p.Put = [convert, set, read, write](TComponent& c, const TPropInfo& self, const TPropValue& v, TLoadContext&,
                                        bool apply) {
        V value = convert(self, v);
        if (!apply) return;
        // Starting from the whole current font keeps its other attributes: applying Font.Height
        // reads back the font that Font.Name was applied to, changes the height alone and hands it
        // all over again.
        TFont copy;
        copy.Assign(read(c));
        (copy.*set)(value);
        write(c, copy);
    };
    return p;
}
}  // namespace

void detail::AddFontSubs(TPropInfo& font, std::function<const TFont&(const TComponent&)> read,
                         std::function<void(TComponent&, const TFont&)> write)
{
    auto asString = [](const TPropInfo& p, const TPropValue& v) {
        if (v.Kind != TPropValue::pvString) PropMismatch(p, v);
        return v.Str;
    };
    auto asInt = [](const TPropInfo& p, const TPropValue& v) { return ToIdentInteger(p, v, {}); };
    auto asColor = [](const TPropInfo& p, const TPropValue& v) { return TColor(ToIdentInteger(p, v, ColorIdents())); };
    auto asStyle = [](const TPropInfo& p, const TPropValue& v) { return TFontStyles(ToSet(p, v, kFontStyleNames)); };
    font.Subs.push_back(FontSub<const std::string&>(
        "Name", "a string", [](const TFont& f) { return TPropValue::String(f.Name()); },
        [asString](const TPropInfo& p, const TPropValue& v) -> const std::string& {
            // Called for its kind check alone. Returning its result would bind the reference to a
            // temporary, while v.Str lives on past the setter call.
            asString(p, v);
            return v.Str;
        },
        &TFont::SetName, read, write));
    // A stored height is refused past the largest: every glyph of a face is a bitmap of its size.
    auto asHeight = [asInt](const TPropInfo& p, const TPropValue& v) {
        // The bound covers both signs: with a limit of N, -N and N pass, while N + 1 and -N - 1
        // throw, already in the check pass.
        const int32_t h = asInt(p, v);
        if (h < -kMaxFontHeight || h > kMaxFontHeight)
            throw EFormError(std::to_string(h) + " is more than the largest font height (" +
                             std::to_string(kMaxFontHeight) + " pixels)");
        return h;
    };
    // A description may give both Height and Size. Size is pushed later, so it sorts later and is
    // the one set last.
    auto asSize = [asInt](const TPropInfo& p, const TPropValue& v) {
        const int32_t size = asInt(p, v);
        if (size < -kMaxFontSize || size > kMaxFontSize)
            throw EFormError(std::to_string(size) + " is more than the largest font size (" +
                             std::to_string(kMaxFontSize) + " points)");
        return size;
    };
    font.Subs.push_back(FontSub<int32_t>(
        "Height", "an integer", [](const TFont& f) { return TPropValue::Integer(f.Height()); }, asHeight,
        &TFont::SetHeight, read, write));
    // Size is read (a description may say it instead of Height) but never written.
    font.Subs.push_back(FontSub<int32_t>(
        "Size", "an integer", [](const TFont& f) { return TPropValue::Integer(f.Size()); }, asSize, &TFont::SetSize,
        read, write));
    // back() is the Size entry just pushed, so this line must stay directly behind that push_back.
    // WriteTree asks IsStored of each part and skips this one.
    font.Subs.back().IsStored = [](const TComponent&) { return false; };
    font.Subs.push_back(FontSub<TFontStyles>(
        "Style", "a set", [](const TFont& f) { return SetValue(f.Style(), kFontStyleNames); }, asStyle,
        &TFont::SetStyle, read, write));
    font.Subs.push_back(FontSub<TColor>(
        "Color", "a colour", [](const TFont& f) { return IdentOrInt(int32_t(f.Color()), ColorIdents()); }, asColor,
        &TFont::SetColor, read, write));
}

void detail::RegisterBaseClasses()
{
    // This runs inside the initializer of a static in EnsureBaseClasses, so nothing here may look
    // a class up: that would enter the same initializer again.
    TClassRegistration<TComponent> component("TComponent", [](TPublished<TComponent>& p) {
        p.Integer("Tag", &TComponent::Tag, &TComponent::SetTag, 0);
    }, false);
}
