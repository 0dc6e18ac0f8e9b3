#pragma once
// Conversions between numbers and text, with the run-time's error messages.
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

std::string Trim(const std::string& s);        // drops characters <= ' ' at both ends
