/*
 * Drives the collections window's upload button end to end. Each test writes a CSV report into the
 * scratch folder and answers the file dialog through upload(). It then checks three things
 * together: the recorded message boxes, what the report panel and its sheet show, and the rows
 * that reached log_kasvira_c. A search must come first, since without one the upload only asks for
 * it. Ids come from id(), so id("") is a prefix that selects every row a test logged in this run.
 * Refusals arrive as "Err - " plus their message, while load and refresh failures arrive bare.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QPushButton>
#include <QTest>

#include "UploadFixture.h"
#include "platform/sheet/SpreadSheet.h"
#include "platform/ui/AnchoredPanel.h"
#include "platform/ui/SpreadSheetModel.h"
#include "platform/ui/SpreadSheetView.h"

using namespace ledgora;
using ledgora::test::runKey;
using ledgora::test::UploadWindowTest;

namespace {

const QString kSearchFrom = QStringLiteral("2024-01-01");
// The one information box of a successful upload; every failing case below expects none.
const QString kDone = QStringLiteral("Fisierul Excel a fost preluat.");
const QString kHeaderLine = QStringLiteral(
    "Nr,Comerciant,Id,Data platii,Stare,Procesat,Comision,Net,Card,Moneda,Descriere");
// Each header message starts with a space, so "Err - " + kColumnC is the exact text the sink
// records.
const QString kColumnC = QStringLiteral(" Coloana C din fisier trebuie sa se numeasca \"Id\"");
const QString kColumnD =
    QStringLiteral(" Coloana D din fisier trebuie sa se numeasca \"Data platii\"");
const QString kColumnF =
    QStringLiteral(" Coloana F din fisier trebuie sa se numeasca \"Procesat\"");
const QString kColumnJ = QStringLiteral(" Coloana J din fisier trebuie sa se numeasca \"Moneda\"");

// One line of the processor's export: the fields as they stand in the file, quotes included.
QString reportLine(const QString& id, const QString& date, const QString& amount,
                   const QString& currency) {
    // Commas inside the merchant, card and description are quoted so the line still splits into
    // eleven fields: id lands in column C, date in D, amount in F and currency in J, the four
    // columns the header checks name.
    return QStringLiteral(
               "1,\"Magazin Alfa, SRL\",%1,%2,Aprobat,%3,0.35,,\"4111 **** 1111\",%4,"
               "\"Comanda, online\"")
        .arg(id, date, amount, currency);
}

// UTF-8 with its byte-order mark; without one the reader would take the ANSI code page.
QByteArray reportBytes(const QStringList& lines) {
    // Every line, the last included, ends in CRLF.
    return "\xEF\xBB\xBF" + (lines.join("\r\n") + "\r\n").toUtf8();
}

// A report with one good collection of this run.
QByteArray oneCollection(const QString& id) {
    return reportBytes({kHeaderLine, reportLine(id, "15.01.2024 10:32:15", "150.50", "RON")});
}

}  // namespace

class Upload : public UploadWindowTest {
protected:
    // For a test named Foo and the name "a" this gives "T9-Foo-<key>-a"; with an empty name it
    // ends in "-" and is the prefix of every id the test makes.
    QString id(const QString& name) const {
        return QStringLiteral("T9-%1-%2-%3")
            .arg(::testing::UnitTest::GetInstance()->current_test_info()->name(), runKey(), name);
    }
    sheet::TSpreadSheet& document() { return window().SpreadSheet1->document(); }
    // The text that the report panel shows in a cell, empty when it shows none.
    QString shownCell(int row, int column) {
        const QAbstractItemModel* shown = window().SpreadSheet1->model();
        // Out-of-range cells read as empty instead of querying an invalid index, so a sheet
        // shorter than expected compares equal to "".
        if (row >= shown->rowCount() || column >= shown->columnCount()) return {};
        return shown->index(row, column).data().toString();
    }
    void closePanel() { QTest::mouseClick(window().ButtonInchidePanel, Qt::LeftButton); }
};

TEST_F(Upload, BeforeAnySearchAsksForOneAndShowsNoDialog) {
    upload(writeReport("incasari.csv", oneCollection(id("a"))));
    EXPECT_EQ(m_sink.errors, QStringList{"Apasati butonul \"Cauta\""});
    // The dialog never opens, so no file is read at all.
    EXPECT_EQ(m_dialogRuns, 0);
    EXPECT_TRUE(loggedRows(id("")).isEmpty());
}

TEST_F(Upload, CancelOrAnotherExtensionLeavesEverythingAsItWas) {
    search(QDate::fromString(kSearchFrom, Qt::ISODate));
    // A failed upload first, so that the panel is shown and the sheet holds a report.
    upload(writeReport("anterior.csv", reportBytes({"Nr,Comerciant,Id", "1,x,y"})));
    // ASSERT because every case below relies on this report being in the panel, with "y" at row 1,
    // column C.
    ASSERT_EQ(m_sink.errors, QStringList{"Err - " + kColumnD});
    m_sink.clear();

    const struct {
        QString fileName;  // empty: the operator cancels the dialog
        QString message;
    } cases[] = {
        {"", "Nu s-a ales nici un fisier..."},
        {"raport.xlsx", "Extensia fisier trebuie sa fie \"csv\""},
        {"raport.txt", "Extensia fisier trebuie sa fie \"csv\""},
        {"raport", "Extensia fisier trebuie sa fie \"csv\""},
        {"raport.csv.bak", "Extensia fisier trebuie sa fie \"csv\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName.toStdString());
        m_sink.clear();
        // Counted per case, so each case, cancel included, must open the dialog exactly once.
        const int runs = m_dialogRuns;
        // An empty path makes the dialog answer cancel; other names write a real report whose id
        // is unique to that file name.
        upload(c.fileName.isEmpty() ? QString()
                                    : writeReport(c.fileName, oneCollection(id(c.fileName))));
        EXPECT_EQ(m_dialogRuns, runs + 1);
        EXPECT_EQ(m_sink.errors, QStringList{c.message});
        EXPECT_TRUE(m_sink.informations.isEmpty());
        EXPECT_TRUE(window().Panel2->isVisibleTo(&window()));
        EXPECT_EQ(shownCell(1, 2), "y");  // the earlier report is still in the panel
    }
    EXPECT_TRUE(loggedRows(id("")).isEmpty());
}

TEST_F(Upload, CapitalExtensionAndHeaderWordsAreAccepted) {
    search(QDate::fromString(kSearchFrom, Qt::ISODate));
    // Names compare without regard to case; this header also has only ten columns, with no
    // Descriere.
    const QString header =
        QStringLiteral("NR,COMERCIANT,ID,DATA PLATII,STARE,PROCESAT,COMISION,NET,CARD,MONEDA");
    upload(writeReport("RAPORT.CSV",
                       reportBytes({header, reportLine(id("a"), "16.01.2024", "10.00", "EUR")})));
    EXPECT_TRUE(m_sink.errors.isEmpty()) << m_sink.errors.join("; ").toStdString();
    EXPECT_EQ(m_sink.informations, QStringList{kDone});
    // "10.00" is logged as 10, and the file name keeps its capitals.
    EXPECT_EQ(loggedRows(id("")), QStringList{id("a") + "|2024-01-16|10|EUR|RAPORT.CSV"});
    EXPECT_TRUE(listHolds(id("a")));
    EXPECT_FALSE(window().Panel2->isVisibleTo(&window()));
}

TEST_F(Upload, HeaderFailuresArePrefixedAndShowTheSheetAsLoaded) {
    search(QDate::fromString(kSearchFrom, Qt::ISODate));
    // "empty" and "first line empty" fail at C with no header text to show, so C of the first line
    // is "". The others have "Id" there and fail later: a double blank in "Data  platii" is not
    // accepted.
    const struct {
        QString name;
        QByteArray bytes;
        QString message;
        QString shownC1;  // column C of the first line in the panel's sheet
    } cases[] = {
        {"empty", "", kColumnC, ""},
        {"first line empty", reportBytes({"", kHeaderLine, reportLine(id("b"), "x", "1", "RON")}),
         kColumnC, ""},
        {"two blanks in D",
         reportBytes({"Nr,Comerciant,Id,Data  platii,Stare,Procesat,,,,Moneda",
                      reportLine(id("c"), "15.01.2024", "1", "RON")}),
         kColumnD, "Id"},
        {"nothing in F",
         reportBytes({"Nr,Comerciant,Id,Data platii,Stare,,,,,Moneda",
                      reportLine(id("e"), "15.01.2024", "1", "RON")}),
         kColumnF, "Id"},
        {"nothing in J",
         reportBytes({"Nr,Comerciant,Id,Data platii,Stare,Procesat,,,,",
                      reportLine(id("d"), "15.01.2024", "1", "RON")}),
         kColumnJ, "Id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        m_sink.clear();
        upload(writeReport("incasari.csv", c.bytes));
        EXPECT_EQ(m_sink.errors, QStringList{"Err - " + c.message});
        EXPECT_TRUE(m_sink.informations.isEmpty());
        EXPECT_TRUE(window().Panel2->isVisibleTo(&window()));
        // Even after a refusal the file is loaded, as one sheet.
        ASSERT_EQ(document().SheetCount(), 1);
        EXPECT_EQ(shownCell(0, 2), c.shownC1);
        // Closed between cases so each case has to show the panel again by itself.
        closePanel();
    }
    EXPECT_TRUE(loggedRows(id("")).isEmpty());
}

TEST_F(Upload, HeaderOnlyReportIsAcceptedWithNothingToLog) {
    search(QDate::fromString(kSearchFrom, Qt::ISODate));
    // Neither the blank line nor the line of commas carries an id, so there is nothing to log and
    // the upload still succeeds.
    upload(writeReport("gol.csv", reportBytes({kHeaderLine, "", ",,,,"})));
    EXPECT_TRUE(m_sink.errors.isEmpty()) << m_sink.errors.join("; ").toStdString();
    EXPECT_EQ(m_sink.informations, QStringList{kDone});
    // Success does not open the panel; it stays hidden because no earlier upload showed it.
    EXPECT_FALSE(window().Panel2->isVisibleTo(&window()));
}

TEST_F(Upload, CollectionsArriveAsTheReaderReadThem) {
    search(QDate::fromString(kSearchFrom, Qt::ISODate));
    const QString digits = runKey() + "71";  // a run-unique number of 15 digits
    // The id holds a quote, a backslash, a slash, Romanian letters, a tab, a newline and a control
    // character. Doubling the quotes inside the quoted field is the CSV escape, so the reader
    // should give back escaped unchanged.
    const QString escaped = id("q") + " \"x\" \\ / ășț\ttab\nline" + QChar(1);
    QString quotedEscaped = escaped;
    quotedEscaped.replace("\"", "\"\"");
    const QByteArray bytes = reportBytes({
        kHeaderLine,
        reportLine("\"" + id("a") + "\"", "15.01.2024 10:32:15", "150.50", "RON"),
        "",
        reportLine("", "15.01.2024", "99", "RON"),  // no id: skipped
        ",,,,,,,,,",
        reportLine("00" + digits, "17.01.2024 23:59:59", "1234", "true"),
        reportLine("\"00" + digits + "\"", "18.01.2024", "\"12,50\"", "\"usd\""),
        reportLine("\"" + quotedEscaped + "\"", "\"19.01.2024\"", "-3.25", "ăș/"),
    });
    // The space in the file name survives into nume_fisier.
    upload(writeReport("incasari decembrie.csv", bytes));
    ASSERT_TRUE(m_sink.errors.isEmpty()) << m_sink.errors.join("; ").toStdString();
    EXPECT_EQ(m_sink.informations, QStringList{kDone});

    const QString file = "|incasari decembrie.csv";
    // Ordered by id; the row without an id and the blank and comma-only lines leave nothing
    // behind.
    EXPECT_EQ(loggedRows(id("")), (QStringList{
                                      id("a") + "|2024-01-15|150.5|RON" + file,
                                      escaped + "|2024-01-19|-3.25|ăș/" + file,
                                  }));
    // Unquoted, the id lost its leading zeros; quoted, it kept them.
    EXPECT_EQ(loggedRows(digits), QStringList{digits + "|2024-01-17|1234|TRUE" + file});
    // Quoted, "usd" stays as written and "12,50" is logged as 12.5; unquoted, the currency "true"
    // comes back as "TRUE".
    EXPECT_EQ(loggedRows("00" + digits),
              QStringList{"00" + digits + "|2024-01-18|12.5|usd" + file});
    EXPECT_TRUE(listHolds(id("a")) && listHolds(escaped) && listHolds(digits));
}

TEST_F(Upload, NumbersFollowTheApplicationDecimalSeparator) {
    locale::TFormatSettings pointDecimals = test::romanianSettings();
    pointDecimals.DecimalSeparator = u'.';
    pointDecimals.ThousandSeparator = u',';
    pointDecimals.ListSeparator = u',';
    // Held for the whole test so the search, the read and the logging all see point decimals.
    const locale::ScopedApplicationFormatSettings settings(pointDecimals);
    search(QDate::fromString(kSearchFrom, Qt::ISODate));
    upload(writeReport(
        "us.csv", reportBytes({kHeaderLine, reportLine(id("a"), "20.01.2024", "150.50", "RON")})));
    ASSERT_TRUE(m_sink.errors.isEmpty()) << m_sink.errors.join("; ").toStdString();
    EXPECT_EQ(shownCell(1, 5), "150.5");  // read as a number, written in the general form
    EXPECT_EQ(loggedRows(id("")), QStringList{id("a") + "|2024-01-20|150.5|RON|us.csv"});
}

TEST_F(Upload, ProcedureErrorIsPrefixedAndLeavesTheListUnrefreshed) {
    search(QDate::fromString(kSearchFrom, Qt::ISODate));
    // A collection logged behind the window's back: only a refresh would bring it into the list.
    auto check = test::sandboxConnection(test::kCompanyShaDatabase);
    // Inserted through the test's own connection, so the window's loaded list knows nothing of it.
    check->executeNoResult(
        "insert into log_kasvira_c (id, data_platii, procesat, moneda) values ($1, $2, 1, 'RON')",
        {id("direct"), QDate(2024, 2, 1)});

    // Each bad line follows a good one, yet none of it is logged: at the end the only row under
    // the prefix is the direct one.
    const struct {
        QString name;
        QString badLine;
        QString message;  // what follows "Err - "; the display adds its full stop
    } cases[] = {
        {"long unquoted id", reportLine("1234567890123456", "15.01.2024", "5", "RON"),
         "Id-ul 1,23456789012346E15 este scris in format exponential si si-a pierdut cifrele; "
         "salvati coloana Id ca text."},
        {"empty members", reportLine("\"" + id("empty") + "\"", "", "", ""),
         "Data platii invalida pentru id-ul " + id("empty") + ":."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        m_sink.clear();
        upload(
            writeReport("eroare.csv",
                        reportBytes({kHeaderLine, reportLine(id("good"), "15.01.2024", "5", "RON"),
                                     c.badLine})));
        EXPECT_EQ(m_sink.errors, QStringList{"Err - " + c.message});
        EXPECT_TRUE(m_sink.informations.isEmpty());
        EXPECT_TRUE(window().Panel2->isVisibleTo(&window()));
        // The panel keeps the refused report, its good line in row 1.
        EXPECT_EQ(shownCell(1, 2), id("good"));
        // A refused upload does not refresh the list.
        EXPECT_FALSE(listHolds(id("direct")));
    }
    EXPECT_EQ(loggedRows(id("")), QStringList{id("direct") + "|2024-02-01|1|RON|<null>"});

    // A successful upload after the failed ones refreshes the list and keeps the panel, which
    // now shows the new report.
    m_sink.clear();
    upload(writeReport("bun.csv", oneCollection(id("next"))));
    EXPECT_EQ(m_sink.informations, QStringList{kDone});
    // The refresh brings in both the new row and the one inserted behind the window's back.
    EXPECT_TRUE(listHolds(id("direct")) && listHolds(id("next")));
    EXPECT_TRUE(window().Panel2->isVisibleTo(&window()));
    EXPECT_EQ(shownCell(1, 2), id("next"));
}

TEST_F(Upload, RefreshFailureAfterTheCallIsShownUnprefixed) {
    auto check = test::sandboxConnection(test::kCompanyShaDatabase);
    check->executeNoResult(
        "insert into log_kasvira_c (id, data_platii, procesat, moneda) values ($1, $2, 1, 'RON')",
        {id("edited"), QDate(2024, 2, 1)});
    // The row is inserted before the search so that the list loads it.
    search(QDate::fromString(kSearchFrom, Qt::ISODate));
    // A note left pending on a row that someone else has deleted meanwhile: the refresh writes it
    // back first, and that fails.
    db::Query& list = window().dsLogKasviraC;
    // Scans the loaded rows for the inserted id; the ASSERT below fails if the search did not
    // bring it in.
    for (int row = 0; row < list.recordCount(); ++row)
        if (list.value(row, list.fieldIndex("id")).toString() == id("edited"))
            list.setCurrentRow(row);
    ASSERT_EQ(list.asString("id"), id("edited"));
    // Left unposted; deleting the row underneath makes the write-back at refresh time fail.
    list.setValue("err_ins_kiv", "nota");
    check->executeNoResult("delete from log_kasvira_c where id = $1", {id("edited")});

    upload(writeReport("incasari.csv", oneCollection(id("a"))));
    ASSERT_EQ(m_sink.errors.size(), 1);
    // Bare, because the procedure call already went through before the refresh failed.
    EXPECT_FALSE(m_sink.errors.front().startsWith("Err - ")) << m_sink.errors.front().toStdString();
    EXPECT_TRUE(m_sink.informations.isEmpty());
    EXPECT_FALSE(window().Panel2->isVisibleTo(&window()));
    EXPECT_EQ(loggedRows(id("")),
              QStringList{id("a") + "|2024-01-15|150.5|RON|incasari.csv"});  // the call was made
}

TEST_F(Upload, UndecodableFileShowsTheLoadFailureUnprefixed) {
    search(QDate::fromString(kSearchFrom, Qt::ISODate));
    // A good report followed by a line of bytes that do not decode; the whole load fails, so the
    // good line is not logged either.
    upload(writeReport("stricat.csv", QByteArray("\xEF\xBB\xBF") + oneCollection(id("a")) +
                                          QByteArray("\xC3\x28\r\n")));
    // The load failure's own text, without the "Err - " prefix.
    EXPECT_EQ(m_sink.errors,
              QStringList{"No mapping for the Unicode character exists in the target multi-byte "
                          "code page."});
    EXPECT_FALSE(window().Panel2->isVisibleTo(&window()));
    ASSERT_EQ(document().SheetCount(), 1);  // the cleared control's one empty sheet
    // The sheet is cleared, not left holding the good line.
    EXPECT_EQ(document().ActiveSheetAsTable()->Rows().Count(), 0);
    EXPECT_TRUE(loggedRows(id("")).isEmpty());
}
