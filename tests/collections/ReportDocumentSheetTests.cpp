#include <gtest/gtest.h>

#include <QDate>

#include "collections/ReportDocument.h"
#include "collections/SheetReportCells.h"
#include "platform/core/Failure.h"
#include "platform/locale/FormatSettings.h"
#include "platform/sheet/SpreadSheet.h"
#include "support/ExampleFormatSettings.h"

using namespace ledgora;
using collections::SheetReportCells;

namespace {

double sheetDate(QDate date, double timeOfDay = 0) {
    return double(QDate(1899, 12, 30).daysTo(date)) + timeOfDay;
}

}  // namespace

// The texts of typed cells as a report row's members, under settings fixed here: what a value
// that the reader recognised becomes in the document.
TEST(ReportDocumentSheet, TypedCellsArriveInTheirTextForm) {
    const locale::ScopedApplicationFormatSettings settings(test::romanianSettings());

    sheet::TSpreadSheet document;
    sheet::TSpreadSheetTableView& table = document.AddSheet();
    const auto set = [&](int row, int column, const sheet::CellValue& value) {
        table.Rows().CreateItem(row).CreateCell(column).SetAsVariant(value);
    };
    const auto setText = [&](int row, int column, const QString& text) {
        table.Rows().CreateItem(row).CreateCell(column).SetAsString(text);
    };
    setText(0, 2, "Id");
    setText(0, 3, "Data platii");
    setText(0, 5, "Procesat");
    setText(0, 9, "Moneda");
    set(1, 2, sheet::CellValue::number(7));  // an unquoted 007
    set(1, 3, sheet::CellValue::dateTime(sheetDate(QDate(2024, 1, 15), 0.4375)));
    set(1, 5, sheet::CellValue::number(150.5));
    set(1, 9, sheet::CellValue::boolean(true));
    set(2, 0, sheet::CellValue::number(1));  // no id
    set(2, 3, sheet::CellValue::dateTime(sheetDate(QDate(2024, 1, 16))));
    set(4, 2, sheet::CellValue::number(1234567890123456.0));
    set(4, 3, sheet::CellValue::dateTime(sheetDate(QDate(2024, 1, 16))));
    set(4, 5, sheet::CellValue::currency(-1234500));
    set(4, 9, sheet::CellValue::boolean(false));

    const SheetReportCells cells(document.ActiveSheetAsTable());
    EXPECT_NO_THROW(collections::checkReportHeader(cells));
    EXPECT_EQ(collections::reportDocumentText(cells, "r.csv").toStdString(),
              R"([{"id":"7","dataPlatii":"15.01.2024 10:30:00","procesat":"150,5",)"
              R"("moneda":"TRUE","numeFisier":"r.csv"},)"
              R"({"id":"1,23456789012346E15","dataPlatii":"16.01.2024","procesat":"-123,45",)"
              R"("moneda":"FALSE","numeFisier":"r.csv"}])");
}

TEST(ReportDocumentSheet, NoActiveSheetReadsAsASheetWithoutCells) {
    const SheetReportCells cells(nullptr);
    EXPECT_EQ(cells.rowCount(), 0);
    EXPECT_EQ(collections::reportDocumentText(cells, "r.csv"), "[]");
    EXPECT_THROW(collections::checkReportHeader(cells), core::Failure);
}

// Texts are written into the document as they are read from the sheet; those that hold a
// character with an escape, in either of the sheet's text stores, get it.
TEST(ReportDocumentSheet, TextCellsGetTheirEscapes) {
    sheet::TSpreadSheet document;
    sheet::TSpreadSheetTableView& table = document.AddSheet();
    const QString texts[][4] = {
        {"a\"b", "c\\d", "x\r\ny", "RON"},
        {"\u0219\tt", "\u021b\"", "plain", "\u0001"},
    };
    for (int row = 0; row < 2; ++row) {
        int i = 0;
        for (int column : {collections::kColumnId, collections::kColumnDataPlatii,
                           collections::kColumnProcesat, collections::kColumnMoneda})
            table.Rows().CreateItem(row + 1).CreateCell(column).SetAsString(texts[row][i++]);
    }
    const SheetReportCells cells(document.ActiveSheetAsTable());
    EXPECT_EQ(
        collections::reportDocumentText(cells, "r\".csv"),
        QString::fromUtf8(R"([{"id":"a\"b","dataPlatii":"c\\d","procesat":"x\r\ny","moneda":"RON",)"
                          R"("numeFisier":"r\".csv"},{"id":"ș\tt","dataPlatii":"ț\"",)"
                          R"("procesat":"plain","moneda":"\u0001","numeFisier":"r\".csv"}])"));
}

// A character that needs an escape is found wherever it stands in a long text, and only those
// characters are escaped: the control characters and the two marks, not a space, a DEL or a
// character from the top of the 16-bit range.
TEST(ReportDocumentSheet, LongTextsGetTheirEscapesWhereverTheCharacterStands) {
    const QString plain = QStringLiteral("abcdefghijklmnopqrstuvwxyz0");  // 8, 8, 8 and 3
    QStringList texts = {plain, QString(plain).append(QChar(0x7F)).append(QChar(0xFFFF)),
                         QString(20, QChar(0x20)), QString(9, QChar(0x8000))};
    for (const char16_t special : {u'\x1f', u'\x00', u'\n', u'"', u'\\'}) {
        for (const int at : {0, 7, 8, 15, 16, 23, 24, 26}) {
            QString text = plain;
            text[at] = QChar(special);
            texts << text;
        }
    }
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        sheet::TSpreadSheet document;
        document.AddSheet()
            .Rows()
            .CreateItem(1)
            .CreateCell(collections::kColumnId)
            .SetAsString(text);
        QString expected = QStringLiteral("[{\"id\":");
        collections::appendJsonString(expected, text);
        expected += QStringLiteral(
            ",\"dataPlatii\":\"\",\"procesat\":\"\",\"moneda\":\"\",\"numeFisier\":\"r.csv\"}]");
        EXPECT_EQ(collections::reportDocumentText(SheetReportCells(document.ActiveSheetAsTable()),
                                                  "r.csv"),
                  expected);
    }
}
