/*
 * Checks titleFromExecutablePath. It takes the name after the last slash and drops everything from
 * that name's first full stop, so full stops in folder names do not matter. It then adjusts letter
 * case: LEDGORA becomes Ledgora and lEDGORA becomes ledgora, while Ledgora is kept as written. A
 * name that starts with a full stop, or an empty name, gives an empty title.
 */
#include <gtest/gtest.h>

#include "platform/core/ApplicationTitle.h"

using namespace ledgora::core;

TEST(ApplicationTitle, DerivedFromExecutableName) {
    struct Case {
        const char* path;
        const char* title;
    };
    const Case cases[] = {
        {"/opt/ledgora/LEDGORA.EXE", "Ledgora"},
        {"/opt/ledgora/Ledgora.exe", "Ledgora"},
        {"/opt/ledgora/ledgora.exe", "ledgora"},
        {"/opt/ledgora/lEDGORA.exe", "ledgora"},
        {"/opt/ledgora/Ledgora.Test.exe", "Ledgora"},
        {"/opt/ledgora/Ledgora", "Ledgora"},
        {"Ledgora", "Ledgora"},
        {"/opt/led.gora/LEDGORA", "Ledgora"},  // a full stop in a folder name does not count
        {"/opt/ledgora/.hidden", ""},
        {"/opt/ledgora/L", "L"},
        {"/opt/ledgora/ÎNCASĂRI.exe", "Încasări"},
        {"/opt/ledgora/", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(titleFromExecutablePath(QString::fromUtf8(c.path)), QString::fromUtf8(c.title))
            << c.path;
}

// Off Windows a backslash is an ordinary character, so everything after the last slash is one
// name. That name is cut at the full stop and cased like any other.
TEST(ApplicationTitle, BackslashIsNoFolderSeparatorHere) {
#ifdef Q_OS_WIN
    EXPECT_EQ(titleFromExecutablePath("C:\\Apps\\LEDGORA.EXE"), "Ledgora");
#else
    EXPECT_EQ(titleFromExecutablePath("/tmp/C:\\Apps\\LEDGORA.EXE"), "C:\\apps\\ledgora");
#endif
}

// A folder of 250 characters must not truncate the result.
TEST(ApplicationTitle, LongPathKeepsTheWholeName) {
    const QString folder = "/" + QString(250, 'd') + "/";
    EXPECT_EQ(titleFromExecutablePath(folder + "LEDGORA.EXE"), "Ledgora");
}

TEST(ApplicationTitle, ExplicitTitleWins) {
    setApplicationTitle("Ledgora");
    EXPECT_EQ(applicationTitle(), "Ledgora");
}
