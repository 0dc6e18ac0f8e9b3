#pragma once
// Dates as days since 30 December 1899 (time of day as the fraction), and their conversion to
// and from text in the user's short date format.
#include <array>
#include <cstdint>
#include <string>

#include "platform/core/Clock.h"

// Formats for date text, filled from the user's locale at start-up; tests may set them.
struct TFormatSettings {
    // Letters d, m, y (repeated for width: d/dd, m/mm, yy/yyyy), separated by '/' which stands
    // for DateSeparator.
    std::string ShortDateFormat = "dd/mm/yyyy";
    char DateSeparator = '/';
    // Index 0 is Sunday.
    std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> LongDayNames{"Sunday", "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
    std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> LongMonthNames{"January", "February", "March", "April", "May", "June",
                                               "July", "August", "September", "October",
                                               "November", "December"};
};

// The process-wide settings.
TFormatSettings& FormatSettings();
// Refills FormatSettings() from the user's locale (LC_TIME); keeps the defaults where the
// locale says nothing usable.
void LoadLocaleFormatSettings();

bool IsLeapYear(uint16_t year);
uint16_t DaysInMonth(uint16_t year, uint16_t month);

// Year 1..9999, month 1..12, day 1..DaysInMonth; otherwise EConvertError
// "Invalid argument to date encode".
TDateTime EncodeDate(uint16_t year, uint16_t month, uint16_t day);
bool TryEncodeDate(uint16_t year, uint16_t month, uint16_t day, TDateTime& date);
// Dates before year 1 or after 9999 (and NaN) decode as 0, 0, 0.
void DecodeDate(TDateTime date, uint16_t& year, uint16_t& month, uint16_t& day);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime date);

// Today at midnight, by the process clock.
TDateTime Date();
// Now, by the process clock.
TDateTime Now();

// The date part in FormatSettings().ShortDateFormat.
std::string DateToStr(TDateTime date);
// Accepts the fields in the order of the short date format, separated by DateSeparator; a
// missing year means the current year, a two-digit year is taken in the window of the current
// century. Anything else raises EConvertError "'<text>' is not a valid date".
TDateTime StrToDate(const std::string& text);
bool TryStrToDate(const std::string& text, TDateTime& date);
