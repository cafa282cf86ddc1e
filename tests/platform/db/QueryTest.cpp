/*
 * Tests Query, the dataset over a SELECT. It binds named parameters, keeps the fetched rows in
 * memory, tracks a current row and an Edit or Browse state, and writes edits, inserts and removals
 * back to the table. A pending change is posted before a move or refresh, and a failed post leaves
 * the change pending. Rows are located by primary key, or by all their values when the table has
 * none. Declared fields limit and type-check the result columns, and signals announce each reset,
 * insert, removal and state change.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "DbTestSupport.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/ResultSet.h"

namespace ledgora::db {
namespace {

using K = FieldKind;

/// A table like the collections log with three rows, and a query over it.
class QueryOnTable : public ::testing::Test {
protected:
    // Members are built in declaration order: connection, then the scratch table on it, then the
    // query. They are destroyed in reverse, so the table is dropped while the connection still
    // exists.
    QueryOnTable()
        : connection(test::sandboxConnection()),
          table(*connection,
                "id text primary key, data_platii date, procesat double precision, moneda text, "
                "nr varchar(15), n integer not null default 0 check (n >= 0)"),
          query(*connection) {
        // Row c is null in every nullable column, which later tests rely on.
        connection->executeNoResult(
            "insert into " + table.name() +
                " values ('a', '2024-01-15', 12.5, 'RON', 'x1', 1), "
                "('b', '2024-01-16', 0.1, 'EUR', null, 2), ('c', null, null, null, null, 3)",
            {});
        // coalesce lets row c, whose date is null, pass the filter. computed is an expression with
        // no table column behind it, so it can never be written.
        query.setSql("select t.*, t.n * 10 as computed from " + table.name() +
                     " t where coalesce(data_platii, '2000-01-01') >= :pStart order by id");
        // The parameter name matches regardless of case, so PSTART binds :pStart. With 1999-01-01
        // all three rows pass, because 2000-01-01 and both 2024 dates are later.
        query.setParam("PSTART", QDate(1999, 1, 1));
    }

    // Returns the text <null> for a null cell, so tests can tell null apart from an empty string.
    QString scalar(const QString& sql) {
        const auto rs = connection->execute(sql, {});
        if (rs->isNull(0, 0)) return "<null>";
        const auto raw = rs->rawValue(0, 0);
        return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
    }
    // Reads a column straight from the table by id, bypassing the query, to see what was actually
    // written. The ::text cast gives the server's text form.
    QString column(const QString& name, const QString& id) {
        return scalar("select " + name + "::text from " + table.name() + " where id = '" + id +
                      "'");
    }

    std::unique_ptr<Connection> connection;
    test::ScratchTable table;
    Query query;
};

TEST_F(QueryOnTable, ReadsTypedValuesOfEveryRow) {
    query.open();
    ASSERT_EQ(query.recordCount(), 3);
    EXPECT_EQ(query.currentRow(), 0);
    // fieldIndex ignores case: DATA_PLATII finds data_platii.
    const int data = query.fieldIndex("DATA_PLATII"), procesat = query.fieldIndex("procesat");
    EXPECT_EQ(query.value(0, data), QVariant(QDate(2024, 1, 15)));
    EXPECT_EQ(query.value(1, procesat), QVariant(0.1));
    EXPECT_EQ(query.value(0, query.fieldIndex("n")), QVariant(1));
    // Row c has n = 3, so computed is 3 * 10 = 30.
    EXPECT_EQ(query.value(2, query.fieldIndex("computed")), QVariant(30LL));
    // A null date reads as an invalid QVariant, not as a null QDate.
    EXPECT_FALSE(query.value(2, data).isValid());
    EXPECT_EQ(query.asString("nr"), "x1");
    // An unknown field name throws rather than returning an empty value.
    EXPECT_THROW(query.value("nonexistent"), DbError);
    query.last();
    EXPECT_TRUE(query.isNull("moneda"));
    // next past the last row sets eof.
    query.next();
    EXPECT_TRUE(query.eof());
}

// Fetched rows stay in memory, so reading still works after the session is ended. refresh runs the
// statement again, which opens a new session.
TEST_F(QueryOnTable, RowsOutliveTheSession) {
    query.open();
    test::terminateBackend(*connection);
    EXPECT_EQ(query.recordCount(), 3);
    EXPECT_EQ(query.asString("id"), "a");
    query.refresh();  // the next statement opens a new session
    EXPECT_EQ(query.recordCount(), 3);
}

// setValue only changes the row in memory and enters Edit. post then writes that one row, located
// by its primary key.
TEST_F(QueryOnTable, EditIsWrittenByPrimaryKeyOnPost) {
    query.open();
    query.setCurrentRow(1);
    query.setValue("moneda", "USD");
    // The text 7.25 given for a double column is stored as the number.
    query.setValue("procesat", "7.25");
    EXPECT_EQ(query.state(), Query::State::Edit);
    EXPECT_EQ(column("moneda", "b"), "EUR") << "nothing written before the post";
    query.post();
    EXPECT_EQ(query.state(), Query::State::Browse);
    EXPECT_EQ(column("moneda", "b"), "USD");
    EXPECT_EQ(column("procesat", "b"), "7.25");
    EXPECT_EQ(column("moneda", "a"), "RON");

    query.setValue("id", "b2");  // a changed key is found by its old value
    query.post();
    EXPECT_EQ(column("moneda", "b2"), "USD");
    query.setValue("moneda", "RON");  // and by its new one afterwards
    query.post();
    EXPECT_EQ(column("moneda", "b2"), "RON");
}

// next and refresh both post the pending edit first. refresh then refetches and finds the current
// row again by its key. The new row 0 sorts first, so b is now at index 2, but it is still
// current.
TEST_F(QueryOnTable, PendingChangeIsPostedOnMoveAndOnRefresh) {
    query.open();
    query.setValue("moneda", "CHF");
    query.next();
    EXPECT_EQ(column("moneda", "a"), "CHF");
    EXPECT_EQ(query.currentRow(), 1);

    query.setValue("nr", "n-b");
    connection->executeNoResult("insert into " + table.name() + " (id) values ('0')", {});
    query.refresh();
    EXPECT_EQ(column("nr", "b"), "n-b");
    EXPECT_EQ(query.recordCount(), 4);
    EXPECT_EQ(query.asString("id"), "b") << "the current row follows its key";
    EXPECT_EQ(query.asString("nr"), "n-b");
}

// A post rejected by the table's check keeps Edit and the edited value. next and refresh both post
// first, so they throw too and the position stays. Fixing the value lets the move post and
// succeed.
TEST_F(QueryOnTable, FailedPostKeepsTheChangePending) {
    query.open();
    query.setValue("n", -5);  // breaks the table's check
    EXPECT_THROW(query.post(), DbError);
    EXPECT_EQ(query.state(), Query::State::Edit);
    EXPECT_EQ(query.value("n"), QVariant(-5));
    EXPECT_THROW(query.next(), DbError);
    EXPECT_EQ(query.currentRow(), 0) << "a move whose post fails does not move";
    EXPECT_THROW(query.refresh(), DbError);
    query.setValue("n", 5);
    query.next();
    EXPECT_EQ(column("n", "a"), "5");
}

// Row a was deleted by another statement, so the update matches nothing and the query stays in
// Edit. cancel restores the fetched values. remove of the vanished row also throws, and all three
// rows remain in the query.
TEST_F(QueryOnTable, RowGoneOrChangedElsewhereFailsThePost) {
    query.open();
    connection->executeNoResult("delete from " + table.name() + " where id = 'a'", {});
    query.setValue("moneda", "USD");
    try {
        query.post();
        FAIL() << "expected a failure";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("row was not found")) << e.what();
    }
    EXPECT_EQ(query.state(), Query::State::Edit);
    query.cancel();
    EXPECT_EQ(query.state(), Query::State::Browse);
    EXPECT_EQ(query.asString("moneda"), "RON");
    EXPECT_THROW(query.remove(), DbError);
    EXPECT_EQ(query.recordCount(), 3);
}

TEST_F(QueryOnTable, InsertAndRemoveWriteTheTable) {
    query.open();
    QSignalSpy inserted(&query, &Query::rowInserted), removed(&query, &Query::rowRemoved);
    // append puts the new row after the last one, at index 3, and makes it current.
    query.append();
    EXPECT_EQ(query.currentRow(), 3);
    query.setValue("id", "d");
    query.setValue("data_platii", QDate(2024, 3, 1));
    query.setValue("computed", 99);  // computed: kept here, never written
    query.post();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(column("data_platii", "d"), "2024-03-01");
    EXPECT_EQ(column("n", "d"), "0") << "null columns are left to the table's defaults";
    EXPECT_EQ(query.value("n"), QVariant(0)) << "the row shows what the table stored";

    query.setValue("moneda", "EUR");  // the inserted row can be edited and removed again
    query.post();
    EXPECT_EQ(column("moneda", "d"), "EUR");
    // Removing the last row makes the row before it, index 2, current.
    query.remove();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(scalar("select count(*) from " + table.name() + " where id = 'd'"), "0");
    EXPECT_EQ(query.recordCount(), 3);
    EXPECT_EQ(query.currentRow(), 2);

    query.first();
    // Removing the first row makes the next row, b, current.
    query.remove();
    EXPECT_EQ(scalar("select count(*) from " + table.name()), "2");
    EXPECT_EQ(query.asString("id"), "b");

    // insert followed by cancel drops the unposted row again, and the current row returns to b.
    query.insert();
    query.cancel();
    EXPECT_EQ(query.recordCount(), 2);
    EXPECT_EQ(query.asString("id"), "b");
}

// Each entry pairs a signal with the row count at the moment it fired. The aboutTo signals see the
// count before the change and the others see it after. Cancelling an appended row is announced as
// a removal. remove and refresh emit no state change, while open, append, cancel and close do.
TEST_F(QueryOnTable, AnnouncesEachChangeBeforeAndAfterIt) {
    QStringList log;  // signal and the row count it saw
    // The slot copies the name pointer, because the what parameter is gone once record returns.
    // query and log are captured by reference since they outlive the slots.
    const auto record = [&](const char* what) {
        return [&, what] { log << QStringLiteral("%1:%2").arg(what).arg(query.recordCount()); };
    };
    QObject::connect(&query, &Query::aboutToReset, record("aboutToReset"));
    QObject::connect(&query, &Query::reset, record("reset"));
    QObject::connect(&query, &Query::rowAboutToBeInserted, record("aboutToInsert"));
    QObject::connect(&query, &Query::rowInserted, record("inserted"));
    QObject::connect(&query, &Query::rowAboutToBeRemoved, record("aboutToRemove"));
    QObject::connect(&query, &Query::rowRemoved, record("removed"));
    QObject::connect(&query, &Query::stateChanged, record("state"));
    query.open();
    query.append();
    query.cancel();
    query.remove();
    query.refresh();
    query.close();
    // open; append; cancel; remove; refresh; close
    EXPECT_EQ(log.join(' ').toStdString(),
              "aboutToReset:0 reset:3 state:3 "
              "aboutToInsert:3 inserted:4 state:4 "
              "aboutToRemove:4 removed:3 state:3 "
              "aboutToRemove:3 removed:2 "
              "aboutToReset:2 reset:2 "
              "aboutToReset:2 reset:0 state:0");  // close
}

// Without a primary key, a row is located by all of its fetched values, a null included. When
// those values match two identical rows, the post fails and neither row changes.
TEST(QueryWithoutKey, WritesByAllValuesAndRefusesAmbiguousRows) {
    auto connection = test::sandboxConnection();
    test::ScratchTable table(*connection, "a text, b integer");
    connection->executeNoResult(
        "insert into " + table.name() + " values ('x', 1), ('y', 2), ('y', 2), (null, 3)", {});
    Query query(*connection);
    query.setSql("select * from " + table.name() + " order by a nulls first, b");
    query.open();
    query.setValue("b", 30);  // the row (null, 3)
    query.post();
    query.next();
    // With nulls sorted first, this is the row ('x', 1).
    query.setValue("b", 10);
    query.post();
    EXPECT_EQ(
        connection->execute("select count(*) from " + table.name() + " where b in (10, 30)", {})
            ->rawValue(0, 0),
        "2");
    // This is the first ('y', 2), which has an identical twin.
    query.next();
    query.setValue("a", "z");
    try {
        query.post();
        FAIL() << "expected a failure";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("more than one row")) << e.what();
    }
    EXPECT_EQ(connection->execute("select count(*) from " + table.name() + " where a = 'y'", {})
                  ->rawValue(0, 0),
              "2");
}

// Names ignore case, so :Value and :VALUE both bind value. The quoted ':value' and the one in the
// comment are not parameters. Setting a name that the SQL never uses throws.
TEST(QueryParameters, BoundByNameNeverSpliced) {
    auto connection = test::sandboxConnection();
    Query query(*connection);
    query.setSql(
        "select :Value::text as v, ':value' as literal, length(:VALUE) as len, "
        "'2024-01-02'::date as d -- :value\n");
    const QString hostile = "x'); drop table emitent; --";
    query.setParam("value", hostile);
    EXPECT_THROW(query.setParam("other", 1), DbError);
    query.open();
    EXPECT_EQ(query.asString("v"), hostile);
    EXPECT_EQ(query.asString("literal"), ":value");
    EXPECT_EQ(query.asInteger("len"), hostile.size());
    EXPECT_EQ(query.asDate("d"), QDate(2024, 1, 2));
}

// One declared field checked against a one-column SELECT, with the exact message opening should
// raise.
struct BindCase {
    const char* select;
    FieldDef field;
    const char* error;  ///< empty when the column binds
};

// int2 and int4 bind as Integer, but int8 is LargeInt. text is Memo, while varchar and bpchar are
// String. A String field's size need not match the column: varchar(50) binds to size 2. Field
// names match regardless of case, and a failed bind leaves the query closed.
TEST(QueryFields, DeclaredColumnsBindByNameAndKind) {
    const BindCase cases[] = {
        {"select 1::int4 as x", {"X", K::Integer}, ""},
        {"select 1::int2 as x", {"x", K::Integer}, ""},
        {"select 1::int8 as x",
         {"x", K::Integer},
         "Type mismatch for field 'x', expecting: Integer actual: LargeInt"},
        {"select 'a'::text as x", {"x", K::Memo}, ""},
        {"select 'a'::varchar(3) as x",
         {"x", K::Memo},
         "Type mismatch for field 'x', expecting: Memo actual: String"},
        {"select 'a'::text as x",
         {"x", K::String, 20},
         "Type mismatch for field 'x', expecting: String actual: Memo"},
        {"select 'abcdef'::varchar(50) as x", {"x", K::String, 2}, ""},
        {"select 'a'::bpchar as x", {"x", K::String, 1}, ""},
        {"select '2024-01-01'::text as x",
         {"x", K::Date},
         "Type mismatch for field 'x', expecting: Date actual: Memo"},
        {"select current_date as x", {"x", K::Date}, ""},
        {"select now() as x", {"x", K::DateTime}, ""},
        {"select 1.5::numeric as x", {"x", K::Float}, ""},
        {"select 1.5::float4 as x", {"x", K::Float}, ""},
        {"select true as x",
         {"x", K::Integer},
         "Type mismatch for field 'x', expecting: Integer actual: Boolean"},
        {"select 1 as y", {"xyz", K::Integer}, "Field 'xyz' not found"},
    };
    auto connection = test::sandboxConnection();
    for (const BindCase& c : cases) {
        Query query(*connection);
        query.setSql(c.select);
        query.setFields({c.field});
        if (*c.error == 0) {
            EXPECT_NO_THROW(query.open()) << c.select;
            EXPECT_TRUE(query.isOpen()) << c.select;
            continue;
        }
        try {
            query.open();
            ADD_FAILURE() << c.select << " opened";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), c.error) << c.select;
        }
        EXPECT_FALSE(query.isOpen());
    }
}

// Declared fields become the dataset's only columns, in declared order: t is field 0 and b is
// field 1, while extra is not found. A timestamptz reads as a moment in time, so 07:08:09+02
// equals 05:08:09 UTC.
TEST(QueryFields, DeclaredFieldsAreTheDatasetColumns) {
    auto connection = test::sandboxConnection();
    Query query(*connection);
    query.setSql("select 1 as extra, 'x'::text as b, '2024-05-06 07:08:09+02'::timestamptz as t");
    query.setFields({{"t", K::DateTime}, {"b", K::Memo}});
    query.open();
    ASSERT_EQ(query.fields().size(), 2u);
    EXPECT_EQ(query.fieldIndex("extra"), -1);
    EXPECT_EQ(query.value(0, 1), QVariant(QString("x")));
    EXPECT_EQ(query.value(0, 0).toDateTime().toUTC(),
              QDateTime(QDate(2024, 5, 6), QTime(5, 8, 9), Qt::UTC));
}

}  // namespace
}  // namespace ledgora::db
