/*
 * Tests several pieces of format handling. TFormatSettings is built from QLocale, and
 * application-wide settings are swapped in for a scope and put back afterwards. Spreadsheet
 * control settings mix a locale's record with the application's separators. The 1904 date system
 * shifts day counts by 1462 days. Text is compared ignoring case only for strings of the same
 * length.
 */
#include <gtest/gtest.h>

#include "platform/locale/BooleanWords.h"
#include "platform/locale/FormatSettings.h"
#include "platform/locale/SameText.h"
#include "platform/locale/SpreadSheetFormatSettings.h"
#include "support/ExampleFormatSettings.h"

namespace ledgora::locale {
namespace {

// Two-digit year formats are widened to four digits and time formats lose the time-zone field 't'.
// Separators, the currency symbol and the AM designator come from the locale.
TEST(FormatSettings, TakenFromALocaleWithFourDigitYears) {
    const TFormatSettings us =
        TFormatSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.DecimalSeparator, u'.');
    EXPECT_EQ(us.ThousandSeparator, u',');
    EXPECT_EQ(us.DateSeparator, u'/');
    EXPECT_EQ(us.TimeSeparator, u':');
    EXPECT_EQ(us.ListSeparator, u',');
    EXPECT_EQ(us.ShortDateFormat, QStringLiteral("M/d/yyyy"));
    EXPECT_FALSE(us.LongTimeFormat.contains(u't'));
    EXPECT_EQ(us.CurrencyString, QStringLiteral("$"));
    EXPECT_EQ(us.TimeAMString, QStringLiteral("AM"));

    const TFormatSettings ro =
        TFormatSettings::fromLocale(QLocale(QLocale::Romanian, QLocale::Romania));
    EXPECT_EQ(ro.DecimalSeparator, u',');
    EXPECT_EQ(ro.ThousandSeparator, u'.');
    EXPECT_EQ(ro.DateSeparator, u'.');
    EXPECT_EQ(ro.ListSeparator, u';');
    EXPECT_EQ(ro.ShortDateFormat, QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(ro.LongTimeFormat, QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(ro.CurrencyString, QStringLiteral("RON"));

    const TFormatSettings de =
        TFormatSettings::fromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(de.ShortDateFormat, QStringLiteral("dd.MM.yyyy"));  // widened from dd.MM.yy

    // Quoted text stays as it is; the time zone goes, with the blanks and parentheses around it.
    const TFormatSettings bg =
        TFormatSettings::fromLocale(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    EXPECT_EQ(bg.ShortDateFormat, QStringLiteral("d.MM.yyyy 'г'."));
    EXPECT_EQ(bg.DateSeparator, u'.');
    EXPECT_EQ(bg.LongTimeFormat, QStringLiteral("H:mm:ss 'ч'."));
    const TFormatSettings es =
        TFormatSettings::fromLocale(QLocale(QLocale::Spanish, QLocale::Spain));
    EXPECT_EQ(es.ShortDateFormat, QStringLiteral("d/M/yyyy"));
    EXPECT_EQ(es.LongTimeFormat, QStringLiteral("H:mm:ss"));
}

// The settings are replaced only while `scoped` lives; when it is destroyed, the previous currency
// and decimal separator must come back.
TEST(FormatSettings, ScopedApplicationSettingsArePutBack) {
    const TFormatSettings before = applicationFormatSettings();
    {
        ScopedApplicationFormatSettings scoped(test::romanianSettings());
        EXPECT_EQ(applicationFormatSettings().CurrencyString, QStringLiteral("RON"));
    }
    EXPECT_EQ(applicationFormatSettings().CurrencyString, before.CurrencyString);
    EXPECT_EQ(applicationFormatSettings().DecimalSeparator, before.DecimalSeparator);
}

// The list separator follows the application's unless it equals the application's decimal
// separator; then it becomes ';' beside a decimal comma and ',' otherwise. The decimal separator
// and CurrencyFormat come from the application, while Data keeps the locale's currency, date
// separator and thousands separator.
TEST(SpreadSheetFormatSettings, ControlSettingsTakeTheApplicationSeparators) {
    const struct {
        QChar appList, appDecimal, list;
    } cases[] = {
        {u',', u'.', u','}, {u';', u',', u';'},
        {u',', u',', u';'},  // equal: ";" beside a decimal comma
        {u'.', u'.', u','},  // equal: "," otherwise
        {u';', u';', u','},
    };
    for (const auto& c : cases) {
        TFormatSettings app = test::usSettings();
        app.ListSeparator = c.appList;
        app.DecimalSeparator = c.appDecimal;
        app.CurrencyString = QStringLiteral("USD");
        const TSpreadSheetControlFormatSettings s(test::romanianSettings(), app, dts1900);
        EXPECT_EQ(s.Data.ListSeparator, c.list);
        EXPECT_EQ(s.Data.DecimalSeparator, c.appDecimal);
        EXPECT_EQ(s.CurrencyFormat, QStringLiteral("USD"));
        EXPECT_EQ(s.Data.CurrencyString, QStringLiteral("RON"));  // the locale's record keeps it
        EXPECT_EQ(s.Data.DateSeparator, u'.');                    // the locale's
        EXPECT_EQ(s.Data.ThousandSeparator, u'.');
    }
    const TFormatSettings us = test::usSettings();
    // dtsDefault resolves to dts1900, while an explicit dts1904 is kept.
    EXPECT_EQ(TSpreadSheetControlFormatSettings(us, us, dtsDefault).DateTimeSystem, dts1900);
    EXPECT_EQ(TSpreadSheetControlFormatSettings(us, us, dts1904).DateTimeSystem, dts1904);
    EXPECT_EQ(TSpreadSheetFormatSettings(test::romanianSettings()).CurrencyFormat,
              QStringLiteral("RON"));
    EXPECT_NE(TSpreadSheetFormatSettings(us).Calendar, nullptr);
}

// The 1904 system subtracts 1462 days going to the sheet and adds them back coming from it:
// 45306.5 − 1462 = 43844.5. A time-only value of 0.4375 becomes negative. dts1900 and dtsDefault
// leave values unchanged.
TEST(SpreadSheetFormatSettings, The1904SystemShiftsBy1462Days) {
    EXPECT_EQ(DateTimeToSheetValue(45306.5, dts1904), 43844.5);
    EXPECT_EQ(DateTimeToSheetValue(0.4375, dts1904), 0.4375 - 1462);
    EXPECT_EQ(SheetValueToDateTime(43844.5, dts1904), 45306.5);
    for (TSpreadSheetDateTimeSystem other : {dts1900, dtsDefault}) {
        EXPECT_EQ(DateTimeToSheetValue(45306.5, other), 45306.5);
        EXPECT_EQ(SheetValueToDateTime(45306.5, other), 45306.5);
    }
}

// A trailing blank or a shorter prefix fails, because the lengths must match. Only letter case is
// ignored, not accents or width.
TEST(SameText, IgnoresCaseOverTheSameLength) {
    EXPECT_TRUE(sameTextIgnoreCase(u"TRUE", sTrue()));
    EXPECT_TRUE(sameTextIgnoreCase(u"tRuE", sTrue()));
    EXPECT_TRUE(sameTextIgnoreCase(u"e", u"E"));
    EXPECT_FALSE(sameTextIgnoreCase(u"True ", sTrue()));
    EXPECT_FALSE(sameTextIgnoreCase(u"Tru", sTrue()));
    EXPECT_FALSE(sameTextIgnoreCase(u"\u00E9", u"e"));  // accents count
    EXPECT_FALSE(sameTextIgnoreCase(u"\uFF45", u"e"));  // so does width
    EXPECT_EQ(sFalse(), QStringLiteral("False"));
}

}  // namespace
}  // namespace ledgora::locale
