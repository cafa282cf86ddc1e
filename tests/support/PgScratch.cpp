/*
 * Builds libpq connections to the sandbox server from environment variables, runs SQL with error
 * checks, and creates or drops scratch databases. `connectTo` and `run` are the building blocks
 * for everything else. `createCompanyDatabase` uses an admin connection to recreate the database,
 * then loads the schema that `schemaText` assembles by inlining `\ir` includes recursively.
 * Connections and results are held in unique_ptrs with libpq deleters, so they are released when
 * an exception leaves.
 */
#include "support/PgScratch.h"

#include <QFile>
#include <QRegularExpression>
#include <stdexcept>
#include <string>

namespace ledgora::test {

namespace {

// Databases are created and dropped from this one, which the sandbox always has.
const QString kAdminDatabase = QStringLiteral("kiv_alfa");

// An empty variable counts as missing, and the message names the variable and the command that
// sets it.
QString required(const char* name) {
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        throw std::runtime_error(std::string(name) +
                                 " is not set: eval \"$(scripts/pg-sandbox env)\" first");
    return value;
}

}  // namespace

PgConn connectTo(const QString& database) {
    // The five-argument `arg` fills %1 to %5 in one pass, so a `%` inside a password is not
    // substituted again.
    const QByteArray info =
        QStringLiteral(
            "host=%1 port=%2 user=%3 password=%4 dbname=%5 "
            "options='-c client_min_messages=warning'")
            .arg(required("LEDGORA_PGHOST"), required("LEDGORA_PGPORT"), required("LEDGORA_PGUSER"),
                 required("LEDGORA_PGPASSWORD"), database)
            .toUtf8();
    // `PQconnectdb` returns an object even when connecting fails, so it is wrapped before the
    // status check and `PQfinish` still runs after the throw.
    PgConn connection(PQconnectdb(info.constData()));
    if (PQstatus(connection.get()) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(connection.get()));
    return connection;
}

PgResult run(PGconn* connection, const QString& sql) {
    // With several statements, `PQexec` stops at the first failing one and returns that error.
    PgResult result(PQexec(connection, sql.toUtf8().constData()));
    const auto status = PQresultStatus(result.get());
    // Any other status fails, including `PGRES_EMPTY_QUERY` for empty SQL.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(PQresultErrorMessage(result.get()));
    return result;
}

QString schemaText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    QString text = QString::fromUtf8(file.readAll());
    // Matches a line holding only `\ir` and a path, at any line because of `MultilineOption`.
    static const QRegularExpression include(QStringLiteral("^\\\\ir\\s+(\\S+)\\s*$"),
                                            QRegularExpression::MultilineOption);
    // Keeps the trailing slash, so "src/db/company.sql" gives "src/db/" and each include resolves
    // against its own file's folder.
    const QString folder = path.left(path.lastIndexOf('/') + 1);
    QRegularExpressionMatch match;
    // Each pass matches from the start again. The inserted text is already expanded, so the loop
    // ends when no `\ir` line remains.
    while ((match = include.match(text)).hasMatch())
        text.replace(match.capturedStart(), match.capturedLength(),
                     schemaText(folder + match.captured(1)));
    return text;
}

void createCompanyDatabase(const QString& name) {
    {
        // The block closes the admin session before the new database is opened.
        PgConn admin = connectTo(kAdminDatabase);
        // Separate calls are needed because CREATE DATABASE cannot run inside the implicit
        // transaction that a multi-statement `PQexec` uses.
        run(admin.get(), QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        run(admin.get(), QStringLiteral("CREATE DATABASE %1").arg(name));
    }
    PgConn company = connectTo(name);
    run(company.get(), schemaText(QStringLiteral(LEDGORA_SOURCE_DIR "/db/company.sql")));
}

void dropDatabase(const QString& name) {
    PgConn admin = connectTo(kAdminDatabase);
    // `FORCE` ends other sessions on the database, which would otherwise block the drop.
    run(admin.get(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

}  // namespace ledgora::test
