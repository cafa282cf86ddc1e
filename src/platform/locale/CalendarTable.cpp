/*
 * Converts between Gregorian dates and day numbers counted from 30 December 1899, checks calendar
 * days, and reads a date with an optional time of day from text. tryTextToCalendarDateTime only
 * splits the text into digit fields and assigns them by the short date format. Checking the day is
 * left to IsValidDay, which ToDateTime runs before it adds the time fraction to daysSince1899.
 */
#include "platform/locale/CalendarTable.h"

#include <algorithm>

#include "platform/locale/ConvertError.h"
#include "platform/locale/TimeConversion.h"

namespace ledgora::locale {

namespace {

bool isLeapYear(std::uint32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::uint32_t daysInMonth(std::uint32_t year, std::uint32_t month) {
    static constexpr std::uint8_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // IsValidDay's && chain checks the month range before this runs, as days[month - 1] needs
    // 1..12. Example: 1900 divides by 100 but not by 400, so February 1900 has 28 days.
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

enum class Field { Day, Month, Year };

// The order of day, month and year in a short date format; month-day-year when it names none.
void fieldOrder(const QString& format, Field order[3]) {
    // A field is recorded only at its first letter, so "dd/MM/yyyy" gives Day, Month, Year.
    // Letters inside single quotes are skipped.
    int found = 0;
    bool seen[3] = {false, false, false};
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'') quoted = !quoted;
        if (quoted) continue;
        Field f;
        if (c == u'd' || c == u'D') {
            f = Field::Day;
        } else if (c == u'M' || c == u'm') {
            f = Field::Month;
        } else if (c == u'y' || c == u'Y') {
            f = Field::Year;
        } else {
            continue;
        }
        if (!seen[int(f)]) {
            seen[int(f)] = true;
            order[found++] = f;
            if (found == 3) return;
        }
    }
    // Reached only when fewer than three distinct fields were found, as in "MM/yyyy"; any partial
    // order already written is overwritten.
    order[0] = Field::Month;
    order[1] = Field::Day;
    order[2] = Field::Year;
}

bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// Up to four digits at `pos`.
bool takeField(QStringView text, qsizetype& pos, std::uint32_t& value, int& digits) {
    std::uint32_t v = 0;
    int count = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        // A fifth digit fails the whole field rather than splitting it, so "20240" is refused.
        if (++count > 4) return false;
        v = v * 10 + (text[pos].unicode() - u'0');
        ++pos;
    }
    if (count == 0) return false;
    value = v;
    digits = count;
    return true;
}

}  // namespace

std::int64_t daysSince1899(std::int64_t year, unsigned month, unsigned day) {
    // Days from civil (H. Hinnant's algorithm), shifted so that 30 December 1899 is day 0.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yoe = year - era * 400;
    const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 gives days since 1 January 1970, and 25569 moves day 0 to 30 December 1899. Example:
    // 1 January 1900 gives -25567 + 25569 = 2.
    return era * 146097 + doe - 719468 + 25569;
}

void dateOfDays(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day) {
    // Undoes the 30 December 1899 shift before inverting, so day 2 yields 1 January 1900.
    const std::int64_t z = days - 25569 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = unsigned(doy - (153 * mp + 2) / 5 + 1);
    month = unsigned(mp < 10 ? mp + 3 : mp - 9);
    year = yoe + era * 400 + (month <= 2);
}

bool TGregorianCalendarTable::IsValidDay(std::int32_t era, std::uint32_t year, std::uint32_t month,
                                         std::uint32_t day) const {
    return era == 1 && year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

double TGregorianCalendarTable::ToDateTime(const TCalendarDateTime& v) const {
    // The time parts are unsigned, so only their upper bounds need checking.
    if (!IsValidDay(v.Era, v.Year, v.Month, v.Day) || v.Hours > 23 || v.Minutes > 59 ||
        v.Seconds > 59 || v.Milliseconds > 999)
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    const double date = double(daysSince1899(v.Year, v.Month, v.Day));
    const double time =
        timeOfDayToFraction(TimeOfDay{v.Hours, v.Minutes, v.Seconds, v.Milliseconds});
    // Before day 0 the fraction still counts forward from midnight: -1.25 is 29 December, 06:00.
    return date < 0 ? date - time : date + time;
}

const TCustomCalendarTable& gregorianCalendar() {
    // A function-local static, built once on the first call and shared by every caller after that.
    static const TGregorianCalendarTable calendar;
    return calendar;
}

bool tryTextToCalendarDateTime(QStringView text, const TFormatSettings& settings, QChar separator,
                               const TCustomCalendarTable& calendar, TCalendarDateTime& value) {
    Q_UNUSED(calendar);  // one Gregorian calendar: no month names or eras to look up
    qsizetype pos = 0;
    while (pos < text.size() && text[pos] == u' ') ++pos;
    // Only leading blanks are skipped, and a digit must follow; empty or all-blank text fails.
    if (pos >= text.size() || !isDigit(text[pos])) return false;

    std::uint32_t fields[3];
    int digits[3];
    for (int i = 0; i < 3; ++i) {
        // Each later field must follow the separator directly, so "1 /2/2024" fails.
        if (i > 0 && (pos >= text.size() || text[pos] != separator)) return false;
        if (i > 0) ++pos;
        if (!takeField(text, pos, fields[i], digits[i])) return false;
    }

    TimeOfDay time;
    // Anything after the third field must start with a blank. Trailing blanks alone leave the time
    // at midnight; otherwise the rest, leading blank included, goes to tryTextToTimeOfDay.
    if (pos < text.size()) {
        if (text[pos] != u' ') return false;
        const QStringView rest = text.sliced(pos);
        const bool onlyBlanks =
            std::all_of(rest.begin(), rest.end(), [](QChar c) { return c == u' '; });
        if (!onlyBlanks && !tryTextToTimeOfDay(rest, settings, time)) return false;
    }

    Field order[3];
    fieldOrder(settings.ShortDateFormat, order);
    TCalendarDateTime result;
    for (int i = 0; i < 3; ++i) {
        switch (order[i]) {
            case Field::Day:
                result.Day = fields[i];
                break;
            case Field::Month:
                result.Month = fields[i];
                break;
            case Field::Year:
                result.Year = fields[i];
                // Only one or two typed digits are windowed: "49" gives 2049 and "50" gives 1950,
                // while "049" stays year 49.
                if (digits[i] <= 2) result.Year += result.Year < 50 ? 2000 : 1900;
                break;
        }
    }
    result.Hours = time.hours;
    result.Minutes = time.minutes;
    result.Seconds = time.seconds;
    result.Milliseconds = time.milliseconds;
    value = result;
    return true;
}

}  // namespace ledgora::locale
