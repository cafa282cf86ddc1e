/*
 * Checks the CSV format settings: their defaults, Reset, Assign between two settings objects and
 * from an unrelated or null source, and how SetExport copies the export switches. Assign shares
 * the encoding object by pointer but copies the quote, the separator and the export switches, so
 * freeing the source leaves the target usable. The last two tests check that the ANSI encoding
 * picks its code page from a locale's language and script. They also show that the selected code
 * page decides how ansi() decodes bytes.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <memory>

#include "platform/sheet/TextEncoding.h"
#include "report/TSpreadSheetCSVFormatSettings.h"

using ledgora::report::GetCSVFormatSettings;
using ledgora::report::TPersistent;
using ledgora::report::TSpreadSheetCSVFormatExportSettings;
using ledgora::report::TSpreadSheetCSVFormatSettings;
using ledgora::sheet::TextEncoding;

TEST(CsvFormatSettings, DefaultsAreCommaDoubleQuoteAndAnsiCodePage) {
    const TSpreadSheetCSVFormatSettings settings;
    EXPECT_EQ(settings.Quote(), u'"');
    EXPECT_EQ(settings.ValueSeparator(), u',');
    // Encodings are compared by address: the settings hold the same object that TextEncoding's
    // accessors return.
    EXPECT_EQ(settings.Encoding(), &TextEncoding::ansi());
    EXPECT_FALSE(settings.Export().AlignColumns);
    EXPECT_TRUE(settings.Export().QuoteStringValues);
    EXPECT_TRUE(settings.Export().UseDisplayValues);
    // The process's settings are made once and are the same object until exit.
    EXPECT_EQ(&GetCSVFormatSettings(), &GetCSVFormatSettings());
    EXPECT_EQ(GetCSVFormatSettings().ValueSeparator(), u',');
}

TEST(CsvFormatSettings, ResetPutsTheDefaultsBack) {
    TSpreadSheetCSVFormatSettings settings;
    settings.SetQuote(u'\'');
    settings.SetValueSeparator(u';');
    settings.SetEncoding(&TextEncoding::utf8());
    settings.Export().AlignColumns = true;
    settings.Export().UseDisplayValues = false;
    // Reset returns each field changed above to the default checked in the first test.
    settings.Reset();
    EXPECT_EQ(settings.Quote(), u'"');
    EXPECT_EQ(settings.ValueSeparator(), u',');
    EXPECT_EQ(settings.Encoding(), &TextEncoding::ansi());
    EXPECT_FALSE(settings.Export().AlignColumns);
    EXPECT_TRUE(settings.Export().UseDisplayValues);
}

TEST(CsvFormatSettings, AssignSharesTheEncodingAndCopiesEverything) {
    auto source = std::make_unique<TSpreadSheetCSVFormatSettings>();
    source->SetEncoding(&TextEncoding::utf16BigEndian());
    source->SetQuote(u'\'');
    source->SetValueSeparator(u'\t');
    source->Export().AlignColumns = true;
    source->Export().QuoteStringValues = false;
    TSpreadSheetCSVFormatSettings target;
    // The source is held by unique_ptr so that the test can later free it and check what the
    // target still holds.
    target.Assign(source.get());
    EXPECT_EQ(target.Encoding(), &TextEncoding::utf16BigEndian());
    EXPECT_EQ(target.Quote(), u'\'');
    EXPECT_EQ(target.ValueSeparator(), u'\t');
    EXPECT_TRUE(target.Export().AlignColumns);
    EXPECT_FALSE(target.Export().QuoteStringValues);
    // The two addresses differ, so the export switches were copied into the target's own object,
    // not shared with the source.
    EXPECT_NE(&target.Export(), &source->Export());
    // Freeing one settings object leaves the shared encoding usable.
    source.reset();
    // Big-endian UTF-16 turns the pair of bytes 0x00 0x61 into "a". This works after the source is
    // freed, so the encoding does not belong to it.
    EXPECT_EQ(target.Encoding()->decode(QByteArrayView("\0a", 2)), QStringLiteral("a"));
}

TEST(CsvFormatSettings, AssignFromAnotherClassOrNullChangesNothing) {
    TSpreadSheetCSVFormatExportSettings exportSettings;
    exportSettings.AlignColumns = true;
    TSpreadSheetCSVFormatSettings settings;
    settings.SetValueSeparator(u';');

    // Assigning from the export-settings class and from null both leave the separator and the
    // export switches as they were; the reverse case below behaves the same way.
    settings.Assign(&exportSettings);
    settings.Assign(nullptr);
    EXPECT_EQ(settings.ValueSeparator(), u';');
    EXPECT_FALSE(settings.Export().AlignColumns);

    exportSettings.Assign(&settings);
    exportSettings.Assign(nullptr);
    EXPECT_TRUE(exportSettings.AlignColumns);
    EXPECT_TRUE(exportSettings.QuoteStringValues);
}

TEST(CsvFormatSettings, WritingExportCopiesTheSwitchesIntoTheOwnObject) {
    auto given = std::make_unique<TSpreadSheetCSVFormatExportSettings>();
    given->AlignColumns = true;
    given->QuoteStringValues = false;
    given->UseDisplayValues = false;
    {
        TSpreadSheetCSVFormatSettings settings;
        TSpreadSheetCSVFormatExportSettings* own = &settings.Export();
        // SetExport copies the fields into the existing export object, and Export() keeps
        // returning the same address.
        settings.SetExport(*given);
        EXPECT_EQ(&settings.Export(), own);
        EXPECT_TRUE(own->AlignColumns);
        EXPECT_FALSE(own->QuoteStringValues);
        EXPECT_FALSE(own->UseDisplayValues);
        // This change to the settings' own copy is checked below not to reach the given object.
        own->AlignColumns = false;
    }
    // The given object stays the caller's and is untouched by later changes or the free.
    EXPECT_TRUE(given->AlignColumns);
    EXPECT_FALSE(given->UseDisplayValues);
}

TEST(TextEncoding, AnsiCodePageFollowsTheLocalesLanguage) {
    struct Case {
        QLocale locale;
        int codePage;
    };
    const Case cases[] = {
        {QLocale(QLocale::Romanian, QLocale::Romania), 1250},
        {QLocale(QLocale::Polish, QLocale::Poland), 1250},
        {QLocale(QLocale::Czech), 1250},
        {QLocale(QLocale::Hungarian), 1250},
        {QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia), 1250},
        {QLocale(QLocale::Serbian, QLocale::CyrillicScript, QLocale::Serbia), 1251},
        {QLocale(QLocale::Russian), 1251},
        {QLocale(QLocale::Ukrainian), 1251},
        {QLocale(QLocale::Bulgarian), 1251},
        {QLocale(QLocale::English, QLocale::UnitedStates), 1252},
        {QLocale(QLocale::German, QLocale::Germany), 1252},
        {QLocale(QLocale::French), 1252},
        {QLocale::c(), 1252},
        {QLocale(QLocale::Greek), 1253},
        {QLocale(QLocale::Turkish), 1254},
        {QLocale(QLocale::Azerbaijani, QLocale::LatinScript, QLocale::Azerbaijan), 1254},
        {QLocale(QLocale::Hebrew), 1255},
        {QLocale(QLocale::Arabic, QLocale::Egypt), 1256},
        {QLocale(QLocale::Lithuanian), 1257},
        {QLocale(QLocale::Vietnamese), 1258},
        {QLocale(QLocale::Thai), 874},
        {QLocale(QLocale::Japanese), 932},
        {QLocale(QLocale::Chinese, QLocale::China), 936},
        {QLocale(QLocale::Chinese, QLocale::Taiwan), 950},
        {QLocale(QLocale::Korean), 949},
        {QLocale(QLocale::Hindi), 1252},
    };
    // The code page follows the language, and for Serbian the script too; Hindi gets 1252, the
    // same as the C locale.
    for (const Case& c : cases)
        EXPECT_EQ(TextEncoding::ansiCodePageFor(c.locale), c.codePage)
            << c.locale.name().toStdString();
}

TEST(TextEncoding, AnsiDecodesByTheSelectedCodePage) {
    const QByteArray bytes("\xAA\xBA\xDE\xFE\x80", 5);
    // Each selectAnsiCodePage call changes the encoding that ansi() returns afterwards, so the
    // same bytes decode differently after each call. The test ends on the US locale.
    TextEncoding::selectAnsiCodePage(QLocale(QLocale::Romanian, QLocale::Romania));
    EXPECT_EQ(TextEncoding::ansi().codePage(), 1250);
    EXPECT_EQ(TextEncoding::ansi().decode(bytes), QStringLiteral("ŞşŢţ€"));
    TextEncoding::selectAnsiCodePage(QLocale(QLocale::Russian));
    EXPECT_EQ(TextEncoding::ansi().decode(QByteArray("\xC0\xFF")), QStringLiteral("Ая"));
    TextEncoding::selectAnsiCodePage(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(TextEncoding::ansi().decode(bytes), QStringLiteral("ªºÞþ€"));
    // Bytes a code page leaves undefined still decode; nothing fails.
    EXPECT_EQ(TextEncoding::ansi().decode(QByteArray("\x81\x8D", 2)).size(), 2);
}
