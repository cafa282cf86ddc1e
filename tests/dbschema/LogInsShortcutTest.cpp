// The logging procedure reads the forms the application itself writes (the processor's dates,
// numbers of digits and one separator) by shortcuts. A blank in front takes any text off them
// (neither form starts with one) and the general reading drops it, so a text and the same text
// after a blank must read alike, whatever the text: that shows the shortcuts agree with the
// general reading.

#include <gtest/gtest.h>

#include <random>

#include "ReportFixture.h"

namespace ledgora::test {
namespace {

const std::vector<std::string> kDates = {
    // The processor's forms and texts near them.
    "15.01.2024 10:32:00", "15.01.2024", "01.01.1900 00:00:00", "31.12.2049 23:59:59", "29.02.2024",
    "29.02.2023", "31.04.2024 10:32:00", "99.99.9999 99:99:99", "00.00.0000", "30.12.1899 10:32:00",
    "15.01.2024 25:99:99", "15.01.2024 10:32:0a", "15.01.2024 10:3::00", "15.01.2024 10.32.00",
    "15.01.2024 10:32 00", "15.01.2024:10:32:00", "15.01.2024 10 32:00", "1..01.2024", "15.0..2024",
    "15.01..024", "15.01.202.", ".5.01.2024", "15.01.2024.", "15:01:2024", "15 01 2024",
    "1:.01.2024", "15.01.2 24", "15.01.2024  10:32:0", "1 .01.2024 10:32:00", "15.01.2024T10:32:00",
    "15.01.2024\t10:32:00", "15.01.2024 10:32:00\n", "15.01.2024 10:32:00 ", " 15.01.2024",
    "\u00a015.01.2024", "15.01.2024\u202f10:32:00", "\u0661\u0665.01.2024",
    "15.\u0660\u0661.2024 10:32:00", "\uff11\uff15.01.2024", "15.01.\uff12\uff10\uff12\uff14",
    "+5.01.2024", "-5.01.2024", "15.01.20245", "15.01.202", "15.01.2024 10:32:00:00",
    "15.01.2024 10:32:000", "15.01.2024 10:32:00.", "15.01.2024 1:3:00", "15.01.2024 10:32:00.123",
    "15.01.2024 10:32:00 PM", "15.01.2024 10:32 a.m.",
    // Every other form, read and refused.
    "5.3.2024", "5.3.99 22:05:09.123", "15.01.24 10:32:00", "1/15/2024", "05/01/2024",
    "13/01/2024 10:32:00", "12/31/2024 11:59:59 PM", "3/1/24", "2024-01-15", "2024-3-5T10:32:00",
    "2024-02-29 10:32:00", "2024-13-01", "15-01-2024", "15..2024", "ieri", "", " ", "."};

const std::vector<std::string> kAmounts = {
    // Digits and one separator at most, and texts near them.
    "0", "7", "1234", "12,50", "12.50", "0,01", ".5", ",5", "7,", "7.", "1,500", "1.500", "12,345",
    "1234,567", "1,5000", "150,", "00012,30", ".", ",", "", ",,", "..", "1,2.3", "1.2.3", "1,2,3",
    ".,", "5.,", std::string(301, '9'), std::string(300, '9') + ",5", "0," + std::string(300, '1'),
    std::string(310, '1') + "," + std::string(5, '1'),
    // Signs, blanks of every kind, thousands, exponents, other digits.
    "-3,5", "+7,", "-12.345", "--1", "+-1", "1-", " 150,5", "150,5 ", "1 234,5",
    "\u00a0150,5\u00a0", "1\u202f234,56", "1\t234", "1'234.56", "1\u2009234,5", "1\u2007234,5",
    "1,234.56", "1.234,56", "1,234,567.5", "1.234.567", "1,234,567", "1,234.500", "1.234,500",
    "1,5E-5", "1.5e5", "2E20", "1E999", "1E301", "1e-300", "1,5E", "E5", "NaN", "inf", "Infinity",
    "12,50 RON", "RON", "\u0661\u0662", "1\u0662,5", "\uff11\uff12", "\uff11,\uff15", "1\uff0c5",
    "0x1A", "1_000"};

/// Texts made of the characters that matter to the readings, and the processor's date form with
/// one character changed, dropped or doubled.
struct RandomTexts {
    explicit RandomTexts(unsigned seed) : m_random(seed) {}

    std::string amount() {
        static const std::vector<std::string> alphabet = {
            "0", "1", "5",  "9",      "9",      "0", ".",      ",",      "+",      "-", "e",
            "E", " ", "\t", "\u00a0", "\u202f", "'", "\u0663", "\uff13", "\u2009", "x"};
        std::string text;
        for (int n = pick(8) + 1; n > 0; --n) text += alphabet[pick(int(alphabet.size()))];
        return text;
    }

    std::string date() {
        static const std::vector<std::string> forms = {"15.01.2024 10:32:00", "15.01.2024",
                                                       "5.3.2024 10:32", "05/01/2024",
                                                       "2024-01-15 10:32:00"};
        static const std::vector<std::string> alphabet = {
            "0", "1", "2",  "3",      "9",      ".",      ":", " ", "/",
            "-", "T", "\t", "\u00a0", "\u0663", "\uff13", "a", "P", "M"};
        std::string text = forms[pick(int(forms.size()))];
        const size_t at = size_t(pick(int(text.size())));
        switch (pick(3)) {
            case 0:
                text.replace(at, 1, alphabet[pick(int(alphabet.size()))]);
                break;
            case 1:
                text.erase(at, 1);
                break;
            default:
                text.insert(at, alphabet[pick(int(alphabet.size()))]);
        }
        return text;
    }

private:
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }

    std::mt19937 m_random;
};

struct Settings {
    PgValue dateOrder;
    PgValue decimalSeparator;
};

TEST(LogInsShortcuts, EveryTextReadsAsItDoesAfterABlank) {
    std::vector<ReportRow> rows;
    for (const std::string& date : kDates) rows.push_back({"", date, "1"});
    for (const std::string& amount : kAmounts) rows.push_back({"", "15.01.2024", amount});
    for (size_t i = 0; i < kDates.size(); ++i)
        rows.push_back({"", kDates[i], kAmounts[i % kAmounts.size()]});
    RandomTexts random(20241215);
    for (int i = 0; i < 3000; ++i) rows.push_back({"", random.date(), random.amount()});
    std::vector<ReportRow> blanked = rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].id = blanked[i].id = std::to_string(i + 1);
        blanked[i].dataPlatii = " " + rows[i].dataPlatii;
        blanked[i].procesat = " " + rows[i].procesat;
    }

    CompanyDatabase db;
    for (const Settings& settings : {Settings{"DMY", ","}, Settings{"MDY", "."},
                                     Settings{"YMD", ","}, Settings{std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(settings.dateOrder.value_or("no date order"));
        const PgRows differing = db.session.exec(
            "SELECT a.data_platii_text, a.procesat_text "
            "FROM kasvira_c_report_rows($1::json, $3, $4) AS a "
            "JOIN kasvira_c_report_rows($2::json, $3, $4) AS b ON b.nr = a.nr "
            "WHERE (a.year, a.first_field, a.second_field, a.day_first, a.procesat, "
            "       a.procesat_ambiguous) IS DISTINCT FROM "
            "      (b.year, b.first_field, b.second_field, b.day_first, b.procesat, "
            "       b.procesat_ambiguous)",
            {reportDocument(rows), reportDocument(blanked), settings.dateOrder,
             settings.decimalSeparator});
        for (const std::vector<PgValue>& row : differing)
            ADD_FAILURE() << "[" << row[0].value_or("") << "] [" << row[1].value_or("")
                          << "] reads otherwise after a blank";
        // The readings compared are not all empty.
        EXPECT_EQ(
            db.session.value("SELECT count(*) FILTER (WHERE procesat IS NOT NULL) > 100 "
                             "AND count(*) FILTER (WHERE year IS NOT NULL) > 100 "
                             "FROM kasvira_c_report_rows($1::json, $2, $3)",
                             {reportDocument(rows), settings.dateOrder, settings.decimalSeparator}),
            "t");
    }
}

// The processor's report as the application sends it under Romanian settings: every row takes
// the shortcuts, and the logged values are those the texts mean.
TEST(LogInsShortcuts, TheProcessorsReportLogsWhatItsTextsMean) {
    CompanyDatabase db;
    db.session.exec(
        "SELECT set_config('ledgora.date_order', 'DMY', false), "
        "set_config('ledgora.decimal_separator', ',', false)");
    const std::vector<ReportRow> rows = {
        {uniqueId("processor"), "13.03.2024 08:00:00", "1,5"},
        {uniqueId("processor"), "29.02.2024 23:59:59", "2500"},
        {uniqueId("processor"), "01.12.1999", "0,01"},
        {uniqueId("processor"), "31.01.2049 00:00:00", "1234,56"},
        {uniqueId("processor"), "15.01.2024 10:32:00", "1,500"},
    };
    db.logReport(reportDocument(rows));
    const std::vector<std::pair<std::string, std::string>> expected = {{"2024-03-13", "1.5"},
                                                                       {"2024-02-29", "2500"},
                                                                       {"1999-12-01", "0.01"},
                                                                       {"2049-01-31", "1234.56"},
                                                                       {"2024-01-15", "1.5"}};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].dataPlatii + " | " + rows[i].procesat);
        const PgRows logged = db.logged(rows[i].id);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0][0], expected[i].first);
        EXPECT_EQ(logged[0][1], expected[i].second);
    }
}

}  // namespace
}  // namespace ledgora::test
