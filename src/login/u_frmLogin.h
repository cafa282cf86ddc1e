#pragma once

#include <QDialog>

#include "login/RememberedLogin.h"
#include "platform/db/Query.h"

class QLabel;
class QLineEdit;
class QPushButton;

/// The login dialog: company, user name and password, the remembered company and user name, and
/// the login itself. Ends with Accepted (OK) exactly when a login has succeeded. One instance,
/// `frmLogin`; needs `dmCon` to exist when it is created.
class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget* parent = nullptr);
    ~TfrmLogin() override;

    QPushButton* Button1;  ///< "Login", the default button
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    ledgora::login::RememberedLogin dsLogin;  ///< the remembered company and user name
    QLineEdit* Edit1;                         ///< company, bound to dsLogin's company
    QLineEdit* Edit2;                         ///< user name, bound to dsLogin's username
    QLineEdit* Edit3;                         ///< password, shown as "*", never remembered
    ledgora::db::Query dsKivMobil;            ///< the company's row in the directory

    /// Loads the remembered company and user name into the boxes.
    void FormShow();
    /// The login: saves the remembered login, looks the company up, checks the user, the
    /// password and the application's rights, fills the login state of `dmCon` and ends the
    /// dialog with OK. Throws the failure's message otherwise; the dialog then stays open.
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showRememberedLogin();
    void closeLoginQueries();

    bool m_showingRemembered = false;  // the boxes are being filled from the table, not typed
};

/// The one login dialog; nullptr before and after it lives.
extern TfrmLogin* frmLogin;
