#pragma once

#include <QCoreApplication>
#include <QString>
#include <QThread>
#include <atomic>
#include <memory>

#include "platform/db/Connection.h"
#include "support/TestEnv.h"

namespace ledgora::db::test {

/// A connection to a sandbox company database.
inline std::unique_ptr<Connection> sandboxConnection(
    const QString& database = ledgora::test::kCompanyShaDatabase, SslMode mode = SslMode::Prefer) {
    const auto server = ledgora::test::sandboxServer();
    auto connection = std::make_unique<Connection>();
    connection->setServer(server.host);
    connection->setPort(server.port);
    connection->setUsername(server.user);
    connection->setPassword(server.password);
    connection->setDatabase(database);
    connection->setSslMode(mode);
    connection->setApplicationName(QStringLiteral("ledgora_db_tests"));
    return connection;
}

/// A name no other test or run uses.
inline QString uniqueName(const QString& prefix) {
    static std::atomic<int> counter{0};
    return QStringLiteral("%1_%2_%3")
        .arg(prefix)
        .arg(QCoreApplication::applicationPid())
        .arg(++counter);
}

/// A table of the test's own, made from a column list and dropped at the end.
class ScratchTable {
public:
    ScratchTable(Connection& connection, const QString& columns, const QString& prefix = "t_db")
        : m_connection(connection), m_name(uniqueName(prefix)) {
        m_connection.executeNoResult(QStringLiteral("create table %1 (%2)").arg(m_name, columns),
                                     {});
    }
    ~ScratchTable() {
        try {
            m_connection.executeNoResult(QStringLiteral("drop table if exists %1").arg(m_name), {});
        } catch (...) {
        }
    }
    const QString& name() const { return m_name; }

private:
    Connection& m_connection;
    QString m_name;
};

/// Ends the connection's server process from another session and waits until it is gone.
inline void terminateBackend(Connection& victim) {
    const auto pidResult = victim.execute(QStringLiteral("select pg_backend_pid()"), {});
    const QString pid = QString::fromUtf8(pidResult->rawValue(0, 0).data(),
                                          qsizetype(pidResult->rawValue(0, 0).size()));
    auto killer = sandboxConnection();
    killer->execute(QStringLiteral("select pg_terminate_backend($1::int)"), {pid});
    for (int i = 0; i < 200; ++i) {
        const auto alive = killer->execute(
            QStringLiteral("select count(*) from pg_stat_activity where pid = $1::int"), {pid});
        if (alive->rawValue(0, 0) == "0") break;
        QThread::msleep(10);
    }
    QThread::msleep(50);  // the socket closes a moment after the process leaves the list
}

}  // namespace ledgora::db::test
