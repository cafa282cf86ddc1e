/*
 * Checks TryTextToCellValue and its helpers against tables of text under explicit US and Romanian
 * settings, so no result follows the machine's locale. Recognition replaces the application-wide
 * settings for its lifetime and builds, from the same settings, the spreadsheet settings a reader
 * would use. expectCases copies each text into an exactly sized buffer, runs the recognition and
 * compares both the answer and the value. A refused text must leave the value as it was, and an
 * out-of-range currency amount must throw EConvertError and leave the value null.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/locale/BooleanWords.h"
#include "platform/locale/ConvertError.h"
#include "report/TextToCellValue.h"
#include "support/ExampleFormatSettings.h"

namespace ledgora::report {
namespace {

using locale::TFormatSettings;
using sheet::CellValue;

// Explicit settings only: nothing here may depend on the machine's locale.
using test::romanianSettings;
using test::usSettings;

/// The settings a reader would snapshot, with these settings as both the locale's and the
/// application's; the application-wide settings are replaced for the test's lifetime.
class Recognition {
public:
    explicit Recognition(const TFormatSettings& settings,
                         locale::TSpreadSheetDateTimeSystem system = locale::dts1900)
        : m_scope(settings), m_settings(settings, settings, system) {}
    const locale::TSpreadSheetFormatSettings& settings() const { return m_settings; }

private:
    // Declared before m_settings, so the application-wide settings are replaced before m_settings
    // is built and restored only after it is destroyed.
    locale::ScopedApplicationFormatSettings m_scope;
    locale::TSpreadSheetControlFormatSettings m_settings;
};

constexpr double k15Jan2024 = 45306;  // days since 30 December 1899

struct Case {
    const char16_t* text;
    std::optional<CellValue> value;  // nullopt: stays text
};

const std::optional<CellValue> kText;
std::optional<CellValue> number(double v) { return CellValue::number(v); }
// Currency is counted in ten-thousandths, so 1234.50 is 12345000 and -100 is -1000000.
std::optional<CellValue> currency(std::int64_t tenThousandths) {
    return CellValue::currency(tenThousandths);
}
std::optional<CellValue> boolean(bool v) { return CellValue::boolean(v); }
std::optional<CellValue> dateTime(double v) { return CellValue::dateTime(v); }

void expectCases(const Recognition& recognition, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        // An exactly sized copy, so a read past the end shows under the sanitizers.
        const std::unique_ptr<QChar[]> chars(new QChar[std::max<qsizetype>(text.size(), 1)]);
        std::copy(text.begin(), text.end(), chars.get());
        // A sentinel value: a refusal that wrote to the value would show in the comparison below.
        CellValue value = CellValue::number(-42);
        const bool recognised =
            TryTextToCellValue(chars.get(), text.size(), value, recognition.settings());
        EXPECT_EQ(recognised, c.value.has_value());
        EXPECT_EQ(value, c.value.value_or(CellValue::number(-42)));  // untouched when refused
    }
}

TEST(TextToCellValue, RulesUnderFullStopCommaSlashMonthDayYearAndDollar) {
    // A thousands separator is accepted only in a currency amount. The currency string may stand
    // before or after the number, with or without a space, and a minus anywhere or parentheses
    // around the whole amount make it negative, while two minuses cancel. Boolean words match in
    // any case but not with blanks around them, whereas numbers accept leading blanks. 1/15/24
    // gives the same date as 1/15/2024. 10:30 is 10.5/24 = 0.4375 of a day, and 10:30 PM is
    // 22.5/24 = 0.9375. Empty text is recognised as the null value.
    expectCases(Recognition(usSettings()),
                {
                    {u"12.50", number(12.5)},
                    {u"1,234.50", kText},
                    {u"$1,234.50", currency(12345000)},
                    {u"1,234.50$", currency(12345000)},
                    {u"$ 1,234.50", currency(12345000)},
                    {u"(100)", kText},
                    {u"($100)", currency(-1000000)},
                    {u"-$100", currency(-1000000)},
                    {u"$-100", currency(-1000000)},
                    {u"$100-", currency(-1000000)},
                    {u"(100 $)", currency(-1000000)},
                    {u"(100) $", kText},
                    {u"--$5", currency(50000)},
                    {u"$-0", currency(0)},
                    {u"-5", number(-5)},
                    {u"+5", number(5)},
                    {u"  12", number(12)},
                    {u"007", number(7)},
                    {u"1e2", number(100)},
                    {u"1E2", number(100)},
                    {u"e2", kText},
                    {u"E2", kText},
                    {u"e2 $", kText},
                    {u"2.0000000000001", number(2)},
                    {u"-3.0000000000001", number(-3)},
                    {u"2.5", number(2.5)},
                    {u"=SUM(A1)", kText},
                    {u"1=1", kText},
                    {u"$5\"", kText},
                    {u"TRUE", boolean(true)},
                    {u"true", boolean(true)},
                    {u"True", boolean(true)},
                    {u"FALSE", boolean(false)},
                    {u"True ", kText},
                    {u"  True", kText},
                    {u"1", number(1)},
                    {u"0", number(0)},
                    {u"1/15/2024", dateTime(k15Jan2024)},
                    {u"1-15-2024", dateTime(k15Jan2024)},
                    {u"1.15.2024", kText},
                    {u"1/15/2024 10:30", dateTime(k15Jan2024 + 0.4375)},
                    {u"1/15/2024 10:30 PM", dateTime(k15Jan2024 + 0.9375)},
                    {u"1/15/24", dateTime(k15Jan2024)},
                    {u"2/30/2024", kText},
                    {u"2024-01-15", kText},  // month 2024: read, refused, nothing further
                    {u"10:30", dateTime(0.4375)},
                    {u"NaN", kText},
                    {u"nan", kText},
                    {u"INF", kText},
                    {u"-Inf", kText},
                    {u"$", kText},
                    {u"  $  ", kText},
                    {u"-$", kText},
                    {u"($)", kText},
                    {u"Procesat", kText},
                    {u"pi_3NqK8e2eZvKYlo2C", kText},
                    {u"", CellValue()},
                });
}

TEST(TextToCellValue, SameRulesUnderRomanianSettings) {
    // The same rules with a comma for decimals, full stops as thousands separators and RON as the
    // currency string. Day-month-year dates accept a full stop, slash or minus between fields, and
    // 31.02.2024 is refused because that day does not exist.
    expectCases(Recognition(romanianSettings()),
                {
                    {u"12,50", number(12.5)},
                    {u"12.50", kText},  // two date fields, no number, no time
                    {u"1.234,50", kText},
                    {u"1.234,50 RON", currency(12345000)},
                    {u"RON1.234,50", currency(12345000)},
                    {u"RON 1.234,50", currency(12345000)},
                    {u"1.2.3.4 RON", currency(12340000)},  // separators go wherever they stand
                    {u"(RON100)", currency(-1000000)},
                    {u"-RON100", currency(-1000000)},
                    {u"RON-100", currency(-1000000)},
                    {u"RON100-", currency(-1000000)},
                    {u"(100 RON)", currency(-1000000)},
                    {u"(100) RON", kText},
                    {u"--RON5", currency(50000)},
                    {u"-5", number(-5)},
                    {u"1e2", number(100)},
                    {u"e2 RON", kText},
                    {u"2,0000000000001", number(2)},
                    {u"TRUE", boolean(true)},
                    {u"false", boolean(false)},
                    {u"15.01.2024", dateTime(k15Jan2024)},
                    {u"15/01/2024", dateTime(k15Jan2024)},
                    {u"15-01-2024", dateTime(k15Jan2024)},
                    {u"15.01.2024 10:30", dateTime(k15Jan2024 + 0.4375)},
                    {u"31.02.2024", kText},
                    {u"10:30", dateTime(0.4375)},
                    {u"RON", kText},
                    {u"NaN", kText},
                    {u"", CellValue()},
                });
}

TEST(TextToCellValue, The1904SystemShiftsEveryDateTime) {
    // Under dts1904 every date and time is lower by the same number of days, while plain numbers
    // are unchanged.
    expectCases(Recognition(usSettings(), locale::dts1904),
                {
                    {u"10:30", dateTime(0.4375 - 1462)},
                    {u"1/15/2024", dateTime(k15Jan2024 - 1462)},
                    {u"12.5", number(12.5)},
                });
    // dtsDefault gives the same value as dts1900 here.
    expectCases(Recognition(usSettings(), locale::dtsDefault),
                {{u"1/15/2024", dateTime(k15Jan2024)}});
}

// An amount that looks like currency but cannot be held is not quietly left as text: recognition
// throws, the message names the amount without the currency string, and the value stays null. The
// lowest amount, minus 922337203685477.5808, still fits and gives the smallest int64 currency.
TEST(TextToCellValue, AmountsBeyondTheCurrencyRangeEndTheReading) {
    const struct {
        const char16_t* text;
        TFormatSettings settings;
        const char* message;
    } cases[] = {
        {u"INF $", usSettings(), "'INF' is not a valid currency value"},
        {u"-INF $", usSettings(), "'-INF' is not a valid currency value"},
        {u"NAN $", usSettings(), "'NAN' is not a valid currency value"},
        {u"1E15 $", usSettings(), "'1E15' is not a valid currency value"},
        {u"$922337203685477.5807", usSettings(), "'922337203685478' is not a valid currency value"},
        {u"INF RON", romanianSettings(), "'INF' is not a valid currency value"},
        {u"1,5E15 RON", romanianSettings(), "'1,5E15' is not a valid currency value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const Recognition recognition(c.settings);
        CellValue value;
        try {
            TryTextToCellValue(QStringView(c.text), value, recognition.settings());
            ADD_FAILURE() << "no failure";
        } catch (const locale::EConvertError& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
        }
        EXPECT_TRUE(value.isNull());
    }
    const Recognition us(usSettings());
    CellValue value;
    ASSERT_TRUE(TryTextToCellValue(u"-$922337203685477.5808", value, us.settings()));
    EXPECT_EQ(value, CellValue::currency(std::numeric_limits<std::int64_t>::min()));
}

TEST(TextToCellValue, FallsBackToTheApplicationDecimalSeparator) {
    // Settings made under one decimal separator, application-wide settings changed afterwards.
    const TFormatSettings us = usSettings();
    const locale::TSpreadSheetControlFormatSettings settings(us, us, locale::dts1900);
    locale::ScopedApplicationFormatSettings romanian(romanianSettings());
    CellValue value;
    // Both separators work: the settings' full stop and, as a fallback, the comma of the
    // application-wide Romanian settings.
    ASSERT_TRUE(TryTextToCellValue(u"12,5", value, settings));
    EXPECT_EQ(value, CellValue::number(12.5));
    ASSERT_TRUE(TryTextToCellValue(u"12.5", value, settings));
    EXPECT_EQ(value, CellValue::number(12.5));
    double amount = 0;
    ASSERT_TRUE(TryTextToCurrency(u"$12,5", amount, settings));
    EXPECT_EQ(amount, 125);  // the comma went first, as the thousands separator
}

TEST(TextToCellValue, CurrencyRuleKeepsTheSignOfZero) {
    const Recognition us(usSettings());
    double amount = 1;
    ASSERT_TRUE(TryTextToCurrency(u"-$0", amount, us.settings()));
    // The sign of -$0 survives into the double as a negative zero.
    EXPECT_TRUE(std::signbit(amount));
    EXPECT_FALSE(TryTextToCurrency(u"100", amount, us.settings()));  // no currency string

    locale::TSpreadSheetControlFormatSettings noCurrency(usSettings(), usSettings(),
                                                         locale::dts1900);
    // With the currency format cleared, even $5 is no longer a currency amount.
    noCurrency.CurrencyFormat.clear();
    EXPECT_FALSE(TryTextToCurrency(u"$5", amount, noCurrency));
}

TEST(TextToCellValue, RemoveThousandSeparatorsEverywhere) {
    locale::TSpreadSheetControlFormatSettings settings(usSettings(), usSettings(), locale::dts1900);
    QString text = QStringLiteral(",1,,23,4,");
    // Every separator is removed, whether at the start, at the end or doubled.
    RemoveThousandSeparators(text, settings);
    EXPECT_EQ(text, QStringLiteral("1234"));
    // With character zero as the separator nothing is removed, not even the comma.
    settings.Data.ThousandSeparator = QChar(0);
    text = QStringLiteral("1,234");
    RemoveThousandSeparators(text, settings);
    EXPECT_EQ(text, QStringLiteral("1,234"));
}

TEST(TextToCellValue, BooleanWordsMatchWholeAndIgnoringCase) {
    // A boolean word must match whole and may differ only in letter case; a shorter word or a
    // trailing tab fails.
    EXPECT_TRUE(SameBooleanName(u"fALSE", locale::sFalse()));
    EXPECT_FALSE(SameBooleanName(u"Fals", locale::sFalse()));
    EXPECT_FALSE(SameBooleanName(u"False\t", locale::sFalse()));
}

}  // namespace
}  // namespace ledgora::report
