/*
 * Tests tryTextToFloat, which reads decimal text with one given decimal separator into a double.
 * It covers a table of accepted and refused inputs, the NAN and INF words in any letter case,
 * staying inside the given view, very long digit runs, and 20,000 generated texts that must match
 * std::from_chars bit for bit, including the sign of zero.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/locale/FloatConversion.h"

namespace ledgora::locale {
namespace {

struct FloatCase {
    const char16_t* text;
    char16_t decimal;
    bool accepted;
    double value;
};

// Allowed are blanks around the number, one optional sign, digits on at least one side of the
// separator, and an exponent that has digits. Refused are thousands separators, a second
// separator, hexadecimal, non-ASCII digits, anything after INF, and values that overflow a double.
// A refused case must leave the -42 untouched.
TEST(FloatConversion, AcceptsExactlyTheDocumentedSyntax) {
    const double inf = std::numeric_limits<double>::infinity();
    const FloatCase cases[] = {
        {u"12.50", u'.', true, 12.5}, {u"  -12.5  ", u'.', true, -12.5},
        {u"+5", u'.', true, 5},       {u".5", u'.', true, 0.5},
        {u"5.", u'.', true, 5},       {u"1e2", u'.', true, 100},
        {u"1E+2", u'.', true, 100},   {u"2.5e-3", u'.', true, 0.0025},
        {u"007", u'.', true, 7},      {u"12,50", u',', true, 12.5},
        {u"-INF", u'.', true, -inf},  {u"  +inf", u'.', true, inf},
        {u"iNf", u'.', true, inf},    {u"", u'.', false, 0},
        {u"   ", u'.', false, 0},     {u".", u'.', false, 0},
        {u"-", u'.', false, 0},       {u"12,50", u'.', false, 0},    // only the given separator
        {u"12.50", u',', false, 0},   {u"1,234.5", u'.', false, 0},  // never a thousands separator
        {u"1.2.3", u'.', false, 0},   {u"1e", u'.', false, 0},
        {u"1e+", u'.', false, 0},     {u"e5", u'.', false, 0},
        {u"1 2", u'.', false, 0},     {u"--1", u'.', false, 0},
        {u"+-1", u'.', false, 0},     {u"\t1", u'.', false, 0},  // only U+0020 counts as a space
        {u"1\t", u'.', false, 0},     {u"0x10", u'.', false, 0},
        {u"\uFF11", u'.', false, 0},                              // a full-width digit is no digit
        {u"1e400", u'.', false, 0},                               // beyond a double
        {u"-1e400", u'.', false, 0},  {u"INF ", u'.', false, 0},  // nothing may follow the word
        {u"-NAN", u'.', false, 0},    {u"INFINITY", u'.', false, 0},
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        double value = -42;
        ASSERT_EQ(tryTextToFloat(QStringView(c.text), QChar(c.decimal), value), c.accepted);
        EXPECT_EQ(value, c.accepted ? c.value : -42);
    }
}

TEST(FloatConversion, NotANumberInAnyLetterCase) {
    for (const char16_t* text : {u"NAN", u"nan", u"  NaN"}) {
        double value = 0;
        ASSERT_TRUE(tryTextToFloat(QStringView(text), QChar(u'.'), value));
        EXPECT_TRUE(std::isnan(value));
    }
}

TEST(FloatConversion, ReadsNothingOutsideTheText) {
    // The text is a slice of a longer buffer: the digits after it must not be taken.
    const QString buffer = QStringLiteral("12.5e99999");
    double value = 0;
    // first(4) is "12.5". first(5) is "12.5e", an exponent with no digits, so it is refused;
    // reading on into "99999" would have gone past the view.
    ASSERT_TRUE(tryTextToFloat(QStringView(buffer).first(4), QChar(u'.'), value));
    EXPECT_EQ(value, 12.5);
    EXPECT_FALSE(tryTextToFloat(QStringView(buffer).first(5), QChar(u'.'), value));
}

TEST(FloatConversion, LongDigitRunsAreExact) {
    // 300 leading zeros and 300 zeros after the fraction must still give exactly 1.25.
    const QString longText = QString(300, u'0') + QStringLiteral("1.25") + QString(300, u'0');
    double value = 0;
    ASSERT_TRUE(tryTextToFloat(longText, QChar(u'.'), value));
    EXPECT_EQ(value, 1.25);
}

TEST(FloatConversion, CorrectlyRoundedLikeTheStandardParser) {
    // Decimal texts of many shapes: the exact short path and the general path must both give the
    // correctly rounded double, which std::from_chars gives.
    std::uint64_t seed = 0x9E3779B97F4A7C15ULL;
    // A xorshift generator with a fixed seed produces the same texts on every run, so a failure
    // can be reproduced from the printed text.
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    for (int round = 0; round < 20000; ++round) {
        // Text shapes: an optional minus, 0–19 integer digits, 0–24 fraction digits, a lone "0"
        // when both counts are zero, and in about one case in four an exponent from -20 to 19.
        std::string ascii = next() % 2 ? "-" : "";
        const int integerDigits = int(next() % 20);
        const int fractionDigits = int(next() % 25);
        for (int i = 0; i < integerDigits; ++i) ascii += char('0' + next() % 10);
        if (integerDigits == 0 && fractionDigits == 0) ascii += '0';
        if (fractionDigits > 0) ascii += '.';
        for (int i = 0; i < fractionDigits; ++i) ascii += char('0' + next() % 10);
        if (next() % 4 == 0) ascii += "e" + std::to_string(int(next() % 40) - 20);

        double expected = 0;
        // The expected value is computed from the '.' form. The text is then rewritten with ','
        // and parsed with ',' as the separator, so a separator other than '.' is checked too.
        std::from_chars(ascii.data(), ascii.data() + ascii.size(), expected);
        QString text = QString::fromLatin1(ascii.data(), qsizetype(ascii.size()));
        text.replace(u'.', u',');
        double value = 0;
        ASSERT_TRUE(tryTextToFloat(text, QChar(u','), value)) << ascii;
        ASSERT_EQ(value, expected) << ascii;
        // == treats -0.0 and +0.0 as equal, so the sign is compared on its own to catch "-0.000"
        // coming back positive.
        ASSERT_EQ(std::signbit(value), std::signbit(expected)) << ascii;
    }
}

}  // namespace
}  // namespace ledgora::locale
