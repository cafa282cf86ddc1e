#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/db/ResultSet.h"

namespace ledgora::db {

/// PostgreSQL's SSL modes of the same names: Require connects only encrypted, Prefer encrypts
/// when the server offers it.
enum class SslMode { Disable, Prefer, Require };

/// One PostgreSQL connection. Nothing connects until an operation needs it; changing the server,
/// port or database closes it. The physical connection is kept between operations, and one found
/// broken before a statement is sent is re-established once instead of failing.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setServer(const QString& server);
    void setPort(int port);
    void setDatabase(const QString& database);
    void setUsername(const QString& username);
    void setPassword(const QString& password);
    void setSslMode(SslMode mode);
    /// Sent to the server as application_name.
    void setApplicationName(const QString& name);
    void setConnectTimeoutSeconds(int seconds);

    QString server() const;
    int port() const;
    QString database() const;
    QString username() const;
    SslMode sslMode() const;
    QString applicationName() const;

    bool isConnected() const;
    /// True when the open session is encrypted.
    bool isEncrypted() const;
    /// Opens the session now; normally the first statement does it. Throws DbError.
    void connect();
    /// Closes the session; the next statement opens a new one.
    void disconnect();

    /// Runs a statement with positional parameters ($1, $2, ...) bound as text (a null QVariant is
    /// SQL null) and returns its rows. Connects first when needed. Throws DbError.
    std::shared_ptr<const ResultSet> execute(const QString& sql,
                                             const std::vector<QVariant>& params);
    /// Same, for statements whose result nobody reads.
    void executeNoResult(const QString& sql, const std::vector<QVariant>& params);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace ledgora::db
