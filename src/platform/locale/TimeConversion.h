#pragma once

#include <QStringView>
#include <cstdint>

#include "platform/locale/FormatSettings.h"

namespace ledgora::locale {

/// A time of day in parts.
struct TimeOfDay {
    std::uint8_t hours = 0;
    std::uint8_t minutes = 0;
    std::uint8_t seconds = 0;
    std::uint16_t milliseconds = 0;
};

/// Reads a time of day: hours, then optionally the time separator and minutes, then optionally the
/// separator and seconds, then optionally the decimal separator (or ".") and a fraction of a second
/// of up to three digits; an AM or PM designator (the settings' or "AM"/"PM", any letter case) may
/// stand before or after, and blanks around everything. With a designator the hours run 1..12.
/// The whole text must be read; `parts` is written only on success.
bool tryTextToTimeOfDay(QStringView text, const TFormatSettings& settings, TimeOfDay& parts);

/// The whole text as a time of day, as a fraction of a day (10:30 gives 0.4375).
bool tryTextToTime(QStringView text, const TFormatSettings& settings, double& time);

/// The fraction of a day of the given parts.
double timeOfDayToFraction(const TimeOfDay& parts);

}  // namespace ledgora::locale
