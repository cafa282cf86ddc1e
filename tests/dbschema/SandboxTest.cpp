// What the login finds in the sandbox: the directory rows, SSL, and the demo users.

#include <gtest/gtest.h>

#include "PgSession.h"
#include "support/TestEnv.h"

namespace ledgora::test {
namespace {

// The sslmode "require" makes libpq refuse a connection without SSL. pg_stat_ssl, filtered on this
// backend's own pid, then reports whether this very channel is encrypted, cast to the text "true".
TEST(Sandbox, RequiredSslConnects) {
    PgSession session(kDirectoryDatabase.toStdString(), "require");
    EXPECT_EQ(session.value("SELECT ssl::text FROM pg_stat_ssl WHERE pid = pg_backend_pid()"),
              "true");
}

TEST(Sandbox, DirectoryPointsAtThisServer) {
    PgSession session(kDirectoryDatabase.toStdString());
    const PgRows rows = session.exec(
        "SELECT nume_firma, ip, port::text, db_name, activ::text, m_site::text, pw_hash_type "
        "FROM m_firma WHERE nume_firma IN ('Alfa Comert', 'Beta Trans') ORDER BY nume_firma");
    // The port is compared as text because the query casts it with ::text.
    const std::string port = std::to_string(sandboxServer().port);
    EXPECT_EQ(rows, (PgRows{{"Alfa Comert", "127.0.0.1", port, kCompanyShaDatabase.toStdString(),
                             "true", "false", "HashSHA2"},
                            {"Beta Trans", "127.0.0.1", port, kCompanyPlainDatabase.toStdString(),
                             "true", "false", std::nullopt}}));
}

// For each company database this checks the stored form of the password, the operator role on the
// application (matched in lower case), that the second demo user has no rights row, and that eu
// holds exactly one row.
TEST(Sandbox, DemoUsersLogInAsTheirCompanyStoresPasswords) {
    struct Case {
        QString database;
        std::string storedParola;
    };
    const std::vector<Case> cases = {
        // SHA-256 of "parola" in lower-case hex.
        {kCompanyShaDatabase, "a80b568a237f50391d2f1f97beaf99564e33d2e1c8a2e5cac21ceda701570312"},
        {kCompanyPlainDatabase, "parola"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.database.toStdString());
        PgSession session(c.database.toStdString());
        EXPECT_EQ(session.value("SELECT operator_parola FROM emitent WHERE emitent = 'ana'"),
                  c.storedParola);
        EXPECT_EQ(session.value("SELECT rol FROM aplicatie_mob_emitent "
                                "WHERE emitent = 'ana' AND lower(aplicatie_mob) = 'ledgora'"),
                  "operator");
        EXPECT_EQ(session.value("SELECT count(*) FROM aplicatie_mob_emitent "
                                "WHERE emitent = 'ion'"),
                  "0");
        EXPECT_EQ(session.value("SELECT count(*) FROM eu"), "1");
    }
}

// The login declares every column of these tables with its kind; a missing one or another type
// would fail every login.
TEST(Sandbox, LoginTablesHaveTheirDeclaredColumns) {
    PgSession session(kCompanyShaDatabase.toStdString());
    const PgRows counts = session.exec(
        "SELECT table_name::text, count(*)::text FROM information_schema.columns "
        "WHERE table_schema = 'public' AND table_name IN ('emitent', 'eu') "
        "GROUP BY table_name ORDER BY table_name");
    // These counts must equal the field counts the login's user and eu queries declare, 65 and
    // 117, which DmConTest checks on the queries themselves.
    EXPECT_EQ(counts, (PgRows{{"emitent", "65"}, {"eu", "117"}}));
    const PgRows kinds = session.exec(
        "SELECT DISTINCT data_type::text FROM information_schema.columns "
        "WHERE table_schema = 'public' AND table_name IN ('emitent', 'eu') ORDER BY 1");
    // This is the whole set of allowed kinds; any other type appearing in either table, such as
    // bigint, makes the list differ.
    EXPECT_EQ(kinds, (PgRows{{"boolean"},
                             {"character varying"},
                             {"date"},
                             {"double precision"},
                             {"integer"},
                             {"text"},
                             {"timestamp without time zone"}}));
}

}  // namespace
}  // namespace ledgora::test
