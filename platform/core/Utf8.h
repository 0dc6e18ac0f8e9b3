#pragma once
// Text is UTF-8 everywhere in the platform. These read it without ever failing: a byte that does
// not start a well-formed character (a stray continuation byte, a truncated, overlong or
// surrogate sequence, a value past U+10FFFF) reads as U+FFFD and covers that one byte only, so
// scanning goes on at the next byte and the string itself is never changed by reading it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr char32_t ReplacementCharacter = 0xFFFD;
constexpr char32_t MaxCodePoint = 0x10FFFF;

// The character that starts at pos (pos < text.size()); pos moves past it.
char32_t Utf8Decode(std::string_view text, size_t& pos);
// Decodes the single character at pos without moving; how many bytes it covers goes to length.
char32_t Utf8CharAt(std::string_view text, size_t pos, size_t* length = nullptr);
// Appends the character's bytes; a surrogate or a value past U+10FFFF appends U+FFFD.
void Utf8Append(std::string& out, char32_t c);
std::string Utf8FromChar(char32_t c);

// The start of the next or the previous character (the size at the end, 0 at the start).
// Positions inside a character step to its end or its start.
size_t Utf8Next(std::string_view text, size_t pos);
size_t Utf8Prior(std::string_view text, size_t pos);
// pos moved back to the start of the character it is inside (unchanged on a boundary).
size_t Utf8Boundary(std::string_view text, size_t pos);

bool Utf8Valid(std::string_view text);
size_t Utf8Length(std::string_view text);  // characters, each malformed byte counting as one
// The text with every malformed byte replaced by U+FFFD.
std::string Utf8Sanitized(std::string_view text);
// The longest prefix of at most maxBytes bytes that ends on a character boundary.
std::string_view Utf8Truncated(std::string_view text, size_t maxBytes);

// Letters, digits and case of any script (the C library's Unicode tables; where they are
// missing, ASCII and Latin-1 only).
bool IsLetter(char32_t c);
bool IsLetterOrDigit(char32_t c);
// The simple case folding of Unicode's CaseFolding.txt (statuses C and S): one character for
// one, so positions in folded text map back; "µ" is "μ", "ſ" is "s", "ς" and "Σ" are "σ".
char32_t FoldCase(char32_t c);
char32_t UpperChar(char32_t c);
// The text with every character folded (malformed bytes are kept as they are).
std::string Utf8Folded(std::string_view text);
// Negative, zero or positive: compares the search keys (Folding.h) code point by code point,
// so canonically equivalent texts and texts that differ only in case are the same.
int32_t Utf8CompareText(std::string_view a, std::string_view b);
bool Utf8SameText(std::string_view a, std::string_view b);
// Natural order: as Utf8CompareText, but a run of ASCII digits in both texts compares as the
// number it writes ("Item 2" before "Item 10"); of runs of equal value the one with fewer
// leading zeros comes first, when nothing else differs.
int32_t Utf8CompareNatural(std::string_view a, std::string_view b);
