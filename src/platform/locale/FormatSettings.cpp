/*
 * Builds TFormatSettings from a QLocale and keeps the application-wide copy. That copy is a
 * function-local static, filled from the system locale on first use. Every access also publishes
 * its address in detail::applicationSettings, which the inline applicationFormatSettings reads
 * without a call. The setters assign into that same object, so references already handed out see
 * the new values.
 */
#include "platform/locale/FormatSettings.h"

namespace ledgora::locale {

namespace {

QChar singleChar(const QString& text, QChar fallback) {
    // A locale string longer than one character cannot be a QChar, so it takes the fallback; an
    // empty group separator gives character 0.
    return text.size() == 1 ? text.front() : fallback;
}

// The first separator-like character after the first field letter, skipping direction marks.
QChar separatorIn(const QString& format, QStringView fieldLetters, QChar fallback) {
    bool inField = false;
    for (QChar c : format) {
        if (fieldLetters.contains(c)) {
            inField = true;
        } else if (inField && !c.isLetter() && c.category() != QChar::Other_Format && c != u'\'') {
            return c;
        }
    }
    return fallback;
}

// "yy" (or "y") becomes "yyyy"; longer runs and quoted text stay as they are.
QString widenTwoDigitYear(const QString& format) {
    QString out;
    out.reserve(format.size() + 2);
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'\'') quoted = !quoted;
        if (quoted || c != u'y') {
            out += c;
            ++i;
            continue;
        }
        qsizetype run = 0;
        while (i + run < format.size() && format[i + run] == u'y') ++run;
        out += QString(run <= 2 ? 4 : run, u'y');
        i += run;
    }
    return out;
}

// Qt's long time formats carry the time zone ("t"), which a time of day does not; the blanks and
// parentheses around it go with it.
QString withoutTimeZone(const QString& format) {
    QString out;
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'') quoted = !quoted;
        if (quoted || c != u't') out += c;
    }
    // Example: "h:mm:ss AP (t)" loses t, then the empty parentheses, then the trailing blank.
    out.replace(QStringLiteral("()"), QString());
    return out.trimmed();
}

}  // namespace

TFormatSettings TFormatSettings::fromLocale(const QLocale& locale) {
    TFormatSettings s;
    s.DecimalSeparator = singleChar(locale.decimalPoint(), u'.');
    s.ThousandSeparator = singleChar(locale.groupSeparator(), QChar(0));
    s.ShortDateFormat = widenTwoDigitYear(locale.dateFormat(QLocale::ShortFormat));
    s.DateSeparator = separatorIn(s.ShortDateFormat, u"dMy", u'/');
    s.ShortTimeFormat = withoutTimeZone(locale.timeFormat(QLocale::ShortFormat));
    s.LongTimeFormat = withoutTimeZone(locale.timeFormat(QLocale::LongFormat));
    s.TimeSeparator = separatorIn(s.LongTimeFormat, u"hH", u':');
    s.TimeAMString = locale.amText();
    s.TimePMString = locale.pmText();
    s.CurrencyString = locale.currencySymbol(QLocale::CurrencySymbol);
    // With a decimal comma, the list uses ';' so that a list of numbers stays unambiguous.
    s.ListSeparator = s.DecimalSeparator == u',' ? u';' : u',';
    for (int m = 0; m < 12; ++m) {
        s.ShortMonthNames[m] = locale.monthName(m + 1, QLocale::ShortFormat);
        s.LongMonthNames[m] = locale.monthName(m + 1, QLocale::LongFormat);
    }
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d;  // Qt counts Monday as 1 and Sunday as 7
        s.ShortDayNames[d] = locale.dayName(qtDay, QLocale::ShortFormat);
        s.LongDayNames[d] = locale.dayName(qtDay, QLocale::LongFormat);
    }
    return s;
}

TFormatSettings systemFormatSettings() { return TFormatSettings::fromLocale(QLocale::system()); }

namespace {
TFormatSettings& applicationSettingsStore() {
    // Initialised once, from the system locale, on the first call of any function here that
    // touches the store.
    static TFormatSettings settings = systemFormatSettings();
    // Set on every call, so after the first use applicationFormatSettings finds the settings
    // without calling in.
    detail::applicationSettings = &settings;
    return settings;
}
}  // namespace

namespace detail {
const TFormatSettings* applicationSettings = nullptr;
const TFormatSettings& fillApplicationSettings() { return applicationSettingsStore(); }
}  // namespace detail

// Assigns into the existing store rather than replacing it, so the published pointer stays valid.
void initApplicationFormatSettings() { applicationSettingsStore() = systemFormatSettings(); }

void setApplicationFormatSettings(const TFormatSettings& settings) {
    applicationSettingsStore() = settings;
}

ScopedApplicationFormatSettings::ScopedApplicationFormatSettings(const TFormatSettings& settings)
    : m_previous(applicationFormatSettings()) {
    setApplicationFormatSettings(settings);
}

ScopedApplicationFormatSettings::~ScopedApplicationFormatSettings() {
    setApplicationFormatSettings(m_previous);
}

}  // namespace ledgora::locale
