#include "platform/locale/CurrencyValue.h"

#include <cmath>

#include "platform/locale/ConvertError.h"
#include "platform/locale/ValueFormatting.h"

namespace ledgora::locale {

Currency floatToCurrency(double amount, const TFormatSettings& settings) {
    const double scaled = amount * 10000.0;
    // 2^63 is exact in a double; every double below it is a whole number that fits.
    constexpr double limit = 9223372036854775808.0;
    if (std::isnan(scaled) || scaled >= limit || scaled < -limit) {
        throw EConvertError(QStringLiteral("'%1' is not a valid currency value")
                                .arg(floatToText(amount, settings)));
    }
    // Ties to even, in integers: below 2^52 the fraction is exact, above it there is none.
    Currency whole = static_cast<Currency>(scaled);  // toward zero
    const double fraction = scaled - static_cast<double>(whole);
    if (fraction > 0.5 || (fraction == 0.5 && (whole & 1) != 0)) ++whole;
    if (fraction < -0.5 || (fraction == -0.5 && (whole & 1) != 0)) --whole;
    return whole;
}

}  // namespace ledgora::locale
