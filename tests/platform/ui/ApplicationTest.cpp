/*
 * Tests how failures are shown and how messages reach the operator. failureText turns an
 * exception, nested ones included, into the text shown to the operator. runGuarded catches
 * whatever a handler throws and reports it through the installed message sink.
 * RecordingMessageSink takes that sink's place for its lifetime. The real sink's information box
 * and the password-stars helper are checked on live Qt widgets.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "platform/core/ApplicationTitle.h"
#include "platform/core/Failure.h"
#include "platform/ui/Application.h"
#include "platform/ui/PasswordStars.h"
#include "platform/ui/RecordingMessageSink.h"

using namespace ledgora::ui;
using ledgora::core::Failure;
using ledgora::core::SilentAbort;

// A full stop is added only when the last character's code is above that of '.' (0x2E). So '2'
// (0x32), '/' (0x2F), '?' (0x3F) and 'ă' get one. '"' (0x22), ' ' (0x20), ',' (0x2C), '-' (0x2D)
// and an existing '.' do not, and an empty message stays empty.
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
    // Throws inner, then throws outer from its handler with inner nested inside, so failureText
    // receives the outer exception and must look down its nested chain.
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

// The innermost message wins. An empty innermost message is passed over for the next level out, so
// 'Externa' shows when the inner text is empty.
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

// A Failure thrown midway ends the handler at once, so rest stays false. Its text reaches the
// sink's error list with the full stop failureText adds.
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
    // SilentAbort is caught without anything being reported.
    runGuarded([] { throw SilentAbort(); });
    EXPECT_TRUE(sink.errors.isEmpty());

    runGuarded([] { throw std::runtime_error("std failure"); });
    // A thrown value that is no std::exception is still caught and reported, with some non-empty
    // text whose wording the test leaves open.
    runGuarded([] { throw 42; });
    ASSERT_EQ(sink.errors.size(), 2);
    EXPECT_EQ(sink.errors[0], "std failure.");
    EXPECT_FALSE(sink.errors[1].isEmpty());

    // A handler that returns normally reports nothing.
    runGuarded([] {});
    EXPECT_EQ(sink.errors.size(), 2);
}

// Constructing a sink makes messageSink() return it. confirm answers with confirmAnswer and
// records the question. Once the inner sink is gone, a newly built one takes over.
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

TEST(MessageBox, ConfirmationIsThePlainBoxCentredOnTheScreen) {
    ledgora::core::setApplicationTitle("Ledgora");
    // An active window away from the screen's centre: the box must not centre on it.
    QWidget active;
    active.setGeometry(10, 10, 200, 120);
    active.show();
    QApplication::setActiveWindow(&active);
    ASSERT_EQ(QApplication::activeWindow(), &active);
    struct Seen {
        bool shown = false;
        QMessageBox::Icon icon = QMessageBox::Warning;
        QString title, text;
        int buttons = 0;
        bool ownerless = false;
        QPoint centre;
    } seen;
    // The zero-delay timer fires inside the modal box's own event loop. It records what the active
    // modal box shows, then clicks Ok so that showInformation can return. If no box is found,
    // seen.shown stays false.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen = {true,
                box->icon(),
                box->windowTitle(),
                box->text(),
                static_cast<int>(box->buttons().size()),
                box->parentWidget() == nullptr,
                box->frameGeometry().center()};
        box->button(QMessageBox::Ok)->click();
    });
    messageSink().showInformation("Fisierul Excel a fost preluat.");

    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.title, "Ledgora");
    EXPECT_EQ(seen.text, "Fisierul Excel a fost preluat.");
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_TRUE(seen.ownerless);
    // The box must be centred within 2 pixels (Manhattan distance) of the primary screen's
    // available area, not on the active window at (10,10).
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((seen.centre - screenCentre).manhattanLength(), 2)
        << seen.centre.x() << "," << seen.centre.y();
}

// showPasswordAsStars switches the edit to password echo with '*' as the password character, so
// the six letters of 'parola' display as six stars.
TEST(PasswordStars, EveryCharacterShowsAsAStar) {
    QLineEdit edit;
    showPasswordAsStars(&edit);
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &edit), '*');
    edit.setText("parola");
    EXPECT_EQ(edit.displayText(), "******");
}
