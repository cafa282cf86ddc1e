#pragma once

#include <QString>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/GridStyleSheet.h"

/// The connection data module shared by every window: the company and directory connections,
/// the login queries, the login state and the grid style sheet. One instance, `dmCon`.
class TdmCon {
public:
    /// The fixed connection settings of both connections.
    struct Settings {
        QString directoryHost;
        int directoryPort = 5432;
        QString companyHost;
        QString user;
        QString password;
    };
    /// The settings built into the program (the password is kept enciphered in the binary).
    static Settings fixedSettings();

    /// Creates every component closed and sets `dmCon` to this instance.
    explicit TdmCon(const Settings& settings = fixedSettings());
    /// Clears `dmCon`.
    ~TdmCon();
    TdmCon(const TdmCon&) = delete;
    TdmCon& operator=(const TdmCon&) = delete;

    ledgora::db::Connection conKiv;     ///< company database
    ledgora::db::Connection conKivMob;  ///< directory database

    ledgora::db::Query dsEmitent;              ///< the user with this name and password
    ledgora::db::Query dsAplicatieMob;         ///< the enabled application of this name
    ledgora::db::Query dsAplicatieMobEmitent;  ///< the application's row for this user
    ledgora::db::Query dsEu;                   ///< the company record

    ledgora::ui::GridStyleSheet GridTableViewStyleSheetClassic;

    QString glNumeFirma;
    QString glUser;
    QString glUserPass;
    QString glDataBase;
    QString glUserRol;
    QString glEuPL;
    QString glJasIP;
    QString glJasProtocol;
    QString glUserDocsPath;
};

/// The one data module, created at start-up; nullptr before and after it lives.
extern TdmCon* dmCon;
