#pragma once

#include <QString>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace ledgora::test {

/// A table of its own in the sandbox company database, dropped again at the end, with a query
/// over it: id text key, nume text, suma float (never negative), data date, activ boolean.
class GridTestTable {
public:
    /// Creates the table and inserts `rowsSql` ("('a', 'x', 1.5, '2024-01-02', true), ...").
    explicit GridTestTable(const QString& rowsSql);
    ~GridTestTable();

    db::Connection& connection() { return *m_connection; }
    db::Query& query() { return *m_query; }
    const QString& tableName() const { return m_table; }
    /// One value from the table, read directly (not through the query).
    QString stored(const QString& id, const QString& column);

private:
    std::unique_ptr<db::Connection> m_connection;
    std::unique_ptr<db::Query> m_query;
    QString m_table;
};

}  // namespace ledgora::test
