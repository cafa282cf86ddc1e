#pragma once

#include <QString>
#include <stdexcept>

namespace ledgora::db {

/// A failure of the database or of the connection. The message is the server's or libpq's own
/// text, which is what the operator reads.
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, QString sqlState = {}, bool connectionUsable = true);

    /// Five-character SQLSTATE of a server error, empty for client-side failures.
    const QString& sqlState() const noexcept { return m_sqlState; }
    /// False when the failure broke the connection (it will be re-established on next use).
    bool connectionUsable() const noexcept { return m_connectionUsable; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    QString m_sqlState;
    bool m_connectionUsable;
};

}  // namespace ledgora::db
