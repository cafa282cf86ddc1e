// The logging procedure as the upload calls it: one JSON array of text members per report.

#include <gtest/gtest.h>

#include "ReportFixture.h"

namespace ledgora::test {
namespace {

struct ReadableCase {
    std::string dataPlatii;
    std::string procesat;
    std::string expectedDate;
    std::string expectedAmount;
};

TEST(LogIns, ReadsDatesAndAmountsOfRomanianAndUsSettings) {
    const std::vector<ReadableCase> cases = {
        {"15.01.2024", "12,50", "2024-01-15", "12.5"},
        {"15.01.2024 10:32:00", "1.234,56", "2024-01-15", "1234.56"},
        {"5.3.2024", "0,01", "2024-03-05", "0.01"},
        {"1/15/2024", "12.50", "2024-01-15", "12.5"},
        {"1/15/2024 10:32:00 AM", "1,234.56", "2024-01-15", "1234.56"},
        {"12/31/2024 11:59:59 PM", "1,234,567.5", "2024-12-31", "1234567.5"},
        {"3/1/24", "7", "2024-03-01", "7"},
        {"2024-01-15", "1 234,5", "2024-01-15", "1234.5"},
        {"2024-02-29 10:32:00", "\u00a0150,5\u00a0", "2024-02-29", "150.5"},
        {"29.02.2024", "1.234.567", "2024-02-29", "1234567"},
        {"01.12.2023", "-3,5", "2023-12-01", "-3.5"},
        {"01.12.2023", "1,5E-5", "2023-12-01", "1.5e-05"},
        {"2024-3-5T10:32:00", "1,234,567", "2024-03-05", "1234567"},
        {"5.3.99 22:05:09.123", ".5", "1999-03-05", "0.5"},
        {"12/31/49", "+7,", "2049-12-31", "7"},
    };
    CompanyDatabase db;
    std::vector<ReportRow> rows;
    for (const ReadableCase& c : cases)
        rows.push_back({uniqueId("forms"), c.dataPlatii, c.procesat, "RON"});
    db.logReport(reportDocument(rows, "incasari ianuarie.csv"));

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].dataPlatii + " | " + cases[i].procesat);
        const PgRows logged = db.logged(rows[i].id);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0][0], cases[i].expectedDate);
        EXPECT_EQ(logged[0][1], cases[i].expectedAmount);
        EXPECT_EQ(logged[0][2], "RON");
        EXPECT_EQ(logged[0][3], "incasari ianuarie.csv");
        EXPECT_EQ(logged[0][4], std::nullopt);
    }
}

// Without the application's session settings (another caller, such as psql) the report itself
// must settle the day/month order of its slashed dates.
struct SettledCase {
    std::vector<std::string> dates;
    std::vector<std::string> expected;
};

TEST(LogIns, WithoutSessionSettingsSlashedDatesTakeTheOrderTheReportShows) {
    const std::vector<SettledCase> cases = {
        {{"05/01/2024", "13/01/2024"}, {"2024-01-05", "2024-01-13"}},
        {{"05/01/2024", "01/13/2024 10:32:00 AM"}, {"2024-05-01", "2024-01-13"}},
        {{"5/5/2024"}, {"2024-05-05"}},
        // Dots are the day-first form; ISO is ISO; neither settles the slashes.
        {{"05.01.2024", "2024-01-13", "1/13/2024", "2/3/24"},
         {"2024-01-05", "2024-01-13", "2024-01-13", "2024-02-03"}},
        // The first date that reads one way settles it; one that contradicts it is invalid.
        {{"2/3/2024", "25/12/2024"}, {"2024-03-02", "2024-12-25"}},
    };
    CompanyDatabase db;
    for (const SettledCase& c : cases) {
        std::vector<ReportRow> rows;
        for (const std::string& date : c.dates) rows.push_back({uniqueId("settled"), date, "1"});
        SCOPED_TRACE(reportDocument(rows));
        db.logReport(reportDocument(rows));
        for (size_t i = 0; i < rows.size(); ++i) {
            const PgRows logged = db.logged(rows[i].id);
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_EQ(logged[0][0], c.expected[i]);
        }
    }
    const std::string first = uniqueId("contradicted"), second = uniqueId("contradicted");
    EXPECT_EQ(db.logReportError(
                  reportDocument({{first, "13/01/2024", "1"}, {second, "01/13/2024", "1"}})),
              "Data platii invalida pentru id-ul " + second + ": 01/13/2024");
    EXPECT_TRUE(db.logged(first).empty());
}

TEST(LogIns, WithoutSessionSettingsADateThatReadsBothWaysRefusesTheReport) {
    CompanyDatabase db;
    const std::string clear = uniqueId("ambiguous"), first = uniqueId("ambiguous"),
                      second = uniqueId("ambiguous");
    const std::string message = db.logReportError(reportDocument(
        {{clear, "15.01.2024", "1"}, {first, "05/01/2024", "1"}, {second, "06/02/2024", "1"}}));
    EXPECT_EQ(message.rfind("Data platii ambigua pentru id-ul " + first + ": 05/01/2024 (", 0), 0u)
        << message;
    for (const std::string& id : {clear, first, second}) EXPECT_TRUE(db.logged(id).empty());
}

struct AmountCase {
    std::string procesat;
    std::string expected;  // empty: refused as ambiguous
};

TEST(LogIns, WithoutSessionSettingsALoneSeparatorBeforeThreeDigitsIsAmbiguous) {
    const std::vector<AmountCase> cases = {
        {"1,500", ""},           {"1.500", ""},           {"-12.345", ""},
        {"\u00a01,500 ", ""},    {"1,50", "1.5"},         {"1.5000", "1.5"},
        {"1234", "1234"},        {",500", "0.5"},         {"1.234.567", "1234567"},
        {"1,234.500", "1234.5"}, {"1.234,500", "1234.5"},
    };
    CompanyDatabase db;
    for (const AmountCase& c : cases) {
        SCOPED_TRACE(c.procesat);
        const std::string good = uniqueId("amount"), id = uniqueId("amount");
        const std::string document =
            reportDocument({{good, "15.01.2024", "1"}, {id, "15.01.2024", c.procesat}});
        if (c.expected.empty()) {
            const std::string message = db.logReportError(document);
            EXPECT_EQ(
                message.rfind(
                    "Suma procesata ambigua pentru id-ul " + id + ": " + c.procesat + " (", 0),
                0u)
                << message;
            EXPECT_TRUE(db.logged(good).empty());
        } else {
            db.logReport(document);
            const PgRows logged = db.logged(id);
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_EQ(logged[0][1], c.expected);
        }
    }
}

struct SessionCase {
    std::string dateOrder;
    std::string decimalSeparator;
    std::string dataPlatii;
    std::string procesat;
    std::string expectedDate;
    std::string expectedAmount;
};

// The session settings that the application sets decide what the report cannot.
TEST(LogIns, SessionSettingsGiveTheDateOrderAndTheDecimalSeparator) {
    const std::vector<SessionCase> cases = {
        {"DMY", ",", "05/01/2024", "1,500", "2024-01-05", "1.5"},
        {"DMY", ",", "05/01/2024 10:32:00", "1.500", "2024-01-05", "1500"},
        {"DMY", ".", "05.01.2024", "1,500", "2024-01-05", "1500"},
        {"MDY", ".", "05/01/2024", "1.500", "2024-05-01", "1.5"},
        {"MDY", ".", "5/1/2024 10:32:00 AM", "1,234.5", "2024-05-01", "1234.5"},
        {"MDY", ",", "05.01.2024", "1.234,5", "2024-05-01", "1234.5"},
        {"YMD", ".", "2024-01-05", "12.50", "2024-01-05", "12.5"},
        {"YMD", ".", "13/01/2024", "12", "2024-01-13", "12"},
    };
    for (const SessionCase& c : cases) {
        SCOPED_TRACE(c.dateOrder + " " + c.decimalSeparator + " " + c.dataPlatii + " " +
                     c.procesat);
        CompanyDatabase db;
        db.session.exec(
            "SELECT set_config('ledgora.date_order', $1, false), "
            "set_config('ledgora.decimal_separator', $2, false)",
            {c.dateOrder, c.decimalSeparator});
        const std::string id = uniqueId("session");
        db.logReport(reportDocument({{id, c.dataPlatii, c.procesat}}));
        const PgRows logged = db.logged(id);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0][0], c.expectedDate);
        EXPECT_EQ(logged[0][1], c.expectedAmount);
    }
}

struct DateFormCase {
    std::string dataPlatii;
    std::string expected;  // empty: refused as no date
};

// The processor writes its dates as 15.01.2024 10:32:00; texts that look almost like that are
// read as any other date text is, whatever way the common form is told apart.
TEST(LogIns, TextsNearTheProcessorsDateFormReadLikeAnyOtherDate) {
    const std::vector<DateFormCase> cases = {
        {"15.01.2024 10:32:00", "2024-01-15"},
        {"15.01.2024", "2024-01-15"},
        {" 15.01.2024 10:32:00 ", "2024-01-15"},
        {"15.01.2024 25:99:99", "2024-01-15"},
        {"15.01.2024  10:32:00", "2024-01-15"},
        {"15.01.2024\t10:32:00", "2024-01-15"},
        {"15.01.2024 10:32", "2024-01-15"},
        {"15.01.2024 1:32:00", "2024-01-15"},
        {"15.01.2024 10:32:00.123", "2024-01-15"},
        {"15.01.2024 10:32:00 PM", "2024-01-15"},
        {"15.01.2024 10:32:00pm", "2024-01-15"},
        {"15.01.2024 10:32 a.m.", "2024-01-15"},
        {"1.01.2024 10:32:00", "2024-01-01"},
        {"15.1.2024 10:32:00", "2024-01-15"},
        {"15.01.24 10:32:00", "2024-01-15"},
        {"15.01.49", "2049-01-15"},
        {"15.01.50", "1950-01-15"},
        {"15/01/2024 10:32:00", "2024-01-15"},
        {"2024-01-15 10:32:00", "2024-01-15"},
        {"2024-01-15T10:32:00", "2024-01-15"},
        {"99.99.9999 99:99:99", ""},
        {"31.04.2024 10:32:00", ""},
        {"15.01.2024 10:32:0a", ""},
        {"15.01.2024 10:3::00", ""},
        {"1 .01.2024 10:32:00", ""},
        {"15.01.2024 10.32.00", ""},
        {"15.01.2024T10:32:00", ""},
        {"15.01.2024 10:32:00\n", ""},
        {"15.01.202 10:32:00", ""},
        {"15.01.20245", ""},
        {"15.01.2024 10:32:00:00", ""},
        {"15.01.2024 10:32:000", ""},
        {"15.01.2024 10:32:00.", ""},
        {"15.01.2024 1:3:00", ""},
        {"15.01.2024 10:32:00 XM", ""},
        {"15.01.2024 ", "2024-01-15"},
        {"15-01-2024", ""},
        {"15..2024", ""},
        {"+5.01.2024", ""},
        {"", ""},
    };
    CompanyDatabase db;
    db.session.exec(
        "SELECT set_config('ledgora.date_order', 'DMY', false), "
        "set_config('ledgora.decimal_separator', ',', false)");
    for (const DateFormCase& c : cases) {
        SCOPED_TRACE("[" + c.dataPlatii + "]");
        const std::string id = uniqueId("dateform");
        const std::string document = reportDocument({{id, c.dataPlatii, "1"}});
        if (c.expected.empty()) {
            EXPECT_EQ(db.logReportError(document),
                      "Data platii invalida pentru id-ul " + id + ": " + c.dataPlatii);
        } else {
            db.logReport(document);
            const PgRows logged = db.logged(id);
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_EQ(logged[0][0], c.expected);
        }
    }
}

TEST(LogIns, KeepsIdsAndTextsExactly) {
    CompanyDatabase db;
    const std::string id = uniqueId("0042 \"ș\\ț\"");
    db.logReport(reportDocument({{id, "15.01.2024", "10", "eur"}}, "raport/ăâî.csv"));
    const PgRows logged = db.logged(id);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0][2], "eur");
    EXPECT_EQ(logged[0][3], "raport/ăâî.csv");
}

TEST(LogIns, LogsAnIdOnceHoweverOftenItIsSent) {
    CompanyDatabase db;
    const std::string id = uniqueId("twice");
    const std::string other = uniqueId("twice");
    db.logReport(reportDocument({{id, "15.01.2024", "10,00"}, {id, "16.01.2024", "99,00"}}));
    // The second upload brings the logged id with other values and a new one.
    db.logReport(reportDocument({{id, "20.01.2024", "55,00", "EUR"}, {other, "1/20/2024", "3"}},
                                "again.csv"));

    const PgRows logged = db.logged(id);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0][0], "2024-01-15");
    EXPECT_EQ(logged[0][1], "10");
    EXPECT_EQ(logged[0][2], "RON");
    EXPECT_EQ(logged[0][3], "incasari.csv");
    EXPECT_EQ(db.logged(other).size(), 1u);
}

// Two uploads bring the same id at the same moment: the second waits for the first, leaves the
// row it logged as it is and still logs its own new ids.
TEST(LogIns, ConcurrentUploadsLogAnIdOnce) {
    CompanyDatabase first;
    CompanyDatabase second;
    CompanyDatabase watcher;
    const std::string id = uniqueId("race");
    const std::string other = uniqueId("race");

    first.session.exec("BEGIN");
    first.logReport(reportDocument({{id, "15.01.2024", "10"}}, "first.csv"));
    second.session.send(
        "SELECT * FROM o_kasvira_c_log_ins($1)",
        {reportDocument({{id, "16.01.2024", "20", "EUR"}, {other, "1/20/2024", "3"}},
                        "second.csv")});

    // The second call must wait on the first one's lock before the first is let go.
    ASSERT_TRUE(waitUntilBlockedOnLock(watcher.session, second.session))
        << "the second upload never waited for the first";
    first.session.exec("COMMIT");
    EXPECT_NO_THROW(second.session.finish());

    const PgRows logged = watcher.logged(id);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0][0], "2024-01-15");
    EXPECT_EQ(logged[0][3], "first.csv");
    const PgRows otherLogged = watcher.logged(other);
    ASSERT_EQ(otherLogged.size(), 1u);
    EXPECT_EQ(otherLogged[0][0], "2024-01-20");
}

TEST(LogIns, AcceptsAReportWithoutRows) {
    CompanyDatabase db;
    EXPECT_NO_THROW(db.logReport("[]"));
}

struct RefusedCase {
    std::string dataPlatii;
    std::string procesat;
    std::string messageStart;  // the message names the id after this and the value at its end
    std::string value;
};

TEST(LogIns, UnreadableRowRefusesTheWholeReportNamingIdAndValue) {
    const std::vector<RefusedCase> cases = {
        {"31.02.2024", "10", "Data platii invalida pentru id-ul ", "31.02.2024"},
        {"2024-13-01", "10", "Data platii invalida pentru id-ul ", "2024-13-01"},
        {"15/13/2024", "10", "Data platii invalida pentru id-ul ", "15/13/2024"},
        {"ieri", "10", "Data platii invalida pentru id-ul ", "ieri"},
        {"", "10", "Data platii invalida pentru id-ul ", ""},
        {"30.12.1899 10:32:00", "10", "Data platii invalida pentru id-ul ", "30.12.1899 10:32:00"},
        {"15.01.2024 25 ore", "10", "Data platii invalida pentru id-ul ", "15.01.2024 25 ore"},
        {"15.01.2024", "12,50 RON", "Suma procesata invalida pentru id-ul ", "12,50 RON"},
        {"15.01.2024", "", "Suma procesata invalida pentru id-ul ", ""},
        {"15.01.2024", "1,2.3", "Suma procesata invalida pentru id-ul ", "1,2.3"},
        {"15.01.2024", "1.2.3", "Suma procesata invalida pentru id-ul ", "1.2.3"},
        {"15.01.2024", "NaN", "Suma procesata invalida pentru id-ul ", "NaN"},
        {"15.01.2024", "1E999", "Suma procesata invalida pentru id-ul ", "1E999"},
        {"15.01.2024", "1E301", "Suma procesata invalida pentru id-ul ", "1E301"},
        {"2023-02-29", "10", "Data platii invalida pentru id-ul ", "2023-02-29"},
        {"15.01.2024T10:32", "10", "Data platii invalida pentru id-ul ", "15.01.2024T10:32"},
    };
    CompanyDatabase db;
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.dataPlatii + " | " + c.procesat);
        const std::string good = uniqueId("good");
        const std::string bad = uniqueId("bad");
        const std::string message = db.logReportError(
            reportDocument({{good, "15.01.2024", "1"}, {bad, c.dataPlatii, c.procesat}}));
        EXPECT_EQ(message, c.messageStart + bad + ": " + c.value);
        EXPECT_TRUE(db.logged(good).empty());
        EXPECT_TRUE(db.logged(bad).empty());
    }
}

TEST(LogIns, RefusesAnIdInExponentNotation) {
    CompanyDatabase db;
    for (const std::string id : {"1.23456789012346E+15", "1,23456789012346E15", "2E20"}) {
        SCOPED_TRACE(id);
        const std::string good = uniqueId("good");
        const std::string message =
            db.logReportError(reportDocument({{good, "15.01.2024", "1"}, {id, "15.01.2024", "1"}}));
        EXPECT_NE(message.find("Id-ul " + id + " "), std::string::npos) << message;
        EXPECT_TRUE(db.logged(good).empty());
        EXPECT_TRUE(db.logged(id).empty());
    }
}

TEST(LogIns, RefusesWhatIsNoReport) {
    CompanyDatabase db;
    for (const std::string document : {"", "[", "{\"id\":\"1\"}", "[1, 2]", "null"}) {
        SCOPED_TRACE(document);
        EXPECT_NE(db.logReportError(document).find("Raportul de incasari"), std::string::npos);
    }
    EXPECT_EQ(db.logReportError(reportDocument({{" ", "15.01.2024", "1"}})),
              "Id lipsa la incasarea nr. 1 din raport");
}

}  // namespace
}  // namespace ledgora::test
