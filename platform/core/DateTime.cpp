/*
 * Turns calendar dates into day numbers and back by arithmetic, and converts them to and from text
 * under one shared settings record. TryEncodeDate and DecodeDate are the two directions of the
 * same count, with 30 December 1899 as day 0, and the text functions go through them. DateToStr
 * and TryStrToDate look the settings up at each call, so what LoadLocaleFormatSettings stores
 * applies from the next conversion on. Until it has run, the defaults of day, month, year order
 * hold.
 */
#include "platform/core/DateTime.h"

#include <clocale>
#include <cmath>
#include <langinfo.h>
#include <locale.h>
#include <vector>

#include "platform/core/Exception.h"

namespace {

// Days from 1 January of year 1 to 30 December 1899.
constexpr int64_t kDateDelta = 693594;

// Row 0 serves common years and row 1 leap years; the column is the month minus 1.
const uint16_t kMonthDays[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

}  // namespace

// Built on the first call and shared from then on. Callers get a reference, so a change made
// through it is seen by later conversions.
TFormatSettings& FormatSettings()
{
    static TFormatSettings settings;
    return settings;
}

bool IsLeapYear(uint16_t year)
{
    // 1900 divides by 100 but not by 400 and is a common year; 2000 divides by 400 and is a leap
    // year.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

uint16_t DaysInMonth(uint16_t year, uint16_t month)
{
    // A bad month gives 0 days, which also keeps the table index within 0 to 11.
    if (month < 1 || month > 12) return 0;
    return kMonthDays[IsLeapYear(year) ? 1 : 0][month - 1];
}

bool TryEncodeDate(uint16_t year, uint16_t month, uint16_t day, TDateTime& date)
{
    // On failure date keeps its old value. 29 February 1900 is refused here because DaysInMonth
    // gives 28.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    // Counts 1 January of year 1 as day 1. For 1 March 2000: 1 + 31 + 29 = 61 days in the year,
    // and 1999 full years give 729635 + 499 - 19 + 4 = 730119. The sum 730180 less kDateDelta is
    // 36586.
    int64_t days = day;
    for (uint16_t m = 1; m < month; ++m) days += DaysInMonth(year, m);
    const int64_t y = year - 1;
    days += y * 365 + y / 4 - y / 100 + y / 400;
    date = static_cast<double>(days - kDateDelta);
    return true;
}

TDateTime EncodeDate(uint16_t year, uint16_t month, uint16_t day)
{
    TDateTime date = 0;
    if (!TryEncodeDate(year, month, day, date)) throw EConvertError("Invalid argument to date encode");
    return date;
}

void DecodeDate(TDateTime date, uint16_t& year, uint16_t& month, uint16_t& day)
{
    // Outside 1 Jan 0001 .. 31 Dec 9999 (NaN too) there is no date: all three are 0, never a
    // year cut to 16 bits.
    constexpr double kFirst = 1 - kDateDelta, kPastLast = 2958466;  // 1 Jan 10000
    const double whole = std::trunc(date);
    if (!(whole >= kFirst && whole < kPastLast)) {
        year = month = day = 0;
        return;
    }
    // Peels off 400-, 100-, 4- and 1-year blocks in turn. 31 December 2000 is 36891, so t =
    // 730484: four 400-year blocks leave 146096, which holds 36524 four times. Without the cap to
    // 3 that last day would fall into the next century.
    int64_t t = static_cast<int64_t>(whole) + kDateDelta - 1;  // days since 1 Jan 0001
    constexpr int64_t d400 = 146097, d100 = 36524, d4 = 1461;
    int64_t y = 1;
    y += (t / d400) * 400;
    t %= d400;
    int64_t i = t / d100;
    if (i == 4) i = 3;  // the last day of a 400-year cycle
    y += i * 100;
    t -= i * d100;
    y += (t / d4) * 4;
    t %= d4;
    i = t / 365;
    // The same cap for the leap day that ends a four-year block: 1460 / 365 is 4, but the day
    // still belongs to the fourth year, as its day 365 counted from 0.
    if (i == 4) i = 3;
    y += i;
    t -= i * 365;
    year = static_cast<uint16_t>(y);
    uint16_t m = 1;
    // t is now the day of the year from 0 and below the year's length, so the loop stops by
    // December.
    while (t >= DaysInMonth(year, m)) {
        t -= DaysInMonth(year, m);
        ++m;
    }
    month = m;
    day = static_cast<uint16_t>(t + 1);
}

int DayOfWeek(TDateTime date)
{
    if (!(std::fabs(date) < 1e15)) return 0;  // no day: beyond any calendar, or NaN
    // The range test above keeps this cast within 64 bits. Day 0 gives 693594 % 7 = 6 and so 7, a
    // Saturday.
    const int64_t t = static_cast<int64_t>(std::trunc(date)) + kDateDelta;
    return static_cast<int>(t % 7) + 1;
}

TDateTime Date()
{
    return std::floor(Clock().Now());
}

TDateTime Now()
{
    return Clock().Now();
}

namespace {

// The field letters of the short date format in order ('d', 'm', 'y') with their widths.
struct DateField {
    char Letter;
    int Width;
};

// Groups runs of the same letter and skips everything else: "dd/mm/yyyy" gives d of width 2, m of
// width 2 and y of width 4. TryStrToDate relies on the order, LoadLocaleFormatSettings on the
// count.
std::vector<DateField> DateFields(const std::string& format)
{
    std::vector<DateField> fields;
    for (size_t i = 0; i < format.size();) {
        // Setting bit 0x20 lowers an ASCII capital, so "DD" counts like "dd".
        const char c = static_cast<char>(format[i] | 0x20);
        if (c == 'd' || c == 'm' || c == 'y') {
            size_t j = i;
            while (j < format.size() && static_cast<char>(format[j] | 0x20) == c) ++j;
            fields.push_back({c, static_cast<int>(j - i)});
            i = j;
        } else {
            ++i;
        }
    }
    return fields;
}

std::string Padded(int value, int width)
{
    std::string s = std::to_string(value);
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
    return s;
}

}  // namespace

// Walks the format and replaces runs of d, m and y; other characters are copied as they are. A
// date that DecodeDate cannot place prints zeros, "00/00/0000" in the default format.
std::string DateToStr(TDateTime date)
{
    uint16_t y, m, d;
    DecodeDate(date, y, m, d);
    const TFormatSettings& fs = FormatSettings();
    std::string result;
    const std::string& f = fs.ShortDateFormat;
    for (size_t i = 0; i < f.size();) {
        const char c = static_cast<char>(f[i] | 0x20);
        if (c == 'd' || c == 'm' || c == 'y') {
            size_t j = i;
            while (j < f.size() && static_cast<char>(f[j] | 0x20) == c) ++j;
            const int width = static_cast<int>(j - i);
            if (c == 'd') result += Padded(d, width >= 2 ? 2 : 1);
            else if (c == 'm') result += Padded(m, width >= 2 ? 2 : 1);
            else result += width <= 2 ? Padded(y % 100, 2) : Padded(y, 4);
            i = j;
        } else if (f[i] == '/') {
            result += fs.DateSeparator;
            ++i;
        } else {
            result += f[i++];
        }
    }
    return result;
}

// Collects the numbers first and gives them their meaning afterwards from the field order of the
// format. On failure date is left unchanged.
bool TryStrToDate(const std::string& text, TDateTime& date)
{
    const TFormatSettings& fs = FormatSettings();
    std::vector<int> numbers;
    std::vector<int> digits;
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && text[i] == ' ') ++i;
    };
    skipBlanks();
    while (i < text.size()) {
        if (text[i] < '0' || text[i] > '9') return false;
        int value = 0, n = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // Four digits at most, so value cannot overflow and later fits the 16-bit casts.
            if (n >= 4) return false;
            value = value * 10 + (text[i] - '0');
            ++i;
            ++n;
        }
        numbers.push_back(value);
        digits.push_back(n);
        skipBlanks();
        if (i < text.size()) {
            if (text[i] != fs.DateSeparator) return false;
            ++i;
            skipBlanks();
            // A separator must be followed by another number: "1/2/" is refused.
            if (i >= text.size()) return false;
        }
    }
    std::vector<DateField> fields = DateFields(fs.ShortDateFormat);
    // A format without exactly three fields falls back to day, month, year.
    if (fields.size() != 3) fields = {{'d', 2}, {'m', 2}, {'y', 4}};
    if (numbers.size() == 2) {
        // No year given: drop the year field and take the current one.
        std::vector<DateField> dm;
        for (const DateField& f : fields)
            if (f.Letter != 'y') dm.push_back(f);
        fields = dm;
    } else if (numbers.size() != 3) {
        return false;
    }
    uint16_t cy, cm, cd;
    DecodeDate(Date(), cy, cm, cd);
    int y = cy, m = 0, d = 0;
    for (size_t k = 0; k < fields.size(); ++k) {
        if (fields[k].Letter == 'd') d = numbers[k];
        else if (fields[k].Letter == 'm') m = numbers[k];
        else {
            y = numbers[k];
            // The number of digits typed decides, not the value: "0080" stays year 80, while "80"
            // is moved near the current year.
            if (digits[k] <= 2) {
                // Two-digit years fall within 50 years of the current one.
                const int century = cy - cy % 100;
                y += century;
                // The window runs from cy - 49 to cy + 50. With cy = 2024, "74" stays 2074 and
                // "75" becomes 1975; with cy = 2060, "05" gives 2005 and moves up to 2105.
                if (y > cy + 50) y -= 100;
                else if (y <= cy - 50) y += 100;
            }
        }
    }
    if (y < 1 || y > 9999) return false;
    return TryEncodeDate(static_cast<uint16_t>(y), static_cast<uint16_t>(m), static_cast<uint16_t>(d), date);
}

TDateTime StrToDate(const std::string& text)
{
    TDateTime date = 0;
    if (!TryStrToDate(text, date)) throw EConvertError("'" + text + "' is not a valid date");
    return date;
}

void LoadLocaleFormatSettings()
{
    // The empty name selects the locale from the user's environment; if that cannot be loaded, the
    // settings stay as they are.
    locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return;
    TFormatSettings& fs = FormatSettings();
    // The locale's date format (such as "%m/%d/%y" or "%d.%m.%Y") becomes letters and separator.
    const std::string dfmt = nl_langinfo_l(D_FMT, loc);
    std::string format;
    char separator = 0;
    for (size_t i = 0; i < dfmt.size(); ++i) {
        if (dfmt[i] == '%' && i + 1 < dfmt.size()) {
            const char c = dfmt[++i];
            if (c == 'd' || c == 'e') format += "dd";
            else if (c == 'm') format += "mm";
            else if (c == 'y') format += "yy";
            else if (c == 'Y') format += "yyyy";
            else if (c == 'F') { format += "yyyy-mm-dd"; separator = '-'; }
            else if (c == 'D') { format += "mm/dd/yy"; separator = '/'; }
        } else if (format.size() > 0 && separator == 0) {
            // The first literal after a field becomes the separator, stored as '/' in the format.
            // Other literals are dropped: "%d. %m. %Y" gives "dd/mm/yyyy" with '.'.
            separator = dfmt[i];
            format += '/';
        } else if (dfmt[i] == separator) {
            format += '/';
        }
    }
    // DateToStr puts DateSeparator in place of '/' alone, so the dashes from %F must be turned
    // into slashes.
    if (separator == '-' && format == "yyyy-mm-dd") format = "yyyy/mm/dd";
    if (DateFields(format).size() == 3 && separator != 0) {
        fs.ShortDateFormat = format;
        fs.DateSeparator = separator;
    }
    const nl_item abday[7] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
    const nl_item day[7] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
    for (int k = 0; k < 7; ++k) {
        const char* s = nl_langinfo_l(abday[k], loc);
        if (s && *s) fs.ShortDayNames[static_cast<size_t>(k)] = s;
        s = nl_langinfo_l(day[k], loc);
        if (s && *s) fs.LongDayNames[static_cast<size_t>(k)] = s;
    }
    // The names were copied into strings above; the pointers from nl_langinfo_l must not be used
    // after this.
    freelocale(loc);
}
