/*
 * Runs the database Connection against the sandbox PostgreSQL server. It covers SSL modes,
 * connecting on first use, keeping one session, parameters sent apart from the SQL, and how server
 * and connection errors surface as DbError. It also checks that a session ended from another
 * connection is replaced on the next statement. A small in-process listener stands in for a server
 * that offers no SSL.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDate>
#include <QDateTime>
#include <thread>

#include "DbTestSupport.h"
#include "LoopbackListener.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/ResultSet.h"

namespace ledgora::db {
namespace {

using test::sandboxConnection;

// Builds the string from the cell's raw bytes and explicit size, so results are compared in the
// server's text form.
QString text(const ResultSet& rs, int row, int column) {
    const auto raw = rs.rawValue(row, column);
    return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
}

// The server process id identifies the session: the same id means the same session was kept.
QString backendPid(Connection& connection) {
    return text(*connection.execute("select pg_backend_pid()", {}), 0, 0);
}

TEST(Connection, RequireConnectsEncrypted) {
    auto connection = sandboxConnection(ledgora::test::kCompanyShaDatabase, SslMode::Require);
    // A fresh connection stays unconnected until connect or its first statement.
    EXPECT_FALSE(connection->isConnected());
    connection->connect();
    EXPECT_TRUE(connection->isConnected());
    EXPECT_TRUE(connection->isEncrypted());
    const auto ssl =
        connection->execute("select ssl from pg_stat_ssl where pid = pg_backend_pid()", {});
    EXPECT_EQ(text(*ssl, 0, 0), "t");

    auto plain = sandboxConnection(ledgora::test::kCompanyShaDatabase, SslMode::Disable);
    plain->connect();
    EXPECT_FALSE(plain->isEncrypted());
}

/// A listener on 127.0.0.1 that answers every encryption request of one client with "N" (not
/// offered), as a server without SSL does, until the client hangs up.
class ServerWithoutSsl {
public:
    // The thread accepts a single client and answers each 8-byte request with N. An SSL request in
    // the PostgreSQL protocol is 8 bytes long, so the client learns that encryption is not
    // offered.
    ServerWithoutSsl() {
        m_listener = ledgora::db::test::listenOnLoopback(1, m_port);
        m_thread = std::thread([this] {
            const int client = accept(m_listener, nullptr, nullptr);
            if (client < 0) return;
            char request[8];
            // With MSG_WAITALL, recv returns early only when the client closes or fails, and a
            // short read then ends the loop.
            while (recv(client, request, sizeof request, MSG_WAITALL) == sizeof request)
                if (send(client, "N", 1, 0) != 1) break;
            close(client);
        });
    }
    // join can only finish once the thread has left accept. The listener is closed last, after the
    // thread no longer uses it.
    ~ServerWithoutSsl() {
        shutdown(m_listener, SHUT_RDWR);  // ends an accept still waiting
        m_thread.join();
        close(m_listener);
    }
    int port() const { return m_port; }

private:
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};

// With Require the client must give up after the N answer. The error marks the connection
// unusable, and it stays unconnected.
TEST(Connection, RequireRefusesAServerWithoutSsl) {
    ServerWithoutSsl server;
    auto connection = sandboxConnection(ledgora::test::kCompanyShaDatabase, SslMode::Require);
    connection->setServer(QStringLiteral("127.0.0.1"));
    connection->setPort(server.port());
    try {
        connection->connect();
        FAIL() << "connected without SSL";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("server does not support SSL")) << e.what();
        EXPECT_FALSE(e.connectionUsable());
    }
    EXPECT_FALSE(connection->isConnected());
}

TEST(Connection, ConnectsOnFirstUseAndKeepsTheSession) {
    auto connection = sandboxConnection();
    EXPECT_FALSE(connection->isConnected());
    const QString pid = backendPid(*connection);
    EXPECT_TRUE(connection->isConnected());
    EXPECT_EQ(backendPid(*connection), pid) << "one session for consecutive statements";

    // Passing back the same database, server and port keeps the session. A different database
    // drops it, and the next execute reconnects to the new database.
    connection->setDatabase(connection->database());
    connection->setServer(connection->server());
    connection->setPort(connection->port());
    EXPECT_TRUE(connection->isConnected()) << "setting the same values keeps the session";

    connection->setDatabase(ledgora::test::kCompanyPlainDatabase);
    EXPECT_FALSE(connection->isConnected());
    EXPECT_EQ(text(*connection->execute("select current_database()", {}), 0, 0),
              ledgora::test::kCompanyPlainDatabase);
}

// Values travel as separate parameters, so quotes, a semicolon and a comment marker in the text
// come back as plain data. An invalid QVariant binds SQL null. The bigint 9007199254740993 is 2^53
// + 1, which a double cannot hold exactly, and it must come back digit for digit.
TEST(Connection, ParametersTravelAsTextValues) {
    auto connection = sandboxConnection();
    const QString hostile = QStringLiteral("O'Brien\"; drop table emitent; --  ţ");
    const auto rs = connection->execute(
        "select $1::text, $2::int, $3::text is null, $4::date, $5::timestamp, $6::float8, "
        "$7::bool, $8::bigint, $9::float8",
        {hostile, 42, QVariant(), QDate(2024, 2, 29),
         QDateTime(QDate(2024, 1, 15), QTime(10, 32, 5)), 0.1, true, qlonglong(9007199254740993LL),
         1e300});
    EXPECT_EQ(text(*rs, 0, 0), hostile);
    EXPECT_EQ(text(*rs, 0, 1), "42");
    EXPECT_EQ(text(*rs, 0, 2), "t");
    EXPECT_EQ(text(*rs, 0, 3), "2024-02-29");
    EXPECT_EQ(text(*rs, 0, 4), "2024-01-15 10:32:05");
    EXPECT_EQ(text(*rs, 0, 5), "0.1");
    EXPECT_EQ(text(*rs, 0, 6), "t");
    EXPECT_EQ(text(*rs, 0, 7), "9007199254740993");
    EXPECT_EQ(text(*rs, 0, 8), "1e+300");
    // The emitent table still has rows, so the hostile text was never run as SQL.
    EXPECT_EQ(text(*connection->execute("select count(*) from emitent", {}), 0, 0).toInt() > 0,
              true);
}

// A statement error leaves the session usable. The message and SQLSTATE come from the server, and
// the next statement runs without a reconnect.
TEST(Connection, ServerErrorCarriesMessageAndState) {
    auto connection = sandboxConnection();
    try {
        connection->execute("select * from no_such_table_here", {});
        FAIL() << "expected a failure";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), "relation \"no_such_table_here\" does not exist");
        EXPECT_EQ(e.sqlState(), "42P01");
        EXPECT_TRUE(e.connectionUsable());
    }
    EXPECT_EQ(text(*connection->execute("select 7", {}), 0, 0), "7") << "usable after an error";
}

// A refused login leaves the connection unusable and unconnected. Once the password is restored, a
// missing database still makes the connect inside execute throw.
TEST(Connection, FailureToConnectIsReported) {
    auto connection = sandboxConnection();
    connection->setPassword("wrong password");
    try {
        connection->connect();
        FAIL() << "expected a failure";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("password authentication failed")) << e.what();
        EXPECT_FALSE(e.connectionUsable());
    }
    EXPECT_FALSE(connection->isConnected());

    connection->setDatabase("no_such_database_here");
    connection->setPassword(ledgora::test::sandboxServer().password);
    EXPECT_THROW(connection->execute("select 1", {}), DbError);
}

// terminateBackend returns only after the old process is gone. The next statement finds the closed
// session and opens a new one, which has a different process id.
TEST(Connection, ReconnectsWhenTheServerEndedTheSession) {
    auto connection = sandboxConnection();
    const QString before = backendPid(*connection);
    test::terminateBackend(*connection);
    const QString after = backendPid(*connection);
    EXPECT_NE(after, before);
    EXPECT_TRUE(connection->isConnected());
}

}  // namespace
}  // namespace ledgora::db
