#pragma once
// Single-byte code pages of text stored by older programs (an RTF document's \ansicpg and its
// fonts' \fcharset, 8-bit files) to and from Unicode. Every page here agrees with ASCII below
// 0x80 and has a table for 0x80..0xFF: Windows 874 and 1250..1258, DOS 437 and 850, and
// Macintosh Roman (10000).
//
// The double-byte East Asian pages, Windows 932 (Japanese), 936 (simplified Chinese), 949
// (Korean) and 950 (traditional Chinese), are read through the C library's converters: a lead
// byte and the byte after it are one character. Any other page is read and written as
// Windows-1252: it is the page RTF and Windows assume when nothing is declared, and it keeps at
// least the ASCII of such text intact.
#include <cstdint>
#include <string>
#include <string_view>

constexpr int32_t kCodePageWestern = 1252;

bool CodePageKnown(int32_t codePage);
// codePage when it has a table, else Windows-1252.
int32_t CodePageOrDefault(int32_t codePage);

bool CodePageDoubleByte(int32_t codePage);
// Whether a byte of a double-byte page starts a two-byte character (false on other pages).
bool CodePageLeadByte(int32_t codePage, uint8_t byte);
// The character of a lead byte and its trail byte; U+FFFD where the page has none.
char32_t CodePagePairToUnicode(int32_t codePage, uint8_t lead, uint8_t trail);

// The character of a byte; U+FFFD where the page leaves the byte undefined (and for a lead
// byte of a double-byte page, which is half a character).
char32_t CodePageToUnicode(int32_t codePage, uint8_t byte);
// The byte a page has for a character, or -1 when it has none (a double-byte page answers for
// ASCII only).
int32_t CodePageFromUnicode(int32_t codePage, char32_t c);

// 8-bit text to UTF-8, byte by byte.
std::string Utf8FromCodePage(int32_t codePage, std::string_view bytes);
// UTF-8 to 8-bit text; a character the page lacks, and each malformed byte, becomes replacement.
std::string CodePageFromUtf8(int32_t codePage, std::string_view text, char replacement = '?');

// Windows-1252 itself (the page most callers mean), without looking the page up.
char32_t Cp1252ToUnicode(uint8_t byte);
int32_t Cp1252FromUnicode(char32_t c);

// The code page of a font's character set number (\fcharsetN in RTF, lfCharSet): 0 Western,
// 77 Macintosh, 128 Japanese, 129 Korean, 134 simplified and 136 traditional Chinese, 161
// Greek, 162 Turkish, 163 Vietnamese, 177 Hebrew, 178 Arabic, 186 Baltic, 204 Cyrillic, 222 Thai, 238 Central European, 255 DOS; any other (1 "default", 2 symbol)
// gives fallback, the document's own page.
int32_t CodePageOfCharset(int32_t charset, int32_t fallback);
