// Times the data-access layer against plain libpq on the same server and statements:
// sequential procedure calls, and reading a 100,000-row list touching every value.
// Reads the server from LEDGORA_PGHOST/PORT/USER/PASSWORD; works in a schema of its own in the
// company database kiv_alfa and drops it at the end.
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QDate>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "collections/LogKasviraCList.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace ledgora::db;

// Each timed run of a call loop makes this many calls, so the "10,000 calls" labels in the report
// depend on it.
constexpr int kCalls = 10000;
// Becomes the generate_series bound in the schema script, so it is also the number of rows the
// list reads.
constexpr int kRows = 100000;
// Each side of a comparison runs this many times and keeps its fastest run.
constexpr int kRounds = 7;

// A missing or empty setting throws before anything connects; main catches it and exits with 1.
QString env(const char* name) {
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty()) throw std::runtime_error(std::string(name) + " is not set");
    return value;
}

// Named after the process id, so two runs at once each build and drop their own schema; it is also
// the search_path of every connection opened here.
const QString kSchema = QStringLiteral("bench_db_%1").arg(QCoreApplication::applicationPid());

// The search_path goes in as a startup option, so every raw session finds log_kasvira_c, doc and
// noop without schema names.
std::string conninfo() {
    return QStringLiteral(
               "host=%1 port=%2 user=%3 password=%4 dbname=kiv_alfa sslmode=prefer "
               "options='-c search_path=%5'")
        .arg(env("LEDGORA_PGHOST"), env("LEDGORA_PGPORT"), env("LEDGORA_PGUSER"),
             env("LEDGORA_PGPASSWORD"), kSchema)
        .toStdString();
}

// Owns one libpq session for its lifetime. Notices are discarded so that server messages do not
// mix with the timings printed on stdout.
struct PgConn {
    PGconn* conn;
    PgConn() : conn(PQconnectdb(conninfo().c_str())) {
        if (PQstatus(conn) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn));
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
    }
    ~PgConn() { PQfinish(conn); }
    // Accepts both command and row results because the setup script mixes DDL with other
    // statements. The error text is copied before PQclear, because clearing frees it.
    void exec(const std::string& sql) {
        PGresult* r = PQexec(conn, sql.c_str());
        const bool ok =
            PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        const std::string error = PQresultErrorMessage(r);
        PQclear(r);
        if (!ok) throw std::runtime_error(error);
    }
};

// The layer's connection to the same database. Its search_path is set by a statement, so its
// queries resolve the bench tables just as the raw session does.
std::unique_ptr<Connection> layerConnection() {
    auto c = std::make_unique<Connection>();
    c->setServer(env("LEDGORA_PGHOST"));
    c->setPort(env("LEDGORA_PGPORT").toInt());
    c->setUsername(env("LEDGORA_PGUSER"));
    c->setPassword(env("LEDGORA_PGPASSWORD"));
    c->setDatabase("kiv_alfa");
    c->setSslMode(SslMode::Prefer);
    c->executeNoResult("set search_path = " + kSchema, {});
    return c;
}

/// Best time of each, the two run in turns so that a busy machine slows both alike.
std::pair<double, double> bestOfEach(const std::function<void()>& raw,
                                     const std::function<void()>& layer) {
    // Starts at 1e100 so that the first measured run always becomes the best.
    double fastest[2] = {1e100, 1e100};
    for (int round = 0; round < kRounds; ++round) {
        int which = 0;
        // Raw runs before layer in every round; `which` indexes fastest in that order, 0 for raw
        // and 1 for layer.
        for (const auto* run : {&raw, &layer}) {
            const auto start = Clock::now();
            (*run)();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            fastest[which] = std::min(fastest[which], seconds);
            ++which;
        }
    }
    return {fastest[0], fastest[1]};
}

// A ratio above 1 means the layer is slower. For example, raw 0.5 s and layer 0.6 s print 500.0,
// 600.0 and ratio 1.200.
void report(const char* what, double raw, double layer) {
    std::printf("%-40s raw %8.1f ms   layer %8.1f ms   ratio %.3f\n", what, raw * 1000,
                layer * 1000, layer / raw);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        // Even ids carry an ERP document, and about 80% of those get a matching doc row. Every
        // seventh id has an error text. The list therefore meets matched rows, unmatched rows and
        // rows with no document.
        const QString schemaSql = QStringLiteral(R"(
create schema %1;
set search_path = %1;
create table log_kasvira_c (id text primary key, data_platii date, procesat double precision,
  moneda text, nume_fisier text, err_ins_kiv text, data_doc_kiv date,
  tip_doc_kiv varchar(7), nr_doc_kiv varchar(15));
create table doc (data_doc date, tip_doc varchar(7), nr_doc varchar(15),
  primary key (data_doc, tip_doc, nr_doc));
insert into log_kasvira_c
  select 'BENCH-' || i, current_date - (i % 50), (i % 1000) + 0.25, 'RON', 'raport.csv',
         case when i % 7 = 0 then 'Id-ul BENCH-' || i || ' este deja in KIV' end,
         case when i % 2 = 0 then current_date - (i % 50) end,
         case when i % 2 = 0 then 'INC' end,
         case when i % 2 = 0 then lpad(i::text, 8, '0') end
  from generate_series(1, %2) i;
insert into doc select data_doc_kiv, tip_doc_kiv, nr_doc_kiv from log_kasvira_c
  where data_doc_kiv is not null and random() < 0.8;
create function noop(p text) returns void language plpgsql as $$ begin end $$;
analyze log_kasvira_c;
analyze doc;
)")
                                      .arg(kSchema)
                                      .arg(kRows);
        {
            // Scoped so that the setup session closes before anything is timed.
            PgConn setup;
            setup.exec(schemaSql.toStdString());
        }
        // Declared only after the schema exists. Its destructor drops the schema on every exit
        // from the try block, thrown exceptions included, and swallows any failure because a
        // destructor must not throw.
        struct Cleanup {
            ~Cleanup() {
                try {
                    PgConn c;
                    c.exec(("drop schema " + kSchema + " cascade").toStdString());
                } catch (...) {
                }
            }
        } cleanup;

        // Both sessions open before timing starts, so connecting is never part of a measurement.
        PgConn raw;
        auto connection = layerConnection();
        // The generated payment dates go back at most 49 days (i % 50), so a start 60 days back
        // falls before every one of them.
        const QDate start = QDate::currentDate().addDays(-60);

        // Sequential procedure calls.
        const auto rawCalls = [&] {
            for (int i = 0; i < kCalls; ++i) {
                const std::string id = "ID-" + std::to_string(i);
                const char* values[] = {id.c_str()};
                PGresult* r = PQexecParams(raw.conn, "SELECT * FROM noop($1)", 1, nullptr, values,
                                           nullptr, nullptr, 0);
                if (PQresultStatus(r) != PGRES_TUPLES_OK) throw std::runtime_error("noop failed");
                PQclear(r);
            }
        };
        // Built once, outside the timed loop, so only setParam and execute are measured per call.
        StoredProc proc(*connection, "noop", {"p"});
        const auto layerCalls = [&] {
            for (int i = 0; i < kCalls; ++i) {
                proc.setParam("P", QStringLiteral("ID-%1").arg(i));
                proc.execute();
            }
        };
        const auto [rawCallTime, layerCallTime] = bestOfEach(rawCalls, layerCalls);
        // The company connection's way: every call from a fresh session state, the session
        // settings given again in the same round trip.
        auto freshConnection = layerConnection();
        freshConnection->setFreshSessionPerStatement(true);
        // search_path is among the settings because each statement starts from a fresh session
        // state, where the one set in layerConnection would not hold.
        freshConnection->setSessionSettings([] {
            return std::vector<std::pair<QString, QString>>{{"search_path", kSchema},
                                                            {"ledgora.date_order", "DMY"},
                                                            {"ledgora.decimal_separator", ","}};
        });
        StoredProc freshProc(*freshConnection, "noop", {"p"});
        const auto freshCalls = [&] {
            for (int i = 0; i < kCalls; ++i) {
                freshProc.setParam("P", QStringLiteral("ID-%1").arg(i));
                freshProc.execute();
            }
        };
        // Raw calls are timed again in the same rounds, so this ratio compares against a raw time
        // taken under the same load.
        const auto [rawCallTime2, freshCallTime] = bestOfEach(rawCalls, freshCalls);

        // The list, every value touched.
        const std::string rawList = [] {
            std::string sql = logKasviraCListSql().toStdString();
            // Replaces only the first ":pDataIncep" (11 characters) with $1. If the text were
            // absent, find would return npos, replace would throw out_of_range, and main would
            // report it.
            sql.replace(sql.find(":pDataIncep"), 11, "$1");
            return sql;
        }();
        // Accumulates what each read touches so the loops have an effect; it is printed at the
        // end.
        long long sink = 0;
        const auto rawRead = [&] {
            const std::string date = start.toString(Qt::ISODate).toStdString();
            const char* values[] = {date.c_str()};
            PGresult* r =
                PQexecParams(raw.conn, rawList.c_str(), 1, nullptr, values, nullptr, nullptr, 0);
            if (PQresultStatus(r) != PGRES_TUPLES_OK)
                throw std::runtime_error(PQresultErrorMessage(r));
            const int rows = PQntuples(r), columns = PQnfields(r);
            for (int row = 0; row < rows; ++row)
                for (int column = 0; column < columns; ++column)
                    sink += PQgetisnull(r, row, column) ? 0 : PQgetvalue(r, row, column)[0];
            PQclear(r);
        };
        // Set up once; each timed read closes and reopens it, so the statement runs again every
        // round.
        Query list(*connection);
        list.setSql(logKasviraCListSql());
        list.setFields(logKasviraCListFields());
        list.setParam("pDataIncep", start.startOfDay());
        int rowsRead = 0;
        const auto layerRead = [&] {
            list.close();
            list.open();
            rowsRead = list.recordCount();
            const int fields = int(list.fields().size());
            for (int row = 0; row < rowsRead; ++row)
                for (int field = 0; field < fields; ++field)
                    sink += list.value(row, field).isValid();
        };
        const auto [rawReadTime, layerReadTime] = bestOfEach(rawRead, layerRead);
        const auto layerOpen = [&] {
            list.close();
            list.open();
        };
        // Pairs the same raw read, which touches every value, with a layer open that touches none.
        const auto [rawReadAgain, layerOpenTime] = bestOfEach(rawRead, layerOpen);

        {
            // Opened once before the rounds, so only value access is timed, recordCount() included
            // on each row.
            list.close();
            list.open();
            const int fields = int(list.fields().size());
            double fastest = 1e100;
            for (int round = 0; round < kRounds; ++round) {
                const auto t0 = Clock::now();
                for (int row = 0; row < list.recordCount(); ++row)
                    for (int field = 0; field < fields; ++field)
                        sink += list.value(row, field).isValid();
                fastest =
                    std::min(fastest, std::chrono::duration<double>(Clock::now() - t0).count());
            }
            std::printf("touching every value of an open list: %.1f ms\n", fastest * 1000);
        }
        // rowsRead holds the count from the last layerRead run.
        std::printf("best of %d rounds; %d rows listed (sink %lld)\n", kRounds, rowsRead, sink);
        report("10,000 procedure calls", rawCallTime, layerCallTime);
        report("10,000 calls, fresh session state each", rawCallTime2, freshCallTime);
        report("100,000-row list, every value", rawReadTime, layerReadTime);
        report("100,000-row list, open only", rawReadAgain, layerOpenTime);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ledgora_db_bench: %s\n", e.what());
        return 1;
    }
}
