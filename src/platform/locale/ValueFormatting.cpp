#include "platform/locale/ValueFormatting.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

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

    // Whole numbers below 1E15 (ids, counts) are exact in 15 digits and written in fixed
    // notation: their digits are the integer's own.
    if (std::abs(value) < 1e15 && value == std::trunc(value)) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, std::int64_t(value));
        out += QLatin1String(digits, end.ptr - digits);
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

// Characters gathered on the stack and added to the text in one go: a date's dozen small pieces
// would otherwise each be one append of their own.
class CharWriter {
public:
    explicit CharWriter(QString& out) : m_out(out) {}
    CharWriter& operator+=(QStringView text) {
        if (text.size() > kRoom - m_count) {
            flush();
            if (text.size() > kRoom) {
                m_out += text;
                return *this;
            }
        }
        const char16_t* from = text.utf16();
        for (qsizetype i = 0; i < text.size(); ++i) m_chars[m_count++] = from[i];
        return *this;
    }
    /// Room for count more characters (count at most 64), to be written there at once.
    char16_t* extend(int count) {
        if (count > kRoom - m_count) flush();
        char16_t* at = m_chars + m_count;
        m_count += count;
        return at;
    }
    CharWriter& operator+=(char16_t c) {
        if (m_count == kRoom) flush();
        m_chars[m_count++] = c;
        return *this;
    }
    /// Adds what is gathered to the text; call once at the end.
    void flush() {
        m_out.append(reinterpret_cast<const QChar*>(m_chars), m_count);
        m_count = 0;
    }

private:
    static constexpr int kRoom = 64;
    QString& m_out;
    char16_t m_chars[kRoom];
    int m_count = 0;
};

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

// The number with zeros in front up to width characters (before a sign, as for -5 in three:
// "0-5"); width is at most 4.
void appendNumber(CharWriter& out, std::int64_t value, int width) {
    if (value >= 0 && value < 100 && width <= 2) {  // a day, month, hour, minute or second
        if (value < 10 && width < 2) {
            *out.extend(1) = char16_t(u'0' + value);
        } else {
            char16_t* const at = out.extend(2);
            at[0] = char16_t(u'0' + value / 10);
            at[1] = char16_t(u'0' + value % 10);
        }
        return;
    }
    std::uint64_t magnitude = value < 0 ? 0 - std::uint64_t(value) : std::uint64_t(value);
    int length = value < 0 ? 2 : 1;
    for (std::uint64_t rest = magnitude / 10; rest != 0; rest /= 10) ++length;
    length = std::max(length, width);
    char16_t* const first = out.extend(length);
    char16_t* at = first + length;
    do {
        *--at = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--at = u'-';
    while (at > first) *--at = u'0';
}

void appendName(CharWriter& out, const QString& name, unsigned number, int width) {
    if (name.isEmpty()) {
        appendNumber(out, number, width);
    } else {
        out += name;
    }
}

// A date-time format read into its pieces: literal text, or a letter's field with the length
// of its run. A date is written from the pieces, so a format is read once, not at every date.
struct FormatPiece {
    char16_t letter = 0;  // 0: literal text
    int run = 0;
    QString text;
};

struct ParsedFormat {
    QString source;
    bool twelveHour = false;
    std::vector<FormatPiece> pieces;
};

ParsedFormat parseFormat(QStringView format) {
    ParsedFormat parsed{format.toString(), false, {}};
    auto literal = [&](QStringView text) {
        if (!parsed.pieces.empty() && parsed.pieces.back().letter == 0)
            parsed.pieces.back().text += text;
        else
            parsed.pieces.push_back({0, 0, text.toString()});
    };
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        switch (c.unicode()) {
            case u'\'': {
                if (run >= 2) {  // '' is a quote
                    literal(QString(run / 2, u'\''));
                    i += run / 2 * 2;
                    continue;
                }
                const qsizetype close = format.indexOf(u'\'', i + 1);
                const qsizetype end = close < 0 ? format.size() : close;
                literal(format.sliced(i + 1, end - i - 1));
                i = close < 0 ? end : end + 1;
                continue;
            }
            case u'd':
            case u'M':
            case u'y':
            case u'h':
            case u'H':
            case u'm':
            case u's':
            case u'z':
                parsed.pieces.push_back({c.unicode(), int(run), {}});
                break;
            case u'A':
            case u'a':
            case u't':
                parsed.pieces.push_back({c.unicode(), 1, {}});
                parsed.twelveHour = true;  // with a designator, h counts the hours 1 to 12
                // "AP", "ap" and "tt" are one designator, as are "A", "a" and "t".
                if (c != u't' && i + 1 < format.size() &&
                    (format[i + 1] == u'P' || format[i + 1] == u'p')) {
                    i += 2;
                    continue;
                }
                i += c == u't' ? run : 1;
                continue;
            default:
                literal(format.sliced(i, run));
                break;
        }
        i += run;
    }
    return parsed;
}

// The pieces of a format: the short date and the long time of one set of settings take turns,
// so the last two formats read are kept.
const ParsedFormat& parsedFormat(QStringView format) {
    thread_local ParsedFormat kept[2];
    thread_local int next = 0;
    for (const ParsedFormat& parsed : kept)
        if (parsed.source == format && !parsed.pieces.empty()) return parsed;
    ParsedFormat& slot = kept[next];
    next = 1 - next;
    slot = parseFormat(format);
    return slot;
}

// Appends the decoded date-time written with the format.
void appendFormatted(CharWriter& out, QStringView format, const DecodedDateTime& d,
                     const TFormatSettings& settings) {
    const ParsedFormat& parsed = parsedFormat(format);
    for (const FormatPiece& piece : parsed.pieces) {
        const int run = piece.run;
        switch (piece.letter) {
            case 0:
                out += piece.text;
                break;
            case u'd':
                if (run <= 2) {
                    appendNumber(out, d.day, run);
                } else {
                    appendName(out,
                               run == 3 ? settings.ShortDayNames[d.dayOfWeek]
                                        : settings.LongDayNames[d.dayOfWeek],
                               d.day, 2);
                }
                break;
            case u'M':
                if (run <= 2) {
                    appendNumber(out, d.month, run);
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
                if (piece.letter == u'h' && parsed.twelveHour)
                    hours = hours % 12 == 0 ? 12 : hours % 12;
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
            default: {  // a designator
                const QString& designator =
                    d.hours < 12 ? settings.TimeAMString : settings.TimePMString;
                if (piece.letter == u'a')
                    out += designator.toLower();
                else
                    out += designator;
                break;
            }
        }
    }
}

}  // namespace

QString formatDateTime(QStringView format, double value, const TFormatSettings& settings) {
    const DecodedDateTime d = decode(value, settings);
    QString out;
    out.reserve(format.size() + 16);
    CharWriter writer(out);
    appendFormatted(writer, format, d, settings);
    writer.flush();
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
    CharWriter writer(out);
    appendFormatted(writer, settings.ShortDateFormat, d, settings);
    if (d.hours != 0 || d.minutes != 0 || d.seconds != 0 || d.milliseconds != 0) {
        writer += u' ';
        appendFormatted(writer, settings.LongTimeFormat, d, settings);
    }
    writer.flush();
}

}  // namespace ledgora::locale
