/*
 * Builds two complete format-settings values for the tests. One uses full-stop decimals,
 * month-first dates and twelve-hour times; the other uses comma decimals, full-stop dates and
 * twenty-four-hour times. This lets the same cases be checked under both.
 */
#pragma once

#include "platform/locale/FormatSettings.h"

namespace ledgora::locale::test {

/// Full stop, comma, slash, month-day-year, colon, dollar.
inline TFormatSettings usSettings() {
    // Each call returns a fresh value, so a test can change fields such as month or day names on
    // its copy without affecting any other test.
    TFormatSettings s;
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

/// Comma decimals, full-stop thousands and dates, day-month-year, colon, "RON".
inline TFormatSettings romanianSettings() {
    TFormatSettings s;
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

}  // namespace ledgora::locale::test
