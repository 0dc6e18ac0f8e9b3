// Number and date conversions over any text: the parsers agree with their Try forms, and what
// they accept prints and parses back to the same value; dates decode and encode back; text
// comparisons that ignore case are symmetric.
#include <cmath>
#include <cstring>

#include "platform/core/Convert.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/Utf8.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = AsText(data, size);

    int32_t v = 0;
    const bool isInt = TryStrToInt(text, v);
    try {
        FUZZ_CHECK(StrToInt(text) == v && isInt);
        FUZZ_CHECK(StrToInt(IntToStr(v)) == v);
    } catch (const EConvertError&) {
        FUZZ_CHECK(!isInt);
    }
    FUZZ_CHECK(StrToIntDef(text, 7) == (isInt ? v : 7));

    TDateTime date = 0;
    const bool isDate = TryStrToDate(text, date);
    try {
        FUZZ_CHECK(StrToDate(text) == date && isDate);
        FUZZ_CHECK(StrToDate(DateToStr(date)) == date);
    } catch (const EConvertError&) {
        FUZZ_CHECK(!isDate);
    }

    // The first eight bytes as a date serial: a day of years 1..9999 encodes back to itself.
    if (size >= 8) {
        double serial = 0;
        std::memcpy(&serial, data, 8);
        uint16_t y = 0, m = 0, d = 0;
        DecodeDate(serial, y, m, d);
        if (y != 0) FUZZ_CHECK(EncodeDate(y, m, d) == std::trunc(serial));
        else FUZZ_CHECK(m == 0 && d == 0);
        DayOfWeek(serial);
    }

    const size_t half = size / 2;
    const std::string a = text.substr(0, half), b = text.substr(half);
    const int32_t ab = Utf8CompareText(a, b), ba = Utf8CompareText(b, a);
    FUZZ_CHECK((ab < 0) == (ba > 0) && (ab == 0) == (ba == 0));
    FUZZ_CHECK(Utf8SameText(a, b) == (ab == 0));
    FUZZ_CHECK(SameText(a, b) == SameText(UpperCase(a), LowerCase(b)));
    FUZZ_CHECK(Trim(Trim(text)) == Trim(text));
    return 0;
}
