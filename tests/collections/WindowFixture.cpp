/*
 * Opens the collections window against this process's scratch company and gives tests SQL helpers
 * around it. The constructor empties the company and points the data module at the sandbox server
 * as "ana". It then creates the window, publishes it through fKasviraC and makes Today return
 * kToday. Rows are written and read with statements built as text, every value passing through
 * literal(). The destructor drops the window before the data module.
 */
#include "WindowFixture.h"

#include <QAbstractItemModel>
#include <QPushButton>

#include "platform/ui/DateEdit.h"
#include "platform/ui/GridTableView.h"
#include "support/TestEnv.h"

namespace ledgora::test {

namespace {
// Turns a value into an SQL literal: empty becomes null, anything else is single-quoted with inner
// quotes doubled, so it's becomes 'it''s'.
QString literal(const QString& value) {
    if (value.isEmpty()) return QStringLiteral("null");
    QString quoted = value;
    quoted.replace('\'', QStringLiteral("''"));
    return '\'' + quoted + '\'';
}
}  // namespace

WindowFixture::WindowFixture() {
    // Cleared first so each test starts from an empty company, whatever earlier tests logged.
    company().clear();
    const SandboxServer server = sandboxServer();
    TdmCon::Settings settings;
    settings.directoryHost = server.host;
    settings.directoryPort = server.port;
    settings.companyHost = server.host;
    settings.user = server.user;
    settings.password = server.password;
    m_dataModule = std::make_unique<TdmCon>(settings);
    m_dataModule->conKiv.setPort(server.port);
    m_dataModule->conKiv.setDatabase(company().database());
    m_dataModule->conKiv.setSslMode(db::SslMode::Prefer);
    m_dataModule->glUser = QStringLiteral("ana");
    m_window = std::make_unique<TfKasviraC>();
    fKasviraC = m_window.get();
    // Keeps every date the window derives from today the same on each run.
    m_window->Today = [] { return kToday; };
}

WindowFixture::~WindowFixture() {
    m_window.reset();
    m_dataModule.reset();
}

void WindowFixture::logCollections(const QStringList& rows) {
    QStringList values;
    for (const QString& row : rows) {
        QStringList parts = row.split('|');
        while (parts.size() < 8) parts << QString();
        // The column order differs from the text order: parts[4..6] go to the document key and
        // parts[7] to err_ins_kiv. procesat goes in unquoted, so it must be a number or empty.
        // "a|2024-01-05|10|RON" gives ('a', '2024-01-05', 10, 'RON', 'raport.csv', null, null,
        // null, null).
        values << QStringLiteral("(%1, %2, %3, %4, 'raport.csv', %5, %6, %7, %8)")
                      .arg(literal(parts[0]), literal(parts[1]),
                           parts[2].isEmpty() ? QStringLiteral("null") : parts[2],
                           literal(parts[3]), literal(parts[7]), literal(parts[4]),
                           literal(parts[5]), literal(parts[6]));
    }
    // All rows go in as a single statement.
    company().exec(QStringLiteral("insert into log_kasvira_c (id, data_platii, procesat, moneda, "
                                  "nume_fisier, err_ins_kiv, data_doc_kiv, tip_doc_kiv, "
                                  "nr_doc_kiv) values ") +
                   values.join(", "));
}

void WindowFixture::addDocument(const QString& date, const QString& type, const QString& number) {
    company().exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, suma) "
                                  "values (%1, %2, %3, 1)")
                       .arg(literal(date), literal(type), literal(number)));
}

void WindowFixture::search(const QDate& start) {
    m_window->DateEditDataIncep->setDate(start);
    m_window->ButtonCauta->click();
}

QStringList WindowFixture::shownIds() {
    QAbstractItemModel* model = m_window->Grid1DBTableView1->model();
    QStringList ids;
    for (int row = 0; row < model->rowCount(); ++row) ids << model->index(row, 0).data().toString();
    return ids;
}

QStringList WindowFixture::importCalls() {
    return company().column(QStringLiteral("select id from import_calls order by nr"));
}

QString WindowFixture::stored(const QString& id, const QString& column) {
    // The column name is inserted as written; ::text makes any type read as text, and a missing
    // row gives "".
    const QStringList values =
        company().column(QStringLiteral("select %1::text from log_kasvira_c where id = %2")
                             .arg(column, literal(id)));
    return values.isEmpty() ? QString() : values.first();
}

}  // namespace ledgora::test
