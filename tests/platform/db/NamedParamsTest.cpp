/*
 * Checks parseNamedParams. It rewrites :name parameters to $1, $2 and so on, in order of first
 * appearance, and lists each distinct name once. Names match regardless of case, keeping the first
 * spelling. A colon inside string literals, quoted identifiers, comments or dollar-quoted bodies
 * is left alone, as are :: casts, a colon before a digit, and text after an unclosed quote.
 */
#include <gtest/gtest.h>

#include "platform/db/NamedParams.h"

namespace ledgora::db {
namespace {

struct ScanCase {
    const char* sql;
    const char* expected;
    QStringList names;
};

TEST(NamedParams, ReplacesOnlyRealParameters) {
    const ScanCase cases[] = {
        {"select * from t where a = :pA", "select * from t where a = $1", {"pA"}},
        {"where a = :x and b = :X or c = :y", "where a = $1 and b = $1 or c = $2", {"x", "y"}},
        {"select :a::date, x::text", "select $1::date, x::text", {"a"}},
        {"select ':x', 'it''s :y', :z", "select ':x', 'it''s :y', $1", {"z"}},
        {"select E'a\\' :x', :y", "select E'a\\' :x', $1", {"y"}},
        {"select 'a\\', :y", "select 'a\\', $1", {"y"}},
        {"select \"col:x\", \"a\"\":y\" from t", "select \"col:x\", \"a\"\":y\" from t", {}},
        {"select 1 -- :x\nwhere a = :b", "select 1 -- :x\nwhere a = $1", {"b"}},
        {"select /* :x /* :y */ :z */ :w", "select /* :x /* :y */ :z */ $1", {"w"}},
        {"do $$ begin v := :x; end $$; select :y", "do $$ begin v := :x; end $$; select $1", {"y"}},
        {"select $fn$ :x $$ :y $fn$, :z", "select $fn$ :x $$ :y $fn$, $1", {"z"}},
        {"select a$b, :p", "select a$b, $1", {"p"}},
        {"select arr[1:2], :9, ':'", "select arr[1:2], :9, ':'", {}},
        {"select :pDataIncep;", "select $1;", {"pDataIncep"}},
        {"select :p_1x, :ţară", "select $1, $2", {"p_1x", "ţară"}},
        {"select 'unclosed :x", "select 'unclosed :x", {}},
        {"select name:a", "select name$1", {"a"}},
    };
    for (const ScanCase& c : cases) {
        const NamedParams parsed = parseNamedParams(QString::fromUtf8(c.sql));
        EXPECT_EQ(parsed.sql, QString::fromUtf8(c.expected)) << c.sql;
        EXPECT_EQ(parsed.names, c.names) << c.sql;
    }
}

}  // namespace
}  // namespace ledgora::db
