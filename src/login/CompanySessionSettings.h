#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "platform/locale/FormatSettings.h"

/// What the company session is told of the operator's regional settings, for the procedures that
/// read dates and amounts as these settings wrote them: "ledgora.date_order", the order of day,
/// month and year in the short date format ("DMY", "MDY", "YMD"; empty when the format lacks one
/// of them), and "ledgora.decimal_separator".
std::vector<std::pair<QString, QString>> companySessionSettings(
    const ledgora::locale::TFormatSettings& settings);
