#pragma once
// Caseless matching for find and type-ahead: both sides are turned into search keys, the full
// case folding (CaseFolding.txt, statuses C and F: "ß" is "ss", "ΣΊΣΥΦΟΣ" and "σίσυφος" agree)
// of the canonical decomposition (an "é" typed as e + U+0301 is the precomposed one), marks in
// canonical order. A malformed byte is a key of its own above every character, so it matches
// only itself. The simple, one-for-one folding that keeps positions is FoldCase (Utf8.h).
#include <cstddef>
#include <string>
#include <string_view>

// The search key of text into out (its storage is reused: no allocation once it is large enough).
void Utf8SearchKey(std::string_view text, std::u32string& out);
// Whether a text's key holds the needle's key, or starts with it, at whole characters: a match
// never ends before a combining mark of the text ("e" does not find the "e" of "é").
bool SearchKeyContains(std::u32string_view textKey, std::u32string_view needleKey);
bool SearchKeyStartsWith(std::u32string_view textKey, std::u32string_view needleKey);
