/*
 * Supports window-level upload tests against a sandbox PostgreSQL server. ScratchCompanyDatabase
 * creates and removes a company database through the psql client, loading the repository's
 * company.sql. UploadWindowTest fills the data module as a login would, opens the TfKasviraC
 * window, and replaces its file dialog with an answer the test sets. It also keeps a separate
 * connection for reading logged rows. upload() sets that answer and clicks the import button, so a
 * test drives the same path a user does.
 */
#include "UploadFixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "platform/core/ApplicationTitle.h"
#include "platform/db/ResultSet.h"
#include "platform/ui/Application.h"
#include "platform/ui/DateEdit.h"
#include "support/TestEnv.h"

namespace ledgora::test {

// Computed from the clock on the first call and kept for the process, so all databases of one run
// share it. A later run gets different names even if it reuses the process id.
QString runKey() {
    static const QString key = QString::number(QDateTime::currentMSecsSinceEpoch());
    return key;
}

// The connection takes the sandbox server's host, port and credentials and prefers SSL. Only the
// database name varies between callers.
std::unique_ptr<db::Connection> sandboxConnection(const QString& database) {
    const SandboxServer server = sandboxServer();
    auto connection = std::make_unique<db::Connection>();
    connection->setServer(server.host);
    connection->setPort(server.port);
    connection->setDatabase(database);
    connection->setUsername(server.user);
    connection->setPassword(server.password);
    connection->setSslMode(db::SslMode::Prefer);
    return connection;
}

namespace {

// Looks on PATH first, then in the PostgreSQL 15 bin directory. If both fail it returns an empty
// program, so start fails and psql() reports a failure.
QString psqlProgram() {
    QString program = QStandardPaths::findExecutable(QStringLiteral("psql"));
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("psql"),
                                                 {QStringLiteral("/usr/lib/postgresql/15/bin")});
    return program;
}

// Runs psql on the sandbox server (it reads the company schema's include lines); true when it
// succeeded.
bool psql(const QString& database, const QStringList& arguments) {
    // The password and SSL mode go through the environment, not the arguments. -X skips the user's
    // psqlrc, and ON_ERROR_STOP turns any failing statement into a nonzero exit. Merged channels
    // put both output streams in the failure message, and the wait stops after 120 seconds.
    const SandboxServer server = sandboxServer();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PGPASSWORD", server.password);
    environment.insert("PGSSLMODE", "prefer");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(psqlProgram(),
                  QStringList{"-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", server.host, "-p",
                              QString::number(server.port), "-U", server.user, "-d", database} +
                      arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        ADD_FAILURE() << "psql " << arguments.join(' ').toStdString() << ": "
                      << process.readAll().toStdString();
        return false;
    }
    return true;
}

}  // namespace

// The && skips loading the schema when CREATE DATABASE fails, and m_created is true only when both
// steps succeed.
ScratchCompanyDatabase::ScratchCompanyDatabase(const QString& prefix)
    : m_name(prefix + runKey() + "_" + QString::number(QCoreApplication::applicationPid())) {
    m_created = psql("postgres", {"-c", "CREATE DATABASE " + m_name}) &&
                psql(m_name, {"-f", QStringLiteral(LEDGORA_SOURCE_DIR) + "/db/company.sql"});
}

// FORCE ends sessions still open on the database, such as the window's or m_check's. IF EXISTS
// covers a database that was never created.
ScratchCompanyDatabase::~ScratchCompanyDatabase() {
    psql("postgres", {"-c", "DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)"});
}

// Returns false without running psql when the database was not created.
bool ScratchCompanyDatabase::run(const QString& sql) const {
    return m_created && psql(m_name, {"-c", sql});
}

// Settings and the CSV format are set before the window exists, and conKiv is configured before
// the window is built, as after a login.
void UploadWindowTest::SetUp() {
    core::setApplicationTitle(QStringLiteral("Ledgora"));
    m_settings.emplace(romanianSettings());
    m_csvFormat.emplace();  // what start-up does before the first window
    m_scratch = scratchDir(QStringLiteral("upload-") +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());

    const SandboxServer server = sandboxServer();
    m_dataModule = std::make_unique<TdmCon>(
        TdmCon::Settings{server.host, server.port, server.host, server.user, server.password});
    // What a successful login leaves in the data module.
    m_dataModule->conKiv.setServer(server.host);
    m_dataModule->conKiv.setPort(server.port);
    m_dataModule->conKiv.setDatabase(companyDatabase());
    m_dataModule->conKiv.setSslMode(db::SslMode::Prefer);
    m_dataModule->glUser = QStringLiteral("ana");

    m_window = std::make_unique<TfKasviraC>();
    // Counts how many times the dialog runs and returns the path that upload() stored, instead of
    // showing a dialog.
    m_window->OpenDialog1 = [this] {
        ++m_dialogRuns;
        return m_dialogAnswer;
    };
    m_check = sandboxConnection(companyDatabase());
}

// Objects are released in reverse order of creation: the window before the data module, and the
// format settings last.
void UploadWindowTest::TearDown() {
    m_window.reset();
    m_dataModule.reset();
    m_check.reset();
    m_csvFormat.reset();
    m_settings.reset();
}

// A failed write is recorded, but the path is still returned, so the test goes on and fails at the
// upload.
QString UploadWindowTest::writeReport(const QString& fileName, const QByteArray& bytes) {
    const QString path = m_scratch + "/" + fileName;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

void UploadWindowTest::search(QDate start) {
    m_window->DateEditDataIncep->setDate(start);
    QTest::mouseClick(m_window->ButtonCauta, Qt::LeftButton);
}

void UploadWindowTest::upload(const QString& path) {
    m_dialogAnswer = path;
    QTest::mouseClick(m_window->ButtonPreluareFisierExcel, Qt::LeftButton);
}

// Selects rows whose id starts with the prefix, ordered by id. Nulls read as "<null>" so they
// differ from empty text, and the fields of each row are joined with '|'.
QStringList UploadWindowTest::loggedRows(const QString& prefix) {
    const auto rows = m_check->execute(
        "select id, data_platii::text, procesat::text, moneda, nume_fisier from log_kasvira_c "
        "where starts_with(id, $1) order by id",
        {prefix});
    QStringList out;
    for (int r = 0; r < rows->rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < rows->columnCount(); ++c) {
            const auto raw = rows->rawValue(r, c);
            fields << (rows->isNull(r, c) ? QStringLiteral("<null>")
                                          : QString::fromUtf8(raw.data(), qsizetype(raw.size())));
        }
        out << fields.join(u'|');
    }
    return out;
}

// Looks for an exact id match among the rows currently loaded in the window's list.
bool UploadWindowTest::listHolds(const QString& id) {
    db::Query& list = m_window->dsLogKasviraC;
    const int idField = list.fieldIndex(QStringLiteral("id"));
    for (int row = 0; row < list.recordCount(); ++row)
        if (list.value(row, idField).toString() == id) return true;
    return false;
}

}  // namespace ledgora::test
