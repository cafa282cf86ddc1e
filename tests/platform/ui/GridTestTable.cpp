/*
 * Builds a throwaway table in the sandbox company database for the grid tests, fills it from a
 * VALUES list and keeps a Query with typed fields over it. The destructor drops the table again.
 * stored reads single values straight from the table, bypassing the query, so tests can tell
 * pending edits from written ones.
 */
#include "GridTestTable.h"

#include <QCoreApplication>
#include <atomic>

#include "platform/db/ResultSet.h"
#include "support/TestEnv.h"

namespace ledgora::test {

GridTestTable::GridTestTable(const QString& rowsSql) : m_connection(new db::Connection) {
    // The process id plus a per-process counter keep table names distinct between concurrent test
    // processes and between tables within one process.
    static std::atomic<int> counter{0};
    m_table = QStringLiteral("grid_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    const SandboxServer server = sandboxServer();
    m_connection->setServer(server.host);
    m_connection->setPort(server.port);
    m_connection->setUsername(server.user);
    m_connection->setPassword(server.password);
    m_connection->setDatabase(kCompanyShaDatabase);
    m_connection->setSslMode(db::SslMode::Prefer);
    // The check on suma gives tests a way to make a write fail in the database itself.
    m_connection->executeNoResult(
        QStringLiteral("create table %1 (id text primary key, nume text, "
                       "suma double precision check (suma >= 0), data date, activ boolean)")
            .arg(m_table),
        {});
    // An empty list leaves the table empty; otherwise the text is spliced into the statement as it
    // stands.
    if (!rowsSql.isEmpty())
        m_connection->executeNoResult(
            QStringLiteral("insert into %1 values %2").arg(m_table, rowsSql), {});
    m_query = std::make_unique<db::Query>(*m_connection);
    // Ordering by id fixes the dataset row numbers the tests rely on: a1 is row 0, b2 row 1, c3
    // row 2.
    m_query->setSql(QStringLiteral("select * from %1 order by id").arg(m_table));
    m_query->setFields({{QStringLiteral("id"), db::FieldKind::Memo},
                        {QStringLiteral("nume"), db::FieldKind::Memo},
                        {QStringLiteral("suma"), db::FieldKind::Float},
                        {QStringLiteral("data"), db::FieldKind::Date},
                        {QStringLiteral("activ"), db::FieldKind::Boolean}});
}

GridTestTable::~GridTestTable() {
    // The query is released before the table it reads from is dropped.
    m_query.reset();
    // A destructor must not throw, so a failed drop is swallowed.
    try {
        m_connection->executeNoResult(QStringLiteral("drop table if exists %1").arg(m_table), {});
    } catch (...) {
        // A table left behind only costs space in the sandbox.
    }
}

QString GridTestTable::stored(const QString& id, const QString& column) {
    const auto result = m_connection->execute(
        QStringLiteral("select %1::text from %2 where id = $1").arg(column, m_table), {id});
    // No row, as after a delete, and a null value both read as an empty string.
    if (result->rowCount() == 0 || result->isNull(0, 0)) return {};
    const auto raw = result->rawValue(0, 0);
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

}  // namespace ledgora::test
