/*
 * Provides one scratch company database per test process, named after the process id. It is
 * created on first use, its import procedure is swapped for a recording wrapper, and a gtest
 * environment drops it after the last test. exec and column each open a new connection through
 * connectTo, so nothing in one call's session, such as a temporary table, is seen by the next
 * call.
 */
#include "ScratchCompany.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "support/PgScratch.h"

namespace ledgora::test {

namespace {

// The wrapper takes over the original procedure's name and calls the renamed original last. Its
// temporary table is created without IF NOT EXISTS, so a second call in the same session raises at
// that statement.
const char* const kWrappedImport = R"sql(
CREATE TABLE import_calls (nr serial PRIMARY KEY, emitent text, id text);
ALTER FUNCTION o_kasvira_c_ins_kiv(text, text) RENAME TO o_kasvira_c_ins_kiv_real;
CREATE FUNCTION o_kasvira_c_ins_kiv(pemitent text, pid text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    -- As some ERP procedures do: a work table that a fresh session does not have yet.
    CREATE TEMP TABLE import_work (id text);
    INSERT INTO import_work VALUES (pid);
    INSERT INTO import_calls (emitent, id) SELECT pemitent, id FROM import_work;
    IF pid LIKE 'FAIL-%' THEN
        RAISE EXCEPTION 'Importul a esuat pentru %', pid;
    END IF;
    PERFORM o_kasvira_c_ins_kiv_real(pemitent, pid);
END
$$;
)sql";

// Registered by the constructor, which runs once, so the database is dropped once, after all
// tests.
class DropAtExit : public ::testing::Environment {
public:
    void TearDown() override { ScratchCompany::instance().drop(); }
};

}  // namespace

// The environment is registered only after creation and the wrapper script have both succeeded.
ScratchCompany::ScratchCompany()
    : m_database(QStringLiteral("grid_c_%1").arg(QCoreApplication::applicationPid())) {
    createCompanyDatabase(m_database);
    PgConn company = connectTo(m_database);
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

// Only column 0 of each row is read.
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

// m_dropped makes a second call do nothing, and swallowing errors keeps a failed drop from failing
// the run.
void ScratchCompany::drop() {
    if (m_dropped) return;
    m_dropped = true;
    try {
        dropDatabase(m_database);
    } catch (...) {
        // A database left behind is dropped by the next run of the same process id.
    }
}

}  // namespace ledgora::test
