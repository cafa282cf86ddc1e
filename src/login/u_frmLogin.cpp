/*
 * The login dialog: it builds its boxes and the company lookup, fills the company and user name
 * from a remembered-login file each time it is shown, and checks a login when "Login" is pressed.
 * showEvent calls FormShow, which loads and opens dsLogin and copies it into the boxes. While the
 * boxes are filled, m_showingRemembered is set so their change handlers do not write the same text
 * back. Button1Click runs its checks in a fixed order on queries owned by dmCon: the company in
 * the directory, then the user and password, then the application, then the user's right to it.
 * Only a login that passes every check fills dmCon's login state and accepts the dialog. dmCon
 * must exist before the dialog is built.
 */
#include "login/u_frmLogin.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <limits>
#include <stdexcept>

#include "login/LoginPassword.h"
#include "login/u_dmCon.h"
#include "platform/core/ApplicationTitle.h"
#include "platform/core/Failure.h"
#include "platform/db/Connection.h"
#include "platform/db/FieldDef.h"
#include "platform/ui/Application.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/PasswordStars.h"

TfrmLogin* frmLogin = nullptr;

namespace {

using ledgora::core::Failure;
using ledgora::db::FieldDef;
using ledgora::db::FieldKind;

// This is called from the constructor's initializer list, so a missing data module stops
// construction before dsKivMobil exists.
ledgora::db::Connection& directoryConnection() {
    // The directory query lives on the data module's connection: the module is created first.
    if (!dmCon) throw std::logic_error("The data module must exist before the login dialog");
    return dmCon->conKivMob;
}

QFont tahoma(int pixelHeight) {
    return ledgora::ui::designFont(QStringLiteral("Tahoma"), pixelHeight);
}

QLabel* designLabel(const QString& caption, QPoint topLeft, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setFont(tahoma(12));
    label->move(topLeft);
    label->adjustSize();
    return label;
}

QLineEdit* designEdit(const QRect& rect, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(rect);
    // Without this, QLineEdit's own default cap would cut long pasted text.
    edit->setMaxLength(std::numeric_limits<int>::max());  // no box limits its text
    return edit;
}

}  // namespace

TfrmLogin::TfrmLogin(QWidget* parent) : QDialog(parent), dsKivMobil(directoryConnection(), this) {
    setWindowTitle(QStringLiteral("frmLogin"));
    setFont(tahoma(11));
    setFixedSize(362, 158);

    Button1 = new QPushButton(QStringLiteral("Login"), this);
    Button1->setGeometry(77, 120, 75, 30);
    Button1->setDefault(true);  // Enter in any box presses "Login"
    Label1 = designLabel(QStringLiteral("Company"), {16, 24}, this);
    Label2 = designLabel(QStringLiteral("UserName"), {16, 56}, this);
    Label3 = designLabel(QStringLiteral("Password"), {16, 88}, this);
    Edit1 = designEdit({77, 22, 268, 21}, this);
    Edit2 = designEdit({77, 54, 268, 21}, this);
    Edit3 = designEdit({77, 86, 268, 21}, this);
    ledgora::ui::showPasswordAsStars(Edit3);

    // The password box comes first, so it holds the focus when the dialog is shown.
    setTabOrder(Edit3, Button1);
    setTabOrder(Button1, Edit1);
    setTabOrder(Edit1, Edit2);

    // Looks the company up by its exact name; Button1Click sets pNumeFirma just before it opens
    // the query.
    dsKivMobil.setSql(
        QStringLiteral("select *\n"
                       "from m_firma\n"
                       "where nume_firma = :pNumeFirma\n"
                       ";"));
    // The login reads ip, port, db_name and pw_hash_type from this row.
    dsKivMobil.setFields({
        {QStringLiteral("nume_firma"), FieldKind::String, 200, true},
        {QStringLiteral("ip"), FieldKind::Memo},
        {QStringLiteral("port"), FieldKind::Integer},
        {QStringLiteral("db_name"), FieldKind::Memo},
        {QStringLiteral("activ"), FieldKind::Boolean},
        {QStringLiteral("m_site"), FieldKind::Boolean, 0, true},
        {QStringLiteral("pw_hash_type"), FieldKind::String, 23},
    });

    // Tracking: every change of a box goes to the table's current row at once.
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Without the flag, showRememberedLogin's setText would write the loaded values back into
        // the table.
        if (!m_showingRemembered) dsLogin.setCompany(text);
    });
    connect(Edit2, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_showingRemembered) dsLogin.setUsername(text);
    });
    connect(Button1, &QPushButton::clicked, this,
            [this] { ledgora::ui::runGuarded([this] { Button1Click(); }); });

    // The global is set only once the dialog is fully built.
    frmLogin = this;
}

TfrmLogin::~TfrmLogin() {
    // Clears the global only if it still points to this dialog, so it is never left pointing at a
    // destroyed one.
    if (frmLogin == this) frmLogin = nullptr;
}

void TfrmLogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;  // the window system re-showing it is no new showing
    ledgora::ui::runGuarded([this] { FormShow(); });
    // The company and user name are usually remembered, so the password is the box left to type.
    Edit3->setFocus();
}

void TfrmLogin::FormShow() {
    const QString path = ledgora::login::RememberedLogin::filePath();
    // QFileInfo::exists follows a symbolic link: one whose target is gone counts as no file.
    if (QFileInfo::exists(path)) {
        try {
            dsLogin.loadFromFile(path);
        } catch (const Failure&) {
            // An unreadable file must not keep the operator out: the boxes keep what the table
            // holds and the next press of "Login" writes a good file over it.
        }
    }
    // The table is opened after loading, whether or not a file was read.
    dsLogin.open();
    showRememberedLogin();
}

void TfrmLogin::showRememberedLogin() {
    m_showingRemembered = true;
    Edit1->setText(dsLogin.company());
    Edit2->setText(dsLogin.username());
    m_showingRemembered = false;
}

// If any check throws, the dialog stays open with the boxes as typed.
void TfrmLogin::Button1Click() {
    using ledgora::db::SslMode;
    const QString title = ledgora::core::applicationTitle();

    // Saved before any check, so the company and user name are remembered even when the login
    // fails.
    dsLogin.saveToFile(ledgora::login::RememberedLogin::filePath());
    dmCon->glNumeFirma = Edit1->text();
    // The directory connection requires encryption; the company connection below only prefers it.
    dmCon->conKivMob.setSslMode(SslMode::Require);
    dsKivMobil.setParam(QStringLiteral("pNumeFirma"), Edit1->text());
    dsKivMobil.open();
    // However the login ends, the lookup and the user and application checks are closed again.
    const auto closeQueries = qScopeGuard([this] { closeLoginQueries(); });

    // Thrown after the guard exists, so an unknown company still closes the lookup.
    if (dsKivMobil.isEmpty()) throw Failure(QStringLiteral("Companie inexistenta"));

    ledgora::db::Connection& conKiv = dmCon->conKiv;
    // Each setter disconnects only when its value changes, so a second login to the same company
    // keeps the open session.
    conKiv.setServer(dsKivMobil.asString(QStringLiteral("ip")));
    conKiv.setPort(dsKivMobil.asInteger(QStringLiteral("port")));
    conKiv.setDatabase(dsKivMobil.asString(QStringLiteral("db_name")));
    conKiv.setSslMode(SslMode::Prefer);

    ledgora::db::Query& dsEmitent = dmCon->dsEmitent;
    dsEmitent.close();
    dsEmitent.setParam(QStringLiteral("pEmitent"), Edit2->text());
    // The company's pw_hash_type decides the form in which the typed password is sent.
    dsEmitent.setParam(QStringLiteral("pP"),
                       ledgora::login::passwordValue(
                           Edit3->text(), dsKivMobil.asString(QStringLiteral("pw_hash_type"))));
    dsEmitent.open();
    if (dsEmitent.isEmpty()) throw Failure(QStringLiteral("User, Password eronate"));

    ledgora::db::Query& dsAplicatieMob = dmCon->dsAplicatieMob;
    dsAplicatieMob.close();
    // The application is looked up under the title derived from the executable's file name.
    dsAplicatieMob.setParam(QStringLiteral("pAplicatieMob"), title);
    dsAplicatieMob.open();
    if (dsAplicatieMob.isEmpty())
        throw Failure(QStringLiteral("Aplicatia ") + title +
                      QStringLiteral(" nu este disponibila"));

    ledgora::db::Query& dsAplicatieMobEmitent = dmCon->dsAplicatieMobEmitent;
    dsAplicatieMobEmitent.close();
    dsAplicatieMobEmitent.setParam(QStringLiteral("pEmitent"), Edit2->text());
    dsAplicatieMobEmitent.setParam(QStringLiteral("pAplicatieMob"), title);
    dsAplicatieMobEmitent.open();
    if (dsAplicatieMobEmitent.isEmpty())
        throw Failure(QStringLiteral("Aplicatia ") + title +
                      QStringLiteral(" nu este disponibila pentru user-ul ") + Edit2->text());

    dmCon->glUser = Edit2->text();
    dmCon->glUserPass = Edit3->text();
    dmCon->glDataBase = dsKivMobil.asString(QStringLiteral("db_name"));
    dmCon->glUserRol = dsAplicatieMobEmitent.asString(QStringLiteral("rol"));
    dmCon->glEuPL = dsEmitent.asString(QStringLiteral("eu_punct_lucru"));

    ledgora::db::Query& dsEu = dmCon->dsEu;
    // On a second login the company record is already open, so it is refreshed rather than opened
    // again.
    if (dsEu.isOpen())
        dsEu.refresh();
    else
        dsEu.open();
    // A company without its record has no report server: the address stays empty.
    dmCon->glJasIP = dsEu.isEmpty() ? QString() : dsEu.asString(QStringLiteral("jas_ip"));
    // The protocol is derived even when the address is empty.
    dmCon->glJasProtocol = ledgora::login::reportServerProtocol(dmCon->glJasIP);

    // The box is cleared so the password does not stay in the dialog after it closes.
    Edit3->clear();
    accept();
}

// The scope guard runs this after every login attempt, whether it succeeds or fails.
// dsAplicatieMobEmitent and dsEu stay open, and the values needed from the closed queries have
// already been copied into dmCon.
void TfrmLogin::closeLoginQueries() {
    if (dmCon->dsAplicatieMob.isOpen()) dmCon->dsAplicatieMob.close();
    if (dmCon->dsEmitent.isOpen()) dmCon->dsEmitent.close();
    dsKivMobil.close();
}
