#pragma once
// Extended grapheme clusters (Unicode's default rules, through utf8proc): what a reader sees as
// one character, a letter with its marks, a Hangul syllable of jamo, an emoji sequence with its
// joiners and modifiers, a flag. The caret steps, deletes and selects by them, and MaxLength
// counts them. Positions are byte offsets into UTF-8; a malformed byte is a cluster of its own
// (it reads as U+FFFD, which joins nothing).
#include <cstddef>
#include <string_view>

// The start of the next cluster after pos (text.size() at the end). pos must be a boundary.
size_t GraphemeNext(std::string_view text, size_t pos);
// The start of the cluster before pos (0 at the start). Looks back only to the last ASCII
// character, where a cluster always starts, or at most kGraphemeLookBack characters.
size_t GraphemePrior(std::string_view text, size_t pos);
// pos moved back to the start of the cluster it is inside (unchanged on a boundary).
size_t GraphemeBoundary(std::string_view text, size_t pos);
size_t GraphemeCount(std::string_view text);
constexpr size_t kGraphemeLookBack = 256;
