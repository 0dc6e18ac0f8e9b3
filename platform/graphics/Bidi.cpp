// Display order through GNU FriBidi: bidi types and brackets, paragraph levels, Arabic joining
// and shaping to presentation forms, then the line's reordering. The buffers are kept per
// thread and grow to the longest line seen, so a line redrawn allocates nothing here.
#include "platform/graphics/Bidi.h"

#include <fribidi.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/core/Utf8.h"

namespace detail {

namespace {

// Types, Brackets, Levels, Joining and LogicalSource are indexed by logical character, Map by
// display position, and Shaped changes from the first to the second when the line is reordered.
// Chars and Source are the result, without ligature fillers, so they can be shorter.
struct TBuffers {
    std::vector<FriBidiChar> Logical, Shaped;
    std::vector<uint32_t> LogicalSource;
    std::vector<FriBidiCharType> Types;
    std::vector<FriBidiBracketType> Brackets;
    std::vector<FriBidiLevel> Levels;
    std::vector<FriBidiArabicProp> Joining;
    std::vector<FriBidiStrIndex> Map;
    std::vector<char32_t> Chars;
    std::vector<uint32_t> Source;

    // Leaves Logical and LogicalSource alone, because LayoutBidiLine fills them first to learn the
    // length. Clearing Chars and Source ends the use of an earlier TVisualLine on this thread.
    void Resize(size_t len) {
        Shaped.resize(len);
        Types.resize(len);
        Brackets.resize(len);
        Levels.resize(len);
        Joining.resize(len);
        Map.resize(len);
        Chars.clear();
        Source.clear();
    }
};

TBuffers& Buffers() {
    thread_local TBuffers b;
    return b;
}

FriBidiParType ParType(TBidiDirection d) {
    switch (d) {
        case TBidiDirection::LeftToRight: return FRIBIDI_PAR_LTR;
        case TBidiDirection::RightToLeft: return FRIBIDI_PAR_RTL;
        default: return FRIBIDI_PAR_ON;  // the first strong character decides, else left to right
    }
}

}  // namespace

bool HasRightToLeftFrom(const char* s, size_t n, size_t i) {
    // By the encoded bytes: a lead byte of another script costs one comparison, and the bytes
    // that follow it are below 0xD6. Only well-formed sequences count (a malformed one reads as
    // U+FFFD).
    const auto at = [&](size_t k) { return k < n ? uint8_t(s[k]) : uint8_t(0); };
    const auto cont = [](uint8_t c) { return c >= 0x80 && c <= 0xBF; };
    // Stepping by single bytes is enough: continuation bytes are below 0xD6 and fall through, so i
    // may even start inside a character, which is then skipped.
    for (; i < n; ++i) {
        const uint8_t b = uint8_t(s[i]);
        if (b < 0xD6) continue;
        const uint8_t b1 = at(i + 1), b2 = at(i + 2);
        switch (b) {
            // The second byte is checked because 0xD6 also leads the end of the Armenian block: D6
            // 8F is U+058F and must not match, D6 90 is U+0590 and does.
            case 0xD6: if (b1 >= 0x90 && b1 <= 0xBF) return true; break;  // U+0590..U+05BF
            case 0xD7: case 0xD8: case 0xD9: case 0xDA: case 0xDB: case 0xDC: case 0xDD: case 0xDE:
            case 0xDF: if (cont(b1)) return true; break;                    // U+05C0..U+07FF
            case 0xE0: if (b1 >= 0xA0 && b1 <= 0xA3 && cont(b2)) return true; break;  // U+0800..U+08FF
            case 0xE2:  // RLM, RLE, RLO, RLI
                if ((b1 == 0x80 && (b2 == 0x8F || b2 == 0xAB || b2 == 0xAE)) || (b1 == 0x81 && b2 == 0xA7))
                    return true;
                break;
            case 0xEF:
                if (!cont(b2)) break;
                if ((b1 == 0xAC && b2 >= 0x9D) || (b1 >= 0xAD && b1 <= 0xB7) ||  // U+FB1D..U+FDFF
                    (b1 == 0xB9 && b2 >= 0xB0) || b1 == 0xBA || (b1 == 0xBB && b2 <= 0xBC))  // U+FE70..U+FEFC
                    return true;
                break;
            case 0xF0:
                if (!cont(at(i + 3))) break;
                if ((b1 == 0x90 && b2 >= 0xA0 && b2 <= 0xBF) || (b1 == 0x9E && b2 >= 0xA0 && b2 <= 0xBF))
                    return true;  // U+10800..U+10FFF, U+1E800..U+1EFFF
                break;
            default: break;
        }
    }
    return false;
}

TBidiDirection FirstStrongDirection(const char* s, size_t n) {
    const std::string_view text(s, n);
    // Utf8Decode moves i past the character it reads, so the loop has no step of its own. Digits,
    // spaces and punctuation are not strong and are passed over; text made up of them gives Auto.
    for (size_t i = 0; i < n;) {
        const FriBidiCharType t = fribidi_get_bidi_type(FriBidiChar(Utf8Decode(text, i)));
        if (t == FRIBIDI_TYPE_LTR) return TBidiDirection::LeftToRight;
        if (t == FRIBIDI_TYPE_RTL || t == FRIBIDI_TYPE_AL) return TBidiDirection::RightToLeft;
    }
    return TBidiDirection::Auto;
}

// The result points into this thread's buffers and holds len levels. It is valid until the next
// BidiLevels or LayoutBidiLine on the same thread, so copy what must last longer.
const uint8_t* BidiLevels(const char32_t* chars, size_t len, TBidiDirection direction) {
    TBuffers& b = Buffers();
    b.Resize(len);
    static_assert(sizeof(FriBidiLevel) == 1 && sizeof(FriBidiChar) == sizeof(char32_t));
    const auto* str = reinterpret_cast<const FriBidiChar*>(chars);
    FriBidiParType base = ParType(direction);
    // The length must fit FriBidi's signed index type; a longer text skips the library and gets
    // level 0 throughout.
    bool done = len > 0 && len <= size_t(std::numeric_limits<FriBidiStrIndex>::max());
    if (done) {
        const auto flen = FriBidiStrIndex(len);
        fribidi_get_bidi_types(str, flen, b.Types.data());
        fribidi_get_bracket_types(str, flen, b.Types.data(), b.Brackets.data());
        done = fribidi_get_par_embedding_levels_ex(b.Types.data(), b.Brackets.data(), flen, &base,
                                                   b.Levels.data()) != 0;
    }
    if (!done) std::fill(b.Levels.begin(), b.Levels.end(), FriBidiLevel(0));  // out of memory: left to right
    return reinterpret_cast<const uint8_t*>(b.Levels.data());
}

// Fills order with the logical index for each display position, reversing runs from the highest
// level down to the lowest odd one. Levels 1 2 2 1 start as 0 1 2 3; level 2 gives 0 2 1 3 and
// level 1 gives 3 1 2 0, so the inner pair still reads left to right.
void OrderByLevels(const uint8_t* levels, size_t count, std::vector<size_t>& order) {
    order.resize(count);
    // With no odd level lowOdd stays 255 and the loop below does not run, leaving the logical
    // order.
    uint8_t high = 0, lowOdd = 255;
    for (size_t i = 0; i < count; ++i) {
        order[i] = i;
        high = std::max(high, levels[i]);
        if (levels[i] & 1) lowOdd = std::min(lowOdd, levels[i]);
    }
    for (int level = high; level >= lowOdd && level > 0; --level) {
        for (size_t i = 0; i < count;) {
            // Levels are looked up through order, since each pass works on the arrangement the
            // previous one left.
            if (levels[order[i]] < level) { ++i; continue; }
            size_t j = i;
            while (j < count && levels[order[j]] >= level) ++j;
            std::reverse(order.begin() + ptrdiff_t(i), order.begin() + ptrdiff_t(j));
            i = j;
        }
    }
}

TVisualLine LayoutBidiLine(const char* s, size_t n, TBidiDirection direction) {
    TBuffers& b = Buffers();
    const std::string_view text(s, n);
    b.Logical.clear();
    b.LogicalSource.clear();
    for (size_t i = 0; i < n;) {
        // The byte offset is stored before Utf8Decode advances i, so it is where the character
        // starts in s.
        b.LogicalSource.push_back(uint32_t(i));
        b.Logical.push_back(FriBidiChar(Utf8Decode(text, i)));
    }
    const size_t len = b.Logical.size();
    b.Resize(len);
    if (len == 0) return {};

    const FriBidiChar* str = b.Logical.data();
    const auto flen = FriBidiStrIndex(len);
    // Passed by address below: FriBidi replaces an undecided direction with the one it resolved,
    // and the reordering needs that result.
    FriBidiParType base = ParType(direction);
    bool ordered = len <= size_t(std::numeric_limits<FriBidiStrIndex>::max());
    if (ordered) {
        fribidi_get_bidi_types(str, flen, b.Types.data());
        fribidi_get_bracket_types(str, flen, b.Types.data(), b.Brackets.data());
        ordered = fribidi_get_par_embedding_levels_ex(b.Types.data(), b.Brackets.data(), flen, &base,
                                                      b.Levels.data()) != 0;
    }
    b.Shaped.assign(b.Logical.begin(), b.Logical.end());
    // The reordering permutes the map it is given, so it has to start as the identity to end up
    // giving the logical index of each display position.
    for (size_t i = 0; i < len; ++i) b.Map[i] = FriBidiStrIndex(i);
    if (ordered) {
        // The order is fixed: joining types come from the characters, joining refines them using
        // the levels, and shaping picks the letter forms from the result.
        fribidi_get_joining_types(str, flen, b.Joining.data());
        fribidi_join_arabic(b.Types.data(), flen, b.Levels.data(), b.Joining.data());
        const FriBidiFlags flags = FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAG_REORDER_NSM |
                                   FRIBIDI_FLAG_SHAPE_ARAB_PRES | FRIBIDI_FLAG_SHAPE_ARAB_LIGA;
        fribidi_shape(flags, b.Levels.data(), flen, b.Joining.data(), b.Shaped.data());
        // A ligature takes the place of its second character and leaves a filler in the first.
        for (size_t i = 0; i + 1 < len; ++i)
            if (b.Joining[i] & FRIBIDI_MASK_LIGATURED) b.LogicalSource[i + 1] = b.LogicalSource[i];
        ordered = fribidi_reorder_line(flags, b.Types.data(), flen, 0, base, b.Levels.data(), b.Shaped.data(),
                                       b.Map.data()) != 0;
    }
    if (!ordered) {  // out of memory inside FriBidi: logical order, unshaped, rather than nothing
        b.Shaped.assign(b.Logical.begin(), b.Logical.end());
        for (size_t i = 0; i < len; ++i) b.Map[i] = FriBidiStrIndex(i);
        // Clearing the joining flags keeps the loop below from dropping characters as fillers,
        // since the unshaped text has none.
        std::fill(b.Joining.begin(), b.Joining.end(), FriBidiArabicProp(0));
    }
    for (size_t v = 0; v < len; ++v) {
        // Shaped is in display order by now, but Joining and LogicalSource are still logical, so
        // they are read through Map.
        const size_t l = size_t(b.Map[v]);
        if (b.Joining[l] & FRIBIDI_MASK_LIGATURED) continue;  // the filler
        b.Chars.push_back(char32_t(b.Shaped[v]));
        b.Source.push_back(b.LogicalSource[l]);
    }
    // The pointers refer to this thread's buffers and last until the next layout or BidiLevels
    // call on it; VisualText copies the characters for that reason.
    return {b.Chars.data(), b.Source.data(), b.Chars.size()};
}

std::u32string VisualText(std::string_view line, TBidiDirection direction) {
    const TVisualLine v = LayoutBidiLine(line.data(), line.size(), direction);
    return std::u32string(v.Chars, v.Count);
}

}  // namespace detail
