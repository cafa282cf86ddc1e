#pragma once

#include <QString>

namespace ledgora::test {

/// The sandbox server that scripts/test starts (scripts/pg-sandbox env prints these variables).
/// A database test without them fails: it never skips.
struct SandboxServer {
    QString host;
    int port = 0;
    QString user;
    QString password;
};
SandboxServer sandboxServer();

/// Database names of the sandbox.
inline const QString kDirectoryDatabase = QStringLiteral("kiv_mob");
inline const QString kCompanyShaDatabase = QStringLiteral("kiv_alfa");    ///< passwords as SHA-256
inline const QString kCompanyPlainDatabase = QStringLiteral("kiv_beta");  ///< plain passwords

/// A folder under the build tree for files a test writes, emptied for each call.
QString scratchDir(const QString& name);

}  // namespace ledgora::test
