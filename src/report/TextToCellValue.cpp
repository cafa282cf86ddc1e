#include "report/TextToCellValue.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cmath>

#include "platform/locale/BooleanWords.h"
#include "platform/locale/CalendarTable.h"
#include "platform/locale/CurrencyValue.h"
#include "platform/locale/FloatConversion.h"
#include "platform/locale/SameText.h"
#include "platform/locale/TimeConversion.h"

// Recognition of typed values in unquoted report fields. The rules run in a fixed order and the
// first that decides wins; the order matters (a first "e" keeps a text out of every rule, the
// currency rule comes before the number rule). Every step works on views or on a stack buffer so
// that the reader's hot loop allocates nothing for ordinary fields.

namespace ledgora {

using namespace locale;

namespace {

using Buffer = QVarLengthArray<QChar, 64>;

bool isBlankOrControl(QChar c) { return c.unicode() <= 0x20; }

QStringView trimmedView(QStringView text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlankOrControl(text[begin])) ++begin;
    while (end > begin && isBlankOrControl(text[end - 1])) --end;
    return text.sliced(begin, end - begin);
}

// A plain search: the texts are short, and a general search's set-up costs more than it saves.
qsizetype indexOfText(QStringView text, QStringView needle) {
    const qsizetype last = text.size() - needle.size();
    for (qsizetype i = 0; i <= last; ++i) {
        if (text[i] == needle.front() &&
            std::equal(needle.begin() + 1, needle.end(), text.begin() + i + 1))
            return i;
    }
    return -1;
}

qsizetype indexIn(const Buffer& buffer, QStringView needle) {
    return indexOfText(QStringView(buffer.constData(), buffer.size()), needle);
}

// The float conversion under the settings, then under the application-wide settings; the second
// can only differ when the decimal separators differ.
bool convertTwice(QStringView text, const TSpreadSheetFormatSettings& settings, double& value) {
    if (tryTextToFloat(text, settings.Data, value)) return true;
    const QChar fallback = applicationFormatSettings().DecimalSeparator;
    return fallback != settings.Data.DecimalSeparator && tryTextToFloat(text, fallback, value);
}

bool acceptedNumber(QStringView text, QChar separator, double& value) {
    double v = 0;
    if (!tryTextToFloat(text, separator, v) || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// A fraction of at most 1E-12 is noise from the text's decimal digits: drop it, toward zero.
double withoutTinyFraction(double number) {
    constexpr double kTwoTo52 = 4503599627370496.0;  // from here on every double is whole
    if (!(std::abs(number) < kTwoTo52)) return number;
    const double whole = std::copysign(double(std::int64_t(number)), number);
    return std::abs(number - whole) <= 1e-12 ? whole : number;
}

}  // namespace

void RemoveThousandSeparators(QString& text, const TSpreadSheetFormatSettings& settings) {
    const QChar separator = settings.Data.ThousandSeparator;
    if (separator.isNull()) return;
    text.remove(separator);
}

bool TryTextToCurrency(QStringView text, double& amount,
                       const TSpreadSheetFormatSettings& settings) {
    const QStringView currency = settings.CurrencyFormat;
    if (currency.isEmpty() || indexOfText(text, currency) < 0) return false;

    const QStringView trimmed = trimmedView(text);
    const bool parenthesised =
        trimmed.size() >= 2 && trimmed.front() == u'(' && trimmed.back() == u')';
    const bool negative = parenthesised || trimmed.contains(u'-');

    Buffer t;
    t.append(trimmed.data(), trimmed.size());
    if (negative) {
        const qsizetype minus = indexIn(t, u"-");
        if (minus >= 0) t.remove(minus, 1);
        if (t.size() >= 2 && t.front() == u'(' && t.back() == u')') {
            t.remove(t.size() - 1, 1);
            t.remove(0, 1);
        }
    }
    const qsizetype at = indexIn(t, currency);
    if (at >= 0) t.remove(at, currency.size());

    QStringView rest = trimmedView(QStringView(t.constData(), t.size()));
    const QChar thousands = settings.Data.ThousandSeparator;
    Buffer digits;
    if (!thousands.isNull() && rest.contains(thousands)) {
        for (QChar c : rest)
            if (c != thousands) digits.append(c);
        rest = QStringView(digits.constData(), digits.size());
    }

    double value = 0;
    if (!convertTwice(rest, settings, value)) return false;
    amount = negative ? -value : value;
    return true;
}

bool SameBooleanName(QStringView text, QStringView word) { return sameTextIgnoreCase(text, word); }

bool TryTextToDateTime(QStringView text, double& dateTime,
                       const TSpreadSheetFormatSettings& settings) {
    const QChar own = settings.Data.DateSeparator;
    QChar separators[3] = {own};
    int count = 1;
    if (own == u'-') {
        separators[count++] = u'/';
    } else if (own == u'.') {
        separators[count++] = u'/';
        separators[count++] = u'-';
    } else if (own == u'/') {
        separators[count++] = u'-';
    }

    // A date starts with a digit; anything else can only be a time with its designator first.
    qsizetype first = 0;
    while (first < text.size() && text[first] == u' ') ++first;
    if (first == text.size() || !text[first].isDigit()) count = 0;

    const TCustomCalendarTable& calendar = *settings.Calendar;
    for (int i = 0; i < count; ++i) {
        TCalendarDateTime parts;
        if (!tryTextToCalendarDateTime(text, settings.Data, separators[i], calendar, parts))
            continue;
        try {
            if (!calendar.IsValidDay(parts.Era, parts.Year, parts.Month, parts.Day)) return false;
            dateTime = calendar.ToDateTime(parts);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    return tryTextToTime(text, settings.Data, dateTime);
}

bool TryTextToCellValue(QStringView text, sheet::CellValue& value,
                        const TSpreadSheetFormatSettings& settings) {
    // One pass for the refusing characters that also tells whether the currency string can occur.
    const QStringView currency = settings.CurrencyFormat;
    const char16_t currencyFirst = currency.isEmpty() ? 0 : currency.front().unicode();
    bool currencyPossible = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'=' || u == u'"') return false;
        currencyPossible |= u == currencyFirst;
    }
    if (!text.isEmpty() && sameTextIgnoreCase(text.first(1), u"e")) return false;
    if (text.isEmpty()) {
        value = sheet::CellValue();
        return true;
    }

    double amount = 0;
    if (currencyPossible && TryTextToCurrency(text, amount, settings)) {
        const Currency currency = floatToCurrency(amount, applicationFormatSettings());
        value = sheet::CellValue::currency(currency);
        return true;
    }

    double number = 0;
    const QChar decimal = settings.Data.DecimalSeparator;
    if (acceptedNumber(text, decimal, number) ||
        (applicationFormatSettings().DecimalSeparator != decimal &&
         acceptedNumber(text, applicationFormatSettings().DecimalSeparator, number))) {
        value = sheet::CellValue::number(withoutTinyFraction(number));
        return true;
    }

    if (SameBooleanName(text, sTrue())) {
        value = sheet::CellValue::boolean(true);
        return true;
    }
    if (SameBooleanName(text, sFalse())) {
        value = sheet::CellValue::boolean(false);
        return true;
    }

    double dateTime = 0;
    if (TryTextToDateTime(text, dateTime, settings)) {
        value = sheet::CellValue::dateTime(DateTimeToSheetValue(dateTime, settings.DateTimeSystem));
        return true;
    }
    return false;
}

}  // namespace ledgora
