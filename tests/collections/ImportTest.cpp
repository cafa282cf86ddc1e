/*
 * Tests the two import handlers of the collections window. ButtonImportaIncasareaClick imports the
 * current row; ButtonImportaToateIncasarileClick first reads the list again with the last search's
 * date and then walks the rows the grid's filter and sort leave. Each import calls a company
 * procedure whose calls the fixture records in importCalls, in order. A row whose key matches an
 * existing document gets the note "Id-ul <id> este deja in KIV" instead of a call. The walk lets
 * window events run between calls, so several tests queue a close, a quit, a re-sort, a filter, a
 * refresh or another import on a zero-delay timer. raised() gets a handler's error text directly;
 * a button click instead routes it to the sink's errors.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "WindowFixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DbMemo.h"
#include "platform/ui/GridTableView.h"

using ledgora::db::Query;
using ledgora::test::WindowFixture;

namespace {

// The id and amount columns of the grid's model, and the start date every search here uses.
constexpr int kIdColumn = 0;
constexpr int kProcesatColumn = 2;
const QDate kStart(2031, 2, 1);

/// The message a handler raises, empty when it raises none.
QString raised(TfKasviraC& window, void (TfKasviraC::*handler)()) {
    // Calls the handler directly rather than through its button, so its exception reaches this
    // catch instead of the application's error display. Only std::exception is caught.
    try {
        (window.*handler)();
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    }
    return {};
}

/// Five collections listed from kStart; the third by id fails to import when `failThird`.
QStringList fiveCollections(bool failThird = false) {
    // The amounts fall from 50 to 10, so a descending sort by amount puts the ids in order T-1 to
    // T-5. An id starting "FAIL" is the one whose import fails, as the failing-call test shows.
    return {"T-1|2031-03-01|50|RON", "T-2|2031-03-01|40|RON",
            failThird ? "FAIL-3|2031-03-01|30|RON" : "T-3|2031-03-01|30|RON",
            "T-4|2031-03-01|20|RON", "T-5|2031-03-01|10|RON"};
}

void focusId(WindowFixture& f, const QString& id) {
    // shownIds lists view order, after filtering and sorting, so the row passed on is a view row.
    // The ASSERT ends only this helper.
    const int row = f.shownIds().indexOf(id);
    ASSERT_GE(row, 0);
    f.window().Grid1DBTableView1->focusViewRow(row);
}

}  // namespace

TEST(ImportCurrent, BeforeAnySearchThereIsNothingToImport) {
    WindowFixture f;
    f.logCollections({"T-1|2031-03-01|50|RON"});
    // Before any search, importing the current row reports no records and importing all asks for a
    // search.
    EXPECT_EQ(raised(f.window(), &TfKasviraC::ButtonImportaIncasareaClick),
              "Nu aveti inregistrari.");
    EXPECT_EQ(raised(f.window(), &TfKasviraC::ButtonImportaToateIncasarileClick),
              "Apasati butonul \"Cauta\"");
    // As the operator reads them.
    f.window().ButtonImportaIncasarea->click();
    f.window().ButtonImportaToateIncasarile->click();
    EXPECT_EQ(f.sink.errors, QStringList({"Nu aveti inregistrari.", "Apasati butonul \"Cauta\""}));
    EXPECT_TRUE(f.importCalls().isEmpty());
    EXPECT_FALSE(f.list().isOpen());
}

// T-OLD's key matches the added document, while T-NEW has no key.
TEST(ImportCurrent, ImportsTheRowOrNotesADocumentAlreadyInTheErp) {
    WindowFixture f;
    f.addDocument("2031-02-01", "INC", "7");
    f.logCollections(
        {"T-NEW|2031-03-01|50|RON", "T-OLD|2031-03-01|50|RON|2031-02-01|INC|7|eroare veche"});
    f.search(kStart);

    focusId(f, "T-NEW");
    f.window().ButtonImportaIncasarea->click();
    // The call is recorded with the logged-in user "ana" as emitent, and afterwards the row's
    // document type reads INC.
    EXPECT_EQ(f.importCalls(), QStringList({"T-NEW"}));
    EXPECT_EQ(f.company().column("select emitent from import_calls"), QStringList({"ana"}));
    EXPECT_EQ(f.stored("T-NEW", "tip_doc_kiv"), "INC");
    EXPECT_EQ(f.list().asString("id"), "T-NEW");
    // The list is read again after the call, so the current row is still T-NEW and its flag now
    // shows the new document.
    EXPECT_TRUE(f.list().asBoolean("este_in_kiv"));  // read again after the call

    focusId(f, "T-OLD");
    f.window().ButtonImportaIncasarea->click();
    // No second call is made for T-OLD. Its note replaces "eroare veche" and is stored at once,
    // leaving the list in Browse state and the memo showing the note.
    EXPECT_EQ(f.importCalls(), QStringList({"T-NEW"}));
    EXPECT_EQ(f.stored("T-OLD", "err_ins_kiv"), "Id-ul T-OLD este deja in KIV");
    EXPECT_EQ(f.list().state(), Query::State::Browse);
    EXPECT_EQ(f.window().DBMemo1->toPlainText(), "Id-ul T-OLD este deja in KIV");
    EXPECT_TRUE(f.sink.errors.isEmpty()) << f.sink.errors.join('\n').toStdString();
}

// The search runs before anything is logged. The walk's re-read then finds only a row dated before
// the start, so the list is still empty and the walk refuses.
TEST(ImportAll, AnEmptyListIsReadAgainThenRefused) {
    WindowFixture f;
    f.search(kStart);
    f.logCollections({"T-1|2031-01-01|50|RON"});  // before the start date
    EXPECT_EQ(raised(f.window(), &TfKasviraC::ButtonImportaToateIncasarileClick),
              "Nu aveti inregistrari");
    f.window().ButtonImportaToateIncasarile->click();
    EXPECT_EQ(f.sink.errors, QStringList({"Nu aveti inregistrari."}));
    EXPECT_TRUE(f.importCalls().isEmpty());
}

// The re-read finds six rows, T-LATE included, but the filter still hides every one, so no call is
// made and no error is reported.
TEST(ImportAll, AFilterThatHidesEveryRowImportsNothing) {
    WindowFixture f;
    f.logCollections(fiveCollections());
    f.search(kStart);
    f.window().Grid1DBTableView1->setColumnFilter(kIdColumn, "nimic");
    f.logCollections({"T-LATE|2031-03-01|50|RON"});
    f.window().ButtonImportaToateIncasarile->click();
    EXPECT_TRUE(f.sink.errors.isEmpty());
    EXPECT_TRUE(f.importCalls().isEmpty());
    EXPECT_EQ(f.list().recordCount(), 6);  // read again
}

// The "t-" filter hides X-HIDDEN, and the descending sort by amount orders T-1 (50) to T-5 (10),
// then T-6 (1) last. T-6 matches the document, so it gets a note instead of a call. Being last,
// its note is stored at the walk's end and the list ends in Browse state.
TEST(ImportAll, WalksTheFilteredRowsInTheSortedOrderAndNotesTheLastOne) {
    WindowFixture f;
    f.addDocument("2031-02-01", "INC", "7");
    QStringList rows = fiveCollections();
    rows << "X-HIDDEN|2031-03-01|5|RON"
         << "T-6|2031-03-01|1|RON|2031-02-01|INC|7";  // smallest amount: last when descending
    f.logCollections(rows);
    f.search(kStart);
    f.window().Grid1DBTableView1->setColumnFilter(kIdColumn, "t-");
    f.window().Grid1DBTableView1->sortByColumn(kProcesatColumn, Qt::DescendingOrder);

    f.window().ButtonImportaToateIncasarile->click();
    EXPECT_TRUE(f.sink.errors.isEmpty()) << f.sink.errors.join('\n').toStdString();
    EXPECT_EQ(f.importCalls(), QStringList({"T-1", "T-2", "T-3", "T-4", "T-5"}));
    EXPECT_EQ(f.stored("T-6", "err_ins_kiv"), "Id-ul T-6 este deja in KIV");
    EXPECT_EQ(f.stored("X-HIDDEN", "tip_doc_kiv"), "");
    EXPECT_EQ(f.list().state(), Query::State::Browse);
    EXPECT_EQ(f.stored("T-1", "tip_doc_kiv"), "INC");
    EXPECT_EQ(f.stored("T-5", "tip_doc_kiv"), "INC");
}

// The company procedure creates a temporary table on every call (without IF NOT EXISTS): each
// call must find the fresh session it had when every operation had a session of its own.
TEST(ImportAll, ProcedureMakingATemporaryTableSucceedsOnEveryCall) {
    WindowFixture f;
    f.logCollections(fiveCollections());
    f.search(kStart);
    // Two single imports run before the walk, so the procedure has already been called twice on
    // the same connection before the walk's calls.
    focusId(f, "T-1");
    f.window().ButtonImportaIncasarea->click();
    focusId(f, "T-2");
    f.window().ButtonImportaIncasarea->click();
    f.window().Grid1DBTableView1->setColumnFilter(kIdColumn, "t-");
    f.window().ButtonImportaToateIncasarile->click();

    EXPECT_TRUE(f.sink.errors.isEmpty()) << f.sink.errors.join('\n').toStdString();
    EXPECT_EQ(f.importCalls(), QStringList({"T-1", "T-2", "T-3", "T-4", "T-5"}));
    for (const QString id : {"T-1", "T-2", "T-3", "T-4", "T-5"})
        EXPECT_EQ(f.stored(id, "tip_doc_kiv"), "INC") << id.toStdString();
}

// With the descending sort, T-1 is imported, T-2 gets its note, and FAIL-3 fails. The walk stops
// there, so T-4 and T-5 are never reached.
TEST(ImportAll, AFailingCallStopsTheWalkAtItsRow) {
    WindowFixture f;
    f.addDocument("2031-02-01", "INC", "7");
    QStringList rows = fiveCollections(true);
    rows[1] = "T-2|2031-03-01|40|RON|2031-02-01|INC|7";  // gets a note, written at the next move
    f.logCollections(rows);
    f.search(kStart);
    f.window().Grid1DBTableView1->sortByColumn(kProcesatColumn, Qt::DescendingOrder);

    f.window().ButtonImportaToateIncasarile->click();
    ASSERT_EQ(f.sink.errors.size(), 1);
    EXPECT_TRUE(f.sink.errors[0].contains("Importul a esuat pentru FAIL-3"))
        << f.sink.errors[0].toStdString();
    EXPECT_EQ(f.importCalls(), QStringList({"T-1"}));  // the failed call rolled back its record
    EXPECT_EQ(f.stored("T-1", "tip_doc_kiv"), "INC");
    EXPECT_EQ(f.stored("T-2", "err_ins_kiv"), "Id-ul T-2 este deja in KIV");
    EXPECT_EQ(f.stored("T-4", "tip_doc_kiv"), "");
    // The failed row stays current: both the focused view row and the current index are row 2, the
    // third one.
    EXPECT_EQ(f.list().asString("id"), "FAIL-3");
    EXPECT_EQ(f.window().Grid1DBTableView1->focusedViewRow(), 2);
    EXPECT_EQ(f.window().Grid1DBTableView1->currentIndex().row(), 2);
    // Updates are enabled again on the grid and on each row part once the walk ends, even though
    // it ended by failing.
    EXPECT_TRUE(f.window().Grid1->updatesEnabled());
    for (QWidget* part : f.window().Grid1->rowParts()) EXPECT_TRUE(part->updatesEnabled());
    // Not read again: the flags are those of the search.
    const int idField = f.list().fieldIndex("id");
    const int flagField = f.list().fieldIndex("este_in_kiv");
    for (int row = 0; row < f.list().recordCount(); ++row) {
        if (f.list().value(row, idField).toString() == "T-1") {
            EXPECT_FALSE(f.list().value(row, flagField).toBool());
        }
    }
}

// The check constraint rejects any note. T-1, first by amount and matching the document, gets a
// note, and storing it fails. The walk ends before T-2's call, leaving the list in Edit with the
// note pending. The constraint is dropped right after the click.
TEST(ImportAll, AFailedNoteWriteBackEndsTheWalkWithTheNotePending) {
    WindowFixture f;
    f.addDocument("2031-02-01", "INC", "7");
    f.logCollections({"T-1|2031-03-01|50|RON|2031-02-01|INC|7", "T-2|2031-03-01|40|RON"});
    f.search(kStart);
    f.window().Grid1DBTableView1->sortByColumn(kProcesatColumn, Qt::DescendingOrder);
    f.company().exec(
        "alter table log_kasvira_c add constraint no_notes check (err_ins_kiv is null)");
    f.window().ButtonImportaToateIncasarile->click();
    f.company().exec("alter table log_kasvira_c drop constraint no_notes");
    ASSERT_EQ(f.sink.errors.size(), 1);
    EXPECT_TRUE(f.importCalls().isEmpty());
    EXPECT_EQ(f.list().state(), Query::State::Edit);
    EXPECT_EQ(f.list().asString("err_ins_kiv"), "Id-ul T-1 este deja in KIV");
}

// The start date is changed without a new search, so the walk's re-read uses 1 February. That
// still lists T-EARLY (10 February), and both rows are imported.
TEST(ImportAll, RefreshesWithTheDateOfTheLastSearch) {
    WindowFixture f;
    f.logCollections({"T-EARLY|2031-02-10|50|RON", "T-LATE|2031-03-10|50|RON"});
    f.search(kStart);
    f.window().DateEditDataIncep->setDate(QDate(2031, 3, 1));  // no new search
    f.window().ButtonImportaToateIncasarile->click();
    QStringList calls = f.importCalls();
    calls.sort();
    EXPECT_EQ(calls, QStringList({"T-EARLY", "T-LATE"}));
    EXPECT_EQ(f.list().recordCount(), 2);
}

// The timer fires when the walk first lets events run and closes the window. The walk keeps going
// and imports all five rows.
TEST(ImportAll, ClosingTheWindowMidWalkLetsTheWalkFinish) {
    WindowFixture f;
    f.logCollections(fiveCollections());
    f.window().show();
    f.search(kStart);
    QTimer::singleShot(0, &f.window(), [&] { f.window().close(); });
    f.window().ButtonImportaToateIncasarile->click();
    EXPECT_FALSE(f.window().isVisible());
    QStringList calls = f.importCalls();
    calls.sort();
    EXPECT_EQ(calls, QStringList({"T-1", "T-2", "T-3", "T-4", "T-5"}));
    EXPECT_TRUE(f.sink.errors.isEmpty()) << f.sink.errors.join('\n').toStdString();
}

// The queued quit is delivered when the walk first lets events run after its first call. The walk
// stops before a second call, and exec returns 0 once nothing more runs.
TEST(ImportAll, TheApplicationsQuitStopsTheWalkBeforeItsNextCallAndTheLoopEnds) {
    WindowFixture f;
    f.logCollections(fiveCollections());
    f.window().show();
    f.search(kStart);
    // The quit arrives queued, as closing the main window sends it, while the walk lets window
    // messages run after its first call.
    QTimer::singleShot(0, &f.window(), [&] {
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        f.window().ButtonImportaToateIncasarile->click();
    });
    // Runs the application loop so the timer above fires inside it.
    EXPECT_EQ(QApplication::exec(), 0);
    const QStringList calls = f.importCalls();
    ASSERT_EQ(calls.size(), 1) << calls.join(' ').toStdString();
    // The one call that was made keeps its stored document number.
    EXPECT_FALSE(f.stored(calls.first(), "nr_doc_kiv").isEmpty()) << "the call made stays made";
    EXPECT_FALSE(f.window().isVisible());
    EXPECT_FALSE(f.window().isImportWalkRunning());
    EXPECT_TRUE(f.sink.errors.isEmpty()) << f.sink.errors.join('\n').toStdString();
}

// Each case meddles once, on a zero-delay timer that fires when the walk first lets events run. In
// every case each listed collection is still called, none twice in first-call order, and no row
// gets a note because no key matches a document.
TEST(ImportAll, OperatorChangesMidWalkHandleEveryListedCollectionOnce) {
    struct Case {
        const char* name;
        std::function<void(WindowFixture&)> meddle;
    };
    const Case cases[] = {
        {"re-sort",
         [](WindowFixture& f) {
             f.window().Grid1DBTableView1->sortByColumn(kProcesatColumn, Qt::AscendingOrder);
         }},
        {"filter",
         [](WindowFixture& f) { f.window().Grid1DBTableView1->setColumnFilter(kIdColumn, "T-1"); }},
        {"refresh", [](WindowFixture& f) { f.list().refresh(); }},
        {"import all again",
         [](WindowFixture& f) { f.window().ButtonImportaToateIncasarile->click(); }},
        {"import current", [](WindowFixture& f) { f.window().ButtonImportaIncasarea->click(); }},
    };
    // Each case builds a fresh fixture, so calls and database state from one case cannot reach the
    // next.
    for (const Case& c : cases) {
        WindowFixture f;
        f.logCollections(fiveCollections());
        f.window().show();
        f.search(kStart);
        f.window().Grid1DBTableView1->sortByColumn(kProcesatColumn, Qt::DescendingOrder);
        // The window is the timer's context, so the meddling is dropped if the window is destroyed
        // first.
        QTimer::singleShot(0, &f.window(), [&] { c.meddle(f); });
        f.window().ButtonImportaToateIncasarile->click();
        EXPECT_TRUE(f.sink.errors.isEmpty()) << c.name << f.sink.errors.join('\n').toStdString();
        QStringList calls = f.importCalls();
        // Duplicates are removed, so the comparison checks which ids were called and the order of
        // their first calls. That order stays T-1 to T-5, the descending order set before the
        // walk, even in the case that re-sorts the grid ascending.
        calls.removeDuplicates();
        EXPECT_EQ(calls, QStringList({"T-1", "T-2", "T-3", "T-4", "T-5"})) << c.name;
        EXPECT_TRUE(f.company()
                        .column("select id from log_kasvira_c where err_ins_kiv is not null")
                        .isEmpty())
            << c.name;
        // The walk has ended in every case, including the one that clicks import-all again while a
        // walk runs.
        EXPECT_FALSE(f.window().isImportWalkRunning());
    }
}
