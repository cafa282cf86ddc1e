#pragma once

// A raw libpq session on a sandbox database, for testing the procedures as any client calls them.

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ledgora::test {

/// A value of a result cell; empty for SQL NULL.
using PgValue = std::optional<std::string>;
using PgRows = std::vector<std::vector<PgValue>>;

/// Thrown when a statement fails; carries the server's message.
struct PgError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// One connection to a sandbox database, closed when it goes out of scope.
class PgSession {
public:
    /// Connects to `database` of the sandbox server; `sslMode` is libpq's sslmode.
    explicit PgSession(const std::string& database, const std::string& sslMode = "prefer");

    /// Runs one statement with text parameters and returns its rows.
    PgRows exec(const std::string& sql, const std::vector<PgValue>& params = {});
    /// The single value of a one-row, one-column result.
    PgValue value(const std::string& sql, const std::vector<PgValue>& params = {});
    /// Runs a statement that must fail and returns the server's message (primary text).
    std::string error(const std::string& sql, const std::vector<PgValue>& params = {});

    /// Sends a statement without waiting for it; finish it with `finish`.
    void send(const std::string& sql, const std::vector<PgValue>& params = {});
    /// Waits for the statement sent by `send` and returns its rows.
    PgRows finish();

    /// The server process of this session, to watch it from another session.
    int backendPid() const;

private:
    PgRows collect(PGresult* result);

    std::unique_ptr<PGconn, decltype(&PQfinish)> m_conn;
};

/// Waits up to 30 s until `blocked`'s statement waits on a lock, as `watcher` sees it; true
/// when it does.
bool waitUntilBlockedOnLock(PgSession& watcher, const PgSession& blocked);

/// A text unique to this test process, so that reruns on the same database never meet old rows.
std::string uniqueId(const std::string& prefix);

}  // namespace ledgora::test
