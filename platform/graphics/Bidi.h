#pragma once
// Right-to-left text by the Unicode bidirectional algorithm (GNU FriBidi). The shaper takes the
// embedding levels (BidiLevels) and orders its runs by them; LayoutBidiLine gives a line's code
// points in display order, with Arabic letters in their presentation forms and brackets
// mirrored, for tests and diagnostics. Text without a right-to-left character never comes here
// (NeedsBidiLayout is asked first), so Latin text costs one scan of its bytes and no
// allocation. Carets and selections stay logical.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace detail {

// Paragraph direction: from the first strong character of the line, or given by the caller
// (the lines DrawText wraps take their paragraph's).
enum class TBidiDirection : uint8_t { Auto, LeftToRight, RightToLeft };

// One line in display order. Chars[v] is the code point drawn at visual position v; Source[v]
// is the byte offset in the line of the character it stands for (a ligature stands for its
// first character). The arrays stay valid until the next layout on this thread.
struct TVisualLine {
    const char32_t* Chars = nullptr;
    const uint32_t* Source = nullptr;
    size_t Count = 0;
};

// Whether a line holds a character of a right-to-left script or a right-to-left control:
// Hebrew, Arabic, Syriac, Thaana, N'Ko, Samaritan, Mandaic (U+0590..U+08FF), their
// presentation forms (U+FB1D..U+FDFF, U+FE70..U+FEFC), the historic right-to-left scripts of
// U+10800..U+10FFF and U+1E800..U+1EFFF, and RLM, RLE, RLO, RLI. Bytes below 0xD6 (ASCII,
// Latin, Greek, Cyrillic) are passed over without decoding.
bool HasRightToLeftFrom(const char* s, size_t n, size_t i);
inline bool NeedsBidiLayout(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (uint8_t(s[i]) >= 0xD6) return HasRightToLeftFrom(s, n, i);
    return false;
}

// The display order of one line of UTF-8; a malformed byte is one U+FFFD, as everywhere.
TVisualLine LayoutBidiLine(const char* s, size_t n, TBidiDirection direction = TBidiDirection::Auto);

// The embedding level of each character of a line (code points in logical order; even: left to
// right), by the bidirectional algorithm. Valid until the next layout on this thread.
const uint8_t* BidiLevels(const char32_t* chars, size_t len, TBidiDirection direction);

// The display order of items of these levels (logical order in, indices left to right out):
// from the highest level down to the lowest odd one, every run at that level or above is
// reversed.
void OrderByLevels(const uint8_t* levels, size_t count, std::vector<size_t>& order);

// The direction of the first strong character of s (Auto when there is none).
TBidiDirection FirstStrongDirection(const char* s, size_t n);

// The code points LayoutBidiLine gives, in display order (for tests and diagnostics).
std::u32string VisualText(std::string_view line, TBidiDirection direction = TBidiDirection::Auto);

}  // namespace detail
