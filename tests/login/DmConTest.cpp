/*
 * Tests the login data module TdmCon against the sandbox server. While a TdmCon lives, the global
 * pointer dmCon points at it. The tests cover its state as built, its login queries on both
 * company databases, the failure of the user query when the user table differs from the declared
 * columns, and that the built-in password is not stored in plain form in the login library. Each
 * test builds the module with sandboxSettings. Before opening any company query, a test points
 * conKiv at a company database with pointAt, the same step a login takes.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include "login/u_dmCon.h"
#include "platform/db/DbError.h"
#include "support/TestEnv.h"

namespace {

using ledgora::db::DbError;
using ledgora::db::SslMode;

// Builds the module's settings from the sandbox server so that every connection reaches the test
// server. The host fills two members of TdmCon::Settings.
TdmCon::Settings sandboxSettings() {
    const auto server = ledgora::test::sandboxServer();
    return {server.host, server.port, server.host, server.user, server.password};
}

/// Points the company connection at a sandbox company database, as a login does.
void pointAt(TdmCon& module, const QString& database) {
    module.conKiv.setServer(ledgora::test::sandboxServer().host);
    module.conKiv.setPort(ledgora::test::sandboxServer().port);
    module.conKiv.setDatabase(database);
    // The module starts with Require; Prefer here matches what a login sets. The sandbox still
    // offers SSL, which the isEncrypted check later relies on.
    module.conKiv.setSslMode(SslMode::Prefer);
}

// The constructor sets dmCon and the destructor clears it, so dmCon is null before the scope and
// after it. A module left alive by another test would fail the first assertion.
TEST(DmCon, StartsClosedWithItsFixedSettings) {
    ASSERT_EQ(dmCon, nullptr);
    {
        const TdmCon module(sandboxSettings());
        EXPECT_EQ(dmCon, &module);
        EXPECT_EQ(module.conKivMob.database(), "kiv_mob");
        EXPECT_EQ(module.conKivMob.port(), ledgora::test::sandboxServer().port);
        EXPECT_EQ(module.conKivMob.sslMode(), SslMode::Require);
        EXPECT_EQ(module.conKiv.database(), "kiv1");
        // conKiv starts on port 5432 and database "kiv1" whatever the settings say, while
        // conKivMob takes the sandbox port. A login therefore has to repoint conKiv, which is what
        // pointAt does here.
        EXPECT_EQ(module.conKiv.port(), 5432);
        EXPECT_EQ(module.conKiv.sslMode(), SslMode::Require);
        EXPECT_EQ(module.conKiv.username(), ledgora::test::sandboxServer().user);
        EXPECT_FALSE(module.conKiv.isConnected());
        EXPECT_FALSE(module.conKivMob.isConnected());
        for (const auto* query : {&module.dsEmitent, &module.dsAplicatieMob,
                                  &module.dsAplicatieMobEmitent, &module.dsEu})
            EXPECT_FALSE(query->isOpen());
        // The declared field lists hold 65 and 117 fields, the same counts SandboxTest expects in
        // the sandbox tables.
        EXPECT_EQ(module.dsEmitent.fields().size(), 65u);
        EXPECT_EQ(module.dsEu.fields().size(), 117u);
        EXPECT_TRUE(module.glUser.isEmpty());
        EXPECT_TRUE(module.glDataBase.isEmpty());
        EXPECT_EQ(module.dsEmitent.sql(),
                  "select *\nfrom emitent\nwhere emitent = :pEmitent\n  and operator_parola = "
                  ":pP\n;");
    }
    EXPECT_EQ(dmCon, nullptr);
}

// With a wrong password the user query opens empty, yet it still binds its declared columns. The
// application query is given "LEDGORA" and the rights query "ledgora", and both find rows.
TEST(DmCon, LoginQueriesBindEveryDeclaredColumnInBothCompanies) {
    for (const QString& database :
         {ledgora::test::kCompanyShaDatabase, ledgora::test::kCompanyPlainDatabase}) {
        SCOPED_TRACE(database.toStdString());
        TdmCon module(sandboxSettings());
        pointAt(module, database);
        module.dsEmitent.setParam("pEmitent", "ana");
        module.dsEmitent.setParam("pP", "no such password");
        module.dsEmitent.open();
        EXPECT_TRUE(module.dsEmitent.isEmpty());
        module.dsAplicatieMob.setParam("pAplicatieMob", "LEDGORA");
        module.dsAplicatieMob.open();
        EXPECT_FALSE(module.dsAplicatieMob.isEmpty());
        module.dsAplicatieMobEmitent.setParam("pEmitent", "ana");
        module.dsAplicatieMobEmitent.setParam("pAplicatieMob", "ledgora");
        module.dsAplicatieMobEmitent.open();
        EXPECT_EQ(module.dsAplicatieMobEmitent.asString("rol"), "operator");
        module.dsEu.open();
        EXPECT_FALSE(module.dsEu.isEmpty());
        EXPECT_TRUE(module.conKiv.isEncrypted());

        // Every user row reads through all 65 columns.
        module.dsEmitent.close();
        // An unfiltered select returns real rows, so every declared column is bound against actual
        // data and not only an empty result.
        module.dsEmitent.setSql("select * from emitent");
        module.dsEmitent.open();
        EXPECT_FALSE(module.dsEmitent.isEmpty());
        EXPECT_FALSE(module.dsEmitent.asString("eu_punct_lucru").isEmpty());
    }
}

// Each case pairs a change to a copy of the user table with the exact message that opening the
// user query must raise.
struct BrokenUserTable {
    const char* change;  ///< applied to a copy of emitent
    const char* error;
};

TEST(DmCon, UserTableNotMatchingTheDeclaredColumnsFailsTheUserQuery) {
    const BrokenUserTable cases[] = {
        {"alter table emitent drop column eu_punct_lucru", "Field 'eu_punct_lucru' not found"},
        {"alter table emitent alter column nr_zile_prezentare_doc type bigint",
         "Type mismatch for field 'nr_zile_prezentare_doc', expecting: Integer actual: LargeInt"},
        {"alter table emitent alter column functie type text",
         "Type mismatch for field 'functie', expecting: String actual: Memo"},
    };
    for (const BrokenUserTable& c : cases) {
        SCOPED_TRACE(c.change);
        TdmCon module(sandboxSettings());
        pointAt(module, ledgora::test::kCompanyShaDatabase);
        // A schema of the test's own, searched first, holds the altered copy: one session for all
        // of it, so that the search path holds.
        module.conKiv.setFreshSessionPerStatement(false);
        // The process id in the name keeps test processes on one server apart. Dropping any schema
        // of that name first clears one left by an earlier run with the same pid.
        const QString schema =
            QStringLiteral("dmcon_test_%1").arg(QCoreApplication::applicationPid());
        module.conKiv.executeNoResult("drop schema if exists " + schema + " cascade", {});
        module.conKiv.executeNoResult("create schema " + schema, {});
        module.conKiv.executeNoResult(
            "create table " + schema + ".emitent as select * from public.emitent", {});
        // With the test schema first on the path, the unqualified "from emitent" of the user query
        // finds the altered copy, and public.emitent is never changed.
        module.conKiv.executeNoResult("set search_path = " + schema + ", public", {});
        module.conKiv.executeNoResult(c.change, {});
        module.dsEmitent.setParam("pEmitent", "ana");
        module.dsEmitent.setParam("pP", "parola");
        try {
            // Opening must throw DbError. If it returns, the test records a failure, and either
            // way the query must not stay open.
            module.dsEmitent.open();
            ADD_FAILURE() << "the user query opened";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), c.error);
        }
        EXPECT_FALSE(module.dsEmitent.isOpen());
        // Removes the copy, so the next case starts again from an unaltered copy of
        // public.emitent.
        module.conKiv.executeNoResult("drop schema " + schema + " cascade", {});
    }
}

// Checks that fixedSettings yields the build's test password, and that the bytes of the login
// library contain no plain copy of that password.
TEST(DmCon, PasswordIsBuiltInEnciphered) {
    EXPECT_EQ(TdmCon::fixedSettings().password, QStringLiteral(LEDGORA_TEST_DB_PASSWORD));
    QFile library(QStringLiteral(LEDGORA_LOGIN_LIBRARY));
    ASSERT_TRUE(library.open(QIODevice::ReadOnly));
    const QByteArray password(LEDGORA_TEST_DB_PASSWORD);
    ASSERT_FALSE(password.isEmpty());
    EXPECT_FALSE(library.readAll().contains(password));
}

}  // namespace
