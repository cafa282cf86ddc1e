#include "PgSession.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/TestEnv.h"

namespace ledgora::test {

namespace {

using ResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;

struct ParamArray {
    explicit ParamArray(const std::vector<PgValue>& params) {
        for (const PgValue& p : params) pointers.push_back(p ? p->c_str() : nullptr);
    }
    std::vector<const char*> pointers;
};

bool succeeded(const PGresult* result) {
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

}  // namespace

PgSession::PgSession(const std::string& database, const std::string& sslMode)
    : m_conn(nullptr, &PQfinish) {
    const SandboxServer server = sandboxServer();
    const std::string port = std::to_string(server.port);
    const std::string host = server.host.toStdString();
    const std::string user = server.user.toStdString();
    const std::string password = server.password.toStdString();
    const char* keys[] = {"host",     "port",    "dbname",          "user",
                          "password", "sslmode", "connect_timeout", nullptr};
    const char* values[] = {host.c_str(), port.c_str(),     database.c_str(),
                            user.c_str(), password.c_str(), sslMode.c_str(),
                            "10",         nullptr};
    m_conn.reset(PQconnectdbParams(keys, values, 0));
    if (PQstatus(m_conn.get()) != CONNECTION_OK) throw PgError(PQerrorMessage(m_conn.get()));
}

PgRows PgSession::exec(const std::string& sql, const std::vector<PgValue>& params) {
    send(sql, params);
    return finish();
}

PgValue PgSession::value(const std::string& sql, const std::vector<PgValue>& params) {
    const PgRows rows = exec(sql, params);
    if (rows.size() != 1 || rows[0].size() != 1) throw PgError("expected one value: " + sql);
    return rows[0][0];
}

std::string PgSession::error(const std::string& sql, const std::vector<PgValue>& params) {
    ParamArray values(params);
    ResultPtr result(PQexecParams(m_conn.get(), sql.c_str(), int(params.size()), nullptr,
                                  values.pointers.data(), nullptr, nullptr, 0),
                     &PQclear);
    if (succeeded(result.get())) throw PgError("statement did not fail: " + sql);
    const char* primary = PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY);
    return primary ? primary : PQerrorMessage(m_conn.get());
}

void PgSession::send(const std::string& sql, const std::vector<PgValue>& params) {
    ParamArray values(params);
    if (!PQsendQueryParams(m_conn.get(), sql.c_str(), int(params.size()), nullptr,
                           values.pointers.data(), nullptr, nullptr, 0))
        throw PgError(PQerrorMessage(m_conn.get()));
}

PgRows PgSession::finish() {
    PgRows rows;
    std::optional<std::string> failure;
    // Drain every result so that the session is ready for the next statement.
    while (PGresult* raw = PQgetResult(m_conn.get())) {
        ResultPtr result(raw, &PQclear);
        if (!succeeded(raw)) {
            if (!failure) failure = PQresultErrorMessage(raw);
        } else {
            rows = collect(raw);
        }
    }
    if (failure) throw PgError(*failure);
    return rows;
}

PgRows PgSession::collect(PGresult* result) {
    PgRows rows(PQntuples(result));
    for (int r = 0; r < PQntuples(result); ++r) {
        for (int c = 0; c < PQnfields(result); ++c) {
            rows[r].push_back(PQgetisnull(result, r, c)
                                  ? PgValue()
                                  : PgValue(std::string(PQgetvalue(result, r, c))));
        }
    }
    return rows;
}

int PgSession::backendPid() const { return PQbackendPID(m_conn.get()); }

std::string uniqueId(const std::string& prefix) {
    static const std::string run =
        std::to_string(getpid()) + "-" +
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000007);
    static int counter = 0;
    return prefix + "-" + run + "-" + std::to_string(++counter);
}

bool waitUntilBlockedOnLock(PgSession& watcher, const PgSession& blocked) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (watcher.value("SELECT count(*) FROM pg_stat_activity "
                          "WHERE pid = $1 AND wait_event_type = 'Lock'",
                          {std::to_string(blocked.backendPid())}) == "1")
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace ledgora::test
