#pragma once

#include <QString>

#include "platform/locale/CurrencyValue.h"
#include "platform/locale/FormatSettings.h"

namespace ledgora::locale {

/// The general number form: 15 significant digits, no trailing zeros, no thousands separator;
/// fixed notation when the rounded magnitude is at least 0.0001 and below 1E15, else exponent
/// notation ("1E15", "1.5E-5"). "0" for zero, "NAN", "INF" and "-INF" for the special values.
QString floatToText(double value, const TFormatSettings& settings);
/// The same, appended to out.
void appendFloatText(QString& out, double value, const TFormatSettings& settings);

/// A currency amount in fixed notation: at most four decimals, trailing zeros dropped, no
/// separator for a whole amount, no currency string, no thousands separator.
QString currencyToText(Currency value, const TFormatSettings& settings);
/// The same, appended to out.
void appendCurrencyText(QString& out, Currency value, const TFormatSettings& settings);

/// A date-time value (days since 30 December 1899) written with a format string as described at
/// TFormatSettings. Throws EConvertError for a value outside years 1..9999.
QString formatDateTime(QStringView format, double value, const TFormatSettings& settings);

/// The date in the short date format, followed, unless the time is exactly midnight, by one blank
/// and the time in the long time format.
QString dateTimeToText(double value, const TFormatSettings& settings);
/// The same, appended to out; out is left as it was when the value has no text.
void appendDateTimeText(QString& out, double value, const TFormatSettings& settings);

}  // namespace ledgora::locale
