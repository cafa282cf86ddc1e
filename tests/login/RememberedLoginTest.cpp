/*
 * Exercises RememberedLogin, a small table holding the last company and username, which is saved
 * to and loaded from a JSON file. The tests cover where the file sits under XDG_CONFIG_HOME, a
 * save and reload round trip, and when the row exists. They also cover how unreadable files and
 * unwritable paths raise ledgora::core::Failure. Each test works in its own scratch folder from
 * TestEnv, so runs do not see each other's files.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "login/RememberedLogin.h"
#include "platform/core/Failure.h"
#include "support/TestEnv.h"

using ledgora::login::RememberedLogin;

namespace {
// Returns an empty array when the file cannot be opened, so to the caller a missing file looks the
// same as an empty one.
QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}
// ASSERT_TRUE inside a void helper only returns from the helper on failure. The calling test
// carries on with whatever the file already held.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
}  // namespace

TEST(RememberedLogin, FileLiesDirectlyInTheSettingsFolder) {
    const QString dir = ledgora::test::scratchDir("remembered-path");
    // Pointing XDG_CONFIG_HOME at the scratch folder moves the settings folder there. The expected
    // path shows the file sits directly in it, with no subfolder.
    qputenv("XDG_CONFIG_HOME", dir.toUtf8());
    EXPECT_EQ(RememberedLogin::filePath(), dir + "/KivBrelan.json");
}

TEST(RememberedLogin, SavedRowReadsBackWithTextAsTyped) {
    const QString path = ledgora::test::scratchDir("remembered-roundtrip") + "/KivBrelan.json";
    RememberedLogin table;
    table.open();
    // Leading and trailing blanks, double quotes, an ampersand, a backslash and a non-ASCII letter
    // must all survive JSON escaping and come back unchanged.
    table.setCompany(QString::fromUtf8(" Societatea \"Ăla\" & Cia\\ "));
    table.setUsername(QString(300, QChar(0x0219)));  // longer than the column's 200: kept whole
    table.saveToFile(path);

    RememberedLogin reread;
    reread.loadFromFile(path);
    EXPECT_TRUE(reread.isOpen());
    EXPECT_EQ(reread.rowCount(), 1);
    EXPECT_EQ(reread.company(), QString::fromUtf8(" Societatea \"Ăla\" & Cia\\ "));
    EXPECT_EQ(reread.username(), QString(300, QChar(0x0219)));
}

// Setters are ignored before open. After open, the first setter adds the single row and later
// setters overwrite its fields. close empties the table again.
TEST(RememberedLogin, RowIsAddedOnlyWhenNoneAndOnlyWhileOpen) {
    RememberedLogin table;
    table.setCompany("ignored while closed");
    table.open();
    EXPECT_EQ(table.rowCount(), 0);
    table.setUsername("ana");
    table.setCompany("Alfa Comert");
    table.setCompany("Beta Trans");
    EXPECT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.company(), "Beta Trans");
    EXPECT_EQ(table.username(), "ana");
    table.close();
    EXPECT_EQ(table.rowCount(), 0);
}

TEST(RememberedLogin, EmptyTableSavesAFileWithNoRow) {
    const QString path = ledgora::test::scratchDir("remembered-empty") + "/KivBrelan.json";
    RememberedLogin table;
    table.open();
    table.saveToFile(path);
    RememberedLogin reread;
    reread.loadFromFile(path);
    EXPECT_EQ(reread.rowCount(), 0);
    EXPECT_EQ(reread.company(), "");
}

// Each content is rejected: empty or broken JSON, a top level that is not an object, a wrong or
// missing format, missing rows, a field of the wrong type, and a row that is not an object. After
// every failure the company set before loading is still there, so a load replaces the table only
// when it succeeds.
TEST(RememberedLogin, UnreadableFileFailsAndLeavesTheTableAsItWas) {
    const QString dir = ledgora::test::scratchDir("remembered-corrupt");
    const QByteArray contents[] = {
        "",
        "{",
        "not json at all",
        "[1, 2]",
        "{\"format\": \"other\", \"rows\": []}",
        "{\"format\": \"KivBrelan\"}",
        "{\"format\": \"KivBrelan\", \"rows\": [{\"company\": 5}]}",
        "{\"format\": \"KivBrelan\", \"rows\": [\"x\"]}",
        "\xff\xfe\x00{",
    };
    for (const QByteArray& content : contents) {
        writeAll(dir + "/KivBrelan.json", content);
        RememberedLogin table;
        table.open();
        table.setCompany("Alfa Comert");
        EXPECT_THROW(table.loadFromFile(dir + "/KivBrelan.json"), ledgora::core::Failure)
            << content.constData();
        EXPECT_EQ(table.company(), "Alfa Comert");
    }
    RememberedLogin table;
    // A file that does not exist also throws, even on a table that was never opened.
    EXPECT_THROW(table.loadFromFile(dir + "/missing.json"), ledgora::core::Failure);
}

// Saving creates every missing folder on the way to the file. When a path component is a plain
// file, the save throws, and the Failure message names the target file.
TEST(RememberedLogin, SaveCreatesTheFolderAndReportsAFileItCannotWrite) {
    const QString dir = ledgora::test::scratchDir("remembered-write");
    RememberedLogin table;
    table.open();
    table.setCompany("Alfa Comert");
    table.saveToFile(dir + "/new/folder/KivBrelan.json");
    EXPECT_FALSE(readAll(dir + "/new/folder/KivBrelan.json").isEmpty());

    writeAll(dir + "/a-file", "x");
    try {
        table.saveToFile(dir + "/a-file/KivBrelan.json");
        FAIL() << "saving under a plain file must fail";
    } catch (const ledgora::core::Failure& failure) {
        EXPECT_TRUE(failure.message().contains("KivBrelan.json")) << failure.what();
    }
}
