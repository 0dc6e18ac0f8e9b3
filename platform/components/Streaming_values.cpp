// Property values: construction, the typed-stream encoding of a value, identifier tables, and
// the conversions from a value to what a property's setter takes.
#include <cmath>
#include <cstring>
#include <strings.h>

#include "platform/components/Streaming.h"
#include "platform/windows/Windows.h"
#include "resources/Resources.h"

// Builds and converts the property value that the text parser, the binary stream and the property
// setters exchange. Kind tells which field of a TPropValue counts, and the construction functions
// set the two together. WritePropValue and ReadPropValue mirror each other, so a change of layout
// must be made in both. In detail, the To functions check a value's kind and turn it into what a
// setter takes, throwing EFormError on a misfit; BitmapValue, EnumValue, SetValue and IdentOrInt
// go the opposite way. The identifier tables serve both directions.
TPropValue TPropValue::Integer(int32_t v)
{
    TPropValue r;
    r.Kind = pvInteger;
    r.Int = v;
    return r;
}
TPropValue TPropValue::Boolean(bool v)
{
    TPropValue r;
    r.Kind = pvBoolean;
    r.Bool = v;
    return r;
}
TPropValue TPropValue::String(std::string v)
{
    TPropValue r;
    r.Kind = pvString;
    r.Str = std::move(v);
    return r;
}
// Shares Str with String, so Kind alone tells the identifier clRed from the string "clRed".
TPropValue TPropValue::Ident(std::string v)
{
    TPropValue r;
    r.Kind = pvIdent;
    r.Str = std::move(v);
    return r;
}
// Names are kept as given, in their order and with duplicates; they become bits in detail::ToSet.
TPropValue TPropValue::Set(std::vector<std::string> names)
{
    TPropValue r;
    r.Kind = pvSet;
    r.Names = std::move(names);
    return r;
}
TPropValue TPropValue::Double(double v)
{
    TPropValue r;
    r.Kind = pvDouble;
    r.Dbl = v;
    return r;
}
TPropValue TPropValue::List(std::vector<TPropValue> items)
{
    TPropValue r;
    r.Kind = pvList;
    r.Items = std::move(items);
    return r;
}
TPropValue TPropValue::Binary(std::vector<uint8_t> bytes)
{
    TPropValue r;
    r.Kind = pvBinary;
    r.Bytes = std::move(bytes);
    return r;
}

// The phrases carry their article because they complete messages of the form "expects ..., not
// ...".
const char* TPropValue::KindName(TKind kind)
{
    switch (kind) {
    case pvInteger: return "an integer";
    case pvBoolean: return "a boolean";
    case pvString: return "a string";
    case pvIdent: return "an identifier";
    case pvSet: return "a set";
    case pvDouble: return "a number";
    case pvList: return "a list";
    case pvBinary: return "binary data";
    case pvNil: return "nothing";
    }
    // The switch has no default, so a kind added to TKind ends up here until it gets a case.
    return "a value";
}

bool TPropValue::operator==(const TPropValue& o) const
{
    // Kinds are not converted for the comparison: the integer 1 and the double 1.0 differ.
    if (Kind != o.Kind) return false;
    switch (Kind) {
    case pvInteger: return Int == o.Int;
    case pvBoolean: return Bool == o.Bool;
    case pvString:
    case pvIdent: return Str == o.Str;
    // Names are compared in order and by case, so [fsBold, fsItalic] differs from [fsItalic,
    // fsBold] although ToSet gives the same bits for both.
    case pvSet: return Names == o.Names;
    case pvDouble: return Dbl == o.Dbl;
    // The vector comparison calls this operator for the items, so nested lists are compared down
    // to the bottom.
    case pvList: return Items == o.Items;
    case pvBinary: return Bytes == o.Bytes;
    case pvNil: return true;
    }
    return false;
}

void WritePropValue(TWriter& w, const TPropValue& v)
{
    switch (v.Kind) {
    case TPropValue::pvInteger: w.WriteInteger(v.Int); break;
    case TPropValue::pvBoolean: w.WriteBoolean(v.Bool); break;
    case TPropValue::pvString: w.WriteString(v.Str); break;
    case TPropValue::pvIdent: w.WriteIdent(v.Str); break;
    case TPropValue::pvDouble: w.WriteDouble(v.Dbl); break;
    case TPropValue::pvBinary: w.WriteBinary(v.Bytes); break;
    case TPropValue::pvNil: w.WriteValue(vaNil); break;
    case TPropValue::pvList:
        w.WriteListBegin();
        // Items carry their own tags, so a list may mix kinds and hold further lists.
        for (const TPropValue& item : v.Items) WritePropValue(w, item);
        w.WriteListEnd();
        break;
    case TPropValue::pvSet:
        // A set is put together from raw bytes: the tag, then a length byte and the characters of
        // each name, then a zero length as the end mark. fsBold becomes the byte 6 and its six
        // letters.
        w.WriteValue(vaSet);
        for (const std::string& name : v.Names) {
            // An empty name would write length 0, which the reader takes for the end of the set,
            // and more than 255 characters do not fit the length byte.
            if (name.empty() || name.size() > 255) throw EWriteError("Set member name of bad length");
            uint8_t n = uint8_t(name.size());
            w.WriteRaw(&n, 1);
            w.WriteRaw(name.data(), n);
        }
        {
            uint8_t end = 0;
            w.WriteRaw(&end, 1);
        }
        break;
    }
}

namespace {
// NextValue looks at the tag without taking it, because the Read methods called below expect to
// find it themselves. Several tags lead to one kind, so the width an integer had in the stream is
// not kept in the value.
TPropValue ReadPropValueAt(TReader& r, int32_t depth)
{
    switch (r.NextValue()) {
    case vaInt8:
    case vaInt16:
    case vaInt32: return TPropValue::Integer(r.ReadInteger());
    case vaFalse:
    case vaTrue: return TPropValue::Boolean(r.ReadBoolean());
    case vaString:
    case vaLString: return TPropValue::String(r.ReadString());
    case vaIdent: return TPropValue::Ident(r.ReadIdent());
    case vaDouble: return TPropValue::Double(r.ReadDouble());
    case vaBinary: return TPropValue::Binary(r.ReadBinary());
    // Nil has no content, so ReadValue just takes the tag; left in place, it would be met again by
    // the next read.
    case vaNil: r.ReadValue(); return TPropValue();
    case vaList: {
        r.ReadListBegin();
        // The outermost list counts as 1, as in the text parser. The check comes before the items
        // are read, so a stream of nested list openings cannot drive the recursion past the limit.
        r.CheckNesting(depth + 1);
        std::vector<TPropValue> items;
        while (!r.EndOfList()) items.push_back(ReadPropValueAt(r, depth + 1));
        r.ReadListEnd();
        return TPropValue::List(std::move(items));
    }
    case vaSet: {
        // Takes the tag, so that the raw reads below start at the first length byte.
        r.ReadValue();
        std::vector<std::string> names;
        for (;;) {
            uint8_t n;
            r.ReadRaw(&n, 1);
            if (n == 0) break;
            // The string gets its full size first, so that ReadRaw can fill its buffer; n is at
            // least 1 here.
            std::string name(n, '\0');
            r.ReadRaw(name.data(), n);
            names.push_back(std::move(name));
        }
        return TPropValue::Set(std::move(names));
    }
    default: break;
    }
    // The unknown tag has not been taken yet, so NextValue gives it again for the message.
    throw EReadError(Format("Unexpected value (tag 0x%02X) at position %lld", unsigned(r.NextValue()),
                            static_cast<long long>(r.Position())));
}
}  // namespace

TPropValue ReadPropValue(TReader& r)
{
    return ReadPropValueAt(r, 0);
}

// ---- identifier tables ---------------------------------------------------------------------------
namespace {
// A search by value returns the first match, so where two names stand for one colour the earlier
// entry is the one written, while both can be read. Mind the order when adding entries.
const TIdentValue kColorIdents[] = {
    {"clBlack", int32_t(clBlack)},
    {"clMaroon", int32_t(clMaroon)},
    {"clGreen", int32_t(clGreen)},
    {"clOlive", int32_t(clOlive)},
    {"clNavy", int32_t(clNavy)},
    {"clPurple", int32_t(clPurple)},
    {"clTeal", int32_t(clTeal)},
    {"clGray", int32_t(clGray)},
    {"clSilver", int32_t(clSilver)},
    {"clRed", int32_t(clRed)},
    {"clLime", int32_t(clLime)},
    {"clYellow", int32_t(clYellow)},
    {"clBlue", int32_t(clBlue)},
    {"clFuchsia", int32_t(clFuchsia)},
    {"clAqua", int32_t(clAqua)},
    {"clWhite", int32_t(clWhite)},
    {"clLtGray", int32_t(clLtGray)},
    {"clDkGray", int32_t(clDkGray)},
    {"clNone", int32_t(clNone)},
    {"clDefault", int32_t(clDefault)},
    {"clScrollBar", int32_t(clScrollBar)},
    {"clBackground", int32_t(clBackground)},
    {"clActiveCaption", int32_t(clActiveCaption)},
    {"clInactiveCaption", int32_t(clInactiveCaption)},
    {"clMenu", int32_t(clMenu)},
    {"clWindow", int32_t(clWindow)},
    {"clWindowFrame", int32_t(clWindowFrame)},
    {"clMenuText", int32_t(clMenuText)},
    {"clWindowText", int32_t(clWindowText)},
    {"clCaptionText", int32_t(clCaptionText)},
    {"clActiveBorder", int32_t(clActiveBorder)},
    {"clInactiveBorder", int32_t(clInactiveBorder)},
    {"clAppWorkSpace", int32_t(clAppWorkSpace)},
    {"clHighlight", int32_t(clHighlight)},
    {"clHighlightText", int32_t(clHighlightText)},
    {"clBtnFace", int32_t(clBtnFace)},
    {"clBtnShadow", int32_t(clBtnShadow)},
    {"clGrayText", int32_t(clGrayText)},
    {"clBtnText", int32_t(clBtnText)},
    {"clInactiveCaptionText", int32_t(clInactiveCaptionText)},
    {"clBtnHighlight", int32_t(clBtnHighlight)},
    {"cl3DDkShadow", int32_t(cl3DDkShadow)},
    {"cl3DLight", int32_t(cl3DLight)},
    {"clInfoText", int32_t(clInfoText)},
    {"clInfoBk", int32_t(clInfoBk)},
};

// Searched from the top like the colours. IdentOrInt gives a cursor without an entry here as its
// plain number.
const TIdentValue kCursorIdents[] = {
    {"crDefault", crDefault},     {"crNone", crNone},           {"crArrow", crArrow},
    {"crCross", crCross},         {"crIBeam", crIBeam},         {"crSize", crSize},
    {"crSizeNESW", crSizeNESW},   {"crSizeNS", crSizeNS},       {"crSizeNWSE", crSizeNWSE},
    {"crSizeWE", crSizeWE},       {"crUpArrow", crUpArrow},     {"crHourGlass", crHourGlass},
    {"crDrag", crDrag},           {"crNoDrop", crNoDrop},       {"crHSplit", crHSplit},
    {"crVSplit", crVSplit},       {"crMultiDrag", crMultiDrag}, {"crSQLWait", crSQLWait},
    {"crNo", crNo},               {"crAppStart", crAppStart},   {"crHelp", crHelp},
    {"crHandPoint", crHandPoint}, {"crSizeAll", crSizeAll},
};

std::string Quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

// What a value looks like in a message: the identifier itself, or its kind.
std::string Describe(const TPropValue& v)
{
    if (v.Kind == TPropValue::pvIdent) return v.Str;
    return TPropValue::KindName(v.Kind);
}
}  // namespace

// The table has static storage, so the result stays usable for the life of the program.
TIdentValues ColorIdents() { return kColorIdents; }
TIdentValues CursorIdents() { return kCursorIdents; }

// Returns false and leaves value unchanged for an unknown name. Callers must test the result,
// since 0 can be a valid value.
bool IdentToInt(TIdentValues table, const std::string& ident, int32_t& value)
{
    for (const TIdentValue& e : table) {
        // Case is ignored, so CLRED finds clRed.
        if (strcasecmp(e.Name, ident.c_str()) == 0) {
            value = e.Value;
            return true;
        }
    }
    return false;
}

// Null means that the value has no name, which callers treat as a normal case and answer with the
// number. The pointer belongs to the table and must not be freed.
const char* IntToIdent(TIdentValues table, int32_t value)
{
    for (const TIdentValue& e : table)
        if (e.Value == value) return e.Name;
    return nullptr;
}

std::string ColorToString(TColor color)
{
    if (const char* name = IntToIdent(kColorIdents, int32_t(color))) return name;
    // An unnamed colour becomes eight hexadecimal digits, such as 0x00123456, a form that the text
    // parser reads back as the same 32 bits.
    return Format("0x%08X", unsigned(color));
}

// ---- conversions -----------------------------------------------------------------------------------
namespace detail {

void PropMismatch(const TPropInfo& prop, const TPropValue& value)
{
    throw EFormError(prop.Name + " expects " + prop.TypeName + ", not " + Describe(value));
}

// Takes Str as the handler's name without a look at Kind, so the value passed in has to be an
// identifier.
void HandlerMismatch(const TPropInfo& prop, const TPropValue& value)
{
    throw EFormError("handler " + value.Str + " does not fit the parameters of " + prop.Name);
}

// An integer is accepted without a look in the table, so values that have no name can be set too.
// With an empty table an identifier is a mismatch of kind, not an unknown name.
int32_t ToIdentInteger(const TPropInfo& prop, const TPropValue& v, TIdentValues idents)
{
    if (v.Kind == TPropValue::pvInteger) return v.Int;
    int32_t result = 0;
    if (v.Kind == TPropValue::pvIdent && !idents.empty()) {
        if (IdentToInt(idents, v.Str, result)) return result;
        // TypeName starts with an article, which the offset drops: "a colour" loses 2 characters
        // and "an integer" 3, told apart by the second character. The message then reads "unknown
        // colour" and the name.
        throw EFormError(prop.Name + ": unknown " + std::string(prop.TypeName + (prop.TypeName[1] == 'n' ? 3 : 2)) +
                         " " + v.Str);
    }
    PropMismatch(prop, v);
}

// The result is the position in names, so the table must list the names in the order of the
// enumeration's values, from 0 and without gaps. Integers are refused, even those in range.
int32_t ToEnum(const TPropInfo& prop, const TPropValue& v, TIdentNames names)
{
    if (v.Kind != TPropValue::pvIdent) PropMismatch(prop, v);
    for (size_t i = 0; i < names.size(); ++i)
        if (strcasecmp(names[i], v.Str.c_str()) == 0) return int32_t(i);
    throw EFormError(prop.Name + ": " + v.Str + " is not one of its values");
}

// Bit i stands for names[i]: with the names fsBold, fsItalic, fsUnderline the set [fsBold,
// fsUnderline] gives 1 | 4 = 5. A repeated member sets the same bit again, and an empty set gives
// 0.
uint32_t ToSet(const TPropInfo& prop, const TPropValue& v, TIdentNames names)
{
    if (v.Kind != TPropValue::pvSet) PropMismatch(prop, v);
    uint32_t bits = 0;
    for (const std::string& member : v.Names) {
        size_t i = 0;
        while (i < names.size() && strcasecmp(names[i], member.c_str()) != 0) ++i;
        // i equals names.size() when the search found nothing. Positions from 32 up are refused as
        // well, since shifting a 32-bit value that far is undefined.
        if (i == names.size() || i >= 32) throw EFormError(prop.Name + ": " + member + " is not one of its members");
        bits |= 1u << i;
    }
    return bits;
}

double ToDouble(const TPropInfo& prop, const TPropValue& v)
{
    // Infinity and NaN fall through to the mismatch. The text parser refuses them too, but a
    // stream can carry them.
    if (v.Kind == TPropValue::pvDouble && std::isfinite(v.Dbl)) return v.Dbl;
    // Needed because the text "2" parses as an integer even for a floating-point property. The
    // conversion is exact, as a double holds each 32-bit integer.
    if (v.Kind == TPropValue::pvInteger) return v.Int;
    PropMismatch(prop, v);
}

std::vector<std::string> ToStrings(const TPropInfo& prop, const TPropValue& v)
{
    if (v.Kind != TPropValue::pvList) PropMismatch(prop, v);
    std::vector<std::string> result;
    for (const TPropValue& item : v.Items) {
        // Passes the item and not the list, so the message names the kind of the wrong element.
        if (item.Kind != TPropValue::pvString) PropMismatch(prop, item);
        result.push_back(item.Str);
    }
    return result;
}

// As strict as ToStrings: 1.5 among the items is refused and not rounded. An empty list gives an
// empty vector.
std::vector<int32_t> ToIntegers(const TPropInfo& prop, const TPropValue& v)
{
    if (v.Kind != TPropValue::pvList) PropMismatch(prop, v);
    std::vector<int32_t> result;
    for (const TPropValue& item : v.Items) {
        if (item.Kind != TPropValue::pvInteger) PropMismatch(prop, item);
        result.push_back(item.Int);
    }
    return result;
}

// A bitmap in a stream: width, height and pixel format as three little-endian 32-bit values,
// then width * height pixels of four bytes each.
TPropValue BitmapValue(const TBitmap& bmp)
{
    std::vector<uint8_t> bytes;
    // Shifting puts the lowest byte first whatever the byte order of the machine: 258 becomes 2,
    // 1, 0, 0.
    auto put = [&bytes](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    };
    // ToBitmap reads these three at offsets 0, 4 and 8, so their order must stay the same in both
    // functions.
    put(uint32_t(bmp.Width()));
    put(uint32_t(bmp.Height()));
    put(uint32_t(bmp.PixelFormat()));
    for (uint32_t px : bmp.PixelData()) put(px);
    return TPropValue::Binary(std::move(bytes));
}

// A string or identifier names a bitmap resource, binary data holds the pixels themselves. In both
// cases the checks come before into is changed, so a value refused by them leaves the old bitmap
// in place.
void ToBitmap(const TPropInfo& prop, const TPropValue& v, TBitmap& into)
{
    if (v.Kind == TPropValue::pvString || v.Kind == TPropValue::pvIdent) {
        if (FindResource("bitmap", v.Str) == nullptr)
            throw EFormError(prop.Name + ": unknown bitmap resource " + Quoted(v.Str));
        into.LoadFromResourceName(v.Str);
        return;
    }
    if (v.Kind != TPropValue::pvBinary) PropMismatch(prop, v);
    const std::vector<uint8_t>& b = v.Bytes;
    // Each byte is widened before the shift; as a plain int, a byte of 128 or more shifted by 24
    // would run into the sign bit. There is no bounds check here, so the size tests below must
    // hold first.
    auto get = [&b](size_t at) {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
    };
    if (b.size() < 12) throw EFormError(prop.Name + ": bitmap data too short");
    const uint32_t w = get(0), h = get(4), format = get(8);
    // The limits on w and h are tested before the product is formed, which then reaches at most 12
    // + 4096 * 4096 * 4 = 67108876 and cannot overflow. The size must match exactly: 2 by 1 pixels
    // need 20 bytes. A width or height of 0 needs just the 12 bytes and gives no pixels.
    if (w > 4096 || h > 4096 || format > pf32bit || b.size() != 12 + size_t(w) * h * 4)
        throw EFormError(prop.Name + ": malformed bitmap data");
    std::vector<uint32_t> pixels(size_t(w) * h);
    // Pixel i starts at 12 + 4 * i, so pixel 3 at 24. The top byte is cleared: 0xFF112233 becomes
    // 0x00112233.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = get(12 + 4 * i) & 0x00FFFFFFu;
    into.SetPixels(int32_t(w), int32_t(h), TPixelFormat(format), std::move(pixels));
}

// A value outside the table is given as an integer, so its number is not lost. The sign is tested
// before the conversion to size_t, which would turn -1 into a huge index.
TPropValue EnumValue(int32_t v, TIdentNames names)
{
    if (v >= 0 && size_t(v) < names.size()) return TPropValue::Ident(names[size_t(v)]);
    return TPropValue::Integer(v);
}

// The reverse of ToSet, with members in the order of their bits: 5 gives fsBold and fsUnderline
// for the names used there. Bits without a name are left out.
TPropValue SetValue(uint32_t bits, TIdentNames names)
{
    std::vector<std::string> members;
    for (size_t i = 0; i < names.size() && i < 32; ++i)
        if (bits & (1u << i)) members.emplace_back(names[i]);
    return TPropValue::Set(std::move(members));
}

// ToIdentInteger accepts both forms, so with the same table either result leads back to v.
TPropValue IdentOrInt(int32_t v, TIdentValues idents)
{
    if (const char* name = IntToIdent(idents, v)) return TPropValue::Ident(name);
    return TPropValue::Integer(v);
}

}  // namespace detail
