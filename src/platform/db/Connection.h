#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/db/ResultSet.h"

namespace ledgora::db {

/// PostgreSQL's SSL modes of the same names: Require connects only encrypted, Prefer encrypts
/// when the server offers it.
enum class SslMode { Disable, Prefer, Require };

/// Settings of our own given to every session of a connection at its start (name, value), such
/// as "ledgora.date_order"; read again before every statement, and a change starts a new session.
using SessionSettings = std::function<std::vector<std::pair<QString, QString>>()>;

/// One PostgreSQL connection. Nothing connects until an operation needs it; changing the server,
/// port or database closes it. The physical connection is kept between operations, and one found
/// broken before a statement is sent is re-established once instead of failing.
///
/// Every session writes dates in ISO form for our reading while keeping the day/month order that
/// the database or role gives, carries the session settings, and has TCP keepalives and a user
/// time-out, so that a network that silently stops answering fails the statement within about
/// 30 s; the statement after it opens a new session.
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
    void setSessionSettings(SessionSettings settings);
    /// When on, every statement starts from a fresh session state, as if it had a session of its
    /// own: the kept session's settings and temporary tables are reset in the same round trip as
    /// the statement.
    void setFreshSessionPerStatement(bool on);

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
    /// SQL null) and returns its rows. Connects first when needed. `paramNames`, when given, name
    /// the parameters in messages. A text value holding the character U+0000, which the server
    /// cannot take, is refused before anything is sent. Throws DbError.
    std::shared_ptr<const ResultSet> execute(const QString& sql,
                                             const std::vector<QVariant>& params,
                                             const QStringList& paramNames = {});
    /// Same, for statements whose result nobody reads.
    void executeNoResult(const QString& sql, const std::vector<QVariant>& params,
                         const QStringList& paramNames = {});

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace ledgora::db
