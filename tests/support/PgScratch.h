#pragma once

#include <libpq-fe.h>

#include <QString>
#include <memory>

// Plain libpq helpers for tests and benchmarks that set up databases of their own on the sandbox
// server. Free of GoogleTest so that the benchmarks can use them with the tests switched off.
namespace ledgora::test {

struct PgConnDeleter {
    void operator()(PGconn* connection) const { PQfinish(connection); }
};
struct PgResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using PgConn = std::unique_ptr<PGconn, PgConnDeleter>;
using PgResult = std::unique_ptr<PGresult, PgResultDeleter>;

/// A connection to `database` on the sandbox server given by LEDGORA_PGHOST, LEDGORA_PGPORT,
/// LEDGORA_PGUSER and LEDGORA_PGPASSWORD, with notices below warnings silenced; throws when the
/// variables are missing or the connection fails.
PgConn connectTo(const QString& database);

/// Runs SQL (several statements allowed); throws with the server's message on an error.
PgResult run(PGconn* connection, const QString& sql);

/// A schema file with its `\ir` includes put in place (psql reads them; libpq does not).
QString schemaText(const QString& path);

/// Creates the database `name` afresh (dropping a leftover of the same name) with the company
/// schema of the repository's db/company.sql.
void createCompanyDatabase(const QString& name);

/// Drops the database `name` if it exists, closing its other sessions; throws on an error.
void dropDatabase(const QString& name);

}  // namespace ledgora::test
