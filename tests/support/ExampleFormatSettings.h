#pragma once

// Two complete regional-settings records for tests, benchmarks and fuzz targets, written out in
// full so that nothing depends on the machine's locale or on the record's defaults.

#include "platform/locale/FormatSettings.h"

namespace ledgora::test {

/// Full-stop decimals, comma thousands and lists, M/d/yyyy, 12-hour clock with AM/PM, "$".
inline locale::TFormatSettings usSettings() {
    locale::TFormatSettings s;
    s.DecimalSeparator = u'.';
    s.ThousandSeparator = u',';
    s.DateSeparator = u'/';
    s.TimeSeparator = u':';
    s.ListSeparator = u',';
    s.ShortDateFormat = QStringLiteral("M/d/yyyy");
    s.ShortTimeFormat = QStringLiteral("h:mm AP");
    s.LongTimeFormat = QStringLiteral("h:mm:ss AP");
    s.TimeAMString = QStringLiteral("AM");
    s.TimePMString = QStringLiteral("PM");
    s.CurrencyString = QStringLiteral("$");
    return s;
}

/// Comma decimals, full-stop thousands and dates, ";" lists, dd.MM.yyyy, 24-hour clock, "RON".
inline locale::TFormatSettings romanianSettings() {
    locale::TFormatSettings s;
    s.DecimalSeparator = u',';
    s.ThousandSeparator = u'.';
    s.DateSeparator = u'.';
    s.TimeSeparator = u':';
    s.ListSeparator = u';';
    s.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    s.ShortTimeFormat = QStringLiteral("HH:mm");
    s.LongTimeFormat = QStringLiteral("HH:mm:ss");
    s.TimeAMString = QStringLiteral("a.m.");
    s.TimePMString = QStringLiteral("p.m.");
    s.CurrencyString = QStringLiteral("RON");
    return s;
}

}  // namespace ledgora::test
