#include <gtest/gtest.h>

#include <QByteArray>
#include <QDate>

#include "CsvFixture.h"

// Files large enough that the text runs to many pages and the sheet's arrays grow many times.

using ledgora::sheet::CellKind;

namespace {

constexpr int kRows = 30000;  // 180,000 values

class CsvReaderLarge : public ledgora::test::CsvFileTest {
protected:
    /// Row i: a number, a word, a quoted text with a comma, an amount, a date with a time, an
    /// empty value and a truth value; one line in every 1,000 is blank.
    static QByteArray report(bool utf8Mark) {
        QByteArray bytes = utf8Mark ? QByteArray("\xEF\xBB\xBF") : QByteArray();
        for (int i = 0; i < kRows; ++i) {
            if (i % 1000 == 500) {
                bytes += "\r\n";
                continue;
            }
            bytes += QByteArray::number(i) + ",name" + QByteArray::number(i) + ",\"quoted, " +
                     QByteArray::number(i) + "\",12.50,1/15/2024 10:30,,TRUE\r\n";
        }
        return bytes;
    }

    /// A report of rows "a,1" with the given texts in the second value of some rows.
    static QByteArray reportWith(const std::vector<std::pair<int, const char*>>& values) {
        QByteArray bytes;
        for (int i = 0; i < 40000; ++i) {
            const char* value = "1";
            for (const auto& [row, text] : values)
                if (row == i) value = text;
            bytes += QByteArray("a,") + value + "\n";
        }
        return bytes;
    }
};

}  // namespace

TEST_F(CsvReaderLarge, EveryValueInItsCellWithItsKindWhateverTheEncoding) {
    const double dateTime = double(QDate(1899, 12, 30).daysTo(QDate(2024, 1, 15))) + 10.5 / 24;
    for (const bool utf8Mark : {true, false}) {
        load(report(utf8Mark));
        const auto* sheet = document.ActiveSheetAsTable();
        ASSERT_EQ(sheet->Rows().Count(), kRows);
        ASSERT_EQ(sheet->cellCount(), std::size_t(kRows - kRows / 1000) * 6);
        for (int i = 0; i < kRows; ++i) {
            if (i % 1000 == 500) {
                ASSERT_FALSE(sheet->cell(i, 0)) << i;
                continue;
            }
            const auto number = sheet->cell(i, 0);
            ASSERT_TRUE(number) << i;
            ASSERT_EQ(number->AsVariant(), ledgora::sheet::CellValue::number(i)) << i;
            ASSERT_EQ(sheet->cell(i, 1)->AsString(), QStringLiteral("name%1").arg(i));
            ASSERT_EQ(sheet->cell(i, 2)->kind(), CellKind::Text);
            ASSERT_EQ(sheet->cell(i, 2)->AsString(), QStringLiteral("quoted, %1").arg(i));
            ASSERT_EQ(sheet->cell(i, 3)->AsVariant(), ledgora::sheet::CellValue::number(12.5));
            ASSERT_EQ(sheet->cell(i, 4)->AsVariant(),
                      ledgora::sheet::CellValue::dateTime(dateTime));
            ASSERT_FALSE(sheet->cell(i, 5));
            ASSERT_EQ(sheet->cell(i, 6)->AsVariant(), ledgora::sheet::CellValue::boolean(true));
        }
        EXPECT_FALSE(document.HasState(ledgora::sheet::sssReadingCells));
    }
}

// A refused value ends the load wherever it lies; when several are refused, the load reports
// the one read first, as a load value by value would.
TEST_F(CsvReaderLarge, TheFirstRefusedValueEndsTheLoad) {
    struct Case {
        std::vector<std::pair<int, const char*>> values;
        const char* message;
    };
    const Case cases[] = {
        {{{3, "1E15 $"}}, "'1E15' is not a valid currency value"},
        {{{39999, "1E15 $"}}, "'1E15' is not a valid currency value"},
        {{{12000, "9E15 $"}, {31000, "1E15 $"}}, "'9E15' is not a valid currency value"},
        {{{31000, "9E15 $"}, {12000, "1E15 $"}}, "'1E15' is not a valid currency value"},
        {{{20000, "9E15 $"}, {20001, "1E15 $"}}, "'9E15' is not a valid currency value"},
    };
    for (const Case& c : cases) {
        load("kept\n");
        const auto* before = document.ActiveSheetAsTable();
        try {
            load(reportWith(c.values));
            ADD_FAILURE() << "the load did not fail: " << c.message;
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_FALSE(document.HasState(ledgora::sheet::sssReadingCells));
        EXPECT_EQ(document.ActiveSheetAsTable(), before);
        EXPECT_EQ(text(0, 0), QStringLiteral("kept"));
    }
}
