/*
 * Checks the text a spreadsheet cell gives back for each kind of value under application-wide
 * format settings, and that text cells come back exactly as stored. textOf builds a fresh
 * one-sheet document for every value, so cases share no cells. The settings are not passed to the
 * cell; they are put in force through ScopedApplicationFormatSettings around the loop.
 */
#include <gtest/gtest.h>

#include "platform/locale/FormatSettings.h"
#include "platform/sheet/SpreadSheet.h"
#include "support/ExampleFormatSettings.h"

using namespace ledgora::sheet;
using ledgora::locale::ScopedApplicationFormatSettings;
using ledgora::test::romanianSettings;
using ledgora::test::usSettings;

namespace {

// Creates the cell at row 0, column 0 of a new sheet, stores the value and reads it back with
// AsString, which formats under whatever application settings are current.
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
    // Numbers follow the 15-significant-digit rule: 99999999999999.99 rounds to 100000000000000,
    // and 999999999999999.9 rounds up to 1E15, which switches to exponent form. Currency drops
    // trailing zeros of its four decimals. Booleans print TRUE or FALSE under both settings, and a
    // null CellValue gives empty text.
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
        {CellValue::number(0.1 + 0.2), "0.3", "0,3"},
        {CellValue::number(480100037), "480100037", "480100037"},
        {CellValue::number(-2500.75), "-2500.75", "-2500,75"},
        {CellValue::number(123456789.123456789), "123456789.123457", "123456789,123457"},
        {CellValue::number(99999999999999.99), "100000000000000", "100000000000000"},
        {CellValue::number(999999999999999.9), "1E15", "1E15"},
        {CellValue::number(1e21), "1E21", "1E21"},
        {CellValue::number(-6.02214076e23), "-6.02214076E23", "-6,02214076E23"},
        {CellValue::number(1.7976931348623157e308), "1.79769313486232E308", "1,79769313486232E308"},
        {CellValue::number(2.2250738585072014e-308), "2.2250738585072E-308",
         "2,2250738585072E-308"},
        {CellValue::number(4.9406564584124654e-324), "4.94065645841247E-324",
         "4,94065645841247E-324"},
        {CellValue::number(0.00012345678901234567), "0.000123456789012346", "0,000123456789012346"},
        {CellValue::currency(12345000), "1234.5", "1234,5"},
        {CellValue::currency(10000), "1", "1"},
        {CellValue::currency(-1), "-0.0001", "-0,0001"},
        {CellValue::currency(123456789), "12345.6789", "12345,6789"},
        {CellValue::currency(0), "0", "0"},
        {CellValue::currency(1505000), "150.5", "150,5"},
        {CellValue::currency(-922337203685477580 * 10 - 8), "-922337203685477.5808",
         "-922337203685477,5808"},
        {CellValue::currency(10), "0.001", "0,001"},
        {CellValue::boolean(true), "TRUE", "TRUE"},
        {CellValue::boolean(false), "FALSE", "FALSE"},
        {CellValue::dateTime(45306), "1/15/2024", "15.01.2024"},
        {CellValue::dateTime(45306.75), "1/15/2024 6:00:00 PM", "15.01.2024 18:00:00"},
        {CellValue::dateTime(0.4375), "12/30/1899 10:30:00 AM", "30.12.1899 10:30:00"},
        {CellValue::dateTime(45306 + 86399.0 / 86400), "1/15/2024 11:59:59 PM",
         "15.01.2024 23:59:59"},
        {CellValue::dateTime(45306 + 3723.0 / 86400), "1/15/2024 1:02:03 AM",
         "15.01.2024 01:02:03"},
        {CellValue::dateTime(45366.5), "3/15/2024 12:00:00 PM", "15.03.2024 12:00:00"},
        {CellValue::dateTime(2), "1/1/1900", "01.01.1900"},
        {CellValue::dateTime(-36522), "1/1/1800", "01.01.1800"},
        {CellValue::dateTime(2958465.5), "12/31/9999 12:00:00 PM", "31.12.9999 12:00:00"},
        {CellValue(), "", ""},
    };
    // Each pass puts one settings value in force through scoped and checks every case against the
    // matching column of expected texts.
    for (const auto& [settings, isWestern] :
         {std::pair{usSettings(), true}, std::pair{romanianSettings(), false}}) {
        ScopedApplicationFormatSettings scoped(settings);
        for (const Case& c : cases)
            EXPECT_EQ(textOf(c.value).toStdString(), isWestern ? c.western : c.romanian);
    }
}

// Stored text is not parsed, trimmed or converted: leading zeros, surrounding spaces, line breaks,
// formula-like text and letters beyond Latin-1 all come back identical.
TEST(CellText, TextIsGivenBackUnchanged) {
    TSpreadSheet document;
    TSpreadSheetTableRow row = document.AddSheet().Rows().CreateItem(0);
    for (const QString& text :
         {QStringLiteral("007"), QStringLiteral(" 12.50 "), QStringLiteral("a\r\nb"),
          QStringLiteral("=SUM(A1)"), QStringLiteral("Plată ț")}) {
        // Creating column 0 again on the same row returns the existing cell, so each text replaces
        // the previous one.
        TSpreadSheetCell cell = row.CreateCell(0);
        cell.SetAsString(text);
        EXPECT_EQ(cell.AsString(), text);
    }
}
