#pragma once
// Conversions between numbers and text, with the run-time's error messages.
#include <array>
#include <cstdint>
#include <string>

std::string IntToStr(int64_t value);
// Accepts optional blanks before, an optional sign and decimal digits, or '$' / "0x" followed by
// hex digits; anything else, or a value outside signed 32 bits, raises EConvertError
// "'<text>' is not a valid integer value".
int32_t StrToInt(const std::string& text);
int32_t StrToIntDef(const std::string& text, int32_t defaultValue);
// As StrToInt, false instead of the error.
bool TryStrToInt(const std::string& text, int32_t& value);

std::string UpperCase(const std::string& s);   // ASCII letters only
std::string LowerCase(const std::string& s);
bool SameText(const std::string& a, const std::string& b);  // case-insensitive, ASCII

// Windows-1252 letters folded to lower case: A-Z, the accented capitals from 0xC0 to 0xDE
// (not the multiplication sign 0xD7), and the four capitals of 0x80-0x9F. Others stay.
extern const std::array<unsigned char, 256> AnsiLowerTable;
inline char AnsiLowerChar(char c)
{
    return static_cast<char>(AnsiLowerTable[static_cast<unsigned char>(c)]);
}
// Negative, zero or positive; compares the folded bytes.
int32_t AnsiCompareText(const std::string& a, const std::string& b);
std::string Trim(const std::string& s);        // drops characters <= ' ' at both ends
