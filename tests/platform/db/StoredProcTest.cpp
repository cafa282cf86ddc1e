/*
 * Checks StoredProc against a plpgsql function created for the test, which either raises an
 * exception or logs its two text arguments into a scratch table. The generated SQL must call the
 * function with named placeholders, parameter names must match regardless of case, and unknown
 * names must be refused. The server's exception message and SQLSTATE must come through in DbError,
 * and a value holding a quote and comment characters must be stored exactly as given.
 */
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace ledgora::db {
namespace {

TEST(StoredProc, CallsTheFunctionWithTextParametersFoundByName) {
    auto connection = test::sandboxConnection();
    test::ScratchTable calls(*connection, "emitent text, id text");
    const QString function = test::uniqueName("o_db_test");
    connection->executeNoResult(
        QStringLiteral("create function %1(pemitent text, pid text) returns void language plpgsql "
                       "as $$ begin if pid = 'bad' then raise exception 'Id-ul % nu exista', pid; "
                       "end if; raise notice 'logged'; insert into %2 values (pemitent, pid); "
                       "end $$")
            .arg(function, calls.name()),
        {});

    StoredProc proc(*connection, function, {"pemitent", "pid"});
    EXPECT_EQ(proc.sql(), "SELECT * FROM " + function + "(:pemitent, :pid)");
    proc.setParam("pEmitent", "ana");
    // "x'1; --" holds a quote, a semicolon and a comment start. Reading it back unchanged at the
    // end shows it was bound as a value and never spliced into the SQL.
    proc.setParam("PID", "x'1; --");
    proc.execute();
    EXPECT_THROW(proc.setParam("pOther", "v"), DbError);

    // With 'bad' the function raises before its insert. P0001 is the SQLSTATE of a plpgsql RAISE
    // EXCEPTION without its own code.
    proc.setParam("pId", "bad");
    try {
        proc.execute();
        ADD_FAILURE() << "expected the procedure's error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), "Id-ul bad nu exista");
        EXPECT_EQ(e.sqlState(), "P0001");
    }

    // Only the first execute inserted a row, so exactly one row is expected.
    const auto rows = connection->execute("select emitent || '|' || id from " + calls.name(), {});
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->rawValue(0, 0), "ana|x'1; --");
    connection->executeNoResult("drop function " + function + "(text, text)", {});
}

}  // namespace
}  // namespace ledgora::db
