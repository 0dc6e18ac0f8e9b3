/*
 * Checks the conversions between calendar dates, day serials, weekdays and text. The first tests
 * go through EncodeDate and DecodeDate directly, at both ends of the calendar and just beyond
 * them. The text tests share a fixture, because DateToStr and StrToDate read process-wide format
 * settings and the current year comes from a process-wide clock. The fixture saves and replaces
 * both before each test and puts them back after it, so that no test depends on the one before.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"

TEST(DateTime, EncodeDecodeAndDayOfWeek)
{
    // A serial counts days from 30 December 1899, which is 0 and a Saturday. 28 February 1900 is
    // 60 and 1 March is 61, with no serial kept for a 29th.
    const struct {
        uint16_t Y, M, D;
        double Serial;
        int Dow;  // 1 = Sunday
    } cases[] = {
        {1899, 12, 30, 0, 7},
        {1899, 12, 31, 1, 1},
        {1900, 1, 1, 2, 2},
        {1900, 2, 28, 60, 4},
        {1900, 3, 1, 61, 5},  // 1900 is not a leap year
        {2000, 2, 29, 36585, 3},
        {2000, 3, 1, 36586, 4},
        {2024, 2, 29, 45351, 5},
        {2024, 12, 31, 45657, 3},
        {1, 1, 1, -693593, 2},
        {9999, 12, 31, 2958465, 6},
    };
    for (const auto& c : cases) {
        const TDateTime d = EncodeDate(c.Y, c.M, c.D);
        EXPECT_EQ(d, c.Serial) << c.Y << "-" << c.M << "-" << c.D;
        // 1 January 0001 is -693593, so 18:00 on that day is -693593.75. Adding 0.75 would give
        // -693592.25, which belongs to 2 January.
        uint16_t y, m, dd;
        // Negative dates carry the time of day as a fraction away from zero.
        DecodeDate(d >= 0 ? d + 0.75 : d - 0.75, y, m, dd);
        EXPECT_EQ(y, c.Y);
        EXPECT_EQ(m, c.M);
        EXPECT_EQ(dd, c.D);
        EXPECT_EQ(DayOfWeek(d), c.Dow) << c.Y << "-" << c.M << "-" << c.D;
    }
}

TEST(DateTime, InvalidDatesAreRefused)
{
    const uint16_t bad[][3] = {{1900, 2, 29}, {2023, 2, 29}, {2024, 4, 31}, {0, 1, 1}, {10000, 1, 1},
                               {2024, 13, 1}, {2024, 0, 1}, {2024, 1, 0}};
    for (const auto& b : bad) {
        try {
            EncodeDate(b[0], b[1], b[2]);
            ADD_FAILURE() << b[0] << "-" << b[1] << "-" << b[2];
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "Invalid argument to date encode");
        }
    }
}

// Past 31 Dec 9999 and before 1 Jan 0001 there is no year to give: every part is 0, never a
// year cut to 16 bits (serial 5e7 lies in year 138,800).
TEST(DateTime, DatesOutsideTheCalendarDecodeAsZero)
{
    // The first and fourth values lie one day past either end of the calendar. NaN compares false
    // with everything, so a range test must be written to catch it too.
    const double outside[] = {2958466, 5e7, 1e300, -693594, -1e300, std::nan("")};
    for (double serial : outside) {
        // Starting from 1 shows that DecodeDate writes the zeros itself.
        uint16_t y = 1, m = 1, d = 1;
        DecodeDate(serial, y, m, d);
        EXPECT_EQ(y, 0) << serial;
        EXPECT_EQ(m, 0) << serial;
        EXPECT_EQ(d, 0) << serial;
    }
    uint16_t y = 0, m = 0, d = 0;
    // A time late on the last day still belongs to it; the three parts are packed into one number
    // as yyyymmdd.
    DecodeDate(2958465.99, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 99991231);
}

class DateTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = FormatSettings();
        // Noon on 22 December 2026, so the current date has a time of day that Date() must drop.
        clock.SetNow(EncodeDate(2026, 12, 22) + 0.5);
        SetClock(&clock);
    }
    void TearDown() override
    {
        FormatSettings() = saved;
        // The clock is a member of the fixture and dies with it, so the process must not keep the
        // pointer.
        SetClock(nullptr);
    }
    TFormatSettings saved;
    TVirtualClock clock;
};

TEST_F(DateTextTest, RoundTripsInTheShortDateFormat)
{
    FormatSettings().ShortDateFormat = "dd/mm/yyyy";
    // The slash in the format stands for DateSeparator, hence the dots in the output.
    FormatSettings().DateSeparator = '.';
    EXPECT_EQ(DateToStr(EncodeDate(2024, 2, 9)), "09.02.2024");
    EXPECT_EQ(StrToDate("09.02.2024"), EncodeDate(2024, 2, 9));
    EXPECT_EQ(StrToDate(" 9.2.2024"), EncodeDate(2024, 2, 9));
    EXPECT_EQ(StrToDate("9.2"), EncodeDate(2026, 2, 9)) << "no year means this year";
    // With the clock in 2026, the two-digit year 24 becomes 2024 while 99 becomes 1999.
    EXPECT_EQ(StrToDate("9.2.24"), EncodeDate(2024, 2, 9));
    EXPECT_EQ(StrToDate("9.2.99"), EncodeDate(1999, 2, 9));

    FormatSettings().ShortDateFormat = "m/d/yyyy";
    FormatSettings().DateSeparator = '/';
    EXPECT_EQ(DateToStr(EncodeDate(2024, 2, 9)), "2/9/2024");
    EXPECT_EQ(StrToDate("2/9/2024"), EncodeDate(2024, 2, 9));
}

TEST_F(DateTextTest, BadTextRaisesTheConversionError)
{
    FormatSettings().ShortDateFormat = "dd/mm/yyyy";
    FormatSettings().DateSeparator = '/';
    for (const char* text : {"x", "", "31/02/2024", "1/2/3/4", "12/", "1a/2/2024", "10/10/12345"}) {
        try {
            StrToDate(text);
            ADD_FAILURE() << text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), std::string("'") + text + "' is not a valid date");
        }
    }
}

TEST_F(DateTextTest, TodayComesFromTheProcessClock)
{
    EXPECT_EQ(Date(), EncodeDate(2026, 12, 22));
    // Twelve hours in milliseconds take the clock from noon to midnight, the first instant of the
    // 23rd.
    clock.Advance(12 * 3600 * 1000);
    EXPECT_EQ(Date(), EncodeDate(2026, 12, 23));
}
