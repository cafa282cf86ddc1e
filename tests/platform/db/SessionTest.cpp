// What every session of ours starts from: the database's day/month order with ISO output, the
// session settings, a fresh state per statement when asked, values that arrive whole, and a
// silent network that fails a statement instead of freezing it.

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "DbTestSupport.h"
#include "StallingRelay.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "support/PgScratch.h"

namespace ledgora::db {
namespace {

using test::sandboxConnection;
using test::uniqueName;

// Decodes one cell's raw bytes as UTF-8, by default the first row and column, so each check
// compares the value exactly as it was received.
QString text(const ResultSet& rs, int row = 0, int column = 0) {
    const auto raw = rs.rawValue(row, column);
    return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
}

/// An empty database of the test's own whose sessions get `datestyle`, dropped at the end.
class DateStyleDatabase {
public:
    // Creates the database through an admin connection to "postgres", then sets its datestyle with
    // ALTER DATABASE so that every new session on it starts with that style. uniqueName gives each
    // instance its own name, so each pass of the test's loop gets a separate database.
    explicit DateStyleDatabase(const QString& datestyle) : m_name(uniqueName("kiv_datestyle")) {
        const auto admin = ledgora::test::connectTo("postgres");
        ledgora::test::run(admin.get(), "CREATE DATABASE " + m_name);
        ledgora::test::run(admin.get(),
                           "ALTER DATABASE " + m_name + " SET datestyle = '" + datestyle + "'");
    }
    // Every exception from the drop is swallowed, because a destructor that throws while the stack
    // is unwinding ends the whole test run.
    ~DateStyleDatabase() {
        try {
            ledgora::test::dropDatabase(m_name);
        } catch (...) {
        }
    }
    const QString& name() const { return m_name; }

private:
    QString m_name;
};

// Covers three day-first styles and one month-first style, each with kept and fresh sessions.
// Input must follow the database's day/month order while output stays ISO: '05.01.2024' reads as 5
// January under DMY and as 1 May under MDY, and both come back as yyyy-MM-dd.
TEST(Session, KeepsTheDatabasesDayMonthOrderAndWritesDatesInIsoForm) {
    for (const QString datestyle : {"ISO, DMY", "SQL, DMY", "German", "ISO, MDY"}) {
        SCOPED_TRACE(datestyle.toStdString());
        const DateStyleDatabase database(datestyle);
        auto connection = sandboxConnection(database.name());
        for (const bool fresh : {false, true}) {
            connection->setFreshSessionPerStatement(fresh);
            // "German" contains no "MDY", so it counts as day-first here, like the two DMY styles.
            const bool dayFirst = !datestyle.contains("MDY");
            EXPECT_EQ(text(*connection->execute("select '05.01.2024'::date", {})),
                      dayFirst ? "2024-01-05" : "2024-05-01");
            EXPECT_EQ(text(*connection->execute("select '05/01/2024'::date", {})),
                      dayFirst ? "2024-01-05" : "2024-05-01");
            // Checks the named-parameter path: a QDate bound to :p must come back unchanged, and a
            // timestamp literal must come back as a QDateTime, whatever datestyle the database
            // has.
            Query query(*connection);
            query.setSql("select '2024-01-13 10:32'::timestamp as t, :p::date as d");
            query.setParam("p", QDate(2024, 1, 5));
            query.open();
            EXPECT_EQ(query.asDate("d"), QDate(2024, 1, 5));
            EXPECT_EQ(query.value("t").toDateTime(), QDateTime(QDate(2024, 1, 13), QTime(10, 32)));
        }
    }
}

// Each pass checks three things: settings survive a failed first statement; values changed with
// set_config persist only on a kept session; and a changed settings callback result leads to a
// different backend pid.
TEST(Session, CarriesItsSettingsThroughFailuresAndResets) {
    for (const bool fresh : {false, true}) {
        SCOPED_TRACE(fresh);
        auto connection = sandboxConnection();
        QString order = "DMY";
        // The lambda captures `order` by reference, so assigning to it later changes what the
        // callback returns for the next statement.
        connection->setSessionSettings([&] {
            return std::vector<std::pair<QString, QString>>{{"ledgora.date_order", order}};
        });
        connection->setFreshSessionPerStatement(fresh);
        const QString settings =
            "select current_setting('ledgora.date_order') || ' ' || current_setting('datestyle')";
        // The very first statement fails: the settings stay.
        EXPECT_THROW(connection->execute("select 1/0", {}), DbError);
        // The custom setting comes from the callback, and datestyle is expected to read "ISO, MDY"
        // even though the callback's value says DMY.
        EXPECT_EQ(text(*connection->execute(settings, {})), "DMY ISO, MDY");
        // What a statement sets stays only on a kept session.
        connection->executeNoResult(
            "select set_config('datestyle', 'SQL, DMY', false), "
            "set_config('ledgora.date_order', 'YMD', false)",
            {});
        // With fresh sessions both set_config changes are gone before the next statement, so the
        // callback's values return. On a kept session the changed values "YMD" and "SQL, DMY"
        // remain.
        EXPECT_EQ(text(*connection->execute(settings, {})),
                  fresh ? "DMY ISO, MDY" : "YMD SQL, DMY");
        // Other settings: another session.
        const QString pid = text(*connection->execute("select pg_backend_pid()", {}));
        // With the settings changed, the next statement must see "MDY", and the following one must
        // run on a different backend pid, which is a new server process rather than a reset of the
        // old one.
        order = "MDY";
        EXPECT_EQ(text(*connection->execute(settings, {})), "MDY ISO, MDY");
        EXPECT_NE(text(*connection->execute("select pg_backend_pid()", {})), pid);
    }
}

// With fresh state on, temp tables are cleared between statements, so creating the same one three
// times succeeds. The backend pid stays the same, which tells a reset apart from a reconnect.
TEST(Session, FreshStatePerStatementLetsATemporaryTableBeMadeEveryTime) {
    auto connection = sandboxConnection();
    connection->setFreshSessionPerStatement(true);
    const QString pid = text(*connection->execute("select pg_backend_pid()", {}));
    for (int call = 0; call < 3; ++call) {
        SCOPED_TRACE(call);
        EXPECT_NO_THROW(
            connection->executeNoResult("create temp table kasvira_c_work as select 1 as a", {}));
    }
    // Reset, not reconnected.
    EXPECT_EQ(text(*connection->execute("select pg_backend_pid()", {})), pid);

    // Back on kept sessions, the temp table created by the next line survives, so creating it a
    // second time raises DbError.
    connection->setFreshSessionPerStatement(false);
    connection->executeNoResult("create temp table kasvira_c_kept (a int)", {});
    EXPECT_THROW(connection->executeNoResult("create temp table kasvira_c_kept (a int)", {}),
                 DbError);
}

// A value holding U+0000 must be refused before it is sent. The message must name the positional
// parameter ('$2') or the named one ('pP'), and the connection must end up closed.
TEST(Session, ValueHoldingU0000IsRefusedNamingItsParameterAndNothingIsSent) {
    auto connection = sandboxConnection();
    // The text is "parola", a NUL, then "x": eight characters with the NUL at index 6.
    const QString cut = QStringLiteral("parola") + QChar(0) + QStringLiteral("x");
    try {
        connection->execute("select $1::text, $2::text", {QString("a"), cut});
        ADD_FAILURE() << "the value was sent";
    } catch (const DbError& e) {
        EXPECT_NE(e.message().indexOf("'$2'"), -1) << e.message().toStdString();
        EXPECT_NE(e.message().indexOf("U+0000"), -1) << e.message().toStdString();
    }
    // The refused statement must leave the connection disconnected rather than still holding a
    // session.
    EXPECT_FALSE(connection->isConnected());

    Query query(*connection);
    query.setSql("select :pEmitent::text, :pP::text");
    query.setParam("pEmitent", "ana");
    query.setParam("pP", cut);
    try {
        query.open();
        ADD_FAILURE() << "the value was sent";
    } catch (const DbError& e) {
        EXPECT_NE(e.message().indexOf("'pP'"), -1) << e.message().toStdString();
    }
    // After the refusal the Query must not count as open, and the connection is again expected to
    // be closed.
    EXPECT_FALSE(query.isOpen());
    EXPECT_FALSE(connection->isConnected());
    // A byte array is bound as it is: the same refusal.
    EXPECT_THROW(connection->execute("select $1::bytea", {QByteArray("a\0b", 3)}), DbError);
}

// The first statement goes through the relay and records the pid. After the stall, a 4 MiB
// parameter blocks the send. The test expects a DbError marking the connection unusable within 20
// to 60 seconds, and then a working statement on a new backend.
TEST(Session, SilentNetworkFailsTheStatementInAboutThirtySecondsAndTheNextOneReconnects) {
    const auto server = ledgora::test::sandboxServer();
    test::StallingRelay relay(server.host, server.port);
    auto connection = sandboxConnection();
    // Routes the connection through the relay's loopback port instead of straight to the sandbox
    // server; the relay accepts only a numeric address.
    connection->setServer(QStringLiteral("127.0.0.1"));
    connection->setPort(relay.port());
    const QString pid = text(*connection->execute("select pg_backend_pid()", {}));

    relay.stallOpenSessions();
    // An upload's document: more than the stalled path can take, so it waits unacknowledged.
    const QString document(4 * 1024 * 1024, u'x');
    QElapsedTimer timer;
    timer.start();
    try {
        connection->execute("select length($1)", {document});
        ADD_FAILURE() << "the statement went through a stalled network";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.connectionUsable());
        EXPECT_TRUE(e.message().startsWith("Lost the connection to the database server ("))
            << e.message().toStdString();
    }
    // The bounds sit loosely around the expected thirty seconds, so a slow machine does not fail
    // the check.
    EXPECT_GT(timer.elapsed(), 20000);
    EXPECT_LT(timer.elapsed(), 60000);

    // Only sessions open at the time of the stall are stalled, so the reconnect made for this
    // statement is forwarded and returns "3" for "abc".
    EXPECT_EQ(text(*connection->execute("select length($1)", {QString("abc")})), "3");
    EXPECT_NE(text(*connection->execute("select pg_backend_pid()", {})), pid);
}

}  // namespace
}  // namespace ledgora::db
