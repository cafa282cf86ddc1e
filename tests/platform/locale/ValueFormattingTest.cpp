/*
 * Checks how doubles, fixed-point currency amounts and day-count date values become text under the
 * two example settings, and how doubles convert to currency. Table-driven tests loop over value
 * and text pairs with SCOPED_TRACE, so a failure names its case. A randomized test compares the
 * number text with the C library's own 15-significant-digit rounding. Failure cases catch
 * EConvertError and compare its message.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "platform/locale/ConvertError.h"
#include "platform/locale/CurrencyValue.h"
#include "platform/locale/ValueFormatting.h"
#include "support/ExampleFormatSettings.h"

namespace ledgora::locale {
namespace {

using test::romanianSettings;
using test::usSettings;

// Pairs a double with the exact text expected under the US settings; the text also serves as the
// trace label.
struct NumberTextCase {
    double value;
    const char* text;
};

TEST(ValueFormatting, GeneralNumberFormWithFifteenDigits) {
    const double inf = std::numeric_limits<double>::infinity();
    // The expected texts use fixed notation for values from 1E-4 up to below 1E15 with at most 15
    // significant digits, and exponent form elsewhere with no leading zeros or plus sign. For
    // example, 9999999999999995 rounds at 15 digits to 1.00000000000000E16 and prints as 1E16,
    // while 0.00009999 is below 1E-4 and prints as 9.999E-5.
    const NumberTextCase cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {7, "7"},
        {-5, "-5"},
        {12.5, "12.5"},
        {150.5, "150.5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {-2.0 / 3, "-0.666666666666667"},
        {999999999999999, "999999999999999"},
        {1e15, "1E15"},
        {1234567890123456789.0, "1.23456789012346E18"},
        {9999999999999995.0, "1E16"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {0.00009999, "9.999E-5"},
        {0.000099999999999999995, "0.0001"},  // rounds up into fixed notation
        {1.5e-5, "1.5E-5"},
        {-1.5e-5, "-1.5E-5"},
        {1e-300, "1E-300"},
        {DBL_MAX, "1.79769313486232E308"},
        {45306.4375, "45306.4375"},
        {std::nan(""), "NAN"},
        {inf, "INF"},
        {-inf, "-INF"},
    };
    const TFormatSettings settings = usSettings();
    for (const NumberTextCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(floatToText(c.value, settings), QString::fromLatin1(c.text));
    }
    // The Romanian settings change only the decimal separator here; no thousands separator is
    // written, and the exponent keeps its letter and sign.
    EXPECT_EQ(floatToText(150.5, romanianSettings()), QStringLiteral("150,5"));
    EXPECT_EQ(floatToText(-1.5e-5, romanianSettings()), QStringLiteral("-1,5E-5"));
}

// The digits written are those of the number rounded to 15 significant digits, whatever
// digits it takes to tell the number apart: random bit patterns and random decimals of 1 to 17
// digits, read back beside the C library's own rounding.
TEST(ValueFormatting, NumberDigitsAreTheNumberRoundedToFifteen) {
    // A fixed seed keeps the 200000 cases the same on every run.
    std::mt19937_64 random(17);
    const TFormatSettings settings = usSettings();
    for (int i = 0; i < 200000; ++i) {
        double value;
        // Odd steps reinterpret random 64-bit patterns, skipping infinities and NaNs, which brings
        // in subnormals and extreme exponents. Even steps build a decimal of 1 to 17 significant
        // digits scaled by a power of ten from -20 to 19.
        if (i % 2) {
            const std::uint64_t bits = random();
            std::memcpy(&value, &bits, sizeof value);
            if (!std::isfinite(value)) continue;
        } else {
            const int digits = int(random() % 17) + 1;
            std::uint64_t mantissa = random() % 100000000000000000ull;
            for (int d = digits; d < 17; ++d) mantissa /= 10;
            value = double(mantissa) * std::pow(10.0, int(random() % 40) - 20);
        }
        char rounded[40];
        // %.14e writes one digit before the point and 14 after, which is 15 significant digits.
        // Comparing parsed values rather than strings lets the formatter drop trailing zeros and
        // choose fixed or exponent form freely.
        std::snprintf(rounded, sizeof rounded, "%.14e", value);
        const QString text = floatToText(value, settings);
        ASSERT_EQ(std::strtod(text.toLatin1().constData(), nullptr), std::strtod(rounded, nullptr))
            << text.toStdString() << " for " << rounded;
    }
}

// Currency counts ten-thousandths of a unit, so 12345000 is 1234.5 and 1 is 0.0001. Trailing zeros
// of the four decimals are dropped, and both 64-bit limits print in full without rounding.
TEST(ValueFormatting, CurrencyFormKeepsAtMostFourDecimals) {
    const struct {
        Currency value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {12345000, "1234.5"},
        {-1000000, "-100"},
        {1, "0.0001"},
        {-15, "-0.0015"},
        {10001, "1.0001"},
        {std::numeric_limits<Currency>::min(), "-922337203685477.5808"},
        {std::numeric_limits<Currency>::max(), "922337203685477.5807"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(currencyToText(c.value, usSettings()), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(currencyToText(12345000, romanianSettings()), QStringLiteral("1234,5"));
}

// The amount is scaled by 10000 and halves round to even: 0.00025 gives 2.5 and becomes 2, while
// 0.00035 gives 3.5 and becomes 4. Cases such as 0.00015 depend on where the double really lies.
// The last case expects -9223372036854769664 rather than ...770000, so the scaling follows double
// precision.
TEST(ValueFormatting, CurrencyConversionRoundsTiesToEven) {
    const struct {
        double amount;
        Currency value;
    } cases[] = {
        {1234.5, 12345000}, {-100, -1000000}, {0.00005, 0},
        {0.00025, 2},       {0.00035, 4},     {0.00045, 4},
        {-0.00025, -2},     {0.12345, 1234},  {2.00015, 20002},
        {0.00015, 1},       {-0.0, 0},        {-922337203685477.0, -9223372036854769664},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(floatToCurrency(c.amount, usSettings()), c.value);
    }
}

// Non-finite amounts, and amounts whose scaled value falls outside the signed 64-bit range, raise
// EConvertError. The message quotes the amount as floatToText writes it, for example
// 922337203685477.5807 shown as 922337203685478.
TEST(ValueFormatting, CurrencyConversionRefusesWhatDoesNotFit) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double amount;
        const char* message;
    } cases[] = {
        {inf, "'INF' is not a valid currency value"},
        {-inf, "'-INF' is not a valid currency value"},
        {std::nan(""), "'NAN' is not a valid currency value"},
        {1e15, "'1E15' is not a valid currency value"},
        {922337203685477.5807, "'922337203685478' is not a valid currency value"},
        {-922337203685478.0, "'-922337203685478' is not a valid currency value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            floatToCurrency(c.amount, usSettings());
            ADD_FAILURE() << "no failure";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
        }
    }
    // -2^63 ten-thousandths is the last amount that fits.
    EXPECT_EQ(floatToCurrency(-922337203685477.5808, usSettings()),
              std::numeric_limits<Currency>::min());
}

// Date values count whole days from the day built by QDate(1899, 12, 30), with the fraction as the
// time of day: 0.4375 of a day is 10 h 30 min and 0.75 is 18:00. A whole value prints the date
// alone.
TEST(ValueFormatting, DateAndTimeInTheShortDateAndLongTimeFormats) {
    TFormatSettings us = usSettings();
    const TFormatSettings ro = romanianSettings();
    EXPECT_EQ(dateTimeToText(45306, us), QStringLiteral("1/15/2024"));
    EXPECT_EQ(dateTimeToText(45306.4375, us), QStringLiteral("1/15/2024 10:30:00 AM"));
    EXPECT_EQ(dateTimeToText(45306.75, us), QStringLiteral("1/15/2024 6:00:00 PM"));
    EXPECT_EQ(dateTimeToText(45306.5, us), QStringLiteral("1/15/2024 12:00:00 PM"));
    EXPECT_EQ(dateTimeToText(0.4375, us), QStringLiteral("12/30/1899 10:30:00 AM"));
    EXPECT_EQ(dateTimeToText(45306.4375, ro), QStringLiteral("15.01.2024 10:30:00"));
    // A fraction this close to 1 rounds up to a full day, so the next date is printed with no
    // time.
    EXPECT_EQ(dateTimeToText(45306 + 0.999999999999, ro), QStringLiteral("16.01.2024"));
    // For a negative value the whole part counts days back from day 0 and the fraction is still a
    // forward time, so -1.25 is 06:00 on the day before rather than 18:00.
    EXPECT_EQ(dateTimeToText(-1.25, ro), QStringLiteral("29.12.1899 06:00:00"));
    EXPECT_EQ(dateTimeToText(2958465, ro), QStringLiteral("31.12.9999"));

    // us is a local copy, so changing two name entries affects only this test; the format below
    // reads exactly these entries for this date.
    us.ShortMonthNames[0] = QStringLiteral("Jan");
    us.LongDayNames[1] = QStringLiteral("Monday");
    // 'at' is quoted literal text and '' writes one quote. The fraction 3723004 ms is 1 h 2 min 3
    // s 4 ms, shown as 01.02:03.004.
    EXPECT_EQ(
        formatDateTime(u"dddd d MMM yy 'at' HH.mm:ss.zzz ''", 45306.0 + 3723004 / 86400000.0, us),
        QStringLiteral("Monday 15 Jan 24 at 01.02:03.004 '"));
    // hh pads to two digits and ap writes the lowercase marker, so 18:00 prints as 06:00 pm.
    EXPECT_EQ(formatDateTime(u"hh:mm ap", 45306.75, us), QStringLiteral("06:00 pm"));

    // Values just past the accepted range on each side, and NaN, throw; 2958465 above is the last
    // day accepted.
    for (double outside : {-693594.0, 2958466.0, std::nan("")})
        EXPECT_THROW(dateTimeToText(outside, ro), EConvertError);
}

// Each field in one and in two letters, with one digit and with two, and the fields that are
// written wider: zeros go in front up to the letters' count, and a longer number is whole.
TEST(ValueFormatting, DateFieldsTakeTheWidthOfTheirLetters) {
    const TFormatSettings us = usSettings();
    // Builds a date value from calendar parts: whole days from the day-0 date plus the time of day
    // as a fraction of 86400000 ms.
    const auto at = [](int year, int month, int day, int h, int m, int s, int ms) {
        return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day))) +
               (((h * 60 + m) * 60 + s) * 1000 + ms) / 86400000.0;
    };
    const struct {
        double value;
        const char16_t* format;
        const char* text;
    } cases[] = {
        {at(2005, 3, 4, 5, 6, 7, 8), u"d M yy H m s z", "4 3 05 5 6 7 8"},
        {at(2005, 3, 4, 5, 6, 7, 8), u"dd MM yyyy HH mm ss zzz", "04 03 2005 05 06 07 008"},
        {at(2024, 12, 31, 23, 59, 59, 999), u"d M yy H m s z", "31 12 24 23 59 59 999"},
        {at(2024, 12, 31, 23, 59, 59, 999), u"dd MM yy HH mm ss zz", "31 12 24 23 59 59 999"},
        {at(2024, 1, 10, 10, 0, 0, 45), u"d/M h:mm t zz", "10/1 10:00 AM 045"},
        {at(2024, 1, 10, 0, 9, 0, 0), u"h:m hh", "0:9 00"},
        {at(2024, 1, 10, 0, 9, 0, 0), u"h:m hh t", "12:9 12 AM"},
        {at(2000, 1, 1, 12, 0, 0, 0), u"yy yyyy h", "00 2000 12"},
        {at(1, 1, 1, 0, 0, 0, 0), u"yy yyyy d", "01 0001 1"},
        {at(9999, 12, 31, 0, 0, 0, 0), u"yy yyyy", "99 9999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatDateTime(QStringView(c.format), c.value, us), QString::fromLatin1(c.text));
    }
}

}  // namespace
}  // namespace ledgora::locale
