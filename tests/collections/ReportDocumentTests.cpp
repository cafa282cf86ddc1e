/*
 * Tests the report document builder, its JSON string escaping, the header check and the report
 * file-name helpers against an in-memory sheet. MapCells stands in for a sheet: a map keyed by
 * (row, column) whose row count is one past the highest row holding a cell, and whose missing
 * cells read as empty. jsonString and headerFailure wrap the functions under test so that each
 * case compares plain text: the escaped output, or the failure message, or "passed".
 */
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <utility>

#include "collections/ReportDocument.h"
#include "collections/ReportFileName.h"
#include "platform/core/Failure.h"

using namespace ledgora::collections;
using namespace Qt::StringLiterals;

namespace {

// A sheet as a map of the cells it holds; the row count follows the sheet's rule.
class MapCells : public ReportCells {
public:
    // Overwrites any earlier text at the same cell and returns the object, so that calls chain.
    MapCells& set(int row, int column, const QString& text) {
        m_cells[{row, column}] = text;
        return *this;
    }
    // A row with the four columns the upload reads (an empty text leaves no cell).
    MapCells& row(int row, const QString& id, const QString& date, const QString& amount,
                  const QString& currency) {
        // Columns come from the kColumn constants, so these rows follow the positions the code
        // under test reads; the header messages below show them as columns C, D, F and J.
        const std::pair<int, QString> values[] = {{kColumnId, id},
                                                  {kColumnDataPlatii, date},
                                                  {kColumnProcesat, amount},
                                                  {kColumnMoneda, currency}};
        // Skipping an empty text models a missing cell rather than a cell holding "", which is
        // what isEmpty reports.
        for (const auto& [column, text] : values)
            if (!text.isEmpty()) set(row, column, text);
        return *this;
    }
    MapCells& header() { return row(0, "Id", "Data platii", "Procesat", "Moneda"); }

    // std::map orders the pairs by row first, so the last key holds the highest row. For example,
    // cells only at (0,2) and (6,4) give 7 rows, and rows 1 to 5 read as empty; an empty map gives
    // 0.
    int rowCount() const override {
        return m_cells.empty() ? 0 : m_cells.rbegin()->first.first + 1;
    }
    bool isEmpty(int row, int column) const override { return !m_cells.contains({row, column}); }
    // A missing cell reads as a null QString, which agrees with isEmpty.
    QString text(int row, int column) const override {
        const auto it = m_cells.find({row, column});
        return it == m_cells.end() ? QString() : it->second;
    }

private:
    std::map<std::pair<int, int>, QString> m_cells;
};

QString jsonString(const QString& text) {
    QString out;
    appendJsonString(out, text);
    return out;
}

// Other exception types are not caught here, so they propagate and fail the test.
QString headerFailure(const MapCells& cells) {
    try {
        checkReportHeader(cells);
    } catch (const ledgora::core::Failure& failure) {
        return failure.message();
    }
    return "passed";
}

}  // namespace

TEST(ReportDocument, JsonStringEscapesExactlyTheSevenAndControlCharacters) {
    const struct {
        QString text;
        QString json;
    } cases[] = {
        {"", R"("")"},
        {"plain 12.50", R"("plain 12.50")"},
        {"say \"da\"", R"("say \"da\"")"},
        {"C:\\Rapoarte", R"("C:\\Rapoarte")"},
        {"a\bb\tc\nd\fe\rf", R"("a\bb\tc\nd\fe\rf")"},
        {"a/b", R"("a/b")"},
        {u"ăîșțâ ĂÎȘȚÂ €"_s, u"\"ăîșțâ ĂÎȘȚÂ €\""_s},
        {u"\U0001F600"_s, u"\"\U0001F600\""_s},
        {QString(QChar(0)) + "x", R"("\u0000x")"},
        {QString(QChar(1)) + QChar(0x0b) + QChar(0x1f), R"("\u0001\u000b\u001f")"},
        {QString(QChar(0x7f)), QString("\"") + QChar(0x7f) + "\""},
    };
    for (const auto& c : cases) EXPECT_EQ(jsonString(c.text), c.json) << c.text.toStdString();
}

// One id holds every code unit from 0 to 0x24F, control characters included. A real JSON parser
// must read the whole document and give back the same text, which shows the escaping is valid JSON
// and not only equal to a literal.
TEST(ReportDocument, EveryCharacterRoundTripsThroughAJsonParser) {
    QString all;
    for (char16_t c = 0; c < 0x250; ++c) all += QChar(c);
    MapCells cells;
    cells.header().row(1, all, "d", "p", "m");
    const QString text = reportDocumentText(cells, "f.csv");
    const auto parsed = nlohmann::json::parse(text.toStdString());
    EXPECT_EQ(QString::fromStdString(parsed.at(0).at("id").get<std::string>()), all);
}

// A row is kept only when its id cell holds text, and kept rows stay in sheet order across the
// blank row 2. Dates and amounts pass through unparsed, in whatever format they have. Columns A
// and E are never read, and every object ends with the file name under numeFisier.
TEST(ReportDocument, KeptRowsBecomeCompactObjectsInOrder) {
    MapCells cells;
    cells.header()
        .row(1, "A1", "15.01.2024", "12,5", "RON")
        .row(3, "A2", "", "", "")              // after a blank line; no date, amount or currency
        .row(4, "", "16.01.2024", "7", "EUR")  // no id: skipped
        .set(5, 0, "only column A")            // no id: skipped
        .row(6, "A3", "1/15/2024 10:32:00 AM", "-0.5", "USD")
        .set(6, 4, "ignored column E");
    EXPECT_EQ(reportDocumentText(cells, "incasari decembrie.csv"),
              R"([{"id":"A1","dataPlatii":"15.01.2024","procesat":"12,5","moneda":"RON",)"
              R"("numeFisier":"incasari decembrie.csv"},)"
              R"({"id":"A2","dataPlatii":"","procesat":"","moneda":"",)"
              R"("numeFisier":"incasari decembrie.csv"},)"
              R"({"id":"A3","dataPlatii":"1/15/2024 10:32:00 AM","procesat":"-0.5","moneda":"USD",)"
              R"("numeFisier":"incasari decembrie.csv"}])");
}

// Each case gives "[]", not an empty string: no cells at all, a header only, and a data row
// without an id. Row 0 is never emitted, even though its id cell holds "Id".
TEST(ReportDocument, NoKeptRowGivesAnEmptyArray) {
    MapCells headerOnly;
    headerOnly.header();
    MapCells noIds;
    noIds.header().row(2, "", "15.01.2024", "1", "RON");
    EXPECT_EQ(reportDocumentText(MapCells(), "a.csv"), "[]");
    EXPECT_EQ(reportDocumentText(headerOnly, "a.csv"), "[]");
    EXPECT_EQ(reportDocumentText(noIds, "a.csv"), "[]");
}

// The file name is escaped again in each object, and the plain second row shows that escaping in
// one row does not carry into the next.
TEST(ReportDocument, FileNameAndTextsAreEscapedInEveryObject) {
    MapCells cells;
    cells.header().row(1, "x\"1", "d\\", "p\t", "m\n").row(2, "y", "d", "p", "m");
    EXPECT_EQ(reportDocumentText(cells, "raport \"final\".csv"),
              R"([{"id":"x\"1","dataPlatii":"d\\","procesat":"p\t","moneda":"m\n",)"
              R"("numeFisier":"raport \"final\".csv"},)"
              R"({"id":"y","dataPlatii":"d","procesat":"p","moneda":"m",)"
              R"("numeFisier":"raport \"final\".csv"}])");
}

// Only row 0 is filled. The first failing column, in the order C, D, F, J, gives the message, so
// an all-empty header reports C. Case is ignored only for A to Z: "İd", a trailing space and a
// doubled space all fail. Each message starts with a space.
TEST(ReportHeader, ChecksColumnsCDFJInOrderIgnoringTheCaseOfAToZ) {
    const QString c = " Coloana C din fisier trebuie sa se numeasca \"Id\"";
    const QString d = " Coloana D din fisier trebuie sa se numeasca \"Data platii\"";
    const QString f = " Coloana F din fisier trebuie sa se numeasca \"Procesat\"";
    const QString j = " Coloana J din fisier trebuie sa se numeasca \"Moneda\"";
    const struct {
        QString id, date, amount, currency, expected;
    } cases[] = {
        {"Id", "Data platii", "Procesat", "Moneda", "passed"},
        {"ID", "DATA PLATII", "PROCESAT", "MONEDA", "passed"},
        {"id", "dAtA pLaTiI", "procesat", "moneda", "passed"},
        {"", "", "", "", c},
        {"Id ", "Data platii", "Procesat", "Moneda", c},
        {u"İd"_s, "Data platii", "Procesat", "Moneda", c},
        {"Nr", "Data", "Suma", "Valuta", c},
        {"Id", "Data  platii", "Procesat", "Moneda", d},
        {"Id", "Data platii", "", "Moneda", f},
        {"Id", "Data platii", "Procesat", "", j},
        {"Id", "Data platii", "Procesat", "Currency", j},
    };
    for (const auto& t : cases) {
        MapCells cells;
        cells.row(0, t.id, t.date, t.amount, t.currency);
        EXPECT_EQ(headerFailure(cells), t.expected)
            << t.id.toStdString() << "|" << t.date.toStdString();
    }
}

// In shifted, the right words sit in columns B, C, E and I, so column C holds "Data platii" and
// the check fails at C. In extra, text in columns A and K does not change the result.
TEST(ReportHeader, LooksAtNoOtherColumn) {
    MapCells shifted;  // the right words one column to the left
    shifted.set(0, 1, "Id").set(0, 2, "Data platii").set(0, 4, "Procesat").set(0, 8, "Moneda");
    EXPECT_EQ(headerFailure(shifted), " Coloana C din fisier trebuie sa se numeasca \"Id\"");

    MapCells extra;
    extra.header().set(0, 0, "Nume").set(0, 10, "Altceva");
    EXPECT_EQ(headerFailure(extra), "passed");
}

// The extension runs from the last dot of the part after the last separator, with only A to Z
// lowered. So ".ÇSV" becomes ".Çsv" and a trailing space is kept, and only an exact ".csv" after
// lowering is accepted.
TEST(ReportFileName, ExtensionRuleAcceptsOnlyCsvInAnyCase) {
    const struct {
        QString path;
        QString extension;
        bool accepted;
    } cases[] = {
        {"/home/ana/incasari.csv", ".csv", true},
        {"/home/ana/INCASARI.CSV", ".csv", true},
        {"C:\\Rapoarte\\raport.CsV", ".csv", true},
        {"/home/ana/raport.xlsx", ".xlsx", false},
        {"/home/ana/raport.txt", ".txt", false},
        {"/home/ana/raport", "", false},
        {"/home/ana/raport.csv.bak", ".bak", false},
        {"C:\\dosar.csv\\raport", "", false},
        {"C:raport.csv:stream", "", false},
        {"/home/ana/raport.csv ", ".csv ", false},
        {u"/home/ana/raport.ÇSV"_s, u".Çsv"_s, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reportFileExtension(c.path), c.extension) << c.path.toStdString();
        EXPECT_EQ(isReportFileName(c.path), c.accepted) << c.path.toStdString();
    }
}

// A backslash, a slash or a drive colon ends the folder part, and a path with none of them is its
// own name.
TEST(ReportFileName, NameIsCutAfterTheLastFolderSeparator) {
    const struct {
        QString path;
        QString name;
    } cases[] = {
        {"C:\\Rapoarte\\incasari decembrie.csv", "incasari decembrie.csv"},
        {"/home/ana/rapoarte/incasari.csv", "incasari.csv"},
        {"D:incasari.csv", "incasari.csv"},
        {"/home/ana\\mixt/a\\b.csv", "b.csv"},
        {"incasari.csv", "incasari.csv"},
    };
    for (const auto& c : cases) EXPECT_EQ(reportFileName(c.path), c.name) << c.path.toStdString();
}
