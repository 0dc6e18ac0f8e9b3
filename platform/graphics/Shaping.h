#pragma once
// Shaping: one line of UTF-8 becomes positioned glyphs in display order. The line is cut into
// runs of one bidirectional level, one face (the requested face, or the fallback that has the
// character; marks, joiners and selectors stay with their base's face) and one script; HarfBuzz
// shapes each run on its face (ligatures, conjuncts, joined letters, marks placed by the font,
// kerning, emoji sequences), and the runs are put in display order. Shaped lines are cached per
// face and direction, bounded. Text below U+0300 without right-to-left characters never comes
// here: the canvas draws it glyph by glyph from the face's flat table.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graphics/Bidi.h"
#include "platform/graphics/FontEngine.h"

namespace detail {

struct TShapedGlyph {
    TFaceInstance* Face;  // whose glyph index this is
    uint32_t Index;       // in Face; kBoxGlyph for a character no installed face has
    uint32_t Cluster;     // byte offset in the line of the first character the glyph stands for
    int32_t Advance;
    int32_t XOffset, YOffset;  // of the glyph from the pen position (y up)
    bool RightToLeft;          // of a right-to-left run: its logical start is its right edge
    bool Tab;                  // stands for a tab, which the caller may expand
};

struct TShapedLine {
    std::vector<TShapedGlyph> Glyphs;  // display order
    int32_t Width = 0;
};

// Whether a line must be shaped: it holds a character at or above U+0300 (marks, every script
// past Latin, emoji) or a malformed byte (drawn as U+FFFD, as the shaper draws it). ASCII costs
// one comparison per byte.
inline bool NeedsShaping(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = uint8_t(s[i]);
        if (b < 0x80) continue;
        if (b < 0xC2 || b >= 0xCC || i + 1 == n || (uint8_t(s[i + 1]) & 0xC0) != 0x80) return true;
        ++i;
    }
    return false;
}

// The shaped line; valid until the next call. A control character is shaped as nothing, a tab
// as a space.
const TShapedLine& ShapeLine(TFaceInstance& face, const char* s, size_t n, TBidiDirection direction);

// What the cache holds now, and its bound.
size_t CachedShapedLineCount();
constexpr size_t kMaxShapedLines = 1024;

}  // namespace detail
