/*
 * Tests three things: reading a time of day from text, the Gregorian calendar's rules for which
 * days exist and how days are counted, and reading date-time text in the settings' short date
 * order. A time comes back as a fraction of a day. A date is counted in days from 30 December
 * 1899, with the time of day added as a fraction, so 15 January 2024 at 18:00 is 45306.75. Failed
 * reads must leave their output untouched.
 */
#include <gtest/gtest.h>

#include "platform/locale/CalendarTable.h"
#include "platform/locale/ConvertError.h"
#include "platform/locale/TimeConversion.h"
#include "support/ExampleFormatSettings.h"

namespace ledgora::locale {
namespace {

using test::romanianSettings;
using test::usSettings;

struct TimeCase {
    const char16_t* text;
    bool accepted;
    double ms;  // milliseconds of the day
};

// Each accepted case must give exactly ms / 86,400,000, so "10:30" gives 37,800,000 / 86,400,000 =
// 0.4375; a refused case must leave the -1 in place. With AM/PM only hours 1–12 are allowed, so
// "13:00 PM" and "0:30 AM" fail and "12:00 AM" is 0. A fraction of a second may have at most three
// digits. "10.30" fails because '.' is not the US time separator.
TEST(TimeConversion, ReadsTimesOfDay) {
    const TimeCase cases[] = {
        {u"10:30", true, 37800000},
        {u" 9:05 ", true, 32700000},
        {u"10:30:15", true, 37815000},
        {u"10:30:15.5", true, 37815500},
        {u"10:30:15.005", true, 37815005},
        {u"10:30 PM", true, 81000000},
        {u"10:30pm", true, 81000000},
        {u"PM 10:30", true, 81000000},
        {u"12:00 AM", true, 0},
        {u"12 PM", true, 43200000},
        {u"0:00", true, 0},
        {u"23:59:59.999", true, 86399999},
        {u"", false, 0},
        {u"24:00", false, 0},
        {u"10:60", false, 0},
        {u"10:30:60", false, 0},
        {u"13:00 PM", false, 0},
        {u"0:30 AM", false, 0},
        {u"10:", false, 0},
        {u"10:30:", false, 0},
        {u"10:30x", false, 0},
        {u"10.30", false, 0},
        {u"100:30", false, 0},
        {u"10:30:15.5555", false, 0},
        {u"-1:00", false, 0},
        {u"PM", false, 0},
    };
    const TFormatSettings settings = usSettings();
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        double time = -1;
        ASSERT_EQ(tryTextToTime(QStringView(c.text), settings, time), c.accepted);
        EXPECT_EQ(time, c.accepted ? c.ms / 86400000.0 : -1);
    }
    double time = 0;
    ASSERT_TRUE(tryTextToTime(u"10:30", settings, time));
    EXPECT_EQ(time, 0.4375);
}

// Here the Romanian designator "p.m." is accepted and the seconds' fraction uses the decimal
// comma. Once TimeSeparator becomes '.', "10.30" reads and "10:30" no longer does, so only the
// configured separator counts.
TEST(TimeConversion, UsesTheSettingsDesignatorsAndSeparator) {
    TFormatSettings settings = romanianSettings();
    double time = 0;
    ASSERT_TRUE(tryTextToTime(u"10:30 p.m.", settings, time));
    EXPECT_EQ(time, 81000000 / 86400000.0);
    ASSERT_TRUE(tryTextToTime(u"10:30:15,5", settings, time));  // the decimal separator
    EXPECT_EQ(time, 37815500 / 86400000.0);
    settings.TimeSeparator = u'.';
    ASSERT_TRUE(tryTextToTime(u"10.30", settings, time));
    EXPECT_EQ(time, 0.4375);
    EXPECT_FALSE(tryTextToTime(u"10:30", settings, time));
}

struct DayCase {
    std::uint32_t year, month, day;
    bool valid;
};

// Leap years follow the Gregorian rule: 2024 and 2000 have a 29 February, 2023 and 1900 do not. A
// month outside 1–12, a day of 0, and a year outside 1–9999 are all invalid.
TEST(GregorianCalendar, KnowsWhichDaysExist) {
    const DayCase cases[] = {
        {2024, 2, 29, true},  {2023, 2, 29, false}, {1900, 2, 29, false}, {2000, 2, 29, true},
        {2024, 4, 30, true},  {2024, 4, 31, false}, {2024, 12, 31, true}, {2024, 13, 1, false},
        {2024, 0, 1, false},  {2024, 1, 0, false},  {0, 1, 1, false},     {1, 1, 1, true},
        {9999, 12, 31, true}, {10000, 1, 1, false},
    };
    const TCustomCalendarTable& calendar = gregorianCalendar();
    for (const DayCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << '-' << c.month << '-' << c.day);
        EXPECT_EQ(calendar.IsValidDay(1, c.year, c.month, c.day), c.valid);
    }
}

// Day 0 is 30 December 1899, so 1 January 1900 is day 2. There are 31 days of January and 28 of
// February 1900, so 1 March lands on 2 + 59 = 61. 18 hours add 0.75 of a day.
TEST(GregorianCalendar, CountsDaysFromThe30thOfDecember1899) {
    const TCustomCalendarTable& calendar = gregorianCalendar();
    auto at = [&](std::uint32_t y, std::uint32_t m, std::uint32_t d, std::uint8_t h = 0) {
        TCalendarDateTime v;
        v.Year = y;
        v.Month = m;
        v.Day = d;
        v.Hours = h;
        return calendar.ToDateTime(v);
    };
    EXPECT_EQ(at(1899, 12, 30), 0);
    EXPECT_EQ(at(1900, 1, 1), 2);
    EXPECT_EQ(at(1900, 3, 1), 61);  // no 29 February 1900
    EXPECT_EQ(at(2024, 1, 15), 45306);
    EXPECT_EQ(at(2024, 1, 15, 18), 45306.75);
    // Day -1 plus 6 hours gives -(1 + 0.25) = -1.25: the day fraction takes the sign of the day
    // count.
    EXPECT_EQ(at(1899, 12, 29, 6), -1.25);  // before day 0 the time still counts from midnight
    EXPECT_EQ(at(1, 1, 1), -693593);
    EXPECT_EQ(at(9999, 12, 31), 2958465);
    // A day that does not exist throws EConvertError instead of rolling over into March.
    EXPECT_THROW(at(2023, 2, 29), EConvertError);

    // Round-trips day counts through dateOfDays and daysSince1899: the two ends of the valid
    // range, the days around day 0, days 59 and 60 just before 1 March 1900, and a recent date.
    for (std::int64_t days : {-693593LL, -1LL, 0LL, 59LL, 60LL, 45306LL, 2958465LL}) {
        std::int64_t year = 0;
        unsigned month = 0, day = 0;
        dateOfDays(days, year, month, day);
        EXPECT_EQ(daysSince1899(year, month, day), days);
    }
}

struct DateTextCase {
    const char16_t* text;
    char16_t separator;
    bool read;
    std::uint32_t year, month, day;
    std::uint8_t hours, minutes;
};

// Two-digit years are windowed: 24 → 2024, 49 → 2049, 50 → 1950. Only the shape is checked, so
// "2/30/2024" is read and left for IsValidDay to reject. The separator must be the one passed in.
// A time may follow after any number of blanks. Fewer or more than three fields, a five-digit
// year, letters, an empty field or trailing junk all fail.
TEST(CalendarTextToDate, ReadsThreeFieldsInTheShortDateOrder) {
    const DateTextCase us[] = {
        {u"1/15/2024", u'/', true, 2024, 1, 15, 0, 0},
        {u"01/15/2024", u'/', true, 2024, 1, 15, 0, 0},
        {u"1-15-2024", u'-', true, 2024, 1, 15, 0, 0},
        {u" 1/15/2024 ", u'/', true, 2024, 1, 15, 0, 0},
        {u"1/15/2024 10:30", u'/', true, 2024, 1, 15, 10, 30},
        {u"1/15/2024   10:30 PM", u'/', true, 2024, 1, 15, 22, 30},
        {u"1/15/24", u'/', true, 2024, 1, 15, 0, 0},
        {u"1/15/49", u'/', true, 2049, 1, 15, 0, 0},
        {u"1/15/50", u'/', true, 1950, 1, 15, 0, 0},
        {u"2/30/2024", u'/', true, 2024, 2, 30, 0, 0},  // the day is checked later
        {u"1-15-2024", u'/', false, 0, 0, 0, 0, 0},
        {u"1/15", u'/', false, 0, 0, 0, 0, 0},
        {u"1/15/", u'/', false, 0, 0, 0, 0, 0},
        {u"1/15/2024/1", u'/', false, 0, 0, 0, 0, 0},
        {u"1/15/2024x", u'/', false, 0, 0, 0, 0, 0},
        {u"1/15/2024 x", u'/', false, 0, 0, 0, 0, 0},
        {u"1/15/20245", u'/', false, 0, 0, 0, 0, 0},
        {u"a/15/2024", u'/', false, 0, 0, 0, 0, 0},
        {u"1//2024", u'/', false, 0, 0, 0, 0, 0},
        {u"", u'/', false, 0, 0, 0, 0, 0},
    };
    const TFormatSettings settings = usSettings();
    for (const DateTextCase& c : us) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        TCalendarDateTime v;
        ASSERT_EQ(tryTextToCalendarDateTime(QStringView(c.text), settings, QChar(c.separator),
                                            gregorianCalendar(), v),
                  c.read);
        if (!c.read) continue;
        EXPECT_EQ(v.Year, c.year);
        EXPECT_EQ(v.Month, c.month);
        EXPECT_EQ(v.Day, c.day);
        EXPECT_EQ(v.Hours, c.hours);
        EXPECT_EQ(v.Minutes, c.minutes);
    }

    // The field order comes from ShortDateFormat: "yyyy-MM-dd" puts the year first, and the
    // Romanian settings read "15.01.2024" day first.
    TFormatSettings iso = usSettings();
    iso.ShortDateFormat = QStringLiteral("yyyy-MM-dd");
    TCalendarDateTime v;
    ASSERT_TRUE(tryTextToCalendarDateTime(u"2024-01-15", iso, u'-', gregorianCalendar(), v));
    EXPECT_EQ(v.Year, 2024u);
    EXPECT_EQ(v.Month, 1u);
    EXPECT_EQ(v.Day, 15u);
    ASSERT_TRUE(
        tryTextToCalendarDateTime(u"15.01.2024", romanianSettings(), u'.', gregorianCalendar(), v));
    EXPECT_EQ(v.Day, 15u);
    EXPECT_EQ(v.Month, 1u);
}

}  // namespace
}  // namespace ledgora::locale
