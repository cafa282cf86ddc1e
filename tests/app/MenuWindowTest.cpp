/*
 * Tests the menu window's logged-out and logged-in states, its layout under resizing, its button
 * that shows the collections window, and its closed signal. SetUp points the settings directory at
 * a scratch folder named after each test and then creates the menu, the data module and the login
 * dialog, in that order. Tests reach the dialog and the data module through the globals frmLogin
 * and dmCon. Clicking Login runs the dialog modally, so pressLogin queues its work on a zero-delay
 * timer before the click. That work then runs inside the dialog's own event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/u_fMenuKasviraC.h"
#include "login/u_dmCon.h"
#include "login/u_frmLogin.h"
#include "platform/core/ApplicationTitle.h"
#include "platform/ui/AnchoredPanel.h"
#include "platform/ui/Application.h"
#include "platform/ui/RecordingMessageSink.h"
#include "support/TestEnv.h"

namespace {

// The fixture owns one menu, data module and login dialog for each test, and records messages in
// m_sink.
class MenuWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before any window is built, so every window in the test sees the same title.
        ledgora::core::setApplicationTitle("Ledgora");
        // Each test gets its own settings directory, for example "menu-ClosingEmitsClosed", so
        // settings one test saves cannot change another test's starting state.
        qputenv(
            "XDG_CONFIG_HOME",
            ledgora::test::scratchDir(
                QString("menu-") + ::testing::UnitTest::GetInstance()->current_test_info()->name())
                .toUtf8());
        // The menu is built first and shown last, after the objects its Login button depends on
        // exist.
        m_menu = std::make_unique<TfMenuImportKasvira>();
        // No connection opens until a login: the data module needs no server here.
        m_dataModule = std::make_unique<TdmCon>(TdmCon::fixedSettings());
        m_login = std::make_unique<TfrmLogin>();
        m_menu->show();
    }

    // Presses "Login" and, once the modal dialog runs, does `inDialog` in it.
    void pressLogin(std::function<void()> inDialog) {
        // A zero-delay timer only fires once control returns to an event loop. The click below
        // opens a modal dialog with its own loop, so the lambda runs while the dialog is open.
        // With m_login as context, the timer is dropped if the dialog is destroyed first. A failed
        // ASSERT returns from the lambda only.
        QTimer::singleShot(0, m_login.get(), [inDialog] {
            ASSERT_TRUE(frmLogin->isVisible());
            inDialog();
        });
        // This call returns only after the dialog has been accepted or rejected inside the timer's
        // lambda.
        QTest::mouseClick(m_menu->ButtonLogin, Qt::LeftButton);
    }
    // Ends the dialog as a successful login would, with the given login state.
    void pressLoginAndSucceed(const QString& database, const QString& user) {
        // Both strings are captured by value because the lambda runs later, inside the dialog's
        // loop.
        pressLogin([database, user] {
            dmCon->glDataBase = database;
            dmCon->glUser = user;
            // accept() ends the modal loop. The menu's text afterwards shows these two values:
            // "kiv_alfa" becomes the database label and "ana" becomes "User ana".
            frmLogin->accept();
        });
    }

    // Members are destroyed in reverse order, so the sink outlives the dialog, the data module and
    // the menu. It can still record anything they report while being torn down.
    ledgora::ui::RecordingMessageSink m_sink;
    std::unique_ptr<TfMenuImportKasvira> m_menu;
    std::unique_ptr<TdmCon> m_dataModule;
    std::unique_ptr<TfrmLogin> m_login;
};

// QRect::right() is left + width - 1, so the extra 1 counts whole pixels. A child at x 218 with
// width 138 in a parent 373 wide has right() 355, giving a margin of 373 - 355 - 1 = 17.
int rightMargin(const QWidget* child) {
    return child->parentWidget()->width() - child->geometry().right() - 1;
}

}  // namespace

// Checks the state before any login: only the login panel is shown, at its designed geometry.
TEST_F(MenuWindow, StartsLoggedOutWithTheDesignedLayout) {
    EXPECT_EQ(m_menu->windowTitle(), "fMenuImportKasvira");
    EXPECT_EQ(m_menu->size(), QSize(373, 310));
    EXPECT_FALSE(m_menu->PanelLogin->isHidden());
    EXPECT_TRUE(m_menu->PanelMenu->isHidden());
    EXPECT_EQ(m_menu->PanelLogin->geometry(), QRect(0, 0, 373, 49));
    EXPECT_EQ(m_menu->ButtonLogin->text(), "Login");
    EXPECT_EQ(m_menu->ButtonLogin->geometry(), QRect(16, 9, 81, 30));
    EXPECT_EQ(m_menu->Label1->text(), "Ledgora v. 2026.01.14");
    EXPECT_EQ(m_menu->Label2->text(), "Ledgora v. 2026.01.14");
    // The version text ends where it was designed to end, whatever the font's width.
    EXPECT_EQ(m_menu->Label1->geometry().right(), 218 + 138 - 1);
    EXPECT_EQ(m_menu->Label1->y(), 0);
    EXPECT_EQ(m_menu->Button1->text(), "Import incasari Kasvira Comercial");
    EXPECT_EQ(m_menu->Button1->geometry(), QRect(16, 59, 201, 25));
    // The separator starts 56 pixels left of the window and is 428 wide, so its right edge is at
    // 371.
    EXPECT_EQ(m_menu->Shape1->geometry(), QRect(-56, 44, 428, 1));
    EXPECT_EQ(m_menu->LabelDataBase->text(), "LabelDataBase");
    EXPECT_EQ(m_menu->LabelUser->text(), "LabelUser");
}

TEST_F(MenuWindow, ClosingTheDialogChangesNothingAndLoginCanBePressedAgain) {
    // Two rounds show that a rejected dialog leaves Login usable and the menu state untouched each
    // time.
    for (int round = 0; round < 2; ++round) {
        pressLogin([] { frmLogin->reject(); });
        EXPECT_FALSE(m_login->isVisible());
        EXPECT_FALSE(m_menu->PanelLogin->isHidden());
        EXPECT_TRUE(m_menu->PanelMenu->isHidden());
        EXPECT_EQ(m_menu->LabelUser->text(), "LabelUser");
    }
    EXPECT_TRUE(m_sink.errors.isEmpty());
}

// After an accepted login, the login panel hides and the menu panel fills the whole 373 by 310
// client area.
TEST_F(MenuWindow, SuccessfulLoginShowsTheMenuPanelFromTheTop) {
    pressLoginAndSucceed("kiv_alfa", "ana");
    EXPECT_TRUE(m_menu->PanelLogin->isHidden());
    EXPECT_FALSE(m_menu->ButtonLogin->isVisible());
    EXPECT_TRUE(m_menu->PanelMenu->isVisible());
    EXPECT_EQ(m_menu->PanelMenu->geometry(), QRect(0, 0, 373, 310));
    EXPECT_EQ(m_menu->LabelDataBase->text(), "kiv_alfa");
    EXPECT_EQ(m_menu->LabelUser->text(), "User ana");
    EXPECT_EQ(m_menu->Button1->geometry(), QRect(16, 59, 201, 25));
    EXPECT_EQ(m_menu->LabelUser->geometry().topLeft(), QPoint(6, 25));
    // The user label grows with its text.
    EXPECT_GE(m_menu->LabelUser->width(), m_menu->LabelUser->sizeHint().width());
}

TEST_F(MenuWindow, EmptyUserNameShowsUserAlone) {
    pressLoginAndSucceed("kiv_beta", "");
    // The label is "User " followed by the name, so an empty name leaves only "User " with its
    // trailing space.
    EXPECT_EQ(m_menu->LabelUser->text(), "User ");
}

// Margins are measured at the designed size and compared after a resize. The window is restored to
// 373 by 310 before logging in, so the menu panel's margins are taken at its designed size too.
TEST_F(MenuWindow, VersionTextKeepsItsRightMarginAndTheSeparatorStretches) {
    const int loginLabelMargin = rightMargin(m_menu->Label1);
    m_menu->resize(300, 250);
    EXPECT_EQ(m_menu->PanelLogin->geometry(), QRect(0, 0, 300, 49));
    EXPECT_EQ(rightMargin(m_menu->Label1), loginLabelMargin);
    EXPECT_EQ(m_menu->ButtonLogin->geometry(), QRect(16, 9, 81, 30));
    m_menu->resize(373, 310);

    pressLoginAndSucceed("kiv_alfa", "ana");
    const int labelMargin = rightMargin(m_menu->Label2);
    const int lineMargin = rightMargin(m_menu->Shape1);
    m_menu->resize(600, 400);
    EXPECT_EQ(m_menu->PanelMenu->geometry(), QRect(0, 0, 600, 400));
    EXPECT_EQ(rightMargin(m_menu->Label2), labelMargin);
    EXPECT_EQ(rightMargin(m_menu->Shape1), lineMargin);
    // The separator stretches to the right while its left edge stays put at -56.
    EXPECT_EQ(m_menu->Shape1->x(), -56);
    EXPECT_EQ(m_menu->Button1->geometry(), QRect(16, 59, 201, 25));
}

// The collections window is a plain widget handed to the menu, so the test can inspect its
// visibility and modality directly.
TEST_F(MenuWindow, MenuButtonShowsTheOneCollectionsWindowWithoutBlocking) {
    QWidget collections;
    m_menu->setCollectionsWindow(&collections);
    pressLoginAndSucceed("kiv_alfa", "ana");

    QTest::mouseClick(m_menu->Button1, Qt::LeftButton);
    EXPECT_TRUE(collections.isVisible());
    EXPECT_FALSE(collections.isModal());
    // The menu stays enabled, which shows the collections window was not opened as a blocking
    // modal.
    EXPECT_TRUE(m_menu->isEnabled());

    // Pressed again while open: the same window, brought to the front, no second one.
    QTest::mouseClick(m_menu->Button1, Qt::LeftButton);
    EXPECT_TRUE(collections.isVisible());
    // The window appears exactly once among the top-level widgets, so a second press created no
    // copy.
    EXPECT_EQ(QApplication::topLevelWidgets().count(&collections), 1);

    // After hiding, a further press must show the same window again.
    collections.hide();
    QTest::mouseClick(m_menu->Button1, Qt::LeftButton);
    EXPECT_TRUE(collections.isVisible());
}

// The closed signal is emitted synchronously during close(), so the flag is set before the check.
TEST_F(MenuWindow, ClosingEmitsClosed) {
    bool closed = false;
    QObject::connect(m_menu.get(), &TfMenuImportKasvira::closed, [&] { closed = true; });
    m_menu->close();
    EXPECT_TRUE(closed);
}
