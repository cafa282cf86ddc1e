/*
 * Parses a double with a chosen decimal separator in one scan that both validates the text and
 * gathers up to 19 significant digits. Plain decimals whose digits fit 53 bits and that have at
 * most 22 fraction digits are divided by an exact power of ten. Anything else, including every
 * exponent form, is rewritten as ASCII for std::from_chars. Text with no digit falls back to the
 * special words.
 */
#include "platform/locale/FloatConversion.h"

#include <QVarLengthArray>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ledgora::locale {

namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

char16_t upper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

bool sameAsciiWord(QStringView text, const char* word) {
    qsizetype i = 0;
    for (; word[i]; ++i)
        if (i >= text.size() || upper(text[i].unicode()) != char16_t(word[i])) return false;
    return i == text.size();
}

// "NAN", "INF", "+INF", "-INF" in any letter case: the whole text after leading spaces.
bool tryTextToSpecial(QStringView rest, double& value) {
    // Trailing blanks are not skipped here, so "NAN " fails.
    if (rest.size() < 3 || rest.size() > 4) return false;
    constexpr double inf = std::numeric_limits<double>::infinity();
    if (sameAsciiWord(rest, "NAN")) {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (sameAsciiWord(rest, "INF") || sameAsciiWord(rest, "+INF")) {
        value = inf;
        return true;
    }
    if (sameAsciiWord(rest, "-INF")) {
        value = -inf;
        return true;
    }
    return false;
}

}  // namespace

bool tryTextToFloat(QStringView text, QChar decimalSeparator, double& value) {
    const qsizetype n = text.size();
    const char16_t* p = reinterpret_cast<const char16_t*>(text.data());
    qsizetype i = 0;
    while (i < n && p[i] == u' ') ++i;

    const qsizetype numberStart = i;
    bool negative = false;
    if (i < n && (p[i] == u'+' || p[i] == u'-')) negative = p[i++] == u'-';

    // Validate while gathering the significant digits for the exact fast path.
    const char16_t separator = decimalSeparator.unicode();
    std::uint64_t mantissa = 0;
    int significant = 0, digitCount = 0, digitsBeforeSeparator = -1;
    qsizetype separatorAt = -1, exponentAt = -1;
    for (; i < n; ++i) {
        // Characters below '0' wrap around in the unsigned subtraction, so a single comparison
        // tests for a digit.
        const unsigned digit = unsigned(p[i]) - u'0';
        if (digit < 10) {
            ++digitCount;
            if (significant < 19) {
                mantissa = mantissa * 10 + digit;
                // Example: "0.0012" keeps the mantissa at 0 through its zeros and ends with
                // mantissa 12, significant 2 and 4 fraction digits.
                significant += mantissa != 0;  // leading zeros carry nothing
            } else {
                // Once 19 digits are held, any further digit marks the mantissa incomplete and
                // forces the from_chars path.
                significant = 20;  // more digits than the fast path holds
            }
        } else if (p[i] == separator && separatorAt < 0) {
            separatorAt = i;
            digitsBeforeSeparator = digitCount;
        } else {
            break;
        }
    }
    const bool anyDigit = digitCount > 0;
    const int fractionDigits = separatorAt < 0 ? 0 : digitCount - digitsBeforeSeparator;
    const bool mantissaComplete = significant <= 19;
    // With no digits, the text from the sign onward is tried as NAN or INF; a lone separator also
    // lands here and fails.
    if (!anyDigit) return tryTextToSpecial(text.sliced(numberStart), value);
    bool exponent = false;
    if (i < n && (p[i] == u'e' || p[i] == u'E')) {
        exponent = true;
        exponentAt = i++;
        if (i < n && (p[i] == u'+' || p[i] == u'-')) ++i;
        const qsizetype digitsStart = i;
        while (i < n && isDigit(p[i])) ++i;
        if (i == digitsStart) return false;
    }
    const qsizetype numberEnd = i;
    while (i < n && p[i] == u' ') ++i;
    if (i != n) return false;

    // An integer of at most 53 bits divided by an exact power of ten is correctly rounded.
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Example: "12.5" gives 125 / 10 = 12.5.
    if (!exponent && mantissaComplete && mantissa <= (std::uint64_t(1) << 53) &&
        fractionDigits <= 22) {
        const double magnitude = fractionDigits == 0
                                     ? double(mantissa)
                                     : double(mantissa) / kPowersOfTen[fractionDigits];
        value = negative ? -magnitude : magnitude;
        return true;
    }

    // Otherwise the number is copied as ASCII for std::from_chars, which ignores every locale.
    QVarLengthArray<char, 128> ascii;
    for (qsizetype k = numberStart; k < numberEnd; ++k) {
        if (k == numberStart && p[k] == u'+') continue;  // from_chars takes no plus sign
        // The local separator becomes '.' and E becomes 'e'; every other character kept is already
        // an ASCII digit or a minus sign.
        ascii.append(k == separatorAt ? '.' : k == exponentAt ? 'e' : char(p[k]));
    }
    double result = 0;
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), result);
    // from_chars reports a value beyond the double range as an error, which refuses it here.
    if (ec != std::errc() || end != ascii.data() + ascii.size()) return false;
    value = result;
    return true;
}

}  // namespace ledgora::locale
