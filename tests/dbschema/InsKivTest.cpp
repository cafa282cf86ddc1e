// The import procedure: one ERP document per collection, refusals noted on the log row.

#include <gtest/gtest.h>

#include "ReportFixture.h"

namespace ledgora::test {
namespace {

// Indexes 4 to 7 of a logged row are err_ins_kiv, data_doc_kiv, tip_doc_kiv and nr_doc_kiv, as the
// checks below use them.
TEST(InsKiv, CreatesOneDocumentAndWritesItsKeyIntoTheLog) {
    CompanyDatabase db;
    const std::string id = uniqueId("import");
    db.logRow(id, "2024-01-15", 150.5, "ron");
    // A stale error is set first so the test can see the import clear it.
    db.session.exec("UPDATE log_kasvira_c SET err_ins_kiv = 'eroare veche' WHERE id = $1", {id});

    db.import(id, "ana");
    const PgRows logged = db.logged(id);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0][4], std::nullopt) << "a successful import clears the old error";
    EXPECT_EQ(logged[0][5], "2024-01-15");
    EXPECT_EQ(logged[0][6], "INC");
    ASSERT_TRUE(logged[0][7]);
    const PgRows docs = db.session.exec(
        "SELECT emitent, suma::text, moneda FROM doc "
        "WHERE data_doc = $1::date AND tip_doc = $2 AND nr_doc = $3 AND id_kasvira_c = $4",
        {logged[0][5], logged[0][6], logged[0][7], id});
    ASSERT_EQ(docs.size(), 1u);
    // Lower-case "ron" is stored as RON, and emitent is the user passed to the import.
    EXPECT_EQ(docs[0], (std::vector<PgValue>{"ana", "150.5", "RON"}));

    // A second import, by anyone, changes nothing.
    db.import(id, "ion");
    EXPECT_EQ(db.logged(id), logged);
    EXPECT_EQ(db.documentCount(id), 1);
}

TEST(InsKiv, RelinksTheDocumentOfACollectionWhoseKeyWasCleared) {
    CompanyDatabase db;
    const std::string id = uniqueId("relink");
    db.logRow(id, "2024-02-01", 10, "EUR");
    db.import(id);
    const PgRows imported = db.logged(id);
    // Only the log's copy of the key is cleared. The document still carries id_kasvira_c, so the
    // import finds it, writes the same key back and makes no second document.
    db.session.exec(
        "UPDATE log_kasvira_c SET data_doc_kiv = NULL, tip_doc_kiv = NULL, nr_doc_kiv = NULL "
        "WHERE id = $1",
        {id});

    db.import(id);
    EXPECT_EQ(db.logged(id), imported);
    EXPECT_EQ(db.documentCount(id), 1);
}

TEST(InsKiv, UnknownIdDoesNothing) {
    CompanyDatabase db;
    const std::string id = uniqueId("unknown");
    EXPECT_NO_THROW(db.import(id));
    EXPECT_TRUE(db.logged(id).empty());
    EXPECT_EQ(db.documentCount(id), 0);
}

struct RefusalCase {
    double amount;
    std::string currency;
    std::string error;
};

// Refusals land in err_ins_kiv with no exception and no document. The message embeds the amount as
// given and the currency, so an empty currency leaves two spaces.
TEST(InsKiv, NotesABusinessRefusalInsteadOfRaising) {
    const std::vector<RefusalCase> cases = {
        {0, "RON", "Suma incasata trebuie sa fie mai mare decat zero (0)"},
        {-12.5, "RON", "Suma incasata trebuie sa fie mai mare decat zero (-12.5)"},
        {10, "XYZ", "Moneda XYZ nu este acceptata"},
        {10, "", "Moneda  nu este acceptata"},
    };
    CompanyDatabase db;
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.error);
        const std::string id = uniqueId("refused");
        db.logRow(id, "2024-03-01", c.amount, c.currency);

        EXPECT_NO_THROW(db.import(id));
        const PgRows logged = db.logged(id);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0][4], c.error);
        EXPECT_EQ(logged[0][7], std::nullopt);
        EXPECT_EQ(db.documentCount(id), 0);

        // Corrected by the operator, the collection imports and loses its note.
        db.session.exec("UPDATE log_kasvira_c SET procesat = 5, moneda = 'USD' WHERE id = $1",
                        {id});
        db.import(id);
        EXPECT_EQ(db.logged(id)[0][4], std::nullopt);
        EXPECT_EQ(db.documentCount(id), 1);
    }
}

TEST(InsKiv, MissingPaymentDateTakesToday) {
    CompanyDatabase db;
    const std::string id = uniqueId("nodate");
    // No data_platii, so the document date becomes current_date.
    db.session.exec("INSERT INTO log_kasvira_c (id, procesat, moneda) VALUES ($1, 20, 'RON')",
                    {id});
    db.import(id);
    EXPECT_EQ(db.logged(id)[0][5], db.session.value("SELECT current_date::text"));
}

// Two operators import the same collection at the same moment: the second waits for the first
// and then finds its document.
TEST(InsKiv, ConcurrentImportsMakeOneDocument) {
    CompanyDatabase first;
    CompanyDatabase second;
    CompanyDatabase watcher;
    const std::string id = uniqueId("race");
    first.logRow(id, "2024-04-01", 99, "RON");

    // Inside an open transaction, the first import holds its lock until COMMIT; send returns
    // without waiting for the second call.
    first.session.exec("BEGIN");
    first.import(id, "ana");
    second.session.send("SELECT * FROM o_kasvira_c_ins_kiv($1, $2)", {"ion", id});

    // The second call must wait on the first one's lock before the first is let go.
    ASSERT_TRUE(waitUntilBlockedOnLock(watcher.session, second.session))
        << "the second import never waited for the first";
    first.session.exec("COMMIT");
    // Collects the second call's result, which can only finish after the commit.
    second.session.finish();

    EXPECT_EQ(watcher.documentCount(id), 1);
    // The document stays the first caller's.
    EXPECT_EQ(*watcher.session.value("SELECT emitent FROM doc WHERE id_kasvira_c = $1", {id}),
              "ana");
    EXPECT_EQ(watcher.logged(id)[0][4], std::nullopt);
}

}  // namespace
}  // namespace ledgora::test
