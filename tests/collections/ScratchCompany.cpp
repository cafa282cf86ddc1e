#include "ScratchCompany.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <memory>
#include <stdexcept>

#include "support/TestEnv.h"

namespace ledgora::test {

namespace {

struct PgConnDeleter {
    void operator()(PGconn* connection) const { PQfinish(connection); }
};
struct PgResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using PgConn = std::unique_ptr<PGconn, PgConnDeleter>;
using PgResult = std::unique_ptr<PGresult, PgResultDeleter>;

PgConn connectTo(const QString& database) {
    const SandboxServer server = sandboxServer();
    const QByteArray info = QStringLiteral(
                                "host=%1 port=%2 user=%3 password=%4 dbname=%5 "
                                "options='-c client_min_messages=warning'")
                                .arg(server.host)
                                .arg(server.port)
                                .arg(server.user, server.password, database)
                                .toUtf8();
    PgConn connection(PQconnectdb(info.constData()));
    if (PQstatus(connection.get()) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(connection.get()));
    return connection;
}

PgResult run(PGconn* connection, const QString& sql) {
    PgResult result(PQexec(connection, sql.toUtf8().constData()));
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(PQresultErrorMessage(result.get()));
    return result;
}

/// A schema file with its `\ir` includes put in place.
QString schemaText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression include(QStringLiteral("^\\\\ir\\s+(\\S+)\\s*$"),
                                            QRegularExpression::MultilineOption);
    QRegularExpressionMatch match;
    while ((match = include.match(text)).hasMatch()) {
        const QString folder = path.left(path.lastIndexOf('/') + 1);
        text.replace(match.capturedStart(), match.capturedLength(),
                     schemaText(folder + match.captured(1)));
    }
    return text;
}

const char* const kWrappedImport = R"sql(
CREATE TABLE import_calls (nr serial PRIMARY KEY, emitent text, id text);
ALTER FUNCTION o_kasvira_c_ins_kiv(text, text) RENAME TO o_kasvira_c_ins_kiv_real;
CREATE FUNCTION o_kasvira_c_ins_kiv(pemitent text, pid text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO import_calls (emitent, id) VALUES (pemitent, pid);
    IF pid LIKE 'FAIL-%' THEN
        RAISE EXCEPTION 'Importul a esuat pentru %', pid;
    END IF;
    PERFORM o_kasvira_c_ins_kiv_real(pemitent, pid);
END
$$;
)sql";

class DropAtExit : public ::testing::Environment {
public:
    void TearDown() override { ScratchCompany::instance().drop(); }
};

}  // namespace

ScratchCompany::ScratchCompany()
    : m_database(QStringLiteral("grid_c_%1").arg(QCoreApplication::applicationPid())) {
    {
        PgConn admin = connectTo(kCompanyShaDatabase);
        run(admin.get(), QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_database));
        run(admin.get(), QStringLiteral("CREATE DATABASE %1").arg(m_database));
    }
    PgConn company = connectTo(m_database);
    run(company.get(), QStringLiteral("SET client_min_messages = warning"));
    run(company.get(), schemaText(QStringLiteral(LEDGORA_SOURCE_DIR "/db/company.sql")));
    run(company.get(), QString::fromUtf8(kWrappedImport));
    ::testing::AddGlobalTestEnvironment(new DropAtExit);
}

ScratchCompany& ScratchCompany::instance() {
    static ScratchCompany company;
    return company;
}

void ScratchCompany::exec(const QString& sql) const {
    PgConn company = connectTo(m_database);
    run(company.get(), sql);
}

QStringList ScratchCompany::column(const QString& sql) const {
    PgConn company = connectTo(m_database);
    PgResult result = run(company.get(), sql);
    QStringList values;
    for (int row = 0; row < PQntuples(result.get()); ++row)
        values << QString::fromUtf8(PQgetvalue(result.get(), row, 0));
    return values;
}

void ScratchCompany::clear() const {
    exec(QStringLiteral("TRUNCATE log_kasvira_c, doc, import_calls"));
}

void ScratchCompany::drop() {
    if (m_dropped) return;
    m_dropped = true;
    try {
        PgConn admin = connectTo(kCompanyShaDatabase);
        run(admin.get(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database));
    } catch (...) {
        // A database left behind is dropped by the next run of the same process id.
    }
}

}  // namespace ledgora::test
