/*
 * Checks that companySessionSettings turns a format settings record into exactly two named session
 * values, in a fixed order. The first is the date order read from the day, month and year letters
 * of the short date format. The second is the decimal separator as a one-character text.
 */
#include <gtest/gtest.h>

#include "login/CompanySessionSettings.h"
#include "support/ExampleFormatSettings.h"

namespace {

struct Case {
    const char* shortDateFormat;
    QChar decimalSeparator;
    const char* order;
};

TEST(CompanySessionSettings, DateOrderOfTheShortFormatAndTheDecimalSeparator) {
    // Each case starts from the US settings and changes only the format and the separator. Letters
    // inside quotes count as text, not as date parts. A format without a day letter gives an empty
    // order, and so does an empty format, as in "MMMM yyyy" and "".
    const Case cases[] = {
        {"M/d/yyyy", u'.', "MDY"},       {"dd/MM/yyyy", u'.', "DMY"},
        {"dd.MM.yyyy", u',', "DMY"},     {"yyyy-MM-dd", u'.', "YMD"},
        {"d-M-yyyy", u',', "DMY"},       {"dddd, d MMMM yyyy", u',', "DMY"},
        {"'Day' d/M/yyyy", u'.', "DMY"},  // quoted letters are text
        {"MMMM yyyy", u'.', ""},         {"", u'.', ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shortDateFormat);
        ledgora::locale::TFormatSettings settings = ledgora::test::usSettings();
        settings.ShortDateFormat = QString::fromUtf8(c.shortDateFormat);
        settings.DecimalSeparator = c.decimalSeparator;
        const auto sent = companySessionSettings(settings);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].first.toStdString(), "ledgora.date_order");
        EXPECT_EQ(sent[0].second.toStdString(), c.order);
        EXPECT_EQ(sent[1].first.toStdString(), "ledgora.decimal_separator");
        EXPECT_EQ(sent[1].second, QString(c.decimalSeparator));
    }
}

}  // namespace
