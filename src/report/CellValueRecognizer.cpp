#include "report/CellValueRecognizer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <exception>

#include "platform/locale/BooleanWords.h"
#include "platform/locale/CalendarTable.h"
#include "platform/locale/SameText.h"
#include "report/TextToCellValue.h"

// Each shortcut decides only where every rule of TryTextToCellValue provably ends the same way;
// a setting that could make a rule behave otherwise switches the shortcut off.

namespace ledgora::report {

using namespace locale;

namespace {

bool isAsciiDigit(char16_t c) { return char16_t(c - u'0') < 10; }
bool isAsciiLetter(char16_t c) { return char16_t((c | 0x20) - u'a') < 26; }

// True when a text starting with c may start as the word does, as the rules compare it.
bool mayStartAs(char16_t c, QStringView word) {
    if (word.isEmpty()) return false;
    if (word.front().unicode() >= 0x80) return true;  // case folding beyond ASCII: no shortcut
    return sameTextIgnoreCase(QStringView(&c, 1), word.first(1));
}

constexpr QStringView kAm = u"AM";
constexpr QStringView kPm = u"PM";
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int kMaxDigits = 15;  // below 2^53: the integer is exact, so is the quotient's rounding

// Up to `most` ASCII digits from i on; false when there are none or more than `most`.
bool takeDigits(QStringView text, qsizetype& i, int most, std::uint32_t& value, int& count) {
    std::uint32_t v = 0;
    int n = 0;
    while (i < text.size() && isAsciiDigit(text[i].unicode())) {
        if (++n > most) return false;
        v = v * 10 + (text[i].unicode() - u'0');
        ++i;
    }
    if (n == 0) return false;
    value = v;
    count = n;
    return true;
}

// Whether the character c and whether an ASCII digit occur in the text; eight characters at a
// time where the processor has SSE2.
void scanLetters(QStringView text, char16_t c, bool& found, bool& digit) {
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    unsigned seen = 0, digits = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(short(c));
    const __m128i zeroDigit = _mm_set1_epi16(u'0');
    const __m128i nine = _mm_set1_epi16(9);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        seen |= unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, wanted)));
        // v - '0' <= 9 unsigned: the saturating subtraction of 9 leaves 0
        const __m128i offset = _mm_subs_epu16(_mm_sub_epi16(v, zeroDigit), nine);
        digits |= unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(offset, zero)));
    }
#endif
    for (; i < n; ++i) {
        seen |= unsigned(p[i] == c);
        digits |= unsigned(isAsciiDigit(p[i]));
    }
    found = seen != 0;
    digit = digits != 0;
}

}  // namespace

CellValueRecognizer::CellValueRecognizer(const TSpreadSheetFormatSettings& settings)
    : m_settings(settings),
      m_decimal(settings.Data.DecimalSeparator.unicode()),
      m_dateSeparator(settings.Data.DateSeparator.unicode()),
      m_timeSeparator(settings.Data.TimeSeparator.unicode()) {
    if (!settings.CurrencyFormat.isEmpty())
        m_currencyFirst = settings.CurrencyFormat.front().unicode();
    const TFormatSettings& data = settings.Data;

    for (char16_t c = 0; c < 128; ++c) {
        if (!isAsciiLetter(c)) continue;
        const char16_t lower = c | 0x20;
        m_letterMayStart[c] =
            lower == u'n' || lower == u'i' || mayStartAs(c, sTrue()) || mayStartAs(c, sFalse());
        m_letterMayStartWithDigit[c] = m_letterMayStart[c] || mayStartAs(c, data.TimeAMString) ||
                                       mayStartAs(c, kAm) || mayStartAs(c, data.TimePMString) ||
                                       mayStartAs(c, kPm);
    }

    // Characters with a role in some rule; a separator or a currency string starting with one
    // of them would let a plain shape read otherwise.
    auto special = [](char16_t c) {
        return isAsciiDigit(c) || c == u' ' || c == u'+' || c == u'-' || c == u'=' || c == u'"' ||
               (c | 0x20) == u'e' || c == 0;
    };
    bool wordsPlain = true;
    for (QStringView word : {QStringView(sTrue()), QStringView(sFalse())})
        wordsPlain = wordsPlain && !word.isEmpty() && isAsciiLetter(word.front().unicode());
    m_numbers =
        wordsPlain && !special(m_decimal) &&
        (m_currencyFirst == 0 || !(isAsciiDigit(m_currencyFirst) || m_currencyFirst == u'+' ||
                                   m_currencyFirst == u'-' || m_currencyFirst == m_decimal));

    bool designatorsPlain = true;
    for (char16_t d = u'0'; d <= u'9'; ++d)
        designatorsPlain = designatorsPlain && !mayStartAs(d, data.TimeAMString) &&
                           !mayStartAs(d, data.TimePMString);
    m_dates = wordsPlain && designatorsPlain && !special(m_dateSeparator) &&
              !special(m_timeSeparator) &&
              (m_currencyFirst == 0 ||
               !(isAsciiDigit(m_currencyFirst) || m_currencyFirst == u' ' ||
                 m_currencyFirst == m_dateSeparator || m_currencyFirst == m_timeSeparator));
    if (m_dates) {
        // Where the day, month and year stand: read from the general date rule itself.
        const char16_t probe[] = {
            u'1', u'1', u'1', m_dateSeparator, u'2', u'2', u'2', m_dateSeparator, u'3', u'3', u'3'};
        TCalendarDateTime parts;
        if (tryTextToCalendarDateTime(QStringView(probe, 11), data, QChar(m_dateSeparator),
                                      *settings.Calendar, parts) &&
            parts.Day % 111 == 0 && parts.Month % 111 == 0 && parts.Year % 111 == 0) {
            m_dayField = int(parts.Day / 111) - 1;
            m_monthField = int(parts.Month / 111) - 1;
            m_yearField = int(parts.Year / 111) - 1;
        } else {
            m_dates = false;
        }
    }
}

bool CellValueRecognizer::general(QStringView text, sheet::CellValue& value) const {
    return TryTextToCellValue(text, value, m_settings);
}

CellValueRecognizer::Outcome CellValueRecognizer::shortcut(QStringView text,
                                                           sheet::CellValue& value) const {
    if (text.isEmpty()) return Outcome::Undecided;
    const char16_t first = text.front().unicode();
    if (first < 128 && isAsciiLetter(first)) return letterFirst(text);
    if (isAsciiDigit(first) || first == u'-' || first == u'+') return digitsFirst(text, value);
    return Outcome::Undecided;
}

// A word: no rule takes it unless its first letter may begin NAN, INF, a boolean word or (with a
// digit somewhere) a time designator, or it holds the currency string's first character.
CellValueRecognizer::Outcome CellValueRecognizer::letterFirst(QStringView text) const {
    const char16_t first = text.front().unicode();
    if ((first | 0x20) == u'e') return Outcome::Text;
    if (first == m_decimal || first == applicationFormatSettings().DecimalSeparator.unicode())
        return Outcome::Undecided;
    if (m_letterMayStart[first]) return Outcome::Undecided;
    bool currency = false, digit = false;
    scanLetters(text, m_currencyFirst, currency, digit);
    if ((currency && m_currencyFirst != 0) || (digit && m_letterMayStartWithDigit[first]))
        return Outcome::Undecided;
    return Outcome::Text;
}

// A plain decimal (optional sign, digits, optional separator and digits) or the start of a date.
CellValueRecognizer::Outcome CellValueRecognizer::digitsFirst(QStringView text,
                                                              sheet::CellValue& value) const {
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == u'-' || text[0] == u'+') negative = text[i++] == u'-';
    std::uint64_t mantissa = 0;
    int digits = 0;
    const qsizetype wholeStart = i;
    while (i < n && isAsciiDigit(text[i].unicode())) {
        mantissa = mantissa * 10 + (text[i].unicode() - u'0');
        ++digits;
        ++i;
    }
    if (i == wholeStart) return Outcome::Undecided;
    int fractionDigits = 0;
    if (i < n && text[i].unicode() == m_decimal && m_numbers) {
        const qsizetype fractionStart = ++i;
        while (i < n && isAsciiDigit(text[i].unicode())) {
            mantissa = mantissa * 10 + (text[i].unicode() - u'0');
            ++digits;
            ++i;
        }
        fractionDigits = int(i - fractionStart);
        if (fractionDigits == 0) return Outcome::Undecided;
    } else if (i < n) {
        if (!negative && wholeStart == 0 && m_dates && text[i].unicode() == m_dateSeparator)
            return dateFirst(text, i, value);
        return Outcome::Undecided;
    }
    if (i != n || !m_numbers || digits > kMaxDigits) return Outcome::Undecided;
    // The same arithmetic as the general float conversion's exact case. A whole number is
    // exact and below 2^52, so dropping a tiny fraction leaves it as it is.
    if (fractionDigits == 0) {
        const double whole = double(mantissa);
        value = sheet::CellValue::number(negative ? -whole : whole);
        return Outcome::Value;
    }
    const double magnitude = double(mantissa) / kPowersOfTen[fractionDigits];
    const double number = negative ? -magnitude : magnitude;
    // With at most 11 decimals a fraction is none (the quotient is then exactly whole) or at
    // least 1E-11, and the rounding of a quotient below 1E15 moves it by under a ninth of that:
    // it never comes down to 1E-12, so there is nothing to drop.
    value = sheet::CellValue::number(fractionDigits <= 11 ? number : withoutTinyFraction(number));
    return Outcome::Value;
}

// Three fields of one to four digits under the settings' own date separator, alone or followed
// by one blank and hours and minutes, and maybe seconds, under the time separator.
CellValueRecognizer::Outcome CellValueRecognizer::dateFirst(QStringView text,
                                                            qsizetype firstFieldEnd,
                                                            sheet::CellValue& value) const {
    const qsizetype n = text.size();
    std::uint32_t fields[3];
    int counts[3];
    qsizetype i = 0;
    if (!takeDigits(text, i, 4, fields[0], counts[0]) || i != firstFieldEnd)
        return Outcome::Undecided;
    for (int f = 1; f < 3; ++f) {
        if (i >= n || text[i].unicode() != m_dateSeparator) return Outcome::Undecided;
        ++i;
        if (!takeDigits(text, i, 4, fields[f], counts[f])) return Outcome::Undecided;
    }
    std::uint32_t hours = 0, minutes = 0, seconds = 0;
    if (i < n) {
        int count = 0;
        if (text[i] != u' ') return Outcome::Undecided;
        ++i;
        if (!takeDigits(text, i, 2, hours, count)) return Outcome::Undecided;
        if (i >= n || text[i].unicode() != m_timeSeparator) return Outcome::Undecided;
        ++i;
        if (!takeDigits(text, i, 2, minutes, count)) return Outcome::Undecided;
        if (i < n) {
            if (text[i].unicode() != m_timeSeparator) return Outcome::Undecided;
            ++i;
            if (!takeDigits(text, i, 2, seconds, count) || i != n) return Outcome::Undecided;
        }
        if (hours > 23 || minutes > 59 || seconds > 59) return Outcome::Undecided;
    }

    TCalendarDateTime parts;
    parts.Day = fields[m_dayField];
    parts.Month = fields[m_monthField];
    parts.Year = fields[m_yearField];
    if (counts[m_yearField] <= 2) parts.Year += parts.Year < 50 ? 2000 : 1900;
    parts.Hours = std::uint8_t(hours);
    parts.Minutes = std::uint8_t(minutes);
    parts.Seconds = std::uint8_t(seconds);
    const TCustomCalendarTable& calendar = *m_settings.Calendar;
    if (!calendar.IsValidDay(parts.Era, parts.Year, parts.Month, parts.Day))
        return Outcome::Undecided;
    double dateTime = 0;
    try {
        dateTime = calendar.ToDateTime(parts);
    } catch (const std::exception&) {
        return Outcome::Undecided;
    }
    value = sheet::CellValue::dateTime(DateTimeToSheetValue(dateTime, m_settings.DateTimeSystem));
    return Outcome::Value;
}

}  // namespace ledgora::report
