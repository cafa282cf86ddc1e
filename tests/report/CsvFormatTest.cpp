/*
 * Checks the CSV format's fixed answers, how the formats repository finds it by file extension
 * while it is registered, and how repeated register and unregister calls are counted. It then
 * loads files into a document through the CsvFileTest fixture. Those tests cover bytes of another
 * kind under a .csv name, failed loads that put the previous document back, a cleared document
 * that a failed load leaves with one empty sheet, and files that are unsupported or missing. They
 * also cover progress reports and values split only on commas under Romanian settings.
 */
#include <gtest/gtest.h>

#include "CsvFixture.h"
#include "platform/sheet/FormatsRepository.h"
#include "platform/sheet/TextEncoding.h"

using ledgora::report::CSVFormatRegistration;
using ledgora::report::TSpreadSheetCSVFormat;
using ledgora::sheet::TSpreadSheetFormatsRepository;

TEST(CsvFormat, AnswersOfTheFormat) {
    const TSpreadSheetCSVFormat& csv = TSpreadSheetCSVFormat::format();
    EXPECT_EQ(csv.GetExt(), QStringLiteral(".csv"));
    EXPECT_EQ(csv.GetDescription(), QStringLiteral("Comma delimited"));
    // The format cannot check content, so a file is picked by its name alone; the workbook-bytes
    // test below relies on this.
    EXPECT_FALSE(csv.CanCheckByContent());
    EXPECT_NE(csv.GetReader(), nullptr);
}

TEST(CsvFormat, FoundByExtensionInAnyLetterCaseWhileRegistered) {
    TSpreadSheetFormatsRepository& repository = TSpreadSheetFormatsRepository::instance();
    const auto* csv = &TSpreadSheetCSVFormat::format();
    {
        // Registration lasts only for this block, so after the block Find returns nullptr for the
        // same name.
        CSVFormatRegistration registration;
        struct Case {
            const char* fileName;
            bool found;
        };
        // Only the last extension counts, in any letter case. A folder named d.csv, a trailing
        // space, or ".bak" after ".csv" does not match, while ".csv" alone does.
        const Case cases[] = {
            {"report.csv", true},         {"REPORT.CSV", true},     {"r.Csv", true},
            {"C:\\data\\x.cSV", true},    {"/tmp/a.b/c.csv", true}, {".csv", true},
            {"report.csv.bak", false},    {"report.txt", false},    {"report", false},
            {"/tmp/d.csv/report", false}, {"reportcsv", false},     {"report.csv ", false},
        };
        for (const Case& c : cases)
            EXPECT_EQ(repository.Find(QString::fromUtf8(c.fileName)) == csv, c.found) << c.fileName;
    }
    EXPECT_EQ(repository.Find(QStringLiteral("report.csv")), nullptr);
}

TEST(CsvFormat, UnregisterRemovesOnlyTheFirstOccurrence) {
    TSpreadSheetFormatsRepository& repository = TSpreadSheetFormatsRepository::instance();
    const TSpreadSheetCSVFormat& csv = TSpreadSheetCSVFormat::format();
    const int before = repository.Count();
    // The repository keeps duplicates: two registrations add two entries, and one unregister
    // leaves the count at before+1 with the format still found.
    csv.Register();
    csv.Register();
    csv.Unregister();
    EXPECT_EQ(repository.Count(), before + 1);
    EXPECT_EQ(repository.Find(QStringLiteral("a.csv")), &csv);
    csv.Unregister();
    csv.Unregister();  // no longer listed: nothing happens
    EXPECT_EQ(repository.Count(), before);
}

using CsvLoad = ledgora::test::CsvFileTest;

TEST_F(CsvLoad, WorkbookBytesUnderCsvNameAreReadAsText) {
    // The bytes contain one comma and one line feed, so row 0 gets two values and row 1 gets one.
    // The eight bytes before the comma, a NUL among them, stay in one text cell.
    const QByteArray workbook("PK\x03\x04\x14\x00\x06\x00,x\n[Content_Types].xml", 30);
    load(workbook, QStringLiteral("book.CSV"));
    ASSERT_EQ(document.SheetCount(), 1);
    EXPECT_EQ(text(0, 0), QString::fromLatin1("PK\x03\x04\x14\x00\x06\x00", 8));
    EXPECT_EQ(text(0, 1), QStringLiteral("x"));
    EXPECT_EQ(text(1, 0), QStringLiteral("[Content_Types].xml"));
}

TEST_F(CsvLoad, FailedLoadPutsThePreviousDocumentBack) {
    load("Id,Suma\nA1,\"12.50\"\n");
    const auto* before = document.ActiveSheetAsTable();
    ASSERT_NE(before, nullptr);
    int changes = 0;
    // Changes are counted only from here, so the single change expected below comes from the
    // failed load.
    QObject::connect(&document, &ledgora::sheet::TSpreadSheet::changed, [&] { ++changes; });
    try {
        // These bytes make decoding fail, and the test checks the exact message of the exception.
        load(QByteArray("\xEF\xBB\xBF"
                        "a,\xE2\x82",
                        7),
             QStringLiteral("bad.csv"));
        ADD_FAILURE() << "the load did not fail";
    } catch (const std::exception& e) {
        EXPECT_STREQ(
            e.what(),
            "No mapping for the Unicode character exists in the target multi-byte code page");
    }
    EXPECT_EQ(document.SheetCount(), 1);
    // The active sheet is the same object as before the load, not a copy of it.
    EXPECT_EQ(document.ActiveSheetAsTable(), before);
    EXPECT_EQ(text(1, 1), QStringLiteral("12.50"));
    EXPECT_EQ(document.ActiveSheetAsTable()->Rows().Count(), 2);
    EXPECT_EQ(changes, 1);
    // The reading state is cleared even though the load failed.
    EXPECT_FALSE(document.HasState(ledgora::sheet::sssReadingCells));
}

TEST_F(CsvLoad, FailedLoadOfAClearedDocumentLeavesOneEmptySheet) {
    load("a\n");
    // After ClearAll there is no active sheet, so a failed load has nothing to put back and leaves
    // one empty sheet.
    document.ClearAll();
    EXPECT_EQ(document.ActiveSheetAsTable(), nullptr);
    EXPECT_ANY_THROW(load(QByteArray("\xFF\xFE"
                                     "a",
                                     3),
                          QStringLiteral("odd.csv")));
    ASSERT_EQ(document.SheetCount(), 1);
    ASSERT_NE(document.ActiveSheetAsTable(), nullptr);
    EXPECT_EQ(document.ActiveSheetAsTable()->Rows().Count(), 0);
}

TEST_F(CsvLoad, FilesNoFormatTakesOrThatAreMissingLeaveTheDocument) {
    load("kept\n");
    const auto* before = document.ActiveSheetAsTable();
    // No registered format takes a .txt name, and a missing file also throws; in both cases the
    // sheet and its text stay as they were.
    EXPECT_ANY_THROW(load("a,b\n", QStringLiteral("report.txt")));
    EXPECT_ANY_THROW(document.LoadFromFile(m_dir + QStringLiteral("/missing.csv")));
    EXPECT_EQ(document.ActiveSheetAsTable(), before);
    EXPECT_EQ(text(0, 0), QStringLiteral("kept"));
}

TEST_F(CsvLoad, LoadReplacesEverySheetAndReportsProgress) {
    document.AddSheet(QStringLiteral("Old"));
    document.AddSheet(QStringLiteral("Older"));
    std::vector<int> progress;
    // Progress arrives as percentages, which the test expects never to fall and to end at 100.
    document.OnProgress = [&](int percent) { progress.push_back(percent); };
    load("a\nb\nc\n");
    ASSERT_EQ(document.SheetCount(), 1);
    // The two earlier sheets are gone, and the only sheet left is the active one.
    EXPECT_EQ(document.ActiveSheetAsTable(), &document.Sheets(0));
    EXPECT_EQ(text(2, 0), QStringLiteral("c"));
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 100);
}

TEST_F(CsvLoad, CommaSeparatesValuesWhateverTheListSeparator) {
    const ledgora::locale::TFormatSettings romanian = ledgora::test::romanianSettings();
    ledgora::locale::ScopedApplicationFormatSettings application(romanian);
    ledgora::report::ScopedReaderLocaleData reader(romanian);
    ledgora::sheet::TextEncoding::selectAnsiCodePage(QLocale(QLocale::Romanian, QLocale::Romania));
    // Only commas split values, so semicolons stay inside the text, and "12,5" becomes the two
    // values 12 and 5 even under settings where a comma can be a decimal separator.
    load("a;b,c;d,12,5\n");
    EXPECT_EQ(text(0, 0), QStringLiteral("a;b"));
    EXPECT_EQ(text(0, 1), QStringLiteral("c;d"));
    EXPECT_EQ(text(0, 2), QStringLiteral("12"));
    EXPECT_EQ(text(0, 3), QStringLiteral("5"));
}
