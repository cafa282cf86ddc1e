#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <array>

namespace ledgora::locale {

/// Regional settings for conversions between text and values: separators, date and time formats,
/// names and the currency string. Every conversion takes one of these explicitly.
///
/// Format strings use the letters d, dd, ddd, dddd (day, day name), M, MM, MMM, MMMM (month,
/// month name), yy, yyyy (year), h, hh (hour, 12-hour clock when an AM/PM designator is present),
/// H, HH (hour, 24-hour clock), m, mm, s, ss, z, zzz (milliseconds), AP, ap, A, a, tt (designator);
/// text in single quotes and every other character is copied as it stands.
struct TFormatSettings {
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u',';  ///< the character 0 when the locale has none
    QChar DateSeparator = u'/';
    QChar TimeSeparator = u':';
    QChar ListSeparator = u',';
    QString ShortDateFormat = QStringLiteral("M/d/yyyy");  ///< always with a four-digit year
    QString ShortTimeFormat = QStringLiteral("h:mm AP");
    QString LongTimeFormat = QStringLiteral("h:mm:ss AP");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    QString CurrencyString = QStringLiteral("$");
    std::array<QString, 12> ShortMonthNames;  ///< January first; empty names write the number
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames;  ///< Sunday first
    std::array<QString, 7> LongDayNames;

    /// Settings of the given locale. A two-digit year in its short date format is widened to four
    /// digits, so that a date written out and read back keeps its century. The list separator,
    /// which locales do not carry, is ";" when the decimal separator is "," and "," otherwise.
    static TFormatSettings fromLocale(const QLocale& locale);
};

/// The settings of the process's locale (LANG / LC_ALL), read now.
TFormatSettings systemFormatSettings();

/// The application-wide settings: filled from the process's locale by
/// initApplicationFormatSettings() at start-up (or on first use), read by conversions that fall
/// back to them and by the cell text.
/// Fills the application-wide settings from the process's locale.
void initApplicationFormatSettings();
/// Replaces the application-wide settings (tests, and a program that sets them by hand).
void setApplicationFormatSettings(const TFormatSettings& settings);

namespace detail {
extern const TFormatSettings* applicationSettings;  // null until first filled
const TFormatSettings& fillApplicationSettings();
}  // namespace detail

// Inline: the value recognition reads it for every value.
inline const TFormatSettings& applicationFormatSettings() {
    const TFormatSettings* settings = detail::applicationSettings;
    return settings ? *settings : detail::fillApplicationSettings();
}

/// Replaces the application-wide settings for its lifetime and puts the previous ones back.
class ScopedApplicationFormatSettings {
public:
    explicit ScopedApplicationFormatSettings(const TFormatSettings& settings);
    ~ScopedApplicationFormatSettings();
    ScopedApplicationFormatSettings(const ScopedApplicationFormatSettings&) = delete;
    ScopedApplicationFormatSettings& operator=(const ScopedApplicationFormatSettings&) = delete;

private:
    TFormatSettings m_previous;
};

}  // namespace ledgora::locale
