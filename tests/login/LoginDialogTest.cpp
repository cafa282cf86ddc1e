/*
 * Drives the login dialog TfrmLogin and its data module TdmCon against the sandbox server, typing
 * and clicking as an operator does. Results are checked through the errors collected by
 * RecordingMessageSink, the dialog's result and visibility, the dmCon globals and the
 * remembered-login file. The fixture gives each test its own XDG_CONFIG_HOME folder, so the file
 * starts absent. It creates the module before the dialog and destroys them in the reverse order.
 * putDirectoryRow adds directory rows owned by the test, so a case can choose the target database,
 * the hash type and the active flag.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "login/u_dmCon.h"
#include "login/u_frmLogin.h"
#include "platform/core/ApplicationTitle.h"
#include "platform/db/Connection.h"
#include "platform/ui/Application.h"
#include "platform/ui/RecordingMessageSink.h"
#include "support/TestEnv.h"

using ledgora::test::sandboxServer;

namespace {

// These are the names of the two demo companies in the directory. A failure case shows the lookup
// refuses the name in another letter case or with a leading blank.
const QString kAlfa = QStringLiteral("Alfa Comert");
const QString kBeta = QStringLiteral("Beta Trans");

TdmCon::Settings sandboxSettings() {
    const auto server = sandboxServer();
    return {server.host, server.port, server.host, server.user, server.password};
}

// A directory row of the test's own, pointing at the sandbox server.
void putDirectoryRow(const QString& company, const QString& database, const QVariant& hashType,
                     bool active = true) {
    // Opens its own connection to the directory database, separate from the module's, so it can be
    // used before any dialog exists.
    const auto server = sandboxServer();
    ledgora::db::Connection directory;
    directory.setServer(server.host);
    directory.setPort(server.port);
    directory.setDatabase(ledgora::test::kDirectoryDatabase);
    directory.setUsername(server.user);
    directory.setPassword(server.password);
    directory.setSslMode(ledgora::db::SslMode::Prefer);
    // Deleting first leaves exactly one row per name, so reruns on the same database do not meet
    // an older row.
    directory.executeNoResult("delete from m_firma where nume_firma = $1", {company});
    directory.executeNoResult(
        "insert into m_firma (nume_firma, ip, port, db_name, activ, m_site, pw_hash_type) "
        "values ($1, $2, $3::integer, $4, $5::boolean, false, $6)",
        {company, server.host, server.port, database, active, hashType});
}

// Returns an empty array when the file cannot be opened, so a missing file reads as empty contents
// instead of failing the test.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LoginDialog : public ::testing::Test {
protected:
    // The title is reset because some cases change it. The config folder is named after the test,
    // so one test's remembered file never reaches another.
    void SetUp() override {
        ledgora::core::setApplicationTitle("Ledgora");
        m_configDir = ledgora::test::scratchDir(
            QString("login-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The dialog keeps KivBrelan.json directly in this folder, as rememberedPath assumes.
        qputenv("XDG_CONFIG_HOME", m_configDir.toUtf8());
        // The module is made before the dialog and destroyed after it, so dmCon is set for the
        // dialog's whole life.
        m_dataModule = std::make_unique<TdmCon>(sandboxSettings());
        m_dialog = std::make_unique<TfrmLogin>();
    }
    void TearDown() override {
        m_dialog.reset();
        m_dataModule.reset();
        // Restoring the title keeps a title set by a case, such as "Arhiva", from reaching the
        // next test.
        ledgora::core::setApplicationTitle("Ledgora");
    }

    QString rememberedPath() const { return m_configDir + "/KivBrelan.json"; }

    // Shows the dialog, types the three boxes and presses "Login".
    void attempt(const QString& company, const QString& user, const QString& password) {
        // The dialog is shown only when hidden, so a dialog left open by a failed attempt keeps
        // its state for the next case.
        showDialog();
        dialog().Edit1->setText(company);
        dialog().Edit2->setText(user);
        dialog().Edit3->setText(password);
        // The checks that follow read the results right after the click, so the whole login runs
        // before mouseClick returns.
        QTest::mouseClick(dialog().Button1, Qt::LeftButton);
    }
    void showDialog() {
        if (!dialog().isVisible()) dialog().show();
    }

    // After a failure the dialog stays visible and not accepted, every box keeps what was typed,
    // and the directory, user and application queries are closed. The rights query is not checked,
    // because it may stay open (see the end of the failure test).
    void expectStillOpenAsTyped(const QString& company, const QString& user,
                                const QString& password) {
        EXPECT_TRUE(dialog().isVisible());
        EXPECT_NE(dialog().result(), QDialog::Accepted);
        EXPECT_EQ(dialog().Edit1->text(), company);
        EXPECT_EQ(dialog().Edit2->text(), user);
        EXPECT_EQ(dialog().Edit3->text(), password);
        EXPECT_FALSE(dialog().dsKivMobil.isOpen());
        EXPECT_FALSE(dmCon->dsEmitent.isOpen());
        EXPECT_FALSE(dmCon->dsAplicatieMob.isOpen());
    }

    TfrmLogin& dialog() { return *m_dialog; }

    // Collects each error message the login shows. Tests compare its list and clear it between
    // attempts.
    ledgora::ui::RecordingMessageSink m_sink;
    QString m_configDir;
    std::unique_ptr<TdmCon> m_dataModule;
    std::unique_ptr<TfrmLogin> m_dialog;
};

}  // namespace

// Size, geometry and captions are compared exactly. The password box masks each character, so six
// letters show as six asterisks.
TEST_F(LoginDialog, DesignedWindowAndBoxes) {
    EXPECT_EQ(dialog().windowTitle(), "frmLogin");
    EXPECT_EQ(dialog().size(), QSize(362, 158));
    EXPECT_EQ(dialog().Button1->text(), "Login");
    EXPECT_TRUE(dialog().Button1->isDefault());
    EXPECT_EQ(dialog().Button1->geometry(), QRect(77, 120, 75, 30));
    EXPECT_EQ(dialog().Edit1->geometry(), QRect(77, 22, 268, 21));
    EXPECT_EQ(dialog().Edit2->geometry(), QRect(77, 54, 268, 21));
    EXPECT_EQ(dialog().Edit3->geometry(), QRect(77, 86, 268, 21));
    EXPECT_EQ(dialog().Label1->text(), "Company");
    EXPECT_EQ(dialog().Label2->text(), "UserName");
    EXPECT_EQ(dialog().Label3->text(), "Password");
    dialog().Edit3->setText("parola");
    EXPECT_EQ(dialog().Edit3->displayText(), "******");
}

// On the first showing the company and user name boxes are empty and the focus is in the password
// box.
TEST_F(LoginDialog, FirstShowingHasEmptyBoxesFocusOnPasswordAndTabOrder) {
    showDialog();
    QApplication::setActiveWindow(&dialog());
    EXPECT_EQ(dialog().Edit1->text(), "");
    EXPECT_EQ(dialog().Edit2->text(), "");
    EXPECT_EQ(dialog().focusWidget(), dialog().Edit3);

    // Tab walks password box, "Login", company box, user name box, and round again.
    const QWidget* expected[] = {dialog().Button1, dialog().Edit1, dialog().Edit2, dialog().Edit3};
    // Each Tab is sent to the widget that has the focus now, so the order is checked one step at a
    // time, ending back in the password box.
    for (const QWidget* next : expected) {
        QTest::keyClick(dialog().focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(dialog().focusWidget(), next);
    }
}

// Each company gets a fresh module and dialog, so values left by one login cannot satisfy the
// checks of the next. The first company keeps digests and the second keeps plain passwords.
TEST_F(LoginDialog, SuccessfulLoginForEachCompany) {
    struct Case {
        QString company;
        QString database;
        QString jasIp;
        QString protocol;
    };
    // The two companies' data give different values for glJasIP and glJasProtocol: an address over
    // http for one, and no address over https for the other.
    const Case cases[] = {
        {kAlfa, ledgora::test::kCompanyShaDatabase, "10.0.0.5:8080", "http"},
        {kBeta, ledgora::test::kCompanyPlainDatabase, "", "https"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.company.toStdString());
        // The dialog is reset before the module is replaced, so no dialog outlives the module it
        // was built with.
        m_dialog.reset();
        m_dataModule = std::make_unique<TdmCon>(sandboxSettings());
        m_dialog = std::make_unique<TfrmLogin>();

        attempt(c.company, "ana", "parola");
        EXPECT_TRUE(m_sink.errors.isEmpty()) << m_sink.errors.join('\n').toStdString();
        EXPECT_EQ(dialog().result(), QDialog::Accepted);
        EXPECT_FALSE(dialog().isVisible());
        // A successful login clears the password box, while a failed one leaves the typed password
        // in place.
        EXPECT_EQ(dialog().Edit3->text(), "");

        EXPECT_EQ(dmCon->glNumeFirma, c.company);
        EXPECT_EQ(dmCon->glUser, "ana");
        EXPECT_EQ(dmCon->glUserPass, "parola");  // as typed, never the digest
        EXPECT_EQ(dmCon->glDataBase, c.database);
        EXPECT_EQ(dmCon->glUserRol, "operator");
        EXPECT_EQ(dmCon->glEuPL, "Sediu central");
        EXPECT_EQ(dmCon->glJasIP, c.jasIp);
        EXPECT_EQ(dmCon->glJasProtocol, c.protocol);
        EXPECT_EQ(dmCon->glUserDocsPath, "");

        EXPECT_EQ(dmCon->conKiv.database(), c.database);
        EXPECT_EQ(dmCon->conKiv.port(), sandboxServer().port);
        // conKiv takes the directory's port and the Prefer mode from the login, while conKivMob
        // keeps its Require.
        EXPECT_EQ(dmCon->conKiv.sslMode(), ledgora::db::SslMode::Prefer);
        EXPECT_EQ(dmCon->conKivMob.sslMode(), ledgora::db::SslMode::Require);

        // After success only the rights query and the eu query stay open; the user, application
        // and directory queries are closed.
        EXPECT_TRUE(dmCon->dsAplicatieMobEmitent.isOpen());
        EXPECT_TRUE(dmCon->dsEu.isOpen());
        EXPECT_FALSE(dmCon->dsEmitent.isOpen());
        EXPECT_FALSE(dmCon->dsAplicatieMob.isOpen());
        EXPECT_FALSE(dialog().dsKivMobil.isOpen());
    }
}

TEST_F(LoginDialog, EachFailureShowsItsMessageAndLeavesTheDialogAsTyped) {
    // This row marks the plain-password database as holding digests. The correct password is
    // therefore sent as its digest and refused.
    putDirectoryRow("Login Test Sha Peste Plain", ledgora::test::kCompanyPlainDatabase, "HashSHA2");
    struct Case {
        QString title;
        QString company;
        QString user;
        QString password;
        QString shown;
    };
    const Case cases[] = {
        {"Ledgora", "Firma Necunoscuta", "ana", "parola", "Companie inexistenta."},
        {"Ledgora", "alfa comert", "ana", "parola", "Companie inexistenta."},
        {"Ledgora", " " + kAlfa, "ana", "parola", "Companie inexistenta."},  // blanks are sent
        {"Ledgora", "", "", "", "Companie inexistenta."},
        {"Ledgora", kAlfa, "ana", "gresita", "User, Password eronate."},
        {"Ledgora", kAlfa, "nimeni", "parola", "User, Password eronate."},
        {"Ledgora", kAlfa, "Ana", "parola", "User, Password eronate."},
        {"Ledgora", kAlfa, "ana ", "parola", "User, Password eronate."},
        {"Ledgora", kBeta, "ana", "PAROLA", "User, Password eronate."},
        // The row says digests but the company keeps plain passwords: the digest is sent.
        {"Ledgora", "Login Test Sha Peste Plain", "ana", "parola", "User, Password eronate."},
        {"Arhiva", kAlfa, "ana", "parola", "Aplicatia Arhiva nu este disponibila."},
        {"Contabil", kBeta, "ana", "parola", "Aplicatia Contabil nu este disponibila."},
        {"Ledgora", kAlfa, "ion", "ion123",
         "Aplicatia Ledgora nu este disponibila pentru user-ul ion."},
        {"LEDGORA", kBeta, "ion", "ion123",
         "Aplicatia LEDGORA nu este disponibila pentru user-ul ion."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.title + " / " + c.company + " / " + c.user).toStdString());
        // The title is the application name the login looks up. Titles with no application row
        // give the "nu este disponibila" message.
        ledgora::core::setApplicationTitle(c.title);
        m_sink.clear();
        attempt(c.company, c.user, c.password);
        EXPECT_EQ(m_sink.errors, QStringList{c.shown});
        expectStillOpenAsTyped(c.company, c.user, c.password);
        // glNumeFirma keeps the typed company even when the login is refused, while glUser stays
        // empty until a login succeeds.
        EXPECT_EQ(dmCon->glNumeFirma, c.company);
        EXPECT_EQ(dmCon->glUser, "");
    }
    // The user without rights on the application leaves its empty query open until next time.
    EXPECT_TRUE(dmCon->dsAplicatieMobEmitent.isOpen());
    // The query is empty because the last case's user has no rights row.
    EXPECT_TRUE(dmCon->dsAplicatieMobEmitent.isEmpty());
}

// A text cut at U+0000 would be another text: "parola" + U+0000 + anything must not log in as
// "parola" where passwords are kept plain. The value is refused before it is sent.
TEST_F(LoginDialog, TextHoldingU0000IsRefusedNeverCut) {
    const QString nul(QChar(0));
    struct Case {
        QString company;
        QString user;
        QString password;
        QString parameter;  // named in the message; empty: refused as a wrong password
    };
    // In the plain-password company, U+0000 in any box is refused. The message names the parameter
    // that would carry it.
    const Case cases[] = {
        {kBeta, "ana", "parola" + nul + "x", "pP"},
        {kBeta, "ana" + nul + "x", "parola", "pEmitent"},
        {kBeta + nul + "x", "ana", "parola", "pNumeFirma"},
        {kAlfa, "ana", "parola" + nul + "x", ""},  // its digest is sent, which holds no U+0000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.company + " / " + c.user + " / " + c.password).toStdString());
        m_sink.clear();
        attempt(c.company, c.user, c.password);
        ASSERT_EQ(m_sink.errors.size(), 1);
        if (c.parameter.isEmpty()) {
            EXPECT_EQ(m_sink.errors[0], "User, Password eronate.");
        } else {
            // The parameter name appears quoted in the message, for example 'pP', together with
            // the text U+0000.
            EXPECT_TRUE(m_sink.errors[0].contains("'" + c.parameter + "'"))
                << m_sink.errors[0].toStdString();
            EXPECT_TRUE(m_sink.errors[0].contains("U+0000")) << m_sink.errors[0].toStdString();
        }
        // The password box still holds the whole text, U+0000 and what follows it included, so
        // nothing was cut before display.
        EXPECT_EQ(dialog().Edit3->text(), c.password);
        EXPECT_NE(dialog().result(), QDialog::Accepted);
        EXPECT_EQ(dmCon->glUser, "");
    }
}

TEST_F(LoginDialog, ApplicationNameIsComparedWithoutLetterCase) {
    // The title differs in case from the stored application name and still logs in. The failure
    // test shows the message then keeps the title as given.
    ledgora::core::setApplicationTitle("LEDGORA");
    attempt(kAlfa, "ana", "parola");
    EXPECT_TRUE(m_sink.errors.isEmpty()) << m_sink.errors.join('\n').toStdString();
    EXPECT_EQ(dialog().result(), QDialog::Accepted);
}

TEST_F(LoginDialog, DirectoryFlagsAndHashTypeSpellings) {
    // Inactive companies log in like any other; only "HashSHA2" exactly so written is a digest.
    putDirectoryRow("Login Test Inactiva", ledgora::test::kCompanyPlainDatabase, QVariant(), false);
    putDirectoryRow("Login Test Hash Mic", ledgora::test::kCompanyPlainDatabase, "hashsha2");
    putDirectoryRow("Login Test Hash Gol", ledgora::test::kCompanyPlainDatabase, "");
    for (const QString& company : {QString("Login Test Inactiva"), QString("Login Test Hash Mic"),
                                   QString("Login Test Hash Gol")}) {
        SCOPED_TRACE(company.toStdString());
        m_dialog.reset();
        m_dataModule = std::make_unique<TdmCon>(sandboxSettings());
        m_dialog = std::make_unique<TfrmLogin>();
        attempt(company, "ana", "parola");
        EXPECT_TRUE(m_sink.errors.isEmpty()) << m_sink.errors.join('\n').toStdString();
        EXPECT_EQ(dialog().result(), QDialog::Accepted);
        EXPECT_EQ(dmCon->glDataBase, ledgora::test::kCompanyPlainDatabase);
    }
}

TEST_F(LoginDialog, UnreachableCompanyDatabaseShowsTheDataLayersMessage) {
    // The directory row names a database that does not exist. The message comes from the data
    // layer and names that database, and conKiv stays pointed at it after the failure.
    putDirectoryRow("Login Test Fara Baza", "kiv_nu_exista", QVariant());
    attempt("Login Test Fara Baza", "ana", "parola");
    ASSERT_EQ(m_sink.errors.size(), 1);
    EXPECT_TRUE(m_sink.errors[0].contains("kiv_nu_exista")) << m_sink.errors[0].toStdString();
    expectStillOpenAsTyped("Login Test Fara Baza", "ana", "parola");
    EXPECT_EQ(dmCon->conKiv.database(), "kiv_nu_exista");
}

TEST_F(LoginDialog, FailedAttemptForOneCompanyThenSuccessForAnother) {
    // This attempt leaves conKiv on the plain database. The next attempt must repoint server, port
    // and database to the first company.
    attempt(kBeta, "ana", "gresita");
    EXPECT_EQ(m_sink.errors, QStringList{"User, Password eronate."});
    EXPECT_EQ(dmCon->conKiv.database(), ledgora::test::kCompanyPlainDatabase);
    EXPECT_TRUE(dmCon->conKivMob.isConnected());  // the directory stays connected for the next try

    m_sink.clear();
    attempt(kAlfa, "ana", "parola");
    EXPECT_TRUE(m_sink.errors.isEmpty()) << m_sink.errors.join('\n').toStdString();
    EXPECT_EQ(dialog().result(), QDialog::Accepted);
    EXPECT_EQ(dmCon->glNumeFirma, kAlfa);
    EXPECT_EQ(dmCon->glDataBase, ledgora::test::kCompanyShaDatabase);
    EXPECT_EQ(dmCon->conKiv.database(), ledgora::test::kCompanyShaDatabase);
    EXPECT_EQ(dmCon->conKiv.server(), sandboxServer().host);
    EXPECT_EQ(dmCon->conKiv.port(), sandboxServer().port);
}

// The file saved on a failed attempt holds the company and user name. It holds neither the typed
// password nor its SHA-256 hex, the form a digest company is sent.
TEST_F(LoginDialog, FailedLoginIsRememberedWithoutThePasswordForTheNextRun) {
    attempt(kAlfa, "ana", "ParolaSecreta");
    EXPECT_EQ(m_sink.errors, QStringList{"User, Password eronate."});
    const QByteArray saved = fileBytes(rememberedPath());
    EXPECT_TRUE(saved.contains("Alfa Comert"));
    EXPECT_TRUE(saved.contains("ana"));
    EXPECT_FALSE(saved.contains("ParolaSecreta"));
    EXPECT_FALSE(saved.contains(
        QCryptographicHash::hash("ParolaSecreta", QCryptographicHash::Sha256).toHex()));

    // The password box keeps its text across closing and showing again.
    dialog().reject();
    dialog().show();
    EXPECT_EQ(dialog().Edit3->text(), "ParolaSecreta");

    // A later run shows the remembered company and user name.
    m_dialog = std::make_unique<TfrmLogin>();
    dialog().show();
    EXPECT_EQ(dialog().Edit1->text(), kAlfa);
    EXPECT_EQ(dialog().Edit2->text(), "ana");
    EXPECT_EQ(dialog().Edit3->text(), "");
}

TEST_F(LoginDialog, TypedNamesWithoutLoginComeBackFromTheFileOrStayWithoutOne) {
    // No file yet: what was typed stays across closing and showing again.
    showDialog();
    dialog().Edit1->setText("Typed Company");
    dialog().reject();
    dialog().show();
    EXPECT_EQ(dialog().Edit1->text(), "Typed Company");
    EXPECT_FALSE(QFile::exists(rememberedPath()));

    // With a file, the file's values come back.
    attempt(kBeta, "ana", "gresita");
    dialog().Edit1->setText("Typed Again");
    dialog().Edit2->setText("someone");
    dialog().reject();
    dialog().show();
    // Once a file exists, showing the dialog again reloads the file's values over whatever was
    // typed since.
    EXPECT_EQ(dialog().Edit1->text(), kBeta);
    EXPECT_EQ(dialog().Edit2->text(), "ana");
}

// Pressing Login with every box empty still writes the file, with no rows. A new dialog then shows
// empty boxes.
TEST_F(LoginDialog, EmptyBoxesSaveAFileWithNoRow) {
    showDialog();
    QTest::mouseClick(dialog().Button1, Qt::LeftButton);
    EXPECT_EQ(m_sink.errors, QStringList{"Companie inexistenta."});
    ASSERT_TRUE(QFile::exists(rememberedPath()));
    ledgora::login::RememberedLogin saved;
    saved.loadFromFile(rememberedPath());
    EXPECT_EQ(saved.rowCount(), 0);

    m_dialog = std::make_unique<TfrmLogin>();
    dialog().show();
    EXPECT_EQ(dialog().Edit1->text(), "");
    EXPECT_EQ(dialog().Edit2->text(), "");
}

TEST_F(LoginDialog, EnterInAnyBoxPressesLogin) {
    showDialog();
    QApplication::setActiveWindow(&dialog());
    for (QLineEdit* box : {dialog().Edit1, dialog().Edit2, dialog().Edit3}) {
        m_sink.clear();
        box->setFocus();
        // Return in any box acts as pressing the default button. With empty boxes, each press
        // gives the unknown company message.
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(m_sink.errors, QStringList{"Companie inexistenta."});
    }
}

TEST_F(LoginDialog, NoBoxLimitsItsText) {
    const QString longName(40000, u'u');
    // The 40,000-character user name is sent whole and refused like any unknown user, and the box
    // keeps all of it.
    attempt(kAlfa, longName, "parola");
    EXPECT_EQ(m_sink.errors, QStringList{"User, Password eronate."});
    expectStillOpenAsTyped(kAlfa, longName, "parola");

    // Typing goes on past the edit box's usual limit of 32,767 characters too.
    for (QLineEdit* box : {dialog().Edit1, dialog().Edit2, dialog().Edit3}) {
        box->setText(QString(40000, u'x'));
        // end(false) moves the cursor to the end without selecting, so the two typed letters are
        // appended: 40000 + 2 = 40002.
        box->end(false);
        QTest::keyClicks(box, "yz");
        EXPECT_EQ(box->text().size(), 40002) << box->objectName().toStdString();
    }
}

TEST_F(LoginDialog, CorruptRememberedFileStillLetsTheOperatorLogIn) {
    QFile file(rememberedPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file stops in the middle of an object and cannot be read. The login still goes on, and
    // its success writes the file again, so a new dialog shows the company.
    file.write("{\"format\": \"KivBrelan\", \"rows\": [{\"company\": ");
    file.close();

    attempt(kAlfa, "ana", "parola");
    EXPECT_TRUE(m_sink.errors.isEmpty()) << m_sink.errors.join('\n').toStdString();
    EXPECT_EQ(dialog().result(), QDialog::Accepted);

    m_dialog = std::make_unique<TfrmLogin>();
    dialog().show();
    EXPECT_EQ(dialog().Edit1->text(), kAlfa);
}

TEST_F(LoginDialog, UnwritableRememberedFileStopsTheLoginBeforeAnythingElse) {
    // The settings folder is a plain file: the remembered login cannot be written.
    const QString blocked = ledgora::test::scratchDir("login-blocked") + "/not-a-folder";
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // With XDG_CONFIG_HOME pointing at a regular file, KivBrelan.json cannot be created under it.
    qputenv("XDG_CONFIG_HOME", blocked.toUtf8());

    attempt(kAlfa, "ana", "parola");
    ASSERT_EQ(m_sink.errors.size(), 1);
    EXPECT_TRUE(m_sink.errors[0].contains("KivBrelan.json")) << m_sink.errors[0].toStdString();
    // The file is written before the directory is looked up. No company is recorded, the directory
    // connection was never opened, and the message names the file.
    EXPECT_EQ(dmCon->glNumeFirma, "");
    EXPECT_FALSE(dmCon->conKivMob.isConnected());
    expectStillOpenAsTyped(kAlfa, "ana", "parola");
}
