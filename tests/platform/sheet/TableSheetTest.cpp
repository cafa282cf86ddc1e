/*
 * Exercises the sparse sheet store through rows and cells created out of order by index, lookups
 * by row and column, and each kind of cell value. It also covers text round trips, very far
 * indices, agreement with a std::map under random filling, the memory cost per cell, and the
 * document's sheet list. Cells are reached through Rows().CreateItem(r).CreateCell(c), which
 * creates on first use and returns the existing item afterwards. cell(r, c) and Items() give a
 * result that tests false where nothing was created.
 */
#include <gtest/gtest.h>

#include <QString>
#include <map>
#include <random>

#include "platform/sheet/SpreadSheet.h"

using namespace ledgora::sheet;

TEST(TableSheet, RowsAndCellsCreatedInAnyOrderAreFoundByIndex) {
    TSpreadSheet document;
    TSpreadSheetTableView& sheet = document.AddSheet();
    EXPECT_EQ(sheet.Rows().Count(), 0);
    sheet.Rows().CreateItem(5).CreateCell(3).SetAsString(u"r5c3");
    sheet.Rows().CreateItem(2).CreateCell(7).SetAsString(u"r2c7");
    sheet.Rows().CreateItem(5).CreateCell(0).SetAsString(u"r5c0");
    sheet.Rows().CreateItem(9);  // a row without cells still counts
    sheet.Rows().CreateItem(2).CreateCell(1).SetAsString(u"r2c1");

    // Counts are one past the highest index used, not numbers of items: rows 2, 5 and 9 give 10
    // and columns up to 7 give 8, while cellCount counts only the four cells created.
    EXPECT_EQ(sheet.Rows().Count(), 10);
    EXPECT_EQ(sheet.Columns().Count(), 8);
    EXPECT_EQ(sheet.cellCount(), 4u);
    EXPECT_EQ(sheet.cell(5, 3)->AsString(), QStringLiteral("r5c3"));
    EXPECT_EQ(sheet.cell(5, 0)->AsString(), QStringLiteral("r5c0"));
    EXPECT_EQ(sheet.cell(2, 7)->AsString(), QStringLiteral("r2c7"));
    EXPECT_EQ(sheet.cell(2, 1)->AsString(), QStringLiteral("r2c1"));
    // Lookups of places never created, including a negative row, give a false result rather than
    // throwing. A column exists only where some cell was created in it, so column 2 is absent.
    EXPECT_FALSE(sheet.cell(2, 3));
    EXPECT_FALSE(sheet.cell(3, 0));
    EXPECT_FALSE(sheet.cell(-1, 0));
    EXPECT_FALSE(sheet.Columns().Items(2));
    ASSERT_TRUE(sheet.Columns().Items(7));
    EXPECT_EQ(sheet.Columns().Items(7)->Cells(2)->AsString(), QStringLiteral("r2c7"));
    EXPECT_FALSE(sheet.Columns().Items(7)->Cells(5));
    const auto row = sheet.Rows().Items(5);
    ASSERT_TRUE(row);
    // cellAt walks a row's cells in column order whatever the creation order: column 3 was created
    // before column 0, yet comes second.
    ASSERT_EQ(row->cellCount(), 2);
    EXPECT_EQ(row->cellAt(0).columnIndex(), 0);
    EXPECT_EQ(row->cellAt(1).columnIndex(), 3);
    EXPECT_EQ(row->cellAt(1).rowIndex(), 5);
    // Creating an existing cell gives it back unchanged.
    EXPECT_EQ(sheet.Rows().CreateItem(5).CreateCell(3).AsString(), QStringLiteral("r5c3"));
    EXPECT_EQ(sheet.cellCount(), 4u);
}

// Each CellValue kind round-trips through AsVariant, and text() is empty for cells that are not
// text. An empty string still makes a Text cell, while a cell created without a value is empty.
TEST(TableSheet, CellsHoldEachKindOfValue) {
    TSpreadSheet document;
    TSpreadSheetTableView& sheet = document.AddSheet();
    TSpreadSheetTableRow row = sheet.Rows().CreateItem(0);
    const QString wide = QStringLiteral("Plată țară \U0001F600");
    // Latin-1 text reaching the top of that range and a control byte, beside text that needs
    // UTF-16 surrogate pairs, covers text both inside and beyond Latin-1.
    const QString latin = QString::fromLatin1("caf\xE9 \xFF\x01", 7);
    row.CreateCell(0).SetAsString(wide);
    row.CreateCell(1).SetAsString(latin);
    row.CreateCell(2).SetAsVariant(CellValue::number(-12.5));
    row.CreateCell(3).SetAsVariant(CellValue::currency(-1234567890123));
    row.CreateCell(4).SetAsVariant(CellValue::boolean(true));
    row.CreateCell(5).SetAsVariant(CellValue::dateTime(45306.75));
    row.CreateCell(6).SetAsString(u"");
    row.CreateCell(7);

    EXPECT_EQ(sheet.cell(0, 0)->kind(), CellKind::Text);
    EXPECT_EQ(sheet.cell(0, 0)->text(), wide);
    EXPECT_EQ(sheet.cell(0, 1)->text(), latin);
    EXPECT_EQ(sheet.cell(0, 2)->AsVariant(), CellValue::number(-12.5));
    EXPECT_EQ(sheet.cell(0, 3)->AsVariant(), CellValue::currency(-1234567890123));
    EXPECT_EQ(sheet.cell(0, 4)->AsVariant(), CellValue::boolean(true));
    EXPECT_EQ(sheet.cell(0, 5)->AsVariant(), CellValue::dateTime(45306.75));
    EXPECT_EQ(sheet.cell(0, 6)->kind(), CellKind::Text);
    EXPECT_TRUE(sheet.cell(0, 7)->IsEmpty());
    EXPECT_FALSE(sheet.cell(0, 0)->IsEmpty());
    EXPECT_TRUE(sheet.cell(0, 2)->text().isEmpty());

    // A cell takes a new value of another kind, and the null value empties it.
    row.CreateCell(2).SetAsString(u"now text");
    row.CreateCell(0).SetAsVariant(CellValue::number(1));
    row.CreateCell(4).SetAsVariant(CellValue());
    EXPECT_EQ(sheet.cell(0, 2)->text(), QStringLiteral("now text"));
    EXPECT_EQ(sheet.cell(0, 0)->AsVariant(), CellValue::number(1));
    EXPECT_TRUE(sheet.cell(0, 4)->IsEmpty());
}

// Texts of every length up to a few blocks of eight, with one character beyond Latin-1 (or the
// last one of Latin-1) at every position, keep every character.
TEST(TableSheet, TextsKeepEveryCharacterWhereverAWideOneStands) {
    TSpreadSheet document;
    TSpreadSheetTableView& sheet = document.AddSheet();
    int row = 0;
    for (int length = 1; length <= 26; ++length) {
        for (int at = 0; at < length; ++at) {
            // The last Latin-1 character, the first one beyond it, a letter further up and the top
            // of the 16-bit range are each placed at every position of texts 1 to 26 long. This
            // covers every place relative to a block of eight.
            for (const char16_t odd : {u'\u00FF', u'\u0100', u'\u0219', u'\uFFFF'}) {
                QString text;
                for (int i = 0; i < length; ++i) text += QChar(u'a' + i % 26);
                text[at] = QChar(odd);
                // Each text gets its own row, so earlier texts stay stored while later ones are
                // added.
                sheet.Rows().CreateItem(row).CreateCell(0).SetAsString(text);
                ASSERT_EQ(sheet.cell(row, 0)->text(), text) << length << " " << at;
                ++row;
            }
        }
    }
}

TEST(TableSheet, FarRowsAndColumnsCostNoDenseStorage) {
    TSpreadSheet document;
    TSpreadSheetTableView& sheet = document.AddSheet();
    // Indices near two billion rows and one and a half billion columns must not allocate per row
    // or per column. The counts report the far index plus one, yet cell storage stays under 4096
    // bytes.
    sheet.Rows().CreateItem(2'000'000'000).CreateCell(1'500'000'000).SetAsString(u"far");
    sheet.Rows().CreateItem(0).CreateCell(70'000).SetAsString(u"wide");
    EXPECT_EQ(sheet.Rows().Count(), 2'000'000'001);
    EXPECT_EQ(sheet.Columns().Count(), 1'500'000'001);
    // Column 70000 exists because a cell was created there; column 70001 was never used.
    EXPECT_TRUE(sheet.Columns().Items(70'000));
    EXPECT_FALSE(sheet.Columns().Items(70'001));
    EXPECT_EQ(sheet.cell(2'000'000'000, 1'500'000'000)->AsString(), QStringLiteral("far"));
    EXPECT_LT(sheet.memory().cellBytes, 4096u);
}

// Random creation against a plain map: catches index shifting when rows and cells are put
// before existing ones.
TEST(TableSheet, RandomFillingMatchesAPlainMap) {
    // 3000 writes into 60 by 40 places hit many places twice, so overwrites count once both in the
    // map and in cellCount.
    std::mt19937 random(20240115);
    TSpreadSheet document;
    TSpreadSheetTableView& sheet = document.AddSheet();
    std::map<std::pair<int, int>, QString> expected;
    for (int i = 0; i < 3000; ++i) {
        const int row = int(random() % 60);
        const int column = int(random() % 40);
        const QString value = QString::number(i);
        sheet.Rows().CreateItem(row).CreateCell(column).SetAsString(value);
        expected[{row, column}] = value;
    }
    ASSERT_EQ(sheet.cellCount(), expected.size());
    // Every place, filled or not, and a column past the last: rows are dense and sparse here.
    for (int row = 0; row < 61; ++row) {
        for (int column = 0; column < 41; ++column)
            EXPECT_EQ(bool(sheet.cell(row, column)), expected.count({row, column}) == 1)
                << row << "," << column;
    }
    for (const auto& [at, value] : expected) {
        const auto cell = sheet.cell(at.first, at.second);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->text(), value);
        EXPECT_EQ(cell->rowIndex(), at.first);
        EXPECT_EQ(cell->columnIndex(), at.second);
    }
    // Row-major walk gives the same order as the map.
    auto next = expected.begin();
    // rowObjectCount and rowAt walk the stored rows in index order, and each row's cells in column
    // order. next advances once per cell, so ending at expected.end() shows that no cell is
    // missing or extra.
    for (std::size_t r = 0; r < sheet.rowObjectCount(); ++r) {
        const TSpreadSheetTableRow row = sheet.rowAt(r);
        for (int c = 0; c < row.cellCount(); ++c, ++next)
            EXPECT_EQ(std::make_pair(row.Index(), row.cellAt(c).columnIndex()), next->first);
    }
    EXPECT_EQ(next, expected.end());
}

// The store's promise: at most 24 bytes a cell beyond the characters of its text, and one byte a
// character for Latin-1 text.
TEST(TableSheet, CellsCostAtMostTwentyFourBytesBeyondTheirText) {
    // 100000 rows of ten cells alternate number cells with short Latin-1 texts such as KSV-0. The
    // sheet is measured after squeeze, so the limits apply to the compacted store.
    TSpreadSheet document;
    TSpreadSheetTableView& sheet = document.AddSheet();
    constexpr int kRows = 100'000;
    std::size_t characters = 0;
    for (int r = 0; r < kRows; ++r) {
        TSpreadSheetTableRow row = sheet.Rows().CreateItem(r);
        for (int c = 0; c < 10; ++c) {
            if (c % 2) {
                row.CreateCell(c).SetAsVariant(CellValue::number(r * 10 + c));
            } else {
                const QString text = QStringLiteral("KSV-%1").arg(r);
                characters += std::size_t(text.size());
                row.CreateCell(c).SetAsString(text);
            }
        }
    }
    sheet.squeeze();
    const SheetMemory memory = sheet.memory();
    // cellBytes over cells gives the average overhead per cell. textBytes at or below the
    // character count means at most one byte per Latin-1 character.
    const double perCell = double(memory.cellBytes) / double(memory.cells);
    // Prints the measured figures whether or not the limits below hold, so changes in cost show up
    // in the test output.
    std::printf(
        "[ measure  ] %zu cells: %.2f bytes/cell beyond text, %zu text bytes for %zu "
        "characters\n",
        memory.cells, perCell, memory.textBytes, characters);
    EXPECT_LE(perCell, 24.0);
    EXPECT_LE(memory.textBytes, characters);
}

// A new document has no active sheet; the first sheet added becomes active and later ones do not.
// An unnamed sheet gets a non-empty caption. ClearAll removes every sheet, so the next sheet added
// is active again. Include and Exclude set and clear a state flag that HasState reads.
TEST(SpreadSheet, SheetsCaptionsAndActiveSheet) {
    TSpreadSheet document;
    EXPECT_EQ(document.ActiveSheetAsTable(), nullptr);
    TSpreadSheetTableView& first = document.AddSheet();
    TSpreadSheetTableView& second = document.AddSheet(QStringLiteral("Mine"));
    EXPECT_EQ(document.ActiveSheetAsTable(), &first);
    EXPECT_FALSE(first.Caption().isEmpty());
    EXPECT_EQ(second.Caption(), QStringLiteral("Mine"));
    EXPECT_EQ(first.SpreadSheet(), &document);
    document.Include(sssReadingCells);
    EXPECT_TRUE(document.HasState(sssReadingCells));
    document.Exclude(sssReadingCells);
    EXPECT_FALSE(document.HasState(sssReadingCells));
    document.ClearAll();
    EXPECT_EQ(document.SheetCount(), 0);
    EXPECT_EQ(document.ActiveSheetAsTable(), nullptr);
    TSpreadSheetTableView& third = document.AddSheet();
    EXPECT_EQ(document.ActiveSheetAsTable(), &third);
}
