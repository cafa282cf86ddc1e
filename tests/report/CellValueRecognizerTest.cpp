/*
 * Checks that CellValueRecognizer's shortcuts give exactly what the general TryTextToCellValue
 * conversion gives. Each text goes through both paths under the same settings, and the results
 * must match: whether the text was recognised, the value, the bit pattern of its double, and any
 * conversion error message. Texts come from a fixed table and from a seeded generator shaped after
 * report values, under four locale setups and both date systems. One test shows that the
 * recognizer keeps the decimal separator of its own settings when the application-wide one changes
 * afterwards. Another shows that common report shapes are decided by the shortcut alone.
 */
#include <gtest/gtest.h>

#include <QString>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/locale/ConvertError.h"
#include "report/CellValueRecognizer.h"
#include "report/TextToCellValue.h"
#include "support/ExampleFormatSettings.h"

// The recognizer's shortcuts against the general rules: the same answer, value (to the bit) and
// failure for every text, under settings where the shortcuts are on and where they must step
// aside.

namespace ledgora::report {
namespace {

using locale::TFormatSettings;
using sheet::CellKind;
using sheet::CellValue;

using test::romanianSettings;
using test::usSettings;

// Year first under "-", and designators starting with letters that begin report words.
TFormatSettings yearFirstSettings() {
    // Starting from the US data and changing only the date order, the separator and the
    // designators keeps each difference from the plain case traceable to these fields.
    TFormatSettings s = usSettings();
    s.DateSeparator = u'-';
    s.ShortDateFormat = QStringLiteral("yyyy-MM-dd");
    // The table's "Kd 5", "R 10:30", "R" and "Kd" texts exercise these designators.
    s.TimeAMString = QStringLiteral("Kd");
    s.TimePMString = QStringLiteral("R");
    return s;
}

// A currency string of a digit and a separator: plain decimals and dates may be amounts.
TFormatSettings digitCurrencySettings() {
    TFormatSettings s = yearFirstSettings();
    // The table's "1-", "1-5" and "-1-5" texts test how these shapes are read under this currency
    // string.
    s.CurrencyString = QStringLiteral("1-");
    return s;
}

// Every test loops over all four setups, and the last one builds on yearFirstSettings, so it
// carries both sets of changes.
const TFormatSettings kAllSettings[] = {usSettings(), romanianSettings(), yearFirstSettings(),
                                        digitCurrencySettings()};

// failure holds the exception message, so the message text must agree as well as the fact that a
// conversion failed.
struct Outcome {
    bool recognised = false;
    CellValue value;
    std::optional<std::string> failure;
};

Outcome general(QStringView text, const locale::TSpreadSheetFormatSettings& settings) {
    Outcome o;
    // The value starts at -42 on both paths, so if a path leaves it untouched on refusal and the
    // other overwrites it, the comparison catches the difference.
    o.value = CellValue::number(-42);
    try {
        // The general conversion may throw EConvertError instead of returning false; the catch
        // records the message as part of the outcome.
        o.recognised = TryTextToCellValue(text, o.value, settings);
    } catch (const locale::EConvertError& e) {
        o.failure = e.what();
    }
    return o;
}

Outcome recognized(QStringView text, const CellValueRecognizer& recognizer) {
    Outcome o;
    o.value = CellValue::number(-42);
    try {
        // This uses the same preset value and the same catch as general, so the two outcomes
        // compare field by field.
        o.recognised = recognizer.recognize(text, o.value);
    } catch (const locale::EConvertError& e) {
        o.failure = e.what();
    }
    return o;
}

std::uint64_t bits(double d) {
    std::uint64_t b;
    // memcpy copies the double's representation into an integer without breaking aliasing rules,
    // and comparing those bits tells "-0" from "+0".
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// Same outcome, and a double to the bit (the sign of zero included).
void expectSame(QStringView text, const CellValueRecognizer& recognizer) {
    // The general rules get the recognizer's own settings, so any difference can only come from
    // the shortcuts.
    const Outcome want = general(text, recognizer.settings());
    const Outcome got = recognized(text, recognizer);
    SCOPED_TRACE(text.toString().toStdString());
    // These are assertions, so the check stops at the first field that differs; failure is checked
    // first, then recognised, then the value.
    ASSERT_EQ(got.failure, want.failure);
    ASSERT_EQ(got.recognised, want.recognised);
    ASSERT_EQ(got.value, want.value);
    // The raw bits are compared only for the two kinds whose value is read as a double.
    if (got.value.kind() == CellKind::Number || got.value.kind() == CellKind::DateTime) {
        ASSERT_EQ(bits(got.value.asDouble()), bits(want.value.asDouble()));
    }
}

// The reader's settings over given locale data, with the same data application-wide.
class ReaderSettings {
public:
    // Members are built in declaration order, so m_scope installs the application-wide data before
    // m_settings and m_recognizer are built. The recognizer is built over m_settings, which is why
    // m_settings is declared before it.
    explicit ReaderSettings(const TFormatSettings& settings,
                            locale::TSpreadSheetDateTimeSystem system = locale::dts1900)
        : m_scope(settings), m_settings(settings, settings, system), m_recognizer(m_settings) {}
    const CellValueRecognizer& recognizer() const { return m_recognizer; }

private:
    locale::ScopedApplicationFormatSettings m_scope;
    locale::TSpreadSheetControlFormatSettings m_settings;
    CellValueRecognizer m_recognizer;
};

// The table holds edge cases: signed zeros, numbers of 15 or 16 significant digits near rounding,
// misplaced separators, exponents and padding spaces. It also covers out-of-range date and time
// parts, two-digit years, spellings of truth values, NaN and infinity, time designators, currency
// signs, and non-ASCII letters.
const char16_t* const kTable[] = {
    u"12.50",
    u"12,50",
    u"-12.50",
    u"+12.50",
    u"-0",
    u"+0",
    u"-0.0",
    u"007",
    u"0.0000000000001",
    u"1.0000000000001",
    u"0.00000000001",
    u"5.00000000001",
    u"0.000000000001",
    u"1.000000000001",
    u"9999.99999999999",
    u"999.999999999999",
    u"12345678901.0001",
    u"999999999999999",
    u"9999999999999999",
    u"123456789012.345",
    u"99999999999999.9",
    u"1.",
    u".5",
    u"1..2",
    u"1.2.3",
    u"1,234.50",
    u"1.234,50",
    u"1e2",
    u"1E2",
    u"12 ",
    u" 12",
    u"1/15/2024",
    u"1/15/2024 13:45:12",
    u"1/15/2024 13:45",
    u"1/15/2024 13",
    u"1/15/2024 24:00",
    u"1/15/2024 23:60",
    u"1/15/2024 9:5:7",
    u"1/15/2024 10:30 PM",
    u"1/15/2024  10:30",
    u"2/30/2024",
    u"2/29/2023",
    u"2/29/2024",
    u"1/15/24",
    u"1/15/49",
    u"1/15/50",
    u"1/15/0",
    u"0/15/2024",
    u"13/1/2024",
    u"1/15/10000",
    u"12345/1/2024",
    u"1-15-2024",
    u"15.01.2024",
    u"15.01.2024 10:30",
    u"15/01/2024",
    u"31.02.2024",
    u"2024-01-15",
    u"1/15/2024 13:45:12.5",
    u"1/15/2024 13:45:12 ",
    u"10:30",
    u"Magazin Alfa",
    u"KSV0123456789",
    u"Aprobat",
    u"Respins",
    u"Rambursat",
    u"Plata card",
    u"RON",
    u"RON 12",
    u"12 RON",
    u"True",
    u"TRUE",
    u"true",
    u"False",
    u"fALSE",
    u"Fals",
    u"Tx",
    u"NaN",
    u"nan",
    u"INF",
    u"Inf",
    u"-INF",
    u"+inf",
    u"e2",
    u"E2",
    u"Euro",
    u"$5",
    u"5$",
    u"AM 10:30",
    u"PM 1",
    u"am10",
    u"Kd 5",
    u"R 10:30",
    u"R",
    u"Kd",
    u"a.m. 10:30",
    u"p.m. 1:00",
    u"x=1",
    u"a\"b",
    u"=1",
    u"\"1\"",
    u"ă",
    u"Ș1",
    u"ſ",
    u"\u212A5",
    u"1-",
    u"1-5",
    u"-1-5",
    u"2024-1-15",
    u"2024-01-15 10:30",
    u"-",
    u"+",
    u"$",
    u"(1)",
    u"($1)",
    u"INF $",
    u"1E15 $",
    u"$922337203685477.5807",
    u"1.5E400",
    u"12:30:45",
};

TEST(CellValueRecognizer, AgreesWithTheGeneralRulesOnATable) {
    for (const TFormatSettings& settings : kAllSettings) {
        const ReaderSettings setup(settings);
        for (const char16_t* text : kTable) expectSame(QStringView(text), setup.recognizer());
    }
    // The 1904 date system changes the serial number of every date, so the date shortcuts must
    // apply the same origin as the general rules.
    const ReaderSettings system1904(usSettings(), locale::dts1904);
    for (const char16_t* text : kTable) expectSame(QStringView(text), system1904.recognizer());
}

TEST(CellValueRecognizer, AgreesWhenTheApplicationDecimalSeparatorDiffers) {
    // Settings taken under one decimal separator, application-wide settings changed afterwards.
    const TFormatSettings fullStop = usSettings();
    // The reader's settings are taken under a full stop before the application-wide data turns
    // Romanian, and the recognizer is built after that change.
    const locale::TSpreadSheetControlFormatSettings settings(fullStop, fullStop, locale::dts1900);
    const locale::ScopedApplicationFormatSettings romanian(romanianSettings());
    const CellValueRecognizer recognizer(settings);
    for (const char16_t* text : kTable) expectSame(QStringView(text), recognizer);
    // These texts put a comma where the full-stop settings expect a decimal separator, in a
    // number, in a date and in a time.
    for (const char16_t* text : {u"12,5", u"1,5", u"15,01,2024", u"1/15/2024 10,30"})
        expectSame(QStringView(text), recognizer);
}

// Texts of report-like shapes and of random characters from every role.
QString randomText(std::mt19937_64& random, const TFormatSettings& settings) {
    // pick(n) gives a value from 0 to n-1.
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // digits(most) gives from 1 to most digits, since pick(most)+1 falls between 1 and most.
    auto digits = [&](int most) {
        QString d;
        for (int k = pick(most) + 1; k > 0; --k) d += QChar(u'0' + pick(10));
        return d;
    };
    const QChar date = settings.DateSeparator, time = settings.TimeSeparator;
    // Values 3 and 4 fall to the default branch, so texts of random characters make up about two
    // in six of all texts.
    switch (pick(6)) {
        case 5: {  // a decimal of up to 15 digits, its fraction maybe tiny or nearly whole
            // The integer part has 1 digit half the time and up to 6 otherwise. The fraction has 1
            // to 14 digits, each except the last mostly the fill digit, which gives runs such as
            // 0.00000000003 or 5.99999999992 close to rounding limits.
            QString t = digits(pick(2) ? 1 : 6) + settings.DecimalSeparator;
            const int fraction = pick(14) + 1;
            const QChar fill = pick(2) ? u'0' : u'9';
            for (int k = fraction - 1; k > 0; --k) t += pick(4) ? fill : QChar(u'0' + pick(10));
            return t + QChar(u'0' + pick(10));
        }
        case 0: {  // a decimal
            // About one decimal in four gets a minus sign.
            QString t = pick(4) == 0 ? QStringLiteral("-") : QString();
            t += digits(12);
            if (pick(2)) t += settings.DecimalSeparator + digits(pick(3) ? 3 : 16);
            return t;
        }
        case 1: {  // a date, maybe with a time
            // The parts are mostly 2, 2 and 4 digits, but sometimes 5 digits or a 2-digit year,
            // which pushes days, months and years out of range. The separators come from the
            // settings under test.
            QString t = digits(pick(4) ? 2 : 5) + date + digits(pick(4) ? 2 : 5) + date +
                        digits(pick(3) ? 4 : 2);
            if (pick(2)) {
                t += u' ' + digits(pick(4) ? 2 : 3) + time + digits(2);
                if (pick(2)) t += time + digits(2);
            }
            return t;
        }
        case 2: {  // a word, maybe with digits
            static const char16_t* const words[] = {
                u"Plata", u"KSV", u"Aprobat", u"nan", u"inf",     u"True", u"false",
                u"AM",    u"pm",  u"RON",     u"e",   u"Respins", u"a.m."};
            QString t = QString::fromUtf16(words[pick(13)]);
            if (pick(2)) t += digits(10);
            return t;
        }
        default: {  // anything from the characters that play a role
            // The digits appear more than once in the alphabet, so digits are picked more often
            // than other characters.
            static const char16_t alphabet[] = u"0123456789012345.,/-:+ e$E=\"ANPRiftxș";
            QString t;
            for (int k = pick(12) + 1; k > 0; --k)
                t += QChar(alphabet[pick(int(std::size(alphabet)) - 1)]);
            return t;
        }
    }
}

TEST(CellValueRecognizer, AgreesWithTheGeneralRulesOnRandomTexts) {
    // The fixed seed makes the sequence repeatable, so a text that fails once fails on every run.
    std::mt19937_64 random(20240115);
    for (const TFormatSettings& settings : kAllSettings) {
        const ReaderSettings setup(settings);
        // This makes 200,000 texts per setup, 800,000 in all.
        for (int k = 0; k < 200000; ++k)
            expectSame(randomText(random, settings), setup.recognizer());
    }
}

TEST(CellValueRecognizer, ShortcutsTakeTheCommonReportShapes) {
    const ReaderSettings fullStop(usSettings());
    const ReaderSettings romanian(romanianSettings());
    const struct {
        const ReaderSettings& setup;
        const char16_t* text;
    } cases[] = {
        {fullStop, u"Magazin Alfa"},
        {fullStop, u"KSV0123456789"},
        {fullStop, u"Aprobat"},
        {fullStop, u"RON"},
        {fullStop, u"1234.56"},
        {fullStop, u"-17"},
        {fullStop, u"1/15/2024 13:45:12"},
        {fullStop, u"1/15/2024"},
        {romanian, u"1234,56"},
        {romanian, u"15.01.2024 13:45:12"},
        {romanian, u"Magazin Alfa"},
    };
    for (const auto& c : cases) {
        CellValue value;
        // shortcut returns CellValueRecognizer::Outcome, not the file's own Outcome struct; any
        // answer but Undecided means the shortcut settled the text without the general rules.
        EXPECT_NE(c.setup.recognizer().shortcut(QStringView(c.text), value),
                  CellValueRecognizer::Outcome::Undecided)
            << QString::fromUtf16(c.text).toStdString();
    }
}

}  // namespace
}  // namespace ledgora::report
