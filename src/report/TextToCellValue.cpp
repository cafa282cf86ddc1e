#include "report/TextToCellValue.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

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

namespace ledgora::report {

using namespace locale;

namespace {

// What one pass over a value's text tells the rules.
struct TextScan {
    bool refused = false;           // an equals sign or a double quote
    bool currencyPossible = false;  // the currency string's first character occurs
    bool anyDigit = false;          // a number, a date and a time all need one
};

// Eight characters at a time where the processor has SSE2; never reads outside the text.
TextScan scanText(QStringView text, char16_t currencyFirst) {
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    unsigned refused = 0, currencySeen = 0, digit = 0;
#if defined(__SSE2__)
    if (n >= 8) {
        const __m128i equals = _mm_set1_epi16(u'=');
        const __m128i quote = _mm_set1_epi16(u'"');
        const __m128i currency = _mm_set1_epi16(short(currencyFirst));
        const __m128i zeroDigit = _mm_set1_epi16(u'0');
        const __m128i nine = _mm_set1_epi16(9);
        const __m128i zero = _mm_setzero_si128();
        __m128i refusedLanes = zero, currencyLanes = zero, digitLanes = zero;
        for (; i + 8 <= n; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            refusedLanes = _mm_or_si128(
                refusedLanes, _mm_or_si128(_mm_cmpeq_epi16(v, equals), _mm_cmpeq_epi16(v, quote)));
            currencyLanes = _mm_or_si128(currencyLanes, _mm_cmpeq_epi16(v, currency));
            // v - '0' <= 9 unsigned: the saturating subtraction of 9 leaves 0
            const __m128i offset = _mm_sub_epi16(v, zeroDigit);
            digitLanes =
                _mm_or_si128(digitLanes, _mm_cmpeq_epi16(_mm_subs_epu16(offset, nine), zero));
        }
        refused = _mm_movemask_epi8(refusedLanes);
        currencySeen = _mm_movemask_epi8(currencyLanes);
        digit = _mm_movemask_epi8(digitLanes);
    }
#endif
    for (; i < n; ++i) {
        const char16_t u = p[i];
        refused |= unsigned(u == u'=') | unsigned(u == u'"');
        currencySeen |= unsigned(u == currencyFirst);
        digit |= unsigned(char16_t(u - u'0') < 10);
    }
    return TextScan{refused != 0, currencySeen != 0, digit != 0};
}

// An amount needs a digit, or the A of NAN or the F of INF: without them the currency rule
// cannot succeed, and the moneda column's bare currency string is common enough to skip early.
bool mayHoldAmount(QStringView text, const TextScan& scan) {
    if (scan.anyDigit) return true;
    for (QChar c : text) {
        const char16_t lower = c.unicode() | 0x20;
        if (lower == u'a' || lower == u'f') return true;
    }
    return false;
}

// Views made at compile time: a view of a literal made at run time measures it with a call.
constexpr QStringView kMinus = u"-";
constexpr QStringView kLetterE = u"e";

bool isBlankOrControl(char16_t c) { return c <= 0x20; }

QStringView trimmedView(QStringView text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlankOrControl(text[begin].unicode())) ++begin;
    while (end > begin && isBlankOrControl(text[end - 1].unicode())) --end;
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

// A working copy of a text, on the stack unless the text is long; copied and shifted by plain
// loops, which beat a block copy's start-up on a dozen characters.
class WorkText {
public:
    explicit WorkText(QStringView text) : m_size(text.size()) {
        if (m_size > qsizetype(std::size(m_inline))) {
            m_heap = std::make_unique<char16_t[]>(m_size);
            m_chars = m_heap.get();
        }
        const char16_t* source = text.utf16();
        for (qsizetype i = 0; i < m_size; ++i) m_chars[i] = source[i];
    }
    WorkText(const WorkText&) = delete;
    WorkText& operator=(const WorkText&) = delete;

    QStringView view() const { return QStringView(m_chars, m_size); }
    qsizetype size() const { return m_size; }
    char16_t at(qsizetype i) const { return m_chars[i]; }
    void remove(qsizetype pos, qsizetype count) {
        for (qsizetype i = pos; i + count < m_size; ++i) m_chars[i] = m_chars[i + count];
        m_size -= count;
    }
    void removeAll(char16_t c) {
        qsizetype kept = 0;
        for (qsizetype i = 0; i < m_size; ++i)
            if (m_chars[i] != c) m_chars[kept++] = m_chars[i];
        m_size = kept;
    }

private:
    char16_t m_inline[64];
    std::unique_ptr<char16_t[]> m_heap;
    char16_t* m_chars = m_inline;
    qsizetype m_size;
};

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
    const qsizetype minus = indexOfText(trimmed, kMinus);
    const bool negative = parenthesised || minus >= 0;

    WorkText t(trimmed);
    if (negative) {
        if (minus >= 0) t.remove(minus, 1);
        if (t.size() >= 2 && t.at(0) == u'(' && t.at(t.size() - 1) == u')') {
            t.remove(t.size() - 1, 1);
            t.remove(0, 1);
        }
    }
    const qsizetype at = indexOfText(t.view(), currency);
    if (at >= 0) t.remove(at, currency.size());
    const QStringView kept = trimmedView(t.view());
    const qsizetype keptBegin = kept.data() - t.view().data();
    t.remove(keptBegin + kept.size(), t.size() - keptBegin - kept.size());
    t.remove(0, keptBegin);
    const QChar thousands = settings.Data.ThousandSeparator;
    if (!thousands.isNull()) t.removeAll(thousands.unicode());
    const QStringView rest = t.view();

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
    const QStringView currency = settings.CurrencyFormat;
    const char16_t currencyFirst = currency.isEmpty() ? 0 : currency.front().unicode();
    const TextScan scan = scanText(text, currencyFirst);
    if (scan.refused) return false;
    if (!text.isEmpty() && sameTextIgnoreCase(text.first(1), kLetterE)) return false;
    if (text.isEmpty()) {
        value = sheet::CellValue();
        return true;
    }

    double amount = 0;
    if (scan.currencyPossible && mayHoldAmount(text, scan) &&
        TryTextToCurrency(text, amount, settings)) {
        value = sheet::CellValue::currency(floatToCurrency(amount, applicationFormatSettings()));
        return true;
    }

    double number = 0;
    const QChar decimal = settings.Data.DecimalSeparator;
    if (scan.anyDigit &&
        (acceptedNumber(text, decimal, number) ||
         (applicationFormatSettings().DecimalSeparator != decimal &&
          acceptedNumber(text, applicationFormatSettings().DecimalSeparator, number)))) {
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
    if (scan.anyDigit && TryTextToDateTime(text, dateTime, settings)) {
        value = sheet::CellValue::dateTime(DateTimeToSheetValue(dateTime, settings.DateTimeSystem));
        return true;
    }
    return false;
}

}  // namespace ledgora::report
