/*
 * Decodes, encodes, steps through, classifies and folds UTF-8 text held as plain bytes. Decoding
 * rests on Utf8CharAt, which reports a malformed byte as U+FFFD with length 1, so a scan that adds
 * the length always advances. Utf8Boundary uses it to look back from a byte offset, and stepping
 * and truncating build on that. Letter tests and upper-casing share one locale handle, with
 * Latin-1 rules when there is none.
 */
#include "platform/core/Utf8.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace {

bool Continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The C library's tables of the UTF-8 locale, which every Debian system has built in; null when
// it is missing, and then only ASCII and Latin-1 are classified.
locale_t UnicodeLocale()
{
    // Built on the first call and kept for the life of the process, so callers must not free it.
    // The second spelling is tried only when the first is refused.
    static const locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        if (l == locale_t(0)) l = newlocale(LC_CTYPE_MASK, "C.utf8", locale_t(0));
        return l;
    }();
    return loc;
}

bool Latin1Letter(char32_t c)
{
    // 0xD7 and 0xF7 are the multiplication and division signs, amid the accented letters.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 0xAA || c == 0xB5 ||
           c == 0xBA || (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7);
}

}  // namespace

char32_t Utf8CharAt(std::string_view text, size_t pos, size_t* length)
{
    const auto b0 = static_cast<unsigned char>(text[pos]);
    // Set before any test, so each early return below covers exactly one byte.
    if (length != nullptr) *length = 1;
    if (b0 < 0x80) return b0;
    size_t n = 0;
    // least is the smallest value that needs n bytes; a smaller result means an overlong form, as
    // E0 80 80 would give 0.
    char32_t c = 0, least = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2, c = b0 & 0x1F, least = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3, c = b0 & 0x0F, least = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4, c = b0 & 0x07, least = 0x10000;
    } else {
        return ReplacementCharacter;
    }
    if (text.size() - pos < n) return ReplacementCharacter;
    for (size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(text[pos + k]);
        if (!Continuation(b)) return ReplacementCharacter;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        c = (c << 6) | (b & 0x3F);
    }
    if (c < least || c > MaxCodePoint || (c >= 0xD800 && c <= 0xDFFF)) return ReplacementCharacter;
    if (length != nullptr) *length = n;
    return c;
}

char32_t Utf8Decode(std::string_view text, size_t& pos)
{
    size_t length = 1;
    const char32_t c = Utf8CharAt(text, pos, &length);
    pos += length;
    return c;
}

void Utf8Append(std::string& out, char32_t c)
{
    if (c > MaxCodePoint || (c >= 0xD800 && c <= 0xDFFF)) c = ReplacementCharacter;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Utf8FromChar(char32_t c)
{
    std::string s;
    Utf8Append(s, c);
    return s;
}

size_t Utf8Boundary(std::string_view text, size_t pos)
{
    if (pos >= text.size()) return text.size();
    // Three steps suffice because a character has at most four bytes. A candidate start counts
    // only if its character reaches past pos: in E2 82 AC with pos 2, the byte at 1 decodes with
    // length 1 and fails, the one at 0 has length 3 and wins. A stray continuation byte finds no
    // such start and stays its own boundary.
    for (size_t back = 1; back <= 3 && back <= pos; ++back) {
        if (!Continuation(static_cast<unsigned char>(text[pos - back + 1]))) break;
        size_t length = 1;
        Utf8CharAt(text, pos - back, &length);
        if (length > back) return pos - back;
    }
    return pos;
}

size_t Utf8Next(std::string_view text, size_t pos)
{
    if (pos >= text.size()) return text.size();
    const size_t start = Utf8Boundary(text, pos);
    size_t length = 1;
    Utf8CharAt(text, start, &length);
    return start + length;
}

size_t Utf8Prior(std::string_view text, size_t pos)
{
    if (pos == 0) return 0;
    if (pos > text.size()) return text.size();
    const size_t start = Utf8Boundary(text, pos);
    // When pos is already a boundary, the byte before it belongs to the previous character.
    return start < pos ? start : Utf8Boundary(text, pos - 1);
}

bool Utf8Valid(std::string_view text)
{
    for (size_t pos = 0; pos < text.size();) {
        const auto b = static_cast<unsigned char>(text[pos]);
        if (b < 0x80) {
            ++pos;
            continue;
        }
        size_t length = 1;
        // The length tells a bad byte from a genuine U+FFFD, which is three bytes long.
        if (Utf8CharAt(text, pos, &length) == ReplacementCharacter && length == 1) return false;
        pos += length;
    }
    return true;
}

size_t Utf8Length(std::string_view text)
{
    size_t n = 0;
    for (size_t pos = 0; pos < text.size(); ++n) Utf8Decode(text, pos);
    return n;
}

std::string Utf8Sanitized(std::string_view text)
{
    std::string out;
    // Only a first guess: each malformed byte grows to three.
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) Utf8Append(out, Utf8Decode(text, pos));
    return out;
}

std::string_view Utf8Truncated(std::string_view text, size_t maxBytes)
{
    if (maxBytes >= text.size()) return text;
    // The result views the caller's bytes and must not outlive them.
    return text.substr(0, Utf8Boundary(text, maxBytes));
}

bool IsLetter(char32_t c)
{
    // Setting bit 0x20 lowers capitals; the neighbours '@' and '[' become 0x60 and 0x7B, just
    // outside the range.
    if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    if (locale_t loc = UnicodeLocale()) return iswalpha_l(static_cast<wint_t>(c), loc) != 0;
    return Latin1Letter(c);
}

bool IsLetterOrDigit(char32_t c)
{
    if (c >= '0' && c <= '9') return true;
    if (c >= 0x80)
        if (locale_t loc = UnicodeLocale()) return iswalnum_l(static_cast<wint_t>(c), loc) != 0;
    return IsLetter(c);
}

char32_t UpperChar(char32_t c)
{
    if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 0x20 : c;
    if (locale_t loc = UnicodeLocale()) return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), loc));
    // 0xFF is left out because subtracting 0x20 would give 0xDF, a different letter.
    return c >= 0xE0 && c <= 0xFE && c != 0xF7 ? c - 0x20 : c;
}

std::string Utf8Folded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const auto b = static_cast<unsigned char>(text[pos]);
        if (b < 0x80) {
            out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 0x20 : b);
            ++pos;
            continue;
        }
        size_t length = 1;
        const char32_t c = Utf8CharAt(text, pos, &length);
        if (c == ReplacementCharacter && length == 1)
            out += static_cast<char>(b);  // kept, so that different texts stay different
        else
            Utf8Append(out, FoldCase(c));
        pos += length;
    }
    return out;
}

bool Utf8SameText(std::string_view a, std::string_view b)
{
    // Not the same as comparing Utf8Folded results: search keys also match "ß" with "ss".
    return Utf8CompareText(a, b) == 0;
}
