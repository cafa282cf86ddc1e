/*
 * Drives the CSV reader through the fixture's load and through TSpreadSheetCSVReader directly,
 * then checks the sheet it builds: where cells land, how unquoted text is typed, which byte order
 * marks and encodings decode and which fail, the size limit, progress reports, and what a failure
 * or a cancel leaves behind. Most tests load a file into the fixture's document and compare a dump
 * of every cell with an expected string in the tests' character notation. Failure tests first load
 * a one-cell sheet, so afterwards they can check that the same sheet object and text are back.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "CsvFixture.h"
#include "CsvNotation.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/Stream.h"

using ledgora::report::TSpreadSheetCSVReader;
using ledgora::sheet::CellKind;
using ledgora::sheet::TMemoryStream;
using ledgora::sheet::TSpreadSheet;
using ledgora::sheet::TStream;
using ledgora::test::fromNotation;

namespace {

// Message that each decoding failure below must carry, whether the bytes come through the
// fixture's load or through a stream read by ReadData.
const char* const kNoMapping =
    "No mapping for the Unicode character exists in the target multi-byte code page";

class CsvReader : public ledgora::test::CsvFileTest {
protected:
    /// Every cell of the active sheet as "row,column=text", row-major, then "rows N".
    QString dump() const {
        // Rows are walked by row object and each cell reports its own row index, so a line without
        // cells leaves a gap in the row numbers while Rows().Count() still counts it; "h LF LF d"
        // dumps as 0,0 and 2,0 with rows 3.
        const auto* sheet = document.ActiveSheetAsTable();
        QStringList cells;
        for (std::size_t r = 0; r < sheet->rowObjectCount(); ++r) {
            const auto row = sheet->rowAt(r);
            for (int c = 0; c < row.cellCount(); ++c) {
                const auto cell = row.cellAt(c);
                cells << QStringLiteral("%1,%2=%3")
                             .arg(cell.rowIndex())
                             .arg(cell.columnIndex())
                             .arg(ledgora::test::toNotation(cell.AsString()));
            }
        }
        cells << QStringLiteral("rows %1").arg(sheet->Rows().Count());
        return cells.join(QStringLiteral("; "));
    }

    void loadNotation(const char* notation) {
        // fromNotation gives one character per notation token and toLatin1 writes each character
        // as one byte, so the loaded file holds exactly one byte per token.
        load(fromNotation(QString::fromUtf8(notation)).toLatin1());
    }
};

}  // namespace

// Lines, values and where cells go, each file written from its characters in the tests'
// notation; the dump lists the cells (text in the same notation) and the row count.
TEST_F(CsvReader, CellsOfEachLineShape) {
    struct Case {
        const char* input;
        const char* cells;
    };
    // The cases fix these rules: line ends may be LF or CR LF; blank and separator-only lines at
    // the end add no rows, but a blank line between data keeps its row number. An empty value
    // gives no cell, and neither does a blank or quoted empty value after a separator, while a
    // quoted blank is kept. A line holding only blanks keeps them. Quoted 12.50 stays text while
    // the unquoted one becomes the number 12.5, and text starting with = stays as written.
    const Case cases[] = {
        {"CR LF CR LF", "rows 0"},
        {"h LF LF d", "0,0=h; 2,0=d; rows 3"},
        {"h LF d LF LF S S S LF", "0,0=h; 1,0=d; rows 2"},
        {"h LF d", "0,0=h; 1,0=d; rows 2"},
        {"h LF d LF", "0,0=h; 1,0=d; rows 2"},
        {"h CR LF d CR LF", "0,0=h; 1,0=d; rows 2"},
        {"S S S S LF x", "1,0=x; rows 2"},
        {"S b S c", "0,1=b; 0,2=c; rows 1"},
        {"a S SP S c", "0,0=a; 0,2=c; rows 1"},
        {"SP SP", "0,0=SP SP; rows 1"},
        {"a S Q Q S c", "0,0=a; 0,2=c; rows 1"},
        {"a S Q SP Q S c", "0,0=a; 0,1=SP; 0,2=c; rows 1"},
        {"h S k LF Q a LF b Q S c LF d S e",
         "0,0=h; 0,1=k; 1,0=a LF b; 1,1=c; 2,0=d; 2,1=e; rows 3"},
        {"a LF Q b LF c LF d", "0,0=a; 1,0=Q b LF c LF d; rows 2"},
        {"Q 1 2 . 5 0 Q S 1 2 . 5 0 S = 1 + 2", "0,0=1 2 . 5 0; 0,1=1 2 . 5; 0,2== 1 + 2; rows 1"},
    };
    for (const Case& c : cases) {
        loadNotation(c.input);
        EXPECT_EQ(dump(), QString::fromUtf8(c.cells)) << "input: " << c.input;
        // Each load leaves exactly one sheet, even for inputs that give rows 0.
        EXPECT_EQ(document.SheetCount(), 1);
    }
}

TEST_F(CsvReader, QuotedValuesStayTextAndUnquotedOnesAreRecognised) {
    // AsString writes numbers with at most 15 significant digits, so 1234567890123456 shows as
    // 1.23456789012346E15. Leading zeros are dropped, and a time alone shows as a time on
    // 12/30/1899.
    load(
        "\"12.50\",12.50,007,\"007\",1234567890123456,$1234.50,TRUE,false,1/15/2024,"
        "1/15/2024 18:00,10:30,abc, 5\n");
    struct Case {
        int column;
        CellKind kind;
        const char* text;
    };
    const Case cases[] = {
        {0, CellKind::Text, "12.50"},
        {1, CellKind::Number, "12.5"},
        {2, CellKind::Number, "7"},
        {3, CellKind::Text, "007"},
        {4, CellKind::Number, "1.23456789012346E15"},
        {5, CellKind::Currency, "1234.5"},
        {6, CellKind::Boolean, "TRUE"},
        {7, CellKind::Boolean, "FALSE"},
        {8, CellKind::DateTime, "1/15/2024"},
        {9, CellKind::DateTime, "1/15/2024 6:00:00 PM"},
        {10, CellKind::DateTime, "12/30/1899 10:30:00 AM"},
        {11, CellKind::Text, "abc"},
        {12, CellKind::Number, "5"},
    };
    for (const Case& c : cases) {
        const auto cell = document.ActiveSheetAsTable()->cell(0, c.column);
        // ASSERT ends the test at a missing cell, so the next lines never read through an empty
        // result.
        ASSERT_TRUE(cell) << c.column;
        EXPECT_EQ(cell->kind(), c.kind) << c.column;
        EXPECT_EQ(cell->AsString(), QString::fromUtf8(c.text)) << c.column;
    }
}

TEST_F(CsvReader, ByteOrderMarksAndEncodings) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* expected;  // cells as in CellsOfEachLineShape, UTF-8 here; null: the load fails
    };
    const QByteArray utf8Letters("\xC4\x83,\xC8\x99\xC8\x9B\n", 8);  // ă,șț
    // Only a UTF-8 mark or a UTF-16 mark in either byte order selects a decoding, and only the
    // first mark is removed. Without one, each byte becomes one character, zero bytes included. A
    // lone trailing byte after whole UTF-16 units is dropped, but a mark with a single byte after
    // it fails. Invalid, surrogate or cut-off UTF-8 after a mark fails too.
    const Case cases[] = {
        {"empty file", QByteArray(), "rows 0"},
        {"UTF-8 mark alone", QByteArray("\xEF\xBB\xBF"), "rows 0"},
        {"UTF-16 LE mark alone", QByteArray("\xFF\xFE"), "rows 0"},
        {"UTF-16 BE mark alone", QByteArray("\xFE\xFF"), "rows 0"},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + utf8Letters, "0,0=ă; 0,1=ș ț; rows 1"},
        {"UTF-8 mark twice",
         QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                    "a"),
         "0,0=\xEF\xBB\xBF a; rows 1"},
        {"UTF-8 without mark, ANSI", utf8Letters, "0,0=Ä ƒ; 0,1=È ™ È ›; rows 1"},
        {"ASCII without mark", QByteArray("a,b\n"), "0,0=a; 0,1=b; rows 1"},
        {"invalid UTF-8 after mark",
         QByteArray("\xEF\xBB\xBF"
                    "ok\nna\xEE ve"),
         nullptr},
        {"encoded surrogate after mark", QByteArray("\xEF\xBB\xBF\xED\xA0\x80"), nullptr},
        {"cut-off sequence after mark",
         QByteArray("\xEF\xBB\xBF"
                    "a\xC3"),
         nullptr},
        {"UTF-16 LE",
         QByteArray("\xFF\xFE"
                    "a\0,\0\x03\x01\n\0",
                    10),
         "0,0=a; 0,1=ă; rows 1"},
        {"UTF-16 BE", QByteArray("\xFE\xFF\0a\0,\x01\x03", 8), "0,0=a; 0,1=ă; rows 1"},
        {"UTF-16 LE odd byte dropped",
         QByteArray("\xFF\xFE"
                    "a\0b",
                    5),
         "0,0=a; rows 1"},
        {"UTF-16 LE mark and one byte",
         QByteArray("\xFF\xFE"
                    "a",
                    3),
         nullptr},
        {"UTF-16 BE mark and one byte",
         QByteArray("\xFE\xFF"
                    "a",
                    3),
         nullptr},
        {"UTF-16 without mark, ANSI", QByteArray("a\0b\0", 4), "0,0=a NUL b NUL; rows 1"},
        {"UTF-32 mark is UTF-16 and a zero", QByteArray("\xFF\xFE\0\0x\0", 6), "0,0=NUL x; rows 1"},
        {"EF BB without BF",
         QByteArray("\xEF\xBB"
                    "a"),
         "0,0=ï » a; rows 1"},
    };
    for (const Case& c : cases) {
        // A null expectation means the load must throw SheetError with kNoMapping; getting past
        // the load counts as a failure.
        if (!c.expected) {
            try {
                load(c.bytes);
                ADD_FAILURE() << c.name << ": the load did not fail";
            } catch (const ledgora::sheet::SheetError& e) {
                EXPECT_STREQ(e.what(), kNoMapping) << c.name;
            }
            continue;
        }
        load(c.bytes);
        QString expected = QString::fromUtf8(c.expected);
        // The expected strings write character zero as the word NUL, which is turned into a real
        // zero character before the comparison.
        expected.replace(QStringLiteral("NUL"), QString(QChar(0)));
        EXPECT_EQ(dump(), expected) << c.name;
    }
}

TEST_F(CsvReader, ReportRowCountIsDataLinesPlusOne) {
    const QByteArray header("Nr,Tip,Id,Data platii,Suma,Procesat,Stare,Card,Banca,Moneda");
    const QByteArray line("1,P,KSV1,1/15/2024,10.00,10.00,OK,1234,B,RON");
    // Once without and once with a closing CR LF: the header and 25 data lines give 26 rows either
    // way, so a final line end adds no row.
    for (const QByteArray& end : {QByteArray(), QByteArray("\r\n")}) {
        QByteArray file = header;
        for (int i = 0; i < 25; ++i) file += "\r\n" + line;
        load(file + end);
        EXPECT_EQ(document.ActiveSheetAsTable()->Rows().Count(), 26);
    }
}

TEST_F(CsvReader, FailureWhileStoringEndsTheLoadAndClearsTheReadingState) {
    load("kept\n");
    // Kept to show that after the failed load the document still has the very same sheet object.
    const auto* before = document.ActiveSheetAsTable();
    try {
        // The first line of this file reads fine, and the currency text on its second line is
        // refused while values are stored, which throws out of the load.
        load("a,b\nc,1E15 $,d\n");
        ADD_FAILURE() << "the load did not fail";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "'1E15' is not a valid currency value");
    }
    // The flag set while cells are read must be cleared even when the load ends by an exception.
    EXPECT_FALSE(document.HasState(ledgora::sheet::sssReadingCells));
    EXPECT_EQ(document.ActiveSheetAsTable(), before);
    EXPECT_EQ(text(0, 0), QStringLiteral("kept"));
}

TEST_F(CsvReader, ReadDataAddsOneSheetExceptForAnEmptyStream) {
    // An empty stream adds no sheet, but a UTF-8 mark with nothing after it adds one, as does a
    // single character.
    for (const auto& [bytes, sheets] :
         {std::pair{QByteArray(), 0}, std::pair{QByteArray("\xEF\xBB\xBF"), 1},
          std::pair{QByteArray("x"), 1}}) {
        TSpreadSheet spreadSheet;
        TMemoryStream stream(bytes);
        TSpreadSheetCSVReader reader(spreadSheet, stream);
        reader.ReadData();
        EXPECT_EQ(spreadSheet.SheetCount(), sheets) << bytes.toHex().toStdString();
    }
    // Reading starts at the stream's position.
    TSpreadSheet spreadSheet;
    TMemoryStream stream(QByteArray("skip,a\nb"));
    // Position 5 skips "skip,", so the first cell read is a and the next line becomes row 1.
    stream.SetPosition(5);
    TSpreadSheetCSVReader reader(spreadSheet, stream);
    reader.ReadData();
    EXPECT_EQ(spreadSheet.ActiveSheetAsTable()->cell(0, 0)->AsString(), QStringLiteral("a"));
    EXPECT_EQ(spreadSheet.ActiveSheetAsTable()->cell(1, 0)->AsString(), QStringLiteral("b"));
}

TEST_F(CsvReader, StreamsOf2GiBOrMoreAreRefusedBeforeReading) {
    // Reports a size above 2 GiB, and Read fails the test if the reader ever calls it, which shows
    // the size is checked before any byte is read.
    struct HugeStream : TStream {
        qint64 Size() const override { return (qint64(1) << 31) + 10; }
        QByteArray Read(qint64) override {
            ADD_FAILURE() << "the reader read a stream it should refuse";
            return {};
        }
    };
    // From position 10 exactly 2 GiB are left, still too many.
    for (qint64 position : {qint64(0), qint64(10)}) {
        TSpreadSheet spreadSheet;
        HugeStream stream;
        stream.SetPosition(position);
        TSpreadSheetCSVReader reader(spreadSheet, stream);
        try {
            reader.ReadData();
            ADD_FAILURE() << "not refused from " << position;
        } catch (const ledgora::sheet::SheetError& e) {
            EXPECT_EQ(e.message(), TSpreadSheetCSVReader::tooLargeMessage());
        }
        // A refused stream adds no sheet.
        EXPECT_EQ(spreadSheet.SheetCount(), 0);
    }
    // Just below the limit the reader goes on to read.
    struct BigStream : TStream {
        bool read = false;
        // One byte under 2 GiB. Read hands back one character and records that it was called.
        qint64 Size() const override { return (qint64(1) << 31) - 1; }
        QByteArray Read(qint64) override {
            read = true;
            return QByteArray("x");
        }
    };
    TSpreadSheet spreadSheet;
    BigStream big;
    TSpreadSheetCSVReader reader(spreadSheet, big);
    reader.ReadData();
    EXPECT_TRUE(big.read);
}

TEST_F(CsvReader, ProgressAdvancesLineByLineAndEndsAtTheFull) {
    TSpreadSheet spreadSheet;
    TMemoryStream stream(QByteArray(40, 'a') + "\n" + QByteArray(39, 'b') + "\n" +
                         QByteArray(19, 'c'));
    TSpreadSheetCSVReader reader(spreadSheet, stream);
    std::vector<int> reports;
    // Records every percentage in the order the reader reports them.
    reader.SetOnProgress([&](int percent) { reports.push_back(percent); });
    reader.ReadData();
    // 100 characters: 40 and 39 on the first two lines (the line ends are never counted), 19 on
    // the last, then the stage's end.
    EXPECT_EQ(reports, (std::vector<int>{0, 40, 79, 98, 100}));
}

// A progress handler cancels by throwing, at any percentage: the load fails with its exception
// and the document that was there before is back.
TEST_F(CsvReader, ProgressHandlerThatThrowsCancelsTheLoad) {
    // Has a type of its own, so the catch below takes only the handler's exception, and anything
    // else the load throws escapes as a test error.
    struct Cancel : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    // Five lines of 20 characters: 19%, 38%, 57%, 76% after each of the first four, then 100%.
    const QByteArray file = QByteArray(20, 'a') + "\n" + QByteArray(20, 'b') + "\n" +
                            QByteArray(20, 'c') + "\n" + QByteArray(20, 'd') + "\n" +
                            QByteArray(20, 'e');
    // The file has 104 characters with line ends and 100 without. Each report is the characters of
    // finished lines over 104, rounded down: 20/104 gives 19 and 60/104 gives 57. So a cancel at 0
    // comes with the first report, one at 50 with 57, and one at 100 only with the final report.
    for (const int at : {0, 50, 100}) {
        load("kept\n");
        const auto* before = document.ActiveSheetAsTable();
        std::vector<int> reports;
        document.OnProgress = [&](int percent) {
            reports.push_back(percent);
            if (percent >= at) throw Cancel("cancelled at " + std::to_string(percent));
        };
        try {
            load(file);
            ADD_FAILURE() << "the load went through a cancel at " << at;
        } catch (const Cancel& e) {
            // The message names the last reported percentage, so the handler's exception reached
            // the caller as it was thrown.
            EXPECT_EQ(e.what(), "cancelled at " + std::to_string(reports.back())) << at;
        }
        // Reset before the next iteration, whose load of "kept" would otherwise run this handler
        // and be cancelled.
        document.OnProgress = nullptr;
        EXPECT_EQ(reports.back(), at == 50 ? 57 : at) << at;
        EXPECT_EQ(document.SheetCount(), 1) << at;
        EXPECT_EQ(document.ActiveSheetAsTable(), before) << at;
        EXPECT_EQ(dump(), QStringLiteral("0,0=k e p t; rows 1")) << at;
        EXPECT_FALSE(document.HasState(ledgora::sheet::sssReadingCells)) << at;
    }
}

// Values are typed as they are read, so a value refused on line 2 fails the load before a cancel
// that would come on line 4.
TEST_F(CsvReader, RefusedValueWinsOverALaterCancel) {
    const QByteArray line(20, 'x');
    // Also 20 characters, so the percentages match the other run. Its first value is a currency
    // amount too large to store.
    const QByteArray refused("1E15 $,xxxxxxxxxxxxx");
    for (const bool withRefused : {true, false}) {
        load("kept\n");
        // With five lines of 20 characters, the first report of 70 or more is 76, after the fourth
        // line.
        document.OnProgress = [](int percent) {
            if (percent >= 70) throw std::runtime_error("cancelled");
        };
        try {
            load(line + "\n" + (withRefused ? refused : line) + "\n" + line + "\n" + line + "\n" +
                 line);
            ADD_FAILURE() << "the load did not fail";
        } catch (const std::exception& e) {
            // The refused value on the second line ends the load before the cancel after the
            // fourth line can throw.
            EXPECT_STREQ(e.what(),
                         withRefused ? "'1E15' is not a valid currency value" : "cancelled");
        }
        document.OnProgress = nullptr;
        EXPECT_EQ(dump(), QStringLiteral("0,0=k e p t; rows 1"));
    }
}

// The file is read once, whole: whatever happens to it later in the load does not show.
TEST_F(CsvReader, FileTruncatedDuringTheLoadGivesTheFileAsRead) {
    QByteArray file("\xEF\xBB\xBF");
    // 2000 lines of three values after a UTF-8 mark; the counts checked below are those of this
    // whole file.
    for (int i = 0; i < 2000; ++i) file += "line" + QByteArray::number(i) + ",\xC8\x99,1.5\r\n";
    const QString path = writeFile(QStringLiteral("changing.csv"), file);
    bool truncated = false;
    // The first progress report shortens the file on disk. The full sheet checked afterwards shows
    // that nothing of the cut reached the parse.
    document.OnProgress = [&](int) {
        if (truncated) return;
        // Cut inside the letter ș of some line, as a writer replacing the file would.
        QFile other(path);
        ASSERT_TRUE(other.open(QIODevice::ReadWrite));
        ASSERT_TRUE(other.resize(1001));
        truncated = true;
    };
    document.LoadFromFile(path);
    document.OnProgress = nullptr;
    ASSERT_TRUE(truncated);
    const auto* sheet = document.ActiveSheetAsTable();
    EXPECT_EQ(sheet->Rows().Count(), 2000);
    // Three cells on each of 2000 lines.
    EXPECT_EQ(sheet->cellCount(), 6000u);
    EXPECT_EQ(text(1999, 0), QStringLiteral("line1999"));
    EXPECT_EQ(text(1999, 1), QStringLiteral("\u0219"));
    EXPECT_EQ(text(1999, 2), QStringLiteral("1.5"));
}

// A source that is cut between the reader's look at its size and its read: what the read found,
// in one piece, or the decoding failure of the bytes found, with nothing added.
TEST_F(CsvReader, StreamCutBeforeTheReadGivesWhatTheReadFound) {
    // Size claims 1000 bytes, but Read hands out only the bytes held and advances the position by
    // what it returned, like a source shortened after its size was taken.
    struct CutStream : TStream {
        QByteArray bytes;
        qint64 Size() const override { return 1000; }
        QByteArray Read(qint64 count) override {
            const QByteArray read = bytes.left(count);
            m_position += read.size();
            return read;
        }
    };
    {
        TSpreadSheet spreadSheet;
        CutStream stream;
        stream.bytes =
            "\xEF\xBB\xBF"
            "a,b\r\nc,d";
        TSpreadSheetCSVReader reader(spreadSheet, stream);
        // The read gets fewer bytes than Size promised; the reader parses what arrived and adds no
        // rows.
        reader.ReadData();
        const auto* sheet = spreadSheet.ActiveSheetAsTable();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->Rows().Count(), 2);
        EXPECT_EQ(sheet->cell(1, 1)->AsString(), QStringLiteral("d"));
    }
    {
        // Cut inside a letter of two bytes.
        TSpreadSheet spreadSheet;
        CutStream stream;
        stream.bytes =
            "\xEF\xBB\xBF"
            "a,\xC8";
        TSpreadSheetCSVReader reader(spreadSheet, stream);
        try {
            reader.ReadData();
            ADD_FAILURE() << "a cut letter was read";
        } catch (const ledgora::sheet::SheetError& e) {
            EXPECT_STREQ(e.what(), kNoMapping);
        }
        // A decoding failure adds no sheet.
        EXPECT_EQ(spreadSheet.SheetCount(), 0);
    }
}

TEST_F(CsvReader, FilesOf2GiBOrMoreAreRefusedBeforeTheDocumentChanges) {
    load("kept\n");
    const QString path = writeFile(QStringLiteral("huge.csv"), QByteArray());
    {
        QFile huge(path);
        ASSERT_TRUE(huge.open(QIODevice::ReadWrite));
        ASSERT_TRUE(huge.resize(qint64(1) << 31));  // sparse: no disk space taken
    }
    try {
        // Exactly 2^31 bytes, the smallest size refused; the error must carry the reader's own
        // message.
        document.LoadFromFile(path);
        ADD_FAILURE() << "a file of 2 GiB was loaded";
    } catch (const ledgora::sheet::SheetError& e) {
        EXPECT_EQ(e.message(), TSpreadSheetCSVReader::tooLargeMessage());
    }
    // Removed before the final check, so the sparse file does not stay behind.
    QFile::remove(path);
    EXPECT_EQ(dump(), QStringLiteral("0,0=k e p t; rows 1"));
}
