// Form descriptions: a line-oriented text of our own.
//
//   # a comment runs to the end of the line
//   new TForm1 Form1                    a component: class, then name; the first is the form
//     Caption = "TTreeDrawGrid Demo"    a string: "...", with \" \\ \n \t \xHH escapes; UTF-8
//                                       text as it is, any other byte kept as it is too
//     ClientWidth = 594                 integers: -12, 0x1F; numbers: 1.5, 2e3
//     Color = clBtnFace                 identifiers: enumeration values, colours, cursors,
//     OnCreate = FormCreate               handler names, component names
//     Font.Style = [fsBold]             a set of identifiers; Font.Name etc. set the font's parts
//     Visible = false                   booleans: true, false
//     Data = {0A1B2C}                   binary bytes in hexadecimal (bitmaps written back)
//     Glyph = "BITMAP_LEFT"             a bitmap by resource name
//     new TButton Button1               a child, nested until its end
//       ColWidths = (74, 192,           a list, which may go on over several lines
//                    74)
//     end
//   end
//
// One statement per line; the parser reads the text once, front to back.
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/components/Streaming_detail.h"
#include "platform/core/Utf8.h"
#include "resources/Resources.h"

namespace {
// Turns form text into a tree of TDescObject, and a live component back into such text. TParser is
// a recursive-descent parser: ParseForm calls ParseObject, which recurses for children and calls
// Value for the right side of a property. They share one position, FPos, and its line count,
// FLine. LoadFormDescription parses the whole text before it applies the tree to the root. Saving
// goes the other way: DescribeComponent writes the component to a memory stream and reads it back
// as a tree, which SaveObject and ValueText print in the same notation.
class TParser {
public:
    TParser(const std::string& text, const std::string& source) : FText(text), FSource(source) {}

    TDescObject ParseForm()
    {
        SkipBlankLines();
        if (AtEnd()) Fail(FLine, "the description is empty");
        TDescObject root = ParseObject(0);
        SkipBlankLines();
        if (!AtEnd()) Fail(FLine, "text after the end of the form");
        return root;
    }

private:
    // Never returns, so callers go on as if their condition held. The line is passed in because
    // FLine may have moved past the place to blame.
    [[noreturn]] void Fail(int32_t line, const std::string& problem) const
    {
        throw EFormError(FSource + " line " + std::to_string(line) + ": " + problem);
    }

    bool AtEnd() const { return FPos >= FText.size(); }
    // Gives '\0' at the end, so comparing with a character needs no bounds test. A real zero byte
    // looks the same, so AtEnd decides where the end matters.
    char Peek() const { return AtEnd() ? '\0' : FText[FPos]; }

    static bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
    static bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

    // Blanks and comments inside a line; with newlines also line ends (inside lists).
    void SkipSpace(bool newlines)
    {
        while (!AtEnd()) {
            char c = FText[FPos];
            // A carriage return counts as a blank, so lines ending in CR LF parse like those
            // ending in LF.
            if (c == ' ' || c == '\t' || c == '\r') {
                ++FPos;
            } else if (c == '#') {
                while (!AtEnd() && FText[FPos] != '\n') ++FPos;
            } else if (c == '\n' && newlines) {
                ++FPos;
                ++FLine;
            } else {
                // Without newlines the skip halts before the '\n', also after a comment, so that
                // EndOfStatement still finds the line end and counts it.
                break;
            }
        }
    }

    void SkipBlankLines() { SkipSpace(true); }

    void EndOfStatement()
    {
        SkipSpace(false);
        if (AtEnd()) return;
        if (Peek() != '\n') Fail(FLine, std::string("unexpected text after the statement: ") + Snippet());
        ++FPos;
        ++FLine;
    }

    std::string Snippet() const
    {
        // Whole characters only, malformed bytes shown as U+FFFD: the message is text of its own.
        size_t end = FPos;
        while (end < FText.size() && FText[end] != '\n' && end - FPos < 20) end = Utf8Next(FText, end);
        std::string s = Utf8Sanitized(std::string_view(FText).substr(FPos, end - FPos));
        while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
        return "\"" + s + "\"";
    }

    std::string Ident()
    {
        // An empty result means that no identifier starts here and FPos has not moved; callers
        // must test for it.
        if (!IsIdentStart(Peek())) return std::string();
        size_t start = FPos;
        while (!AtEnd() && IsIdentChar(FText[FPos])) ++FPos;
        return FText.substr(start, FPos - start);
    }

    TDescObject ParseObject(int32_t depth)
    {
        // The form has depth 0, so a child at depth kMaxNesting still passes and the next level is
        // refused. This bounds the recursion on deeply nested text.
        if (depth > kMaxNesting) Fail(FLine, NestingLimitMessage("components"));
        TDescObject obj;
        obj.Line = FLine;
        std::string word = Ident();
        if (word != "new") Fail(FLine, "expected \"new <class> <name>\", found " + Snippet());
        SkipSpace(false);
        obj.ClassName = Ident();
        if (obj.ClassName.empty()) Fail(FLine, "expected a class name after new");
        SkipSpace(false);
        obj.Name = Ident();
        // The name is optional, so a line end, a comment or the end of the text may follow the
        // class; 1Button is refused.
        if (obj.Name.empty() && Peek() != '\n' && !AtEnd() && Peek() != '#' && Peek() != '\r')
            Fail(FLine, "expected a component name, found " + Snippet());
        EndOfStatement();
        for (;;) {
            SkipBlankLines();
            if (AtEnd()) Fail(obj.Line, "new " + obj.ClassName + " " + obj.Name + " has no end");
            // Taken before the value is read, as a list may carry FLine further down; the property
            // keeps the line it starts on.
            const int32_t line = FLine;
            const size_t at = FPos;
            std::string first = Ident();
            if (first.empty()) Fail(line, "expected a property, new or end, found " + Snippet());
            if (first == "end") {
                EndOfStatement();
                return obj;
            }
            if (first == "new") {
                // Steps back to the word new, which ParseObject reads for itself. No line end was
                // passed, so FLine still fits.
                FPos = at;
                obj.Children.push_back(ParseObject(depth + 1));
                continue;
            }
            TDescProp prop;
            prop.Line = line;
            prop.Name = first;
            // The dot must follow the name directly and one level is read: Font.Name parses, while
            // A.B.C stops at its second dot with an error.
            if (Peek() == '.') {
                ++FPos;
                prop.Sub = Ident();
                if (prop.Sub.empty()) Fail(line, "expected a property name after " + first + ".");
            }
            SkipSpace(false);
            if (Peek() != '=') Fail(line, "expected = after " + first);
            ++FPos;
            SkipSpace(false);
            prop.Value = Value(line, 0);
            EndOfStatement();
            obj.Props.push_back(std::move(prop));
        }
    }

    TPropValue Value(int32_t line, int32_t depth)
    {
        const char c = Peek();
        if (c == '"') return TPropValue::String(StringLiteral());
        if (c == '-' || (c >= '0' && c <= '9')) return Number();
        if (c == '[') return SetLiteral();
        if (c == '{') return BinaryLiteral();
        if (c == '(') {
            // depth counts the lists around this one.
            if (depth + 1 > kMaxNesting) Fail(line, NestingLimitMessage("lists"));
            const int32_t start = FLine;
            ++FPos;
            std::vector<TPropValue> items;
            SkipSpace(true);
            while (Peek() != ')') {
                // Tested here so that an unclosed list is blamed on its opening line; Value would
                // report a missing value instead.
                if (AtEnd()) Fail(start, "the list has no closing )");
                items.push_back(Value(FLine, depth + 1));
                SkipSpace(true);
                // A comma may stand before the closing parenthesis: (74, ) holds one item and ()
                // none.
                if (Peek() == ',') {
                    ++FPos;
                    SkipSpace(true);
                } else if (Peek() != ')') {
                    if (AtEnd()) Fail(start, "the list has no closing )");
                    Fail(FLine, "expected , or ) in the list opened on line " + std::to_string(start) + ", found " +
                                    Snippet());
                }
            }
            ++FPos;
            return TPropValue::List(std::move(items));
        }
        std::string word = Ident();
        if (word.empty()) Fail(line, "expected a value, found " + Snippet());
        if (word == "true") return TPropValue::Boolean(true);
        if (word == "false") return TPropValue::Boolean(false);
        if (word == "nil") return TPropValue();
        return TPropValue::Ident(word);
    }

    std::string StringLiteral()
    {
        const int32_t line = FLine;
        ++FPos;
        std::string s;
        for (;;) {
            // A string must end on the line it starts on; a line break in it is written \n.
            // Nothing in this loop counts lines.
            if (AtEnd() || Peek() == '\n') Fail(line, "the string has no closing quote");
            char c = FText[FPos++];
            if (c == '"') return s;
            if (c != '\\') {
                s += c;
                continue;
            }
            if (AtEnd()) Fail(line, "the string has no closing quote");
            char e = FText[FPos++];
            switch (e) {
            case '"': s += '"'; break;
            case '\\': s += '\\'; break;
            case 'n': s += '\n'; break;
            case 'r': s += '\r'; break;
            case 't': s += '\t'; break;
            case 'x': {
                int v = 0;
                // Exactly two digits are taken: \x41BC is the byte 0x41 followed by the letters
                // BC, and \xC3 gives 12 * 16 + 3 = 195.
                for (int i = 0; i < 2; ++i) {
                    char h = Peek();
                    int d = (h >= '0' && h <= '9') ? h - '0'
                            : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                            : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                                     : -1;
                    if (d < 0) Fail(line, "\\x needs two hexadecimal digits");
                    v = v * 16 + d;
                    ++FPos;
                }
                s += char(v);
                break;
            }
            default:
                // FPos has passed one byte of the escaped character; decoding from FPos - 1 puts
                // the whole character in the message.
                Fail(line, "unknown escape \\" + Utf8FromChar(Utf8CharAt(FText, FPos - 1)) + " in the string");
            }
        }
    }

    TPropValue Number()
    {
        const int32_t line = FLine;
        size_t start = FPos;
        if (Peek() == '-') ++FPos;
        // Takes in letters too, so that 12abc is reported whole as one bad number. A sign belongs
        // to the token only directly after e or E, as in 2e-3; in 1-2 the token ends after the 1.
        while (!AtEnd() && (IsIdentChar(FText[FPos]) || FText[FPos] == '.' ||
                            ((FText[FPos] == '-' || FText[FPos] == '+') &&
                             (FText[FPos - 1] == 'e' || FText[FPos - 1] == 'E'))))
            ++FPos;
        const std::string text = FText.substr(start, FPos - start);
        const bool negative = text[0] == '-';
        const std::string digits = negative ? text.substr(1) : text;
        auto bad = [&] { Fail(line, "bad number " + text); };
        if (digits.empty()) bad();
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
            // Ten characters are 0x and eight digits, the 32 bits an Integer can hold, so v cannot
            // overflow in the loop below.
            if (digits.size() > 10) bad();
            uint64_t v = 0;
            for (size_t i = 2; i < digits.size(); ++i) {
                char h = digits[i];
                int d = (h >= '0' && h <= '9') ? h - '0'
                        : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                        : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                                 : -1;
                if (d < 0) bad();
                v = v * 16 + uint64_t(d);
            }
            // Hexadecimal is for bit patterns such as colours: 0xFFFFFFFF is -1.
            if (negative) bad();
            // Going through uint32_t keeps the bit pattern: 0x1F is 1 * 16 + 15 = 31, and
            // 0x80000000 becomes -2147483648.
            return TPropValue::Integer(int32_t(uint32_t(v)));
        }
        // A point or an exponent makes a Double even of a whole number: 2e3 is the Double 2000,
        // while 2000 is an Integer.
        bool isDouble = false;
        for (char ch : digits) {
            if (ch == '.' || ch == 'e' || ch == 'E') isDouble = true;
            else if (!(ch >= '0' && ch <= '9') && ch != '+' && ch != '-') bad();
        }
        if (!(digits[0] >= '0' && digits[0] <= '9')) bad();
        // The conversions set errno on overflow but do not clear it on success, so an old ERANGE
        // would condemn a good number.
        errno = 0;
        char* end = nullptr;
        if (isDouble) {
            double d = std::strtod(text.c_str(), &end);
            if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(d)) bad();
            return TPropValue::Double(d);
        }
        long long v = std::strtoll(text.c_str(), &end, 10);
        // strtoll has a wider range than an Integer: 2147483648 converts without error and is
        // refused by the comparison with INT32_MAX.
        if (end != text.c_str() + text.size() || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) bad();
        return TPropValue::Integer(int32_t(v));
    }

    static int HexDigit(char h)
    {
        return (h >= '0' && h <= '9') ? h - '0'
               : (h >= 'a' && h <= 'f') ? h - 'a' + 10
               : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                        : -1;
    }

    // {0A1B ...}: bytes in hexadecimal, over as many lines as it takes.
    TPropValue BinaryLiteral()
    {
        const int32_t start = FLine;
        ++FPos;
        std::vector<uint8_t> bytes;
        for (;;) {
            SkipSpace(true);
            if (AtEnd()) Fail(start, "the binary value has no closing }");
            if (Peek() == '}') break;
            const int hi = HexDigit(Peek());
            // The second digit may lie past the end of the text, so the position is tested first.
            // The digits of a byte must be adjacent: {0A 1B} is two bytes, {0 A} an error.
            const int lo = FPos + 1 < FText.size() ? HexDigit(FText[FPos + 1]) : -1;
            if (hi < 0 || lo < 0) Fail(FLine, "expected hexadecimal byte pairs in { }, found " + Snippet());
            bytes.push_back(uint8_t(hi * 16 + lo));
            FPos += 2;
        }
        ++FPos;
        return TPropValue::Binary(std::move(bytes));
    }

    TPropValue SetLiteral()
    {
        const int32_t line = FLine;
        ++FPos;
        std::vector<std::string> names;
        // Line ends are not skipped here, so unlike a list a set must close on its own line. []
        // gives the empty set.
        SkipSpace(false);
        while (Peek() != ']') {
            std::string name = Ident();
            if (name.empty()) Fail(line, "expected an identifier or ] in the set, found " + Snippet());
            names.push_back(name);
            SkipSpace(false);
            if (Peek() == ',') {
                ++FPos;
                SkipSpace(false);
            } else if (Peek() != ']') {
                Fail(line, "expected , or ] in the set, found " + Snippet());
            }
        }
        ++FPos;
        return TPropValue::Set(std::move(names));
    }

    // A reference, not a copy: the string must outlive the parser.
    const std::string& FText;
    std::string FSource;
    size_t FPos = 0;
    // Must be raised whenever FPos passes a line end, as SkipSpace and EndOfStatement do;
    // otherwise later messages name the wrong line.
    int32_t FLine = 1;
};

// ---- writing ----------------------------------------------------------------------------------------
std::string ValueText(const TPropValue& v)
{
    switch (v.Kind) {
    case TPropValue::pvInteger: return std::to_string(v.Int);
    case TPropValue::pvBoolean: return v.Bool ? "true" : "false";
    case TPropValue::pvIdent: return v.Str;
    case TPropValue::pvNil: return "nil";
    case TPropValue::pvDouble: {
        // Seventeen significant digits are enough to identify a double exactly; 0.1 comes out as
        // 0.10000000000000001.
        std::string s = Format("%.17g", v.Dbl);
        // A whole number prints without a point: 2.0 gives 2, which would read back as an Integer,
        // so .0 is added.
        if (s.find_first_of(".eE") == std::string::npos) s += ".0";
        return s;
    }
    case TPropValue::pvString: {
        // UTF-8 as it is; a byte that is no part of a well-formed character as \xHH, so the
        // description stays UTF-8 text and the string reads back byte for byte.
        std::string s = "\"";
        const std::string& str = v.Str;
        for (size_t at = 0; at < str.size();) {
            const char c = str[at];
            const auto u = static_cast<unsigned char>(c);
            size_t length = 1;
            // A malformed byte decodes to the replacement character with length 1, while a genuine
            // U+FFFD takes three bytes and is copied. So é (C3 A9) passes as two bytes, and a
            // stray FF goes on to be escaped.
            if (u >= 0x80 && !(Utf8CharAt(str, at, &length) == ReplacementCharacter && length == 1)) {
                s.append(str, at, length);
                at += length;
                continue;
            }
            ++at;
            if (c == '"' || c == '\\') s += std::string("\\") + c;
            else if (u < 0x20 || u >= 0x7F) s += Format("\\x%02X", u);
            else s += c;
        }
        return s + "\"";
    }
    case TPropValue::pvSet: {
        std::string s = "[";
        for (size_t i = 0; i < v.Names.size(); ++i) s += (i ? ", " : "") + v.Names[i];
        return s + "]";
    }
    case TPropValue::pvList: {
        std::string s = "(";
        for (size_t i = 0; i < v.Items.size(); ++i) s += (i ? ", " : "") + ValueText(v.Items[i]);
        return s + ")";
    }
    case TPropValue::pvBinary: {
        std::string s = "{";
        for (size_t i = 0; i < v.Bytes.size(); ++i) {
            // The first row starts on a new line too: 40 bytes give rows of 32 and 8.
            // BinaryLiteral skips line ends between the pairs.
            if (i % 32 == 0) s += "\n";
            s += Format("%02X", v.Bytes[i]);
        }
        return s + "}";
    }
    }
    return std::string();
}

void SaveObject(const TDescObject& d, int depth, std::string& out)
{
    const std::string indent(size_t(depth) * 2, ' ');
    out += indent + "new " + d.ClassName + (d.Name.empty() ? "" : " " + d.Name) + "\n";
    for (const TDescProp& p : d.Props)
        out += indent + "  " + p.Name + (p.Sub.empty() ? "" : "." + p.Sub) + " = " + ValueText(p.Value) + "\n";
    for (const TDescObject& c : d.Children) SaveObject(c, depth + 1, out);
    out += indent + "end\n";
}

// The stored tree of a component, through the component stream, so that text and stream say
// the same.
TDescObject DescribeComponent(const TComponent& root)
{
    TMemoryStream data;
    {
        TWriter w(data);
        WriteComponent(w, root);
    }
    // Writing leaves the position behind the last byte; the reader has to start at the first.
    data.SetPosition(0);
    TReader r(data);
    return detail::ReadComponentTree(r);
}
}  // namespace

void LoadFormDescription(TComponent& root, const std::string& text, const std::string& sourceName,
                         const TFormBindingsBase* bindings)
{
    // Parsing finishes before root is touched, so a syntax error throws with the component
    // unchanged.
    TDescObject desc = TParser(text, sourceName).ParseForm();
    detail::ApplyDescription(root, desc, sourceName, bindings);
}

void LoadFormFromResource(TComponent& root, const std::string& resourceName, const TFormBindingsBase* bindings)
{
    const TResourceEntry* entry = FindResource("form", resourceName);
    if (entry == nullptr) throw EFormError("there is no form resource " + resourceName);
    // The entry's size sets the length, so the data needs no terminating zero. Its path becomes
    // the source name shown in error messages.
    LoadFormDescription(root, std::string(reinterpret_cast<const char*>(entry->Data), entry->Size), entry->Path,
                        bindings);
}

std::string SaveFormDescription(const TComponent& root)
{
    std::string out;
    SaveObject(DescribeComponent(root), 0, out);
    return out;
}
