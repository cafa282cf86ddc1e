// The collections window over many rows: the list on screen, filtering, sorting and scrolling
// 100,000 logged collections, and importing 10,000 of them, each against plain libpq doing the
// same work. Runs in a database of its own, made from the repository's schema and dropped at the
// end. Needs LEDGORA_PGHOST, LEDGORA_PGPORT, LEDGORA_PGUSER and LEDGORA_PGPASSWORD.
#include <libpq-fe.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "collections/LogKasviraCList.h"
#include "collections/u_fKasviraC.h"
#include "login/u_dmCon.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DbMemo.h"
#include "platform/ui/GridTableView.h"
#include "support/PgScratch.h"

namespace {

using ledgora::test::connectTo;
using ledgora::test::PgConn;
using ledgora::test::PgResult;
using ledgora::test::run;

constexpr int kListedRows = 100'000;
constexpr int kImportedRows = 10'000;
constexpr int kImportRounds = 9;  // single rounds swing widely with the server's load

QString env(const char* name) {
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty()) throw std::runtime_error(std::string(name) + " is not set");
    return value;
}

double millisecondsOf(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// A database of the benchmark's own: the company schema and 100,000 collections paid in 2031 (a
/// third of them with their ERP document); later, for each import round, 2 x 10,000 to import.
class BenchDatabase {
public:
    BenchDatabase()
        : m_name(QStringLiteral("grid_bench_%1").arg(QCoreApplication::applicationPid())) {
        ledgora::test::createCompanyDatabase(m_name);
        PgConn company = connectTo(m_name);
        run(company.get(),
            QStringLiteral(
                "INSERT INTO doc (data_doc, tip_doc, nr_doc, suma, moneda) "
                "SELECT date '2031-01-01' + (i % 365), 'INC', i::text, 10, 'RON' "
                "FROM generate_series(1, %1, 3) i;"
                "INSERT INTO log_kasvira_c SELECT 'KV-' || lpad(i::text, 7, '0'), "
                "date '2031-01-01' + (i % 365), round((random() * 1000)::numeric, 2), "
                "(array['RON','EUR','USD'])[1 + i % 3], 'raport_' || (i % 50) || '.csv', "
                "CASE WHEN i % 7 = 0 THEN 'Moneda XYZ nu este acceptata' END, "
                "date '2031-01-01' + (i % 365), 'INC', i::text "
                "FROM generate_series(1, %1) i;"
                "ANALYZE log_kasvira_c, doc;")
                .arg(kListedRows));
    }
    /// Adds the collections of one import round, paid on `paid`: W<round>-... for the window,
    /// R<round>-... for the raw loop and E<round>-... for the raw loop that lets window messages
    /// run after each call, paid the day before so that the window does not list them. Each
    /// round's list holds only its own W and R rows.
    void addCollectionsToImport(int round, const QDate& paid) {
        PgConn company = connectTo(m_name);
        run(company.get(),
            QStringLiteral(
                "INSERT INTO log_kasvira_c (id, data_platii, procesat, moneda, nume_fisier) "
                "SELECT p || lpad(i::text, 6, '0'), date '%2', 10 + i % 90, 'RON', 'r.csv' "
                "FROM generate_series(1, %1) i, (VALUES ('W%3-'), ('R%3-')) v(p);"
                "INSERT INTO log_kasvira_c (id, data_platii, procesat, moneda, nume_fisier) "
                "SELECT 'E%3-' || lpad(i::text, 6, '0'), date '%2' - 1, 10 + i % 90, 'RON', "
                "'r.csv' FROM generate_series(1, %1) i;"
                "ANALYZE log_kasvira_c;")
                .arg(kImportedRows)
                .arg(paid.toString(Qt::ISODate))
                .arg(round));
    }
    ~BenchDatabase() {
        try {
            ledgora::test::dropDatabase(m_name);
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "could not drop %s: %s\n", qPrintable(m_name), failure.what());
        }
    }
    const QString& name() const { return m_name; }

private:
    QString m_name;
};

// The window's own list text, with its one parameter written as libpq's first positional one.
const std::string& listSqlPositional() {
    static const std::string sql = QString(logKasviraCListSql())
                                       .replace(QStringLiteral(":pDataIncep"), QStringLiteral("$1"))
                                       .toStdString();
    return sql;
}

double rawListRead(PGconn* connection) {
    return millisecondsOf([&] {
        const char* values[] = {"2031-01-01 00:00:00"};
        PgResult result(PQexecParams(connection, listSqlPositional().c_str(), 1, nullptr, values,
                                     nullptr, nullptr, 0));
        if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
            throw std::runtime_error(PQresultErrorMessage(result.get()));
        std::size_t bytes = 0;
        for (int row = 0; row < PQntuples(result.get()); ++row)
            for (int column = 0; column < PQnfields(result.get()); ++column)
                bytes += std::char_traits<char>::length(PQgetvalue(result.get(), row, column));
        if (bytes == 0) throw std::runtime_error("nothing read");
    });
}

void report(const char* what, double ms, const char* goal = "") {
    std::printf("%-58s %9.1f ms %s\n", what, ms, goal);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
        std::printf("preparing %d collections...\n", kListedRows);
        BenchDatabase database;
        PgConn raw = connectTo(database.name());

        TdmCon::Settings settings;
        settings.directoryHost = settings.companyHost = env("LEDGORA_PGHOST");
        settings.directoryPort = env("LEDGORA_PGPORT").toInt();
        settings.user = env("LEDGORA_PGUSER");
        settings.password = env("LEDGORA_PGPASSWORD");
        TdmCon dataModule(settings);
        dataModule.conKiv.setPort(settings.directoryPort);
        dataModule.conKiv.setDatabase(database.name());
        dataModule.conKiv.setSslMode(ledgora::db::SslMode::Prefer);
        dataModule.glUser = QStringLiteral("ana");
        TfKasviraC window;
        window.show();
        QApplication::processEvents();
        ledgora::ui::GridTableView* view = window.Grid1DBTableView1;

        if (only != QStringLiteral("import")) {
            // The list on screen: the search and the first paint, against the raw read.
            std::vector<double> rawReads, searches;
            for (int i = 0; i < 3; ++i) rawReads.push_back(rawListRead(raw.get()));
            for (int i = 0; i < 3; ++i) {
                window.DateEditDataIncep->setDate(QDate(2031, 1, 1));
                searches.push_back(millisecondsOf([&] {
                    window.ButtonCautaClick();
                    window.repaint();
                }));
            }
            std::printf("rows listed: %d\n", window.dsLogKasviraC.recordCount());
            report("raw libpq read of the list query (median)", median(rawReads));
            report("search + first paint, first (open)", searches[0]);
            report("search + first paint, median (refresh)", median(searches),
                   qPrintable(QStringLiteral("(goal <= %1 ms, 2x raw)")
                                  .arg(2 * median(rawReads), 0, 'f', 0)));

            // Filter keystrokes on the id column, as the input delay applies them.
            const QString typed = QStringLiteral("kv-00012");
            report("entering the id filter cell (prepares the column)",
                   millisecondsOf([&] { view->datasetModel()->prepareColumn(0); }));
            std::vector<double> keystrokes;
            for (int length = 1; length <= typed.size(); ++length) {
                keystrokes.push_back(millisecondsOf([&] {
                    view->setColumnFilter(0, typed.left(length));
                    window.repaint();
                }));
            }
            report("filter keystroke, worst",
                   *std::max_element(keystrokes.begin(), keystrokes.end()), "(goal < 50 ms)");
            report("filter cleared", millisecondsOf([&] {
                       view->setColumnFilter(0, QString());
                       window.repaint();
                   }));
            report("filter on a second column (moneda 'eur', not prepared)", millisecondsOf([&] {
                       view->setColumnFilter(3, QStringLiteral("eur"));
                       window.repaint();
                   }));
            view->setColumnFilter(3, QString());

            // Sorting by a header.
            report("sort by procesat (number)", millisecondsOf([&] {
                       view->sortByColumn(2, Qt::AscendingOrder);
                       window.repaint();
                   }),
                   "(goal < 150 ms)");
            report("sort by procesat, descending", millisecondsOf([&] {
                       view->sortByColumn(2, Qt::DescendingOrder);
                       window.repaint();
                   }),
                   "(goal < 150 ms)");
            report("sort by id (text)", millisecondsOf([&] {
                       view->sortByColumn(0, Qt::AscendingOrder);
                       window.repaint();
                   }),
                   "(goal < 150 ms)");
            report("sort by data_platii (date)", millisecondsOf([&] {
                       view->sortByColumn(1, Qt::AscendingOrder);
                       window.repaint();
                   }),
                   "(goal < 150 ms)");

            // Filtering while sorted: each keystroke orders the passing rows again.
            std::vector<double> sortedKeystrokes;
            for (int length = 1; length <= typed.size(); ++length) {
                sortedKeystrokes.push_back(millisecondsOf([&] {
                    view->setColumnFilter(0, typed.left(length));
                    window.repaint();
                }));
            }
            report("filter keystroke while sorted by date, worst",
                   *std::max_element(sortedKeystrokes.begin(), sortedKeystrokes.end()),
                   "(goal < 50 ms)");
            report("filter keystroke while sorted by date, first", sortedKeystrokes[0]);
            report("filter on moneda 'eur' while sorted by date", millisecondsOf([&] {
                       view->setColumnFilter(0, QString());
                       view->setColumnFilter(3, QStringLiteral("eur"));
                       window.repaint();
                   }));
            view->setColumnFilter(3, QString());

            // Scrolling: a page at a time to the end, each step painted.
            QScrollBar* bar = view->verticalScrollBar();
            const int steps = 200;
            const double scrolled = millisecondsOf([&] {
                for (int step = 1; step <= steps; ++step) {
                    bar->setValue(bar->maximum() * step / steps);
                    view->viewport()->repaint();
                }
            });
            report("scroll step + paint (mean of 200 over the list)", scrolled / steps);
        }
        if (only == QStringLiteral("list")) return 0;
        // Import of every listed collection: 10,000 procedure calls, against a raw loop of the
        // same calls on collections of the same kind. Each round imports fresh collections; its
        // raw loop runs half before and half after the window's walk, so that both see the same
        // server and the same growth of the tables. The median of the rounds is the result.
        std::vector<double> rawRates, eventsRates, windowRates, ratios;
        for (int round = 1; round <= kImportRounds; ++round) {
            const QDate paid(2040 + round, 1, 1);
            database.addCollectionsToImport(round, paid);
            const auto rawLoop = [&](char prefix, int from, int to, bool letEventsRun) {
                return millisecondsOf([&] {
                    for (int i = from; i <= to; ++i) {
                        const QByteArray id = QStringLiteral("%1%2-%3")
                                                  .arg(QChar(prefix))
                                                  .arg(round)
                                                  .arg(i, 6, 10, QChar('0'))
                                                  .toUtf8();
                        const char* values[] = {"ana", id.constData()};
                        PgResult result(PQexecParams(raw.get(),
                                                     "SELECT * FROM o_kasvira_c_ins_kiv($1, $2)", 2,
                                                     nullptr, values, nullptr, nullptr, 0));
                        if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
                            throw std::runtime_error(PQresultErrorMessage(result.get()));
                        if (letEventsRun) QCoreApplication::processEvents();
                    }
                });
            };
            double rawImport = rawLoop('R', 1, kImportedRows / 2, false);
            double withEvents = rawLoop('E', 1, kImportedRows / 2, true);
            view->sortByColumn(-1, Qt::AscendingOrder);
            window.DateEditDataIncep->setDate(paid);
            window.ButtonCautaClick();
            view->setColumnFilter(0, QStringLiteral("w%1-").arg(round));
            if (view->filteredRecordCount() != kImportedRows)
                throw std::runtime_error("the window does not list the round's collections");
            const double windowImport =
                millisecondsOf([&] { window.ButtonImportaToateIncasarileClick(); });
            withEvents += rawLoop('E', kImportedRows / 2 + 1, kImportedRows, true);
            rawImport += rawLoop('R', kImportedRows / 2 + 1, kImportedRows, false);
            eventsRates.push_back(kImportedRows / (withEvents / 1000));
            rawRates.push_back(kImportedRows / (rawImport / 1000));
            windowRates.push_back(kImportedRows / (windowImport / 1000));
            ratios.push_back(windowRates.back() / rawRates.back());
            std::printf("round %d: raw %.0f, raw + events %.0f, window %.0f calls/s (%.0f%%)\n",
                        round, rawRates.back(), eventsRates.back(), windowRates.back(),
                        100 * ratios.back());
            const PgResult imported =
                run(raw.get(), QStringLiteral("SELECT count(*) FROM log_kasvira_c WHERE id LIKE "
                                              "'W%1-%' AND nr_doc_kiv IS NOT NULL")
                                   .arg(round));
            if (QByteArray(PQgetvalue(imported.get(), 0, 0)).toInt() != kImportedRows)
                throw std::runtime_error("the window did not import every collection");
        }
        std::printf("%-58s %9.0f calls/s\n", "raw libpq loop (median)", median(rawRates));
        // The same loop letting window messages run after each call, as the window must: the
        // time between two calls (the server process may go to sleep in it) has a price of its
        // own on a busy machine.
        std::printf("%-58s %9.0f calls/s\n", "raw libpq loop + processEvents (median)",
                    median(eventsRates));
        std::printf("%-58s %9.0f calls/s\n", "import every listed collection (window, median)",
                    median(windowRates));
        std::printf("%-58s %9.0f%% (goal >= 80%%)\n", "window / raw, median of the rounds",
                    100 * median(ratios));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bench failed: %s\n", failure.what());
        return 1;
    }
    return 0;
}
