#pragma once

#include <QChar>
#include <QStringView>
#include <cstdint>

#include "platform/locale/FormatSettings.h"

namespace ledgora::locale {

/// A date and time of day in a calendar's own terms.
struct TCalendarDateTime {
    std::int32_t Era = 1;
    std::uint32_t Year = 0;
    std::uint32_t Month = 0;
    std::uint32_t Day = 0;
    std::uint8_t Hours = 0;
    std::uint8_t Minutes = 0;
    std::uint8_t Seconds = 0;
    std::uint16_t Milliseconds = 0;
};

/// A calendar: which days exist and how they map onto date-time values (days since
/// 30 December 1899, the fraction being the time of day).
class TCustomCalendarTable {
public:
    virtual ~TCustomCalendarTable() = default;
    /// True when the month exists in that year and the day lies within that month.
    virtual bool IsValidDay(std::int32_t era, std::uint32_t year, std::uint32_t month,
                            std::uint32_t day) const = 0;
    /// The date-time value of the day plus its time of day; throws EConvertError for a day that
    /// does not exist.
    virtual double ToDateTime(const TCalendarDateTime& value) const = 0;
};

/// The proleptic Gregorian calendar of years 1 to 9999 (one era, numbered 1).
class TGregorianCalendarTable final : public TCustomCalendarTable {
public:
    bool IsValidDay(std::int32_t era, std::uint32_t year, std::uint32_t month,
                    std::uint32_t day) const override;
    double ToDateTime(const TCalendarDateTime& value) const override;
};

/// The one Gregorian calendar table of the process.
const TCustomCalendarTable& gregorianCalendar();

/// Reads a date: three fields of digits separated by `separator`, taken as day, month and year in
/// the order in which the settings' short date format names them, optionally followed after one
/// or more blanks by a time of day (tryTextToTimeOfDay); blanks may surround the whole. A year of
/// one or two digits falls in 1950..2049. Month names are not read. Days and months are not
/// checked here (IsValidDay does that). `value` is written only on success; allocates nothing.
bool tryTextToCalendarDateTime(QStringView text, const TFormatSettings& settings, QChar separator,
                               const TCustomCalendarTable& calendar, TCalendarDateTime& value);

/// Days since 30 December 1899 of a Gregorian date (no range check).
std::int64_t daysSince1899(std::int64_t year, unsigned month, unsigned day);

/// The Gregorian date of a day number counted from 30 December 1899.
void dateOfDays(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day);

}  // namespace ledgora::locale
