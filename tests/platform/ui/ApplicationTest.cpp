#include <gtest/gtest.h>

#include <QLineEdit>
#include <QStyle>

#include "platform/core/Failure.h"
#include "platform/ui/Application.h"
#include "platform/ui/PasswordStars.h"
#include "platform/ui/RecordingMessageSink.h"

using namespace ledgora::ui;
using ledgora::core::Failure;
using ledgora::core::SilentAbort;

TEST(FailureText, AddsFullStopAfterCharactersAboveTheFullStop) {
    struct Case {
        const char* message;
        const char* shown;
    };
    const Case cases[] = {
        {"Companie inexistenta", "Companie inexistenta."},
        {"Nu aveti inregistrari.", "Nu aveti inregistrari."},
        {"Valoare 12", "Valoare 12."},
        {"Fisier \"a.csv\"", "Fisier \"a.csv\""},  // ends in a double quote, below "."
        {"Ends in a blank ", "Ends in a blank "},
        {"Ends in a comma,", "Ends in a comma,"},   // "," is below "."
        {"Ends in a slash/", "Ends in a slash/."},  // "/" is just above "."
        {"Ends in a dash-", "Ends in a dash-"},
        {"Ce?", "Ce?."},
        {"Înregistrare ă", "Înregistrare ă."},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureText(Failure(QString::fromUtf8(c.message))), QString::fromUtf8(c.shown))
            << c.message;
}

namespace {
// Raises `outer` wrapping `inner`, and returns what the display would show.
QString shownForNested(const QString& inner, const QString& outer) {
    try {
        try {
            throw Failure(inner);
        } catch (...) {
            std::throw_with_nested(Failure(outer));
        }
    } catch (const std::exception& e) {
        return failureText(e);
    }
    return {};
}
}  // namespace

TEST(FailureText, ShowsInnermostMessageUnlessEmpty) {
    EXPECT_EQ(shownForNested("Interna", "Externa"), "Interna.");
    EXPECT_EQ(shownForNested("", "Externa"), "Externa.");

    // Three levels, the innermost empty: the middle one is the innermost that says something.
    QString shown;
    try {
        try {
            try {
                throw Failure("");
            } catch (...) {
                std::throw_with_nested(Failure("Mijloc"));
            }
        } catch (...) {
            std::throw_with_nested(Failure("Exterior"));
        }
    } catch (const std::exception& e) {
        shown = failureText(e);
    }
    EXPECT_EQ(shown, "Mijloc.");
}

TEST(RunGuarded, ShowsFailureAndAbandonsTheRestOfTheHandler) {
    RecordingMessageSink sink;
    bool rest = false;
    runGuarded([&] {
        throw Failure("Companie inexistenta");
        rest = true;
    });
    EXPECT_FALSE(rest);
    EXPECT_EQ(sink.errors, QStringList{"Companie inexistenta."});
}

TEST(RunGuarded, SilentAbortShowsNothingAndOtherExceptionsAreCaught) {
    RecordingMessageSink sink;
    runGuarded([] { throw SilentAbort(); });
    EXPECT_TRUE(sink.errors.isEmpty());

    runGuarded([] { throw std::runtime_error("std failure"); });
    runGuarded([] { throw 42; });
    ASSERT_EQ(sink.errors.size(), 2);
    EXPECT_EQ(sink.errors[0], "std failure.");
    EXPECT_FALSE(sink.errors[1].isEmpty());

    runGuarded([] {});
    EXPECT_EQ(sink.errors.size(), 2);
}

TEST(RecordingMessageSink, InstallsItselfForItsLifetimeAndAnswersQuestions) {
    {
        RecordingMessageSink sink;
        EXPECT_EQ(&messageSink(), &sink);
        sink.confirmAnswer = false;
        EXPECT_FALSE(messageSink().confirm("Sigur?"));
        messageSink().showInformation("Fisierul Excel a fost preluat.");
        EXPECT_EQ(sink.questions, QStringList{"Sigur?"});
        EXPECT_EQ(sink.informations, QStringList{"Fisierul Excel a fost preluat."});
    }
    RecordingMessageSink other;
    EXPECT_EQ(&messageSink(), &other);
}

TEST(PasswordStars, EveryCharacterShowsAsAStar) {
    QLineEdit edit;
    showPasswordAsStars(&edit);
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &edit), '*');
    edit.setText("parola");
    EXPECT_EQ(edit.displayText(), "******");
}
