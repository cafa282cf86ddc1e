#pragma once

#include <cstdint>

#include "platform/locale/FormatSettings.h"

namespace ledgora::locale {

/// A currency amount: a signed count of ten-thousandths (four fixed decimals).
using Currency = std::int64_t;

/// amount × 10000 to the nearest integer, ties to the even one. Throws EConvertError
/// "'%s' is not a valid currency value" (the amount in the general number form of `settings`)
/// when the amount is not a number or its ten-thousandths do not fit 64 bits.
Currency floatToCurrency(double amount, const TFormatSettings& settings);

}  // namespace ledgora::locale
