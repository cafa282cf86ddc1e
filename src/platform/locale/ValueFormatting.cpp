#include "platform/locale/ValueFormatting.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/locale/CalendarTable.h"
#include "platform/locale/ConvertError.h"

namespace ledgora::locale {

namespace {

// The significant digits of a number, at most 15, and the power of ten of the first.
struct Digits {
    char digits[17];
    int count = 0;
    int exponent = 0;
};

// The magnitude rounded to 15 significant digits, trailing zeros dropped. The shortest digits
// that read back as the number are those digits whenever there are 15 or fewer of them: they lie
// within half a unit in the last place of the number, closer than any other number of 15
// digits (for normal numbers). Only longer ones need the rounding itself, which costs several times
// more.
Digits significantDigits(double magnitude) {
    char buf[40];
    auto result = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    const char* e = std::find(buf, result.ptr, 'e');
    Digits d;
    const int length = int(e - buf) - (e - buf > 1 ? 1 : 0);  // without the point
    // Below the normal range the unit in the last place is no longer that small.
    if (length > 15 || magnitude < DBL_MIN) {
        result = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
        e = std::find(buf, result.ptr, 'e');
    }
    std::from_chars(e[1] == '+' ? e + 2 : e + 1, result.ptr, d.exponent);
    for (const char* p = buf; p < e; ++p)
        if (*p != '.') d.digits[d.count++] = *p;
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
    return d;
}

void appendChars(QString& out, const char16_t* chars, qsizetype count) {
    out.append(reinterpret_cast<const QChar*>(chars), count);
}

}  // namespace

QString floatToText(double value, const TFormatSettings& settings) {
    QString out;
    appendFloatText(out, value, settings);
    return out;
}

void appendFloatText(QString& out, double value, const TFormatSettings& settings) {
    if (std::isnan(value) || std::isinf(value) || value == 0) {
        out += std::isnan(value) ? QLatin1String("NAN")
               : value == 0      ? QLatin1String("0")
               : value > 0       ? QLatin1String("INF")
                                 : QLatin1String("-INF");
        return;
    }

    const Digits d = significantDigits(std::abs(value));
    const char16_t decimal = settings.DecimalSeparator.unicode();
    char16_t chars[48];  // a sign, 15 digits, a separator, zeros or an exponent: far less
    int n = 0;
    if (value < 0) chars[n++] = u'-';
    if (d.exponent >= -4 && d.exponent < 15) {
        if (d.exponent >= 0) {
            for (int i = 0; i <= d.exponent; ++i) chars[n++] = i < d.count ? d.digits[i] : u'0';
            if (d.count > d.exponent + 1) {
                chars[n++] = decimal;
                for (int i = d.exponent + 1; i < d.count; ++i) chars[n++] = d.digits[i];
            }
        } else {
            chars[n++] = u'0';
            chars[n++] = decimal;
            for (int i = 0; i < -d.exponent - 1; ++i) chars[n++] = u'0';
            for (int i = 0; i < d.count; ++i) chars[n++] = d.digits[i];
        }
    } else {
        chars[n++] = d.digits[0];
        if (d.count > 1) {
            chars[n++] = decimal;
            for (int i = 1; i < d.count; ++i) chars[n++] = d.digits[i];
        }
        chars[n++] = u'E';
        if (d.exponent < 0) chars[n++] = u'-';
        char exponent[8];
        const auto end = std::to_chars(exponent, exponent + sizeof exponent, std::abs(d.exponent));
        for (const char* p = exponent; p < end.ptr; ++p) chars[n++] = *p;
    }
    appendChars(out, chars, n);
}

QString currencyToText(Currency value, const TFormatSettings& settings) {
    QString out;
    appendCurrencyText(out, value, settings);
    return out;
}

void appendCurrencyText(QString& out, Currency value, const TFormatSettings& settings) {
    const bool negative = value < 0;
    // Magnitude as unsigned so that the most negative amount has one too.
    const std::uint64_t magnitude =
        negative ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    char whole[24];
    const auto wholeEnd = std::to_chars(whole, whole + sizeof whole, magnitude / 10000);
    char16_t chars[32];
    int n = 0;
    if (negative) chars[n++] = u'-';
    for (const char* p = whole; p < wholeEnd.ptr; ++p) chars[n++] = *p;
    unsigned fraction = unsigned(magnitude % 10000);
    if (fraction != 0) {
        chars[n++] = settings.DecimalSeparator.unicode();
        for (unsigned unit = 1000; fraction != 0; unit /= 10) {
            chars[n++] = char16_t(u'0' + fraction / unit);
            fraction %= unit;
        }
    }
    appendChars(out, chars, n);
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

// The number with zeros in front up to width digits.
void appendNumber(QString& out, std::int64_t value, int width) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value);
    char16_t chars[48];
    int n = 0;
    for (int i = int(end.ptr - digits); i < width && n < 24; ++i) chars[n++] = u'0';
    for (const char* p = digits; p < end.ptr; ++p) chars[n++] = char16_t(*p);
    out.append(reinterpret_cast<const QChar*>(chars), n);
}

void appendName(QString& out, const QString& name, unsigned number, int width) {
    if (name.isEmpty()) {
        appendNumber(out, number, width);
    } else {
        out += name;
    }
}

// Appends the decoded date-time written with the format.
void appendFormatted(QString& out, QStringView format, const DecodedDateTime& d,
                     const TFormatSettings& settings) {
    const bool twelveHour = usesDesignator(format);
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
}

}  // namespace

QString formatDateTime(QStringView format, double value, const TFormatSettings& settings) {
    const DecodedDateTime d = decode(value, settings);
    QString out;
    out.reserve(format.size() + 16);
    appendFormatted(out, format, d, settings);
    return out;
}

QString dateTimeToText(double value, const TFormatSettings& settings) {
    QString text;
    text.reserve(settings.ShortDateFormat.size() + settings.LongTimeFormat.size() + 24);
    appendDateTimeText(text, value, settings);
    return text;
}

void appendDateTimeText(QString& out, double value, const TFormatSettings& settings) {
    const DecodedDateTime d = decode(value, settings);
    appendFormatted(out, settings.ShortDateFormat, d, settings);
    if (d.hours != 0 || d.minutes != 0 || d.seconds != 0 || d.milliseconds != 0) {
        out += u' ';
        appendFormatted(out, settings.LongTimeFormat, d, settings);
    }
}

}  // namespace ledgora::locale
