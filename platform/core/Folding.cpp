// Case folding and canonical decomposition through utf8proc, one character at a time into
// buffers the caller keeps, so comparing and finding allocate nothing.
#include "platform/core/Folding.h"

#include <utf8proc.h>

#include <algorithm>

#include "platform/core/Grapheme.h"
#include "platform/core/Utf8.h"

namespace {

constexpr size_t kMaxFold = 32;  // far more than any character decomposes and folds to

// The full folding of the canonical decomposition of c; how many code points went to out.
size_t FoldedDecomposition(char32_t c, utf8proc_int32_t (&out)[kMaxFold], utf8proc_option_t options)
{
    int last = 0;
    const utf8proc_ssize_t n = utf8proc_decompose_char(utf8proc_int32_t(c), out, utf8proc_ssize_t(kMaxFold),
                                                       options, &last);
    if (n <= 0 || size_t(n) > kMaxFold) {
        out[0] = utf8proc_int32_t(c);
        return 1;
    }
    return size_t(n);
}

bool IsMark(char32_t c) { return c <= MaxCodePoint && utf8proc_get_property(utf8proc_int32_t(c))->combining_class != 0; }

// Marks in canonical order: a stable sort of each run of them by combining class.
void OrderMarks(std::u32string& s)
{
    for (size_t i = 0; i < s.size();) {
        if (!IsMark(s[i])) { ++i; continue; }
        size_t j = i;
        while (j < s.size() && IsMark(s[j])) ++j;
        if (j - i > 1)
            std::stable_sort(s.begin() + ptrdiff_t(i), s.begin() + ptrdiff_t(j), [](char32_t x, char32_t y) {
                return utf8proc_get_property(utf8proc_int32_t(x))->combining_class <
                       utf8proc_get_property(utf8proc_int32_t(y))->combining_class;
            });
        i = j;
    }
}

}  // namespace

int32_t Utf8CompareText(std::string_view a, std::string_view b)
{
    // ASCII compares byte by byte; from the first other byte on, the keys of the rest do (each
    // kept for the next comparison, so sorting allocates nothing once they are large enough).
    size_t i = 0;
    for (; i < a.size() && i < b.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x | y) >= 0x80) break;
        const unsigned fx = x - 'A' < 26 ? x + 0x20 : x, fy = y - 'A' < 26 ? y + 0x20 : y;
        if (fx != fy) return fx < fy ? -1 : 1;
    }
    if (i == a.size() || i == b.size()) return i < a.size() ? 1 : i < b.size() ? -1 : 0;
    // A mark after the last ASCII letter belongs to it: the keys start with that letter.
    if (i > 0) --i;
    thread_local std::u32string ka, kb;
    Utf8SearchKey(a.substr(i), ka);
    Utf8SearchKey(b.substr(i), kb);
    return ka < kb ? -1 : ka == kb ? 0 : 1;
}

int32_t Utf8CompareNatural(std::string_view a, std::string_view b)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto lower = [](unsigned c) { return c - 'A' < 26 ? c + 0x20 : c; };
    int32_t zeros = 0;  // the first difference in leading zeros, the last tie-break
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[j]);
        if (digit(char(x)) && digit(char(y))) {
            size_t si = i, sj = j;
            while (si < a.size() && a[si] == '0') ++si;
            while (sj < b.size() && b[sj] == '0') ++sj;
            size_t ei = si, ej = sj;
            while (ei < a.size() && digit(a[ei])) ++ei;
            while (ej < b.size() && digit(b[ej])) ++ej;
            // Without leading zeros the longer run is the larger number; equal lengths compare
            // digit by digit.
            if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
            const int c = a.substr(si, ei - si).compare(b.substr(sj, ej - sj));
            if (c != 0) return c < 0 ? -1 : 1;
            if (zeros == 0 && si - i != sj - j) zeros = si - i < sj - j ? -1 : 1;
            i = ei, j = ej;
            continue;
        }
        // ASCII byte by byte, unless a mark may follow that belongs to the letter.
        const bool plainA = i + 1 == a.size() || static_cast<unsigned char>(a[i + 1]) < 0x80;
        const bool plainB = j + 1 == b.size() || static_cast<unsigned char>(b[j + 1]) < 0x80;
        if ((x | y) < 0x80 && plainA && plainB) {
            if (lower(x) != lower(y)) return lower(x) < lower(y) ? -1 : 1;
            ++i, ++j;
            continue;
        }
        // Otherwise cluster by cluster, by their search keys, as Utf8CompareText compares.
        const size_t ni = GraphemeNext(a, i), nj = GraphemeNext(b, j);
        thread_local std::u32string ka, kb;
        Utf8SearchKey(a.substr(i, ni - i), ka);
        Utf8SearchKey(b.substr(j, nj - j), kb);
        if (ka != kb) return ka < kb ? -1 : 1;
        i = ni, j = nj;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return zeros;
}

char32_t FoldCase(char32_t c)
{
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
    if (c > MaxCodePoint) return c;
    // The simple folding: the full one where it is one character; else the lower case when it
    // folds the same in full (capital sharp s to sharp s), else the character itself.
    utf8proc_int32_t full[kMaxFold];
    if (FoldedDecomposition(c, full, UTF8PROC_CASEFOLD) == 1) return char32_t(full[0]);
    const auto lower = char32_t(utf8proc_tolower(utf8proc_int32_t(c)));
    if (lower == c) return c;
    utf8proc_int32_t other[kMaxFold];
    const size_t n = FoldedDecomposition(c, full, UTF8PROC_CASEFOLD);
    if (FoldedDecomposition(lower, other, UTF8PROC_CASEFOLD) == n && std::equal(full, full + n, other)) return lower;
    return c;
}

void Utf8SearchKey(std::string_view text, std::u32string& out)
{
    // Canonical caseless form: decomposed, marks ordered, folded, then decomposed and ordered
    // again (folding can turn a mark into a letter: U+0345 into iota).
    thread_local std::u32string decomposed;
    decomposed.clear();
    utf8proc_int32_t buf[kMaxFold];
    for (size_t pos = 0; pos < text.size();) {
        const auto b = static_cast<unsigned char>(text[pos]);
        if (b < 0x80) {
            decomposed.push_back(b);
            ++pos;
            continue;
        }
        size_t length = 1;
        const char32_t c = Utf8CharAt(text, pos, &length);
        pos += length;
        if (c == ReplacementCharacter && length == 1) {
            decomposed.push_back(MaxCodePoint + 1 + b);
            continue;
        }
        const size_t n = FoldedDecomposition(c, buf, UTF8PROC_DECOMPOSE);
        decomposed.append(buf, buf + n);
    }
    OrderMarks(decomposed);
    out.clear();
    for (const char32_t c : decomposed) {
        if (c < 0x80) {
            out.push_back(c >= 'A' && c <= 'Z' ? c + 0x20 : c);
        } else if (c > MaxCodePoint) {
            out.push_back(c);
        } else {
            const size_t n = FoldedDecomposition(c, buf, utf8proc_option_t(UTF8PROC_DECOMPOSE | UTF8PROC_CASEFOLD));
            out.append(buf, buf + n);
        }
    }
    OrderMarks(out);
}

bool SearchKeyStartsWith(std::u32string_view textKey, std::u32string_view needleKey)
{
    if (textKey.size() < needleKey.size() || textKey.substr(0, needleKey.size()) != needleKey) return false;
    return needleKey.empty() || textKey.size() == needleKey.size() || !IsMark(textKey[needleKey.size()]) ||
           IsMark(needleKey.back());
}

bool SearchKeyContains(std::u32string_view textKey, std::u32string_view needleKey)
{
    if (needleKey.empty()) return true;
    for (size_t at = textKey.find(needleKey); at != std::u32string_view::npos; at = textKey.find(needleKey, at + 1)) {
        // Starting on a mark would match inside another character.
        if (at > 0 && IsMark(textKey[at]) && !IsMark(needleKey.front())) continue;
        if (SearchKeyStartsWith(textKey.substr(at), needleKey)) return true;
    }
    return false;
}
