#pragma once

#include <QString>
#include <QStringView>
#include <cmath>
#include <cstdint>

#include "platform/locale/SpreadSheetFormatSettings.h"
#include "platform/sheet/CellValue.h"

namespace ledgora::report {

/// Recognises a currency amount, a number, a boolean or a date-time in an unquoted value's text;
/// the empty text gives the null value. Returns false (and leaves `value` alone) when the text is
/// to stay text. Throws locale::EConvertError "'%s' is not a valid currency value" for an amount
/// beyond the currency range. Allocates nothing for ordinary report fields.
bool TryTextToCellValue(QStringView text, sheet::CellValue& value,
                        const locale::TSpreadSheetFormatSettings& settings);
inline bool TryTextToCellValue(const QChar* chars, qsizetype count, sheet::CellValue& value,
                               const locale::TSpreadSheetFormatSettings& settings) {
    return TryTextToCellValue(QStringView(chars, count), value, settings);
}

/// The currency rule: a text holding the settings' currency string, with an optional sign
/// ("-" anywhere, or parentheses around it) and thousands separators, to an amount.
bool TryTextToCurrency(QStringView text, double& amount,
                       const locale::TSpreadSheetFormatSettings& settings);

/// Deletes every occurrence of the settings' thousands separator (none when it is the
/// character 0).
void RemoveThousandSeparators(QString& text, const locale::TSpreadSheetFormatSettings& settings);

/// The date rule: a date under the settings' date separator, then under the fall-back separators
/// ("-": "/"; ".": "/", "-"; "/": "-"), else a time of day alone.
bool TryTextToDateTime(QStringView text, double& dateTime,
                       const locale::TSpreadSheetFormatSettings& settings);

/// The number rule's last step: a fraction of at most 1E-12 is noise from the text's decimal
/// digits and is dropped, toward zero.
inline double withoutTinyFraction(double number) {
    constexpr double kTwoTo52 = 4503599627370496.0;  // from here on every double is whole
    if (!(std::abs(number) < kTwoTo52)) return number;
    const double whole = std::copysign(double(std::int64_t(number)), number);
    return std::abs(number - whole) <= 1e-12 ? whole : number;
}

/// True when the text equals the word, ignoring letter case, over the same length.
bool SameBooleanName(QStringView text, QStringView word);

}  // namespace ledgora::report
