#include <gtest/gtest.h>

#include "platform/locale/FormatSettings.h"
#include "platform/sheet/SpreadSheet.h"
#include "support/ExampleFormatSettings.h"

using namespace ledgora::sheet;
using ledgora::locale::ScopedApplicationFormatSettings;
using ledgora::test::romanianSettings;
using ledgora::test::usSettings;

namespace {

QString textOf(const CellValue& value) {
    TSpreadSheet document;
    TSpreadSheetCell cell = document.AddSheet().Rows().CreateItem(0).CreateCell(0);
    cell.SetAsVariant(value);
    return cell.AsString();
}

}  // namespace

// The text of a cell under the application-wide regional settings, for each kind of value.
TEST(CellText, EachKindUnderTheApplicationSettings) {
    struct Case {
        CellValue value;
        const char* western;
        const char* romanian;
    };
    const Case cases[] = {
        {CellValue::number(12.5), "12.5", "12,5"},
        {CellValue::number(150.5), "150.5", "150,5"},
        {CellValue::number(7), "7", "7"},
        {CellValue::number(0), "0", "0"},
        {CellValue::number(-0.5), "-0.5", "-0,5"},
        {CellValue::number(1234567.25), "1234567.25", "1234567,25"},
        {CellValue::number(999999999999999), "999999999999999", "999999999999999"},
        {CellValue::number(1234567890123456), "1.23456789012346E15", "1,23456789012346E15"},
        {CellValue::number(1e15), "1E15", "1E15"},
        {CellValue::number(0.0001), "0.0001", "0,0001"},
        {CellValue::number(0.00001), "1E-5", "1E-5"},
        {CellValue::number(-1.5e-7), "-1.5E-7", "-1,5E-7"},
        {CellValue::number(1.0 / 3), "0.333333333333333", "0,333333333333333"},
        {CellValue::currency(12345000), "1234.5", "1234,5"},
        {CellValue::currency(10000), "1", "1"},
        {CellValue::currency(-1), "-0.0001", "-0,0001"},
        {CellValue::currency(123456789), "12345.6789", "12345,6789"},
        {CellValue::currency(0), "0", "0"},
        {CellValue::boolean(true), "TRUE", "TRUE"},
        {CellValue::boolean(false), "FALSE", "FALSE"},
        {CellValue::dateTime(45306), "1/15/2024", "15.01.2024"},
        {CellValue::dateTime(45306.75), "1/15/2024 6:00:00 PM", "15.01.2024 18:00:00"},
        {CellValue::dateTime(0.4375), "12/30/1899 10:30:00 AM", "30.12.1899 10:30:00"},
        {CellValue(), "", ""},
    };
    for (const auto& [settings, isWestern] :
         {std::pair{usSettings(), true}, std::pair{romanianSettings(), false}}) {
        ScopedApplicationFormatSettings scoped(settings);
        for (const Case& c : cases)
            EXPECT_EQ(textOf(c.value).toStdString(), isWestern ? c.western : c.romanian);
    }
}

TEST(CellText, TextIsGivenBackUnchanged) {
    TSpreadSheet document;
    TSpreadSheetTableRow row = document.AddSheet().Rows().CreateItem(0);
    for (const QString& text :
         {QStringLiteral("007"), QStringLiteral(" 12.50 "), QStringLiteral("a\r\nb"),
          QStringLiteral("=SUM(A1)"), QStringLiteral("Plată ț")}) {
        TSpreadSheetCell cell = row.CreateCell(0);
        cell.SetAsString(text);
        EXPECT_EQ(cell.AsString(), text);
    }
}
