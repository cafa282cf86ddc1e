#pragma once

#include <QStringView>

#include "platform/locale/FormatSettings.h"

namespace ledgora::locale {

/// Text to double under the settings' decimal separator. Accepts exactly: optional spaces
/// (U+0020), an optional "+" or "-", digits with at most one decimal separator (at least one digit
/// in all), an optional exponent ("E" or "e", optional sign, at least one digit), optional spaces.
/// Never a thousands separator. Also "NAN", "INF", "+INF", "-INF" in any letter case after leading
/// spaces. A result beyond the range of a double is refused. `value` is written only on success.
/// Allocates nothing for texts of up to 128 characters.
bool tryTextToFloat(QStringView text, QChar decimalSeparator, double& value);
inline bool tryTextToFloat(QStringView text, const TFormatSettings& settings, double& value) {
    return tryTextToFloat(text, settings.DecimalSeparator, value);
}

}  // namespace ledgora::locale
