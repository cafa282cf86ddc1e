#include "platform/locale/ValueFormatting.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/locale/CalendarTable.h"
#include "platform/locale/ConvertError.h"

namespace ledgora::locale {

QString floatToText(double value, const TFormatSettings& settings) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0) return QStringLiteral("0");

    // 15 significant digits, correctly rounded, as d.dddddddddddddde±x.
    char buf[40];
    const auto result =
        std::to_chars(buf, buf + sizeof buf, std::abs(value), std::chars_format::scientific, 14);
    const char* e = std::find(buf, result.ptr, 'e');
    int exponent = 0;
    std::from_chars(e[1] == '+' ? e + 2 : e + 1, result.ptr, exponent);
    QByteArray digits;
    for (const char* p = buf; p < e; ++p)
        if (*p != '.') digits += *p;
    while (digits.size() > 1 && digits.endsWith('0')) digits.chop(1);

    QString out;
    if (value < 0) out += u'-';
    if (exponent >= -4 && exponent < 15) {
        if (exponent >= 0) {
            for (int i = 0; i <= exponent; ++i)
                out += i < digits.size() ? QChar(digits[i]) : QChar(u'0');
            if (digits.size() > exponent + 1) {
                out += settings.DecimalSeparator;
                out += QString::fromLatin1(digits.mid(exponent + 1));
            }
        } else {
            out += u'0';
            out += settings.DecimalSeparator;
            out += QString(-exponent - 1, u'0');
            out += QString::fromLatin1(digits);
        }
    } else {
        out += QChar(digits[0]);
        if (digits.size() > 1) {
            out += settings.DecimalSeparator;
            out += QString::fromLatin1(digits.mid(1));
        }
        out += u'E';
        if (exponent < 0) out += u'-';
        out += QString::number(std::abs(exponent));
    }
    return out;
}

QString currencyToText(Currency value, const TFormatSettings& settings) {
    const bool negative = value < 0;
    // Magnitude as unsigned so that the most negative amount has one too.
    const std::uint64_t magnitude =
        negative ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    QString out;
    if (negative) out += u'-';
    out += QString::number(magnitude / 10000);
    unsigned fraction = unsigned(magnitude % 10000);
    if (fraction != 0) {
        QString decimals = QString::number(fraction).rightJustified(4, u'0');
        while (decimals.endsWith(u'0')) decimals.chop(1);
        out += settings.DecimalSeparator;
        out += decimals;
    }
    return out;
}

namespace {

struct DecodedDateTime {
    std::int64_t year = 0;
    unsigned month = 0, day = 0, dayOfWeek = 0;  // dayOfWeek: 0 = Sunday
    unsigned hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
};

DecodedDateTime decode(double value, const TFormatSettings& settings) {
    constexpr double first = -693593.0;  // 1 January 0001
    constexpr double last = 2958466.0;   // the day after 31 December 9999
    if (!(value > first - 1 && value < last))
        throw EConvertError(
            QStringLiteral("'%1' is not a valid date and time").arg(floatToText(value, settings)));
    std::int64_t days = std::int64_t(std::trunc(value));
    std::int64_t ms = std::llround(std::abs(value - double(days)) * 86400000.0);
    if (ms >= 86400000) {  // rounded up to the next midnight
        ms -= 86400000;
        days += value < 0 ? -1 : 1;
    }
    DecodedDateTime d;
    dateOfDays(days, d.year, d.month, d.day);
    d.dayOfWeek = unsigned(((days % 7) + 7 + 6) % 7);  // day 0 was a Saturday
    d.milliseconds = unsigned(ms % 1000);
    d.seconds = unsigned(ms / 1000 % 60);
    d.minutes = unsigned(ms / 60000 % 60);
    d.hours = unsigned(ms / 3600000);
    return d;
}

bool usesDesignator(QStringView format) {
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'') quoted = !quoted;
        if (!quoted && (c == u'A' || c == u'a' || c == u't')) return true;
    }
    return false;
}

void appendNumber(QString& out, std::int64_t value, int width) {
    out += QString::number(value).rightJustified(width, u'0');
}

void appendName(QString& out, const QString& name, unsigned number, int width) {
    if (name.isEmpty()) {
        appendNumber(out, number, width);
    } else {
        out += name;
    }
}

}  // namespace

QString formatDateTime(QStringView format, double value, const TFormatSettings& settings) {
    const DecodedDateTime d = decode(value, settings);
    const bool twelveHour = usesDesignator(format);
    QString out;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        switch (c.unicode()) {
            case u'\'': {
                if (run >= 2) {  // '' is a quote
                    out += QString(run / 2, u'\'');
                    i += run / 2 * 2;
                    continue;
                }
                const qsizetype close = format.indexOf(u'\'', i + 1);
                const qsizetype end = close < 0 ? format.size() : close;
                out += format.sliced(i + 1, end - i - 1);
                i = close < 0 ? end : end + 1;
                continue;
            }
            case u'd':
                if (run <= 2) {
                    appendNumber(out, d.day, int(run));
                } else {
                    appendName(out,
                               run == 3 ? settings.ShortDayNames[d.dayOfWeek]
                                        : settings.LongDayNames[d.dayOfWeek],
                               d.day, 2);
                }
                break;
            case u'M':
                if (run <= 2) {
                    appendNumber(out, d.month, int(run));
                } else {
                    appendName(out,
                               run == 3 ? settings.ShortMonthNames[d.month - 1]
                                        : settings.LongMonthNames[d.month - 1],
                               d.month, 2);
                }
                break;
            case u'y':
                if (run <= 2) {
                    appendNumber(out, d.year % 100, 2);
                } else {
                    appendNumber(out, d.year, 4);
                }
                break;
            case u'h':
            case u'H': {
                unsigned hours = d.hours;
                if (c == u'h' && twelveHour) hours = hours % 12 == 0 ? 12 : hours % 12;
                appendNumber(out, hours, run >= 2 ? 2 : 1);
                break;
            }
            case u'm':
                appendNumber(out, d.minutes, run >= 2 ? 2 : 1);
                break;
            case u's':
                appendNumber(out, d.seconds, run >= 2 ? 2 : 1);
                break;
            case u'z':
                appendNumber(out, d.milliseconds, run >= 2 ? 3 : 1);
                break;
            case u'A':
            case u'a':
            case u't': {
                const QString& designator =
                    d.hours < 12 ? settings.TimeAMString : settings.TimePMString;
                out += c == u'a' ? designator.toLower() : designator;
                // "AP", "ap" and "tt" are one designator, as are "A", "a" and "t".
                if (c != u't' && i + 1 < format.size() &&
                    (format[i + 1] == u'P' || format[i + 1] == u'p')) {
                    i += 2;
                    continue;
                }
                i += c == u't' ? run : 1;
                continue;
            }
            default:
                out += format.sliced(i, run);
                break;
        }
        i += run;
    }
    return out;
}

QString dateTimeToText(double value, const TFormatSettings& settings) {
    const DecodedDateTime d = decode(value, settings);
    QString text = formatDateTime(settings.ShortDateFormat, value, settings);
    if (d.hours != 0 || d.minutes != 0 || d.seconds != 0 || d.milliseconds != 0) {
        text += u' ';
        text += formatDateTime(settings.LongTimeFormat, value, settings);
    }
    return text;
}

}  // namespace ledgora::locale
