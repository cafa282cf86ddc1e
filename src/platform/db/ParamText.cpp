/*
 * Converts values between Qt types and PostgreSQL's text format. toParamText turns caller values
 * into the bytes bound as statement parameters. fromServerText parses result text by hand, reading
 * ISO dates, times and offsets at fixed positions and numbers with std::from_chars, into the
 * QVariant of a field kind. coerceToKind normalises a value a caller assigns to a field and throws
 * DbError when it cannot convert. The remaining functions map server column types to field kinds
 * and to the names used in type-mismatch messages.
 */
#include "platform/db/ParamText.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <charconv>
#include <cmath>

#include "platform/db/DbError.h"

namespace ledgora::db {

namespace {

/// Reads `count` digits at `pos`; -1 when one of them is not a digit or the text is too short.
int digits(std::string_view text, size_t pos, size_t count) {
    // The length check comes first, so a short text gives -1 instead of reading past its end.
    if (pos + count > text.size()) return -1;
    int value = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return -1;
        // Callers ask for at most four digits, so the value stays far inside int's range.
        value = value * 10 + (c - '0');
    }
    return value;
}

/// "YYYY-MM-DD" at the start of the text (years of four digits: the server writes no others
/// for the dates this system keeps).
QDate readDate(std::string_view text) {
    // Positions 4 and 7 hold the dashes of YYYY-MM-DD; anything after position 10 is left for the
    // caller to check or read.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return {};
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    if (year < 0 || month < 0 || day < 0) return {};
    // QDate is invalid for impossible values such as month 13 or 30 February, and callers test for
    // that with isValid.
    return QDate(year, month, day);
}

/// "HH:MM:SS[.ffffff]" from `pos`; sets `end` past it.
QTime readTime(std::string_view text, size_t pos, size_t& end) {
    const int hour = digits(text, pos, 2), minute = digits(text, pos + 3, 2),
              second = digits(text, pos + 6, 2);
    // The separators are checked only after the three digit reads succeed. A successful seconds
    // read proves the text reaches pos + 8, so pos + 2 and pos + 5 are in range.
    if (hour < 0 || minute < 0 || second < 0 || text[pos + 2] != ':' || text[pos + 5] != ':')
        return {};
    end = pos + 8;
    int msec = 0;
    if (end < text.size() && text[end] == '.') {
        // Fraction digits weigh 100, 10 and 1 ms, and later digits get weight 0. So ".5" gives 500
        // ms and ".123456" gives 123 ms.
        int scale = 100;
        for (++end; end < text.size() && text[end] >= '0' && text[end] <= '9'; ++end) {
            msec += (text[end] - '0') * scale;
            scale /= 10;
        }
    }
    return QTime(hour, minute, second, msec);
}

/// "+HH[:MM[:SS]]" or "-HH..." as seconds east of UTC.
std::optional<int> readOffset(std::string_view text, size_t pos) {
    if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return std::nullopt;
    const int sign = text[pos] == '-' ? -1 : 1;
    int seconds = 0;
    int unit = 3600;
    // Each step reads two digits three characters further on and divides the unit by 60, giving
    // hours, then minutes, then seconds. Example: "+05:30" gives 5*3600 + 30*60 = 19800, and "+05"
    // alone gives 18000.
    for (size_t p = pos + 1; unit >= 1 && p < text.size(); p += 3, unit /= 60) {
        const int part = digits(text, p, 2);
        if (part < 0) return std::nullopt;
        seconds += part * unit;
    }
    return sign * seconds;
}

QDateTime readDateTime(std::string_view text) {
    const QDate date = readDate(text);
    // 19 characters is the shortest full "YYYY-MM-DD HH:MM:SS". The time starts at 11, just past
    // the separator.
    if (!date.isValid() || text.size() < 19) return {};
    size_t end = 0;
    const QTime time = readTime(text, 11, end);
    if (!time.isValid()) return {};
    // With an offset the value is a fixed instant, converted to local time. Without one, the
    // wall-clock reading is kept as local time.
    if (const auto offset = readOffset(text, end))
        return QDateTime(date, time, QTimeZone(*offset)).toLocalTime();
    return QDateTime(date, time);
}

template <typename T>
QVariant readNumber(std::string_view text) {
    T value{};
    // The whole text must be consumed: "12abc" or a number outside T's range gives an invalid
    // QVariant rather than a partial value.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return {};
    return QVariant::fromValue(value);
}

QString doubleText(double value) {
    // Non-finite values are written as the words NaN, Infinity and -Infinity instead of
    // QString::number's own spelling.
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // FloatingPointShortest writes the fewest digits that read back to the same double, so 0.1 is
    // sent as "0.1".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

[[noreturn]] void invalidValue(const QVariant& value, const QString& fieldName) {
    throw DbError(
        QStringLiteral("Invalid value '%1' for field '%2'").arg(value.toString(), fieldName));
}

}  // namespace

std::optional<QByteArray> toParamText(const QVariant& value) {
    // Invalid and null variants both become nullopt, which is SQL null.
    if (!value.isValid() || value.isNull()) return std::nullopt;
    switch (value.typeId()) {
        case QMetaType::QString:
            return value.toString().toUtf8();
        case QMetaType::QByteArray:
            return value.toByteArray();
        case QMetaType::Bool:
            return value.toBool() ? QByteArray("true") : QByteArray("false");
        case QMetaType::QDate:
            return value.toDate().toString(Qt::ISODate).toUtf8();
        case QMetaType::QDateTime: {
            const QDateTime dateTime = value.toDateTime();
            // Milliseconds are written only when they are nonzero, so 12:00:00.000 is sent as "...
            // 12:00:00". No zone offset is written in either case.
            const auto format = dateTime.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                                       : QStringLiteral("yyyy-MM-dd HH:mm:ss");
            return dateTime.toString(format).toUtf8();
        }
        case QMetaType::Double:
            return doubleText(value.toDouble()).toUtf8();
        case QMetaType::Float:
            return QString::number(value.toFloat(), 'g', QLocale::FloatingPointShortest).toUtf8();
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Long:
            // Signed widths go through qlonglong and unsigned ones through qulonglong, so no
            // integer is cut short.
            return QByteArray::number(value.toLongLong());
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
        case QMetaType::ULong:
            return QByteArray::number(value.toULongLong());
        default:
            // Other types are sent as their QVariant text. A type with no text conversion gives
            // empty text, which is not SQL null.
            return value.toString().toUtf8();
    }
}

QVariant fromServerText(FieldKind kind, std::string_view text) {
    switch (kind) {
        case FieldKind::String:
        case FieldKind::Memo:
            return QString::fromUtf8(text.data(), qsizetype(text.size()));
        case FieldKind::Boolean:
            // Accepts the server's "t"/"f" as well as the spelled-out words; any other text gives
            // an invalid QVariant.
            if (text == "t" || text == "true") return true;
            if (text == "f" || text == "false") return false;
            return {};
        case FieldKind::Integer:
            return readNumber<int>(text);
        case FieldKind::LargeInt:
            return readNumber<qlonglong>(text);
        case FieldKind::Float:
            return readNumber<double>(text);
        case FieldKind::Date: {
            const QDate date = readDate(text);
            // Exactly ten characters are required, so a timestamp's text is not taken for a date.
            return date.isValid() && text.size() == 10 ? QVariant(date) : QVariant();
        }
        case FieldKind::DateTime: {
            const QDateTime dateTime = readDateTime(text);
            return dateTime.isValid() ? QVariant(dateTime) : QVariant();
        }
    }
    return {};
}

QVariant coerceToKind(FieldKind kind, const QVariant& value, const QString& fieldName) {
    // Null stays null for every kind.
    if (!value.isValid() || value.isNull()) return {};
    const bool isText = value.typeId() == QMetaType::QString;
    // For every kind except String and Memo, empty text means null: clearing a date field stores
    // SQL null instead of throwing.
    if (kind != FieldKind::String && kind != FieldKind::Memo && isText &&
        value.toString().isEmpty())
        return {};
    bool ok = true;
    switch (kind) {
        case FieldKind::String:
        case FieldKind::Memo:
            return value.toString();
        case FieldKind::Boolean: {
            // Non-text values use QVariant's own boolean conversion. Text is trimmed and
            // lower-cased, then must be one of the six listed words; anything else throws, because
            // invalidValue never returns.
            if (!isText) return value.toBool();
            const QString text = value.toString().trimmed().toLower();
            if (text == u"true" || text == u"t" || text == u"1") return true;
            if (text == u"false" || text == u"f" || text == u"0") return false;
            invalidValue(value, fieldName);
        }
        case FieldKind::Integer: {
            // For text input, the ok flag is false both for non-numeric text and for numbers
            // outside int's range, so "3000000000" throws rather than being cut short.
            const int number = value.toInt(&ok);
            if (!ok) invalidValue(value, fieldName);
            return number;
        }
        case FieldKind::LargeInt: {
            const qlonglong number = value.toLongLong(&ok);
            if (!ok) invalidValue(value, fieldName);
            return number;
        }
        case FieldKind::Float: {
            const double number = value.toDouble(&ok);
            if (!ok) invalidValue(value, fieldName);
            return number;
        }
        case FieldKind::Date: {
            // Text must be ISO YYYY-MM-DD after trimming; other types go through QVariant's own
            // date conversion.
            const QDate date = isText ? QDate::fromString(value.toString().trimmed(), Qt::ISODate)
                                      : value.toDate();
            if (!date.isValid()) invalidValue(value, fieldName);
            return date;
        }
        case FieldKind::DateTime: {
            QDateTime dateTime;
            // A plain date becomes midnight at the start of that day, in local time.
            if (value.typeId() == QMetaType::QDate)
                dateTime = value.toDate().startOfDay();
            else if (isText)
                dateTime = QDateTime::fromString(value.toString().trimmed(), Qt::ISODateWithMs);
            else
                dateTime = value.toDateTime();
            if (!dateTime.isValid()) invalidValue(value, fieldName);
            return dateTime;
        }
    }
    // Reached only when kind holds a value outside the enumeration.
    return value;
}

FieldKind kindOfColumn(ColumnType type) {
    // Numeric shares Float's kind, so its values are read as doubles. Text and any type not listed
    // are read as Memo, which has no length limit.
    switch (type) {
        case ColumnType::VarChar:
            return FieldKind::String;
        case ColumnType::Boolean:
            return FieldKind::Boolean;
        case ColumnType::Integer:
            return FieldKind::Integer;
        case ColumnType::BigInt:
            return FieldKind::LargeInt;
        case ColumnType::Float:
        case ColumnType::Numeric:
            return FieldKind::Float;
        case ColumnType::Date:
            return FieldKind::Date;
        case ColumnType::Timestamp:
            return FieldKind::DateTime;
        case ColumnType::Text:
        case ColumnType::Other:
            return FieldKind::Memo;
    }
    return FieldKind::Memo;
}

bool kindAcceptsColumn(FieldKind kind, ColumnType type) {
    // Each kind accepts only its own server type. String and Memo stay apart, so a text column
    // cannot be declared String. Float is the only kind that accepts two types.
    switch (kind) {
        case FieldKind::String:
            return type == ColumnType::VarChar;
        case FieldKind::Memo:
            return type == ColumnType::Text;
        case FieldKind::Boolean:
            return type == ColumnType::Boolean;
        case FieldKind::Integer:
            return type == ColumnType::Integer;
        case FieldKind::LargeInt:
            return type == ColumnType::BigInt;
        case FieldKind::Float:
            return type == ColumnType::Float || type == ColumnType::Numeric;
        case FieldKind::Date:
            return type == ColumnType::Date;
        case FieldKind::DateTime:
            return type == ColumnType::Timestamp;
    }
    return false;
}

QString kindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::String:
            return QStringLiteral("String");
        case FieldKind::Memo:
            return QStringLiteral("Memo");
        case FieldKind::Boolean:
            return QStringLiteral("Boolean");
        case FieldKind::Integer:
            return QStringLiteral("Integer");
        case FieldKind::LargeInt:
            return QStringLiteral("LargeInt");
        case FieldKind::Float:
            return QStringLiteral("Float");
        case FieldKind::Date:
            return QStringLiteral("Date");
        case FieldKind::DateTime:
            return QStringLiteral("DateTime");
    }
    return {};
}

QString columnTypeName(ColumnType type) {
    // Numeric and Other share a kind with another type, so they get names of their own. Example: a
    // numeric column declared Integer reports "actual: Numeric" rather than "Float".
    if (type == ColumnType::Numeric) return QStringLiteral("Numeric");
    if (type == ColumnType::Other) return QStringLiteral("Unknown");
    return kindName(kindOfColumn(type));
}

}  // namespace ledgora::db
