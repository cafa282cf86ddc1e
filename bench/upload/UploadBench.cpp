// Times "Preluare fisier Excel cu incasari" on generated processor reports of 100,000 and
// 1,000,000 collections, from the click to the refreshed list, and the parts it is made of: the
// load of the file, the JSON report document, the logging procedure and the refresh of the list.
// Against the procedure stands COPY of the same rows into a scratch copy of log_kasvira_c, in
// the same run.
//
// Needs the sandbox server (LEDGORA_PGHOST, LEDGORA_PGPORT, LEDGORA_PGUSER, LEDGORA_PGPASSWORD);
// works in a database of its own, created from db/company.sql and dropped at the end.
//   ledgora_upload_bench [rows] [runs] [large rows] [large runs]   (large rows 0: none)
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

#include "collections/ReportDocument.h"
#include "collections/ReportFileName.h"
#include "collections/SheetReportCells.h"
#include "collections/u_fKasviraC.h"
#include "login/CompanySessionSettings.h"
#include "login/u_dmCon.h"
#include "platform/db/Connection.h"
#include "platform/locale/FormatSettings.h"
#include "platform/sheet/SpreadSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/RecordingMessageSink.h"
#include "platform/ui/SpreadSheetView.h"
#include "report/TSpreadSheetCSVFormat.h"
#include "support/ExampleFormatSettings.h"
#include "support/PgScratch.h"

namespace {

using namespace ledgora;

// A variable that is set but empty is refused the same way as one that is missing. The exception
// reaches main, which prints it and returns 1.
QString requiredEnv(const char* name) {
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        throw std::runtime_error(std::string(name) +
                                 " is not set (eval \"$(scripts/pg-sandbox env)\")");
    return value;
}

// Each member reads its variable when a Server is built, so building one throws as soon as any of
// the four is missing. A port that is not a number becomes 0.
struct Server {
    QString host = requiredEnv("LEDGORA_PGHOST");
    int port = requiredEnv("LEDGORA_PGPORT").toInt();
    QString user = requiredEnv("LEDGORA_PGUSER");
    QString password = requiredEnv("LEDGORA_PGPASSWORD");
};

// The company database of the run, dropped however the run ends.
class ScratchDatabase {
public:
    // If creating the database throws, the object never exists and the destructor does not run, so
    // nothing is dropped.
    explicit ScratchDatabase(QString name) : m_name(std::move(name)) {
        test::createCompanyDatabase(m_name);
    }
    // A failed drop is only printed: an exception leaving a destructor while another is already in
    // flight would end the program.
    ~ScratchDatabase() {
        try {
            test::dropDatabase(m_name);
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "%s\n", failure.what());
        }
    }
    const QString& name() const { return m_name; }

private:
    QString m_name;
};

// The processor's export: byte-order mark, eleven columns, quoted merchants, payment times.
QByteArray processorReport(int rows) {
    QString text;
    // Reserves about 130 characters per row so appending does not keep reallocating.
    text.reserve(qsizetype(rows) * 130);
    text += QStringLiteral(
        "\uFEFFNr,Comerciant,Id,Data platii,Stare,Procesat,Comision,Net,Card,Moneda,Descriere\r\n");
    // Two of the merchants hold a comma, and one holds doubled quotes, so those fields must be
    // read as quoted.
    const QString merchants[] = {"\"Magazin Alfa, SRL\"", "\"Cafe \"\"La Ion\"\", Cluj\"",
                                 "Librarie Beta SA"};
    const QString currencies[] = {"RON", "RON", "EUR", "USD"};
    for (int i = 0; i < rows; ++i) {
        // Days run from 13 to 28 March and hours from 8 to 19. For example, i = 17 gives
        // 14.03.2024 13:17:59.
        const QDateTime paid(QDate(2024, 3, 13 + i % 16), QTime(8 + i % 12, i % 60, (i * 7) % 60));
        // Cents run from 150 to 250,149. For example, i = 1 gives 8069, which prints as "80.69".
        const int cents = 150 + (i * 7919) % 250000;
        const QString amount =
            QString("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QChar('0'));
        text += QString::number(i + 1) + ',' + merchants[i % 3] + ',' +
                QString::number(480100000 + qint64(i) * 37) + ',' +
                paid.toString("dd.MM.yyyy HH:mm:ss") + ",Aprobat," + amount + ",0.35," + amount +
                ",\"4111 **** " + QString::number(1000 + i % 9000) + "\"," + currencies[i % 4] +
                ",\"Comanda " + QString::number(i + 1) + ", online\"\r\n";
    }
    return text.toUtf8();
}

// Takes the values by copy because it sorts them, and for an even count it returns the upper
// middle value. The vector must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The vector must not be empty, since the maximum of an empty range would be dereferenced.
double largest(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

/// The logged rows as COPY text, to be copied again.
QByteArray copyText(PGconn* connection) {
    // Starts a COPY of the five logged columns out to the client, and anything but the copy-out
    // state throws with the server's message.
    test::PgResult started(PQexec(connection,
                                  "COPY (SELECT id, data_platii, procesat, moneda, nume_fisier "
                                  "FROM log_kasvira_c) TO STDOUT"));
    if (PQresultStatus(started.get()) != PGRES_COPY_OUT)
        throw std::runtime_error(PQresultErrorMessage(started.get()));
    QByteArray text;
    char* line = nullptr;
    int length = 0;
    // With the blocking mode, PQgetCopyData returns one row's length. It returns -1 at the end and
    // -2 on an error; both stop the loop. Each row buffer is freed after it is appended.
    while ((length = PQgetCopyData(connection, &line, 0)) > 0) {
        text.append(line, length);
        PQfreemem(line);
    }
    // Collecting the closing result takes the connection out of the copy state so later commands
    // can run.
    test::PgResult finished(PQgetResult(connection));
    return text;
}

/// Seconds for COPY of `text` into a new scratch copy of log_kasvira_c (made before the clock
/// starts).
double copySeconds(PGconn* connection, const QByteArray& text) {
    // The scratch table is rebuilt before the clock starts. LIKE … INCLUDING ALL brings the same
    // defaults, constraints and indexes, so the COPY pays for what the procedure's inserts pay
    // for.
    test::run(connection,
              "DROP TABLE IF EXISTS log_kasvira_c_scratch; "
              "CREATE TABLE log_kasvira_c_scratch (LIKE log_kasvira_c INCLUDING ALL)");
    QElapsedTimer timer;
    timer.start();
    test::PgResult started(
        PQexec(connection,
               "COPY log_kasvira_c_scratch (id, data_platii, procesat, moneda, nume_fisier) "
               "FROM STDIN"));
    if (PQresultStatus(started.get()) != PGRES_COPY_IN)
        throw std::runtime_error(PQresultErrorMessage(started.get()));
    // The text is sent in 1 MiB pieces, which also keeps each length within int. For example, 2.5
    // MiB is sent as 1, 1 and 0.5 MiB.
    constexpr qsizetype kChunk = 1 << 20;
    for (qsizetype at = 0; at < text.size(); at += kChunk)
        PQputCopyData(connection, text.constData() + at, int(std::min(kChunk, text.size() - at)));
    PQputCopyEnd(connection, nullptr);
    test::PgResult finished(PQgetResult(connection));
    if (PQresultStatus(finished.get()) != PGRES_COMMAND_OK)
        throw std::runtime_error(PQresultErrorMessage(finished.get()));
    // The clock stops only after the server has confirmed the COPY; dropping the table is not
    // counted.
    const double seconds = timer.nsecsElapsed() / 1e9;
    test::run(connection, "DROP TABLE log_kasvira_c_scratch");
    return seconds;
}

// These are the series that run compares between the two sizes. The other figures are only printed
// inside measure.
struct Figures {
    std::vector<double> clicks, procedures, copies;
};

Figures measure(const QString& database, TfKasviraC& window, ui::RecordingMessageSink& sink,
                int rows, int runs) {
    QTemporaryDir folder;
    const QString path = folder.filePath("raport.csv");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(processorReport(rows)) < 0)
            throw std::runtime_error("cannot write the report");
    }
    // The window's file choice returns the written report, so the click reads it without showing a
    // dialog.
    window.OpenDialog1 = [&] { return path; };
    const Server server;
    // The procedure alone, on a session told what the window's is told.
    db::Connection check;
    check.setServer(server.host);
    check.setPort(server.port);
    check.setDatabase(database);
    check.setUsername(server.user);
    check.setPassword(server.password);
    check.setSslMode(db::SslMode::Prefer);
    check.setFreshSessionPerStatement(true);
    check.setSessionSettings([] { return companySessionSettings(test::romanianSettings()); });
    // A plain libpq connection, used for the COPY out and in.
    const test::PgConn raw = test::connectTo(database);

    Figures figures;
    std::vector<double> loads, documents, refreshes;
    QByteArray logged;
    for (int r = 0; r < runs; ++r) {
        // Each run starts from an empty log table, and the Cauta click empties the list, so the
        // measured click does all of its work again.
        check.executeNoResult("truncate log_kasvira_c", {});
        QTest::mouseClick(window.ButtonCauta, Qt::LeftButton);  // an empty list again
        // Clearing the sink means only errors from this run's click are checked.
        sink.clear();

        QElapsedTimer timer;
        timer.start();
        // The simulated click is handled before mouseClick returns, so the time covers the load,
        // the procedure and the refresh.
        QTest::mouseClick(window.ButtonPreluareFisierExcel, Qt::LeftButton);
        figures.clicks.push_back(timer.nsecsElapsed() / 1e9);
        if (!sink.errors.isEmpty()) throw std::runtime_error(sink.errors.join("; ").toStdString());
        if (window.dsLogKasviraC.recordCount() != rows)
            throw std::runtime_error("the list does not hold every collection");
        // The logged rows are taken once, from the first run, and reused as the COPY input in
        // every run.
        if (logged.isEmpty()) logged = copyText(raw.get());

        // The parts, one by one, on the same report.
        sheet::TSpreadSheet sheet;
        timer.restart();
        sheet.LoadFromFile(path);
        loads.push_back(timer.nsecsElapsed() / 1e9);
        timer.restart();
        const QString text = collections::reportDocumentText(
            collections::SheetReportCells(sheet.ActiveSheetAsTable()),
            collections::reportFileName(path));
        documents.push_back(timer.nsecsElapsed() / 1e9);
        // The table is emptied again so the procedure is timed against an empty table, as it was
        // in the click.
        check.executeNoResult("truncate log_kasvira_c", {});
        timer.restart();
        check.executeNoResult("select * from o_kasvira_c_log_ins($1)", {text});
        figures.procedures.push_back(timer.nsecsElapsed() / 1e9);
        figures.copies.push_back(copySeconds(raw.get(), logged));
        timer.restart();
        window.dsLogKasviraC.refresh();
        refreshes.push_back(timer.nsecsElapsed() / 1e9);
    }

    // Ratio per run; for example, 0.9 s against 0.3 s gives 3.00, which is just within the goal.
    std::vector<double> ratios;
    for (int r = 0; r < runs; ++r) ratios.push_back(figures.procedures[r] / figures.copies[r]);
    std::printf("report: %d collections, %lld bytes; median of %d runs (slowest)\n", rows,
                static_cast<long long>(QFile(path).size()), runs);
    std::printf("  click to refreshed list   %7.3f s  (%7.3f s)\n", median(figures.clicks),
                largest(figures.clicks));
    std::printf("  load of the file          %7.3f s\n", median(loads));
    std::printf("  JSON report document      %7.3f s\n", median(documents));
    std::printf("  o_kasvira_c_log_ins call  %7.3f s  (%7.3f s)\n", median(figures.procedures),
                largest(figures.procedures));
    std::printf("  COPY of the same rows     %7.3f s\n", median(figures.copies));
    std::printf("  procedure / COPY          %7.2f    (%7.2f)   goal <= 3 in every run\n",
                median(ratios), largest(ratios));
    std::printf("  refresh of the list       %7.3f s\n", median(refreshes));
    // This is the difference of the two medians, not the median of the per-run differences.
    std::printf("  the click without the procedure's own time  %7.3f s\n",
                median(figures.clicks) - median(figures.procedures));
    return figures;
}

int run(int rows, int runs, int largeRows, int largeRuns) {
    const Server server;
    // The process id in the name keeps concurrent runs on one server apart.
    const ScratchDatabase database("kiv_bench_upload_" +
                                   QString::number(QCoreApplication::applicationPid()));
    const report::CSVFormatRegistration csvFormat;
    locale::setApplicationFormatSettings(test::romanianSettings());
    ui::RecordingMessageSink sink;
    TdmCon dataModule({server.host, server.port, server.host, server.user, server.password});
    dataModule.conKiv.setServer(server.host);
    dataModule.conKiv.setPort(server.port);
    dataModule.conKiv.setDatabase(database.name());
    dataModule.conKiv.setSslMode(db::SslMode::Prefer);
    TfKasviraC window;
    // A start date of 1 March puts every generated payment date, 13 to 28 March 2024, inside the
    // listed period.
    window.DateEditDataIncep->setDate(QDate(2024, 3, 1));

    const Figures small = measure(database.name(), window, sink, rows, runs);
    std::printf("  goal: click < 1.5 s in every run: %s\n",
                largest(small.clicks) < 1.5 ? "met" : "NOT met");
    // A large size of 0 or less stops after the small report.
    if (largeRows <= 0) return 0;
    const Figures large = measure(database.name(), window, sink, largeRows, largeRuns);
    // The goal scales with the rows: 1,000,000 against 100,000 gives 11, so the large median click
    // may be at most 11 times the small one.
    std::printf("%d-row click / %d-row click (medians): %.2f  (goal <= %.0f)\n", largeRows, rows,
                median(large.clicks) / median(small.clicks), 1.1 * largeRows / rows);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Uses the offscreen platform unless one is already chosen, so the window can run without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        return run(argc > 1 ? std::atoi(argv[1]) : 100000, argc > 2 ? std::atoi(argv[2]) : 5,
                   argc > 3 ? std::atoi(argv[3]) : 1000000, argc > 4 ? std::atoi(argv[4]) : 3);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "ledgora_upload_bench: %s\n", failure.what());
        return 1;
    }
}
