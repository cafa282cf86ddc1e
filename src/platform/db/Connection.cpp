#include "platform/db/Connection.h"

#include <libpq-fe.h>
#include <poll.h>

#include <optional>

#include "platform/db/DbError.h"
#include "platform/db/ParamText.h"
#include "platform/db/ResultSet.h"

namespace ledgora::db {

namespace {

struct ConnDeleter {
    void operator()(PGconn* conn) const { PQfinish(conn); }
};
using ConnPtr = std::unique_ptr<PGconn, ConnDeleter>;

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using PgResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

ColumnType columnTypeOf(Oid type) {
    switch (type) {
        case 16:
            return ColumnType::Boolean;
        case 20:
            return ColumnType::BigInt;
        case 21:
        case 23:
            return ColumnType::Integer;
        case 25:
            return ColumnType::Text;
        case 18:
        case 19:
        case 1042:
        case 1043:
            return ColumnType::VarChar;
        case 700:
        case 701:
            return ColumnType::Float;
        case 1700:
            return ColumnType::Numeric;
        case 1082:
            return ColumnType::Date;
        case 1114:
        case 1184:
            return ColumnType::Timestamp;
        default:
            return ColumnType::Other;
    }
}

/// The rows of one statement: the libpq result itself, read in place.
class PgResultSet final : public ResultSet {
public:
    explicit PgResultSet(PgResultPtr result)
        : m_result(std::move(result)),
          m_rows(PQntuples(m_result.get())),
          m_columns(PQnfields(m_result.get())) {
        m_names.reserve(m_columns);
        m_types.reserve(m_columns);
        for (int c = 0; c < m_columns; ++c) {
            m_names.push_back(QString::fromUtf8(PQfname(m_result.get(), c)));
            m_types.push_back(columnTypeOf(PQftype(m_result.get(), c)));
        }
    }

    int rowCount() const override { return m_rows; }
    int columnCount() const override { return m_columns; }
    QString columnName(int column) const override { return m_names.at(column); }
    int columnIndex(const QString& name) const override { return m_names.indexOf(name); }
    ColumnType columnType(int column) const override { return m_types.at(column); }
    bool isNull(int row, int column) const override {
        return PQgetisnull(m_result.get(), row, column) == 1;
    }
    std::string_view rawValue(int row, int column) const override {
        return {PQgetvalue(m_result.get(), row, column),
                size_t(PQgetlength(m_result.get(), row, column))};
    }
    std::optional<std::string_view> valueText(int row, int column) const override {
        const PGresult* result = m_result.get();
        const int length = PQgetlength(result, row, column);
        // A null reads as an empty text: only an empty one needs the null test.
        if (length == 0 && PQgetisnull(result, row, column)) return std::nullopt;
        return std::string_view(PQgetvalue(result, row, column), size_t(length));
    }
    unsigned columnTable(int column) const override { return PQftable(m_result.get(), column); }
    int columnTableColumn(int column) const override { return PQftablecol(m_result.get(), column); }
    long long affectedRows() const override {
        return QByteArray(PQcmdTuples(m_result.get())).toLongLong();
    }

private:
    PgResultPtr m_result;
    int m_rows;
    int m_columns;
    QStringList m_names;
    std::vector<ColumnType> m_types;
};

const char* sslModeText(SslMode mode) {
    switch (mode) {
        case SslMode::Disable:
            return "disable";
        case SslMode::Prefer:
            return "prefer";
        case SslMode::Require:
            return "require";
    }
    return "prefer";
}

QString trimmed(const char* text) { return QString::fromUtf8(text).trimmed(); }

/// A kept session back to the state of a new one, as far as a company procedure can tell: its
/// settings (back to those it was opened with) and its temporary tables. DISCARD ALL would do
/// that and more, but it also drops the cached plans, so each call of a company procedure planned
/// all its statements again: an import walk ran at under half the rate of plain calls. What it
/// does besides (cursors kept open, prepared statements, LISTEN, advisory and sequence state) no
/// procedure of the company leaves behind.
constexpr const char* kSessionReset[] = {"RESET ALL", "DISCARD TEMP"};

/// ISO output keeps the order part of the date style as it is.
constexpr const char* kIsoOutput = "SET datestyle = ISO";

/// A start-up option's name or value: blanks and backslashes escaped.
QByteArray optionText(const QString& text) {
    QByteArray escaped;
    for (const char c : text.toUtf8()) {
        if (c == ' ' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

}  // namespace

struct Connection::Impl {
    QString server;
    int port = 5432;
    QString database;
    QString username;
    QString password;
    SslMode sslMode = SslMode::Prefer;
    QString applicationName;
    int connectTimeout = 15;
    SessionSettings sessionSettings;
    bool freshPerStatement = false;
    ConnPtr conn;
    /// The session settings the open session was started with.
    std::vector<std::pair<QString, QString>> openedWith;
    /// Whether the database or role gives a date style whose output is not ISO, so that every
    /// fresh session state needs it set.
    bool needsIsoOutput = false;
    /// Whether a statement has run on the open session since it was opened.
    bool sessionUsed = false;

    bool healthy() const { return conn && PQstatus(conn.get()) == CONNECTION_OK; }

    void open() {
        conn.reset();
        sessionUsed = false;
        openedWith = sessionSettings ? sessionSettings() : decltype(openedWith){};
        // Given at start-up, the session settings are what RESET ALL returns to.
        QByteArray options = "-c extra_float_digits=1";
        for (const auto& [name, value] : openedWith)
            options += " -c " + optionText(name) + '=' + optionText(value);
        const QByteArray host = server.toUtf8(), portText = QByteArray::number(port),
                         dbname = database.toUtf8(), user = username.toUtf8(),
                         pass = password.toUtf8(), appName = applicationName.toUtf8(),
                         timeout = QByteArray::number(connectTimeout);
        // Float text is the shortest exact one. The date style is set after connecting, when
        // needed: as a start-up option it would override the database's and the role's day/month
        // order.
        // Keepalives find a silent network while we wait for an answer, the user time-out while
        // what we sent goes unacknowledged: either way the statement fails in about 30 s instead
        // of the system's two hours.
        const char* keywords[] = {"host",
                                  "port",
                                  "dbname",
                                  "user",
                                  "password",
                                  "sslmode",
                                  "connect_timeout",
                                  "application_name",
                                  "client_encoding",
                                  "options",
                                  "keepalives",
                                  "keepalives_idle",
                                  "keepalives_interval",
                                  "keepalives_count",
                                  "tcp_user_timeout",
                                  nullptr};
        const char* values[] = {host.constData(),
                                portText.constData(),
                                dbname.constData(),
                                user.constData(),
                                pass.constData(),
                                sslModeText(sslMode),
                                timeout.constData(),
                                appName.constData(),
                                "UTF8",
                                options.constData(),
                                "1",
                                "10",
                                "5",
                                "4",
                                "30000",
                                nullptr};
        ConnPtr fresh(PQconnectdbParams(keywords, values, 0));
        if (!fresh) throw DbError(QStringLiteral("Out of memory while connecting"), {}, false);
        if (PQstatus(fresh.get()) != CONNECTION_OK)
            throw DbError(trimmed(PQerrorMessage(fresh.get())), {}, false);
        // Server notices (a procedure's RAISE NOTICE) are not the operator's business.
        PQsetNoticeProcessor(
            fresh.get(), [](void*, const char*) {}, nullptr);
        conn = std::move(fresh);
        const char* dateStyle = PQparameterStatus(conn.get(), "DateStyle");
        needsIsoOutput = !dateStyle || !QByteArray(dateStyle).startsWith("ISO");
    }

    /// A session whose server has gone away (terminated backend, restarted server) has usually
    /// left a final message and an end-of-file on the socket. Reading it before sending tells a
    /// broken session, which can be replaced safely since nothing has been sent on it yet.
    bool brokenBeforeSend() {
        if (!healthy()) return true;
        // An idle session reads until nothing more waits; a goodbye may come in pieces.
        for (int round = 0; round < 8; ++round) {
            pollfd probe{PQsocket(conn.get()), POLLIN, 0};
            const int ready = poll(&probe, 1, 0);
            if (ready <= 0) return false;
            if (!PQconsumeInput(conn.get())) return true;
            while (PGnotify* notify = PQnotifies(conn.get())) PQfreemem(notify);
            if (!healthy()) return true;
        }
        return false;
    }

    void ensureOpen() {
        if (!conn || brokenBeforeSend()) open();
    }

    /// A failure of libpq itself; when the session broke, libpq's words (such as "SSL SYSCALL
    /// error: EOF detected" for a network that stopped answering) say little, so the message
    /// says it first.
    [[noreturn]] void throwClientError(const QString& libpqMessage) const {
        if (healthy()) throw DbError(libpqMessage, {}, true);
        throw DbError(QStringLiteral("Lost the connection to the database server (%1)")
                          .arg(libpqMessage.isEmpty() ? QStringLiteral("no answer") : libpqMessage),
                      {}, false);
    }

    [[noreturn]] void throwResultError(const PGresult* result) const {
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        QString message = primary ? trimmed(primary) : trimmed(PQresultErrorMessage(result));
        if (message.isEmpty()) message = trimmed(PQerrorMessage(conn.get()));
        if (!state) throwClientError(message);
        throw DbError(message, QString::fromLatin1(state), healthy());
    }

    /// The texts of the values, refusing U+0000, which a text parameter cannot carry: libpq
    /// would cut the value there and the server would see another one.
    static std::vector<std::optional<QByteArray>> paramTexts(const std::vector<QVariant>& params,
                                                             const QStringList& names) {
        std::vector<std::optional<QByteArray>> texts;
        texts.reserve(params.size());
        for (size_t i = 0; i < params.size(); ++i) {
            texts.push_back(toParamText(params[i]));
            if (texts.back() && texts.back()->contains('\0')) {
                const QString name = qsizetype(i) < names.size() ? names[qsizetype(i)]
                                                                 : u'$' + QString::number(i + 1);
                throw DbError(QStringLiteral("The value of parameter '%1' holds the character "
                                             "U+0000, which cannot be sent to the database")
                                  .arg(name));
            }
        }
        return texts;
    }

    void send(const QByteArray& sql, const std::vector<const char*>& values) {
        if (!PQsendQueryParams(conn.get(), sql.constData(), int(values.size()), nullptr,
                               values.data(), nullptr, nullptr, 0))
            throwClientError(trimmed(PQerrorMessage(conn.get())));
    }

    /// The results of one statement; the first error is kept in `failure`.
    PgResultPtr collect(PgResultPtr& failure) {
        PgResultPtr last;
        while (PGresult* raw = PQgetResult(conn.get())) {
            PgResultPtr result(raw);
            const ExecStatusType status = PQresultStatus(raw);
            if (status == PGRES_FATAL_ERROR || status == PGRES_NONFATAL_ERROR ||
                status == PGRES_BAD_RESPONSE) {
                if (!failure) failure = std::move(result);
            } else if (status != PGRES_PIPELINE_ABORTED) {
                last = std::move(result);
            }
        }
        return last;
    }

    /// Waits for a sync point's answer; false when the session broke first.
    bool awaitSync(PgResultPtr& failure) {
        PgResultPtr result(PQgetResult(conn.get()));
        if (result && PQresultStatus(result.get()) == PGRES_PIPELINE_SYNC) return true;
        if (result && !failure) failure = std::move(result);
        return false;
    }

    std::shared_ptr<const ResultSet> run(const QString& sql, const std::vector<QVariant>& params,
                                         const QStringList& names) {
        const auto texts = paramTexts(params, names);
        std::vector<const char*> values;
        values.reserve(texts.size());
        for (const auto& text : texts) values.push_back(text ? text->constData() : nullptr);
        const QByteArray sqlText = sql.toUtf8();

        // Settings changed since the session started (another regional setting): a new session.
        if (conn && sessionSettings && sessionSettings() != openedWith) conn.reset();
        ensureOpen();
        // What puts the session into the state every statement expects: a reset when each
        // statement starts fresh, and ISO date output (the day/month order stays the database's)
        // when the database's own style is another.
        const bool reset = freshPerStatement && sessionUsed;
        const bool setIsoOutput = needsIsoOutput && (freshPerStatement || !sessionUsed);
        PgResultPtr last, failure;
        if (!reset && !setIsoOutput) {
            send(sqlText, values);
            last = collect(failure);
        } else {
            // One round trip. A kept session puts a sync point before the statement, so that a
            // failing statement cannot undo the date style; a session reset for every statement
            // needs none, and one transaction is cheaper than two.
            const bool apart = !freshPerStatement;
            if (!PQenterPipelineMode(conn.get()))
                throwClientError(trimmed(PQerrorMessage(conn.get())));
            try {
                if (reset)
                    for (const char* statement : kSessionReset) send(statement, {});
                if (setIsoOutput) send(kIsoOutput, {});
                if (apart) PQpipelineSync(conn.get());
                send(sqlText, values);
                PQpipelineSync(conn.get());
            } catch (...) {
                // A pipeline cut short leaves results nobody will read: start afresh next time.
                conn.reset();
                throw;
            }
            if (reset)
                for (size_t i = 0; i < std::size(kSessionReset); ++i) collect(failure);
            if (setIsoOutput) collect(failure);
            if (apart) awaitSync(failure);
            last = collect(failure);
            awaitSync(failure);
            PQexitPipelineMode(conn.get());
        }
        sessionUsed = healthy();
        if (failure) throwResultError(failure.get());
        if (!last) throwClientError(trimmed(PQerrorMessage(conn.get())));
        return std::make_shared<PgResultSet>(std::move(last));
    }
};

Connection::Connection() : d(std::make_unique<Impl>()) {}
Connection::~Connection() = default;

void Connection::setServer(const QString& server) {
    if (server == d->server) return;
    disconnect();
    d->server = server;
}

void Connection::setPort(int port) {
    if (port == d->port) return;
    disconnect();
    d->port = port;
}

void Connection::setDatabase(const QString& database) {
    if (database == d->database) return;
    disconnect();
    d->database = database;
}

void Connection::setUsername(const QString& username) { d->username = username; }
void Connection::setPassword(const QString& password) { d->password = password; }
void Connection::setSslMode(SslMode mode) { d->sslMode = mode; }
void Connection::setApplicationName(const QString& name) { d->applicationName = name; }
void Connection::setConnectTimeoutSeconds(int seconds) { d->connectTimeout = seconds; }
void Connection::setSessionSettings(SessionSettings settings) {
    d->sessionSettings = std::move(settings);
}
void Connection::setFreshSessionPerStatement(bool on) { d->freshPerStatement = on; }

QString Connection::server() const { return d->server; }
int Connection::port() const { return d->port; }
QString Connection::database() const { return d->database; }
QString Connection::username() const { return d->username; }
SslMode Connection::sslMode() const { return d->sslMode; }
QString Connection::applicationName() const { return d->applicationName; }

bool Connection::isConnected() const { return d->healthy(); }
bool Connection::isEncrypted() const { return d->healthy() && PQsslInUse(d->conn.get()) == 1; }

void Connection::connect() {
    if (!d->healthy()) d->open();
}

void Connection::disconnect() { d->conn.reset(); }

std::shared_ptr<const ResultSet> Connection::execute(const QString& sql,
                                                     const std::vector<QVariant>& params,
                                                     const QStringList& paramNames) {
    return d->run(sql, params, paramNames);
}

void Connection::executeNoResult(const QString& sql, const std::vector<QVariant>& params,
                                 const QStringList& paramNames) {
    d->run(sql, params, paramNames);
}

}  // namespace ledgora::db
