/*
 * Exercises the data grid end to end against a real database table. GridFixture creates a table
 * through GridTestTable, opens its query, binds it to a DataGrid's view in the Romanian locale and
 * attaches the navigator. Qt's model tester watches both the dataset model and the filter proxy.
 * Tests drive either the query (setCurrentRow, setValue, post, refresh) or the view (filters,
 * sorting, focus, keys, editors) and check that the other side follows. They also check that
 * pending edits reach the table only when posted or when the row is left, and that failures reach
 * the RecordingMessageSink each test installs.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

#include "GridTestTable.h"
#include "platform/core/Failure.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DbMemo.h"
#include "platform/ui/FilterHeader.h"
#include "platform/ui/GridFilterProxy.h"
#include "platform/ui/GridNavigator.h"
#include "platform/ui/GridTableView.h"
#include "platform/ui/PaintThrottle.h"
#include "platform/ui/RecordingMessageSink.h"

using ledgora::core::Failure;
using ledgora::db::Query;
using ledgora::test::GridTestTable;
using namespace ledgora::ui;

namespace {

// Romanian writes decimals with a comma and dates as day.month.year, which the expected texts
// below rely on.
const QLocale kRomanian(QLocale::Romanian, QLocale::Romania);

// The rows come in id order a1, b2, c3. The third has null nume, data and activ, which covers
// empty display and nulls-first sorting.
const QString kThreeRows = QStringLiteral(
    "('a1', 'Ana', 12.5, '2024-01-15', true), "
    "('b2', 'bogdan', 9, '2023-12-01', false), "
    "('c3', null, 100, null, null)");

// Column positions follow the table's column order: id, nume, suma, data, activ.
enum Column { Id, Nume, Suma, Data, Activ };

/// A grid bound to a fresh table, opened, with its models under the model tester.
struct GridFixture {
    explicit GridFixture(const QString& rows = kThreeRows) : table(rows) {
        table.query().open();
        grid.view()->setDataset(table.query(), kRomanian);
        grid.bindNavigator();
        // Fatal mode aborts on any breach of the model contract, so every change the tests make is
        // also checked at the level of the signals both models emit.
        modelTester = std::make_unique<QAbstractItemModelTester>(
            view()->datasetModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        proxyTester = std::make_unique<QAbstractItemModelTester>(
            view()->filterProxy(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        grid.resize(700, 400);
        grid.show();
    }
    GridTableView* view() { return grid.view(); }
    Query& query() { return table.query(); }
    // Reads through the view's model, so viewRow counts in the filtered and sorted order, not the
    // dataset's.
    QString idAt(int viewRow) { return view()->model()->index(viewRow, Id).data().toString(); }
    QStringList shownIds() {
        QStringList ids;
        for (int row = 0; row < view()->model()->rowCount(); ++row) ids << idAt(row);
        return ids;
    }

    GridTestTable table;
    DataGrid grid;
    std::unique_ptr<QAbstractItemModelTester> modelTester;
    std::unique_ptr<QAbstractItemModelTester> proxyTester;
};

}  // namespace

TEST(GridModel, ShowsTypedValuesInTheGivenLocale) {
    RecordingMessageSink sink;
    GridFixture f;
    QAbstractItemModel* model = f.view()->model();
    ASSERT_EQ(model->rowCount(), 3);
    ASSERT_EQ(model->columnCount(), 5);
    EXPECT_EQ(model->headerData(Suma, Qt::Horizontal).toString(), "suma");
    // 12.5 shows with a decimal comma and the date as 15.01.2024. Booleans come as check states,
    // and the third row's nulls show as empty text.
    EXPECT_EQ(model->index(0, Suma).data().toString(), "12,5");
    EXPECT_EQ(model->index(0, Data).data().toString(), "15.01.2024");
    EXPECT_EQ(model->index(0, Activ).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model->index(1, Activ).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model->index(2, Nume).data().toString(), "");
    EXPECT_EQ(model->index(2, Data).data().toString(), "");
}

TEST(GridModel, FollowsInsertsRemovalsAndRefreshes) {
    RecordingMessageSink sink;
    GridFixture f;
    // Appending and posting writes d4 at once. stored reads the table directly, where the double
    // 1.0 reads back as '1'.
    f.query().append();
    f.query().setValue("id", QStringLiteral("d4"));
    f.query().setValue("suma", 1.0);
    f.query().post();
    EXPECT_EQ(f.view()->model()->rowCount(), 4);
    EXPECT_EQ(f.table.stored("d4", "suma"), "1");
    f.query().setCurrentRow(1);
    // Deleting asks first, and the sink's default answer lets the delete go through, so the row is
    // gone from the table.
    f.view()->deleteFocusedRow();
    EXPECT_EQ(f.table.stored("b2", "id"), "");
    // Refresh reloads in id order, giving a1, c3, d4.
    f.query().refresh();
    EXPECT_EQ(f.shownIds(), QStringList({"a1", "c3", "d4"}));
    EXPECT_EQ(sink.questions, QStringList({"Delete record?"}));
    EXPECT_TRUE(sink.errors.isEmpty()) << sink.errors.join('\n').toStdString();
}

TEST(GridFilter, MatchesDisplayTextIgnoringCase) {
    RecordingMessageSink sink;
    struct Case {
        std::vector<std::pair<int, QString>> conditions;
        QStringList expected;
    };
    // Conditions in several columns must all hold. Suma '1' passes 12,5, 100 and 1 (a1, c3, d4),
    // and Nume 'a' then drops c3, whose name is null, leaving a1 and d4. Case-folding covers
    // letters beyond ASCII, so 'ĂLEX' finds 'ăLEXE'.
    const Case cases[] = {
        {{{Nume, "ANA"}}, {"a1"}},
        {{{Nume, "oGd"}}, {"b2"}},
        {{{Data, "01.2024"}}, {"a1"}},
        {{{Suma, "12,5"}}, {"a1"}},
        {{{Suma, "1"}, {Nume, "a"}}, {"a1", "d4"}},
        {{{Nume, "ștefan ă"}}, {"d4"}},
        {{{Nume, "ĂLEX"}}, {"d4"}},
        {{{Id, "zz"}}, {}},
        {{}, {"a1", "b2", "c3", "d4"}},
    };
    GridFixture f(kThreeRows + ", ('d4', 'ȘTEFAN ăLEXE', 1, null, null)");
    for (const Case& c : cases) {
        // All five cells are cleared first, so a case's conditions never carry over from the case
        // before.
        for (int column = 0; column < 5; ++column)
            f.view()->filterHeader()->filterCell(column)->clear();
        for (const auto& [column, text] : c.conditions)
            f.view()->filterHeader()->filterCell(column)->setText(text);
        // applyNow filters at once instead of waiting out the typing delay.
        f.view()->filterHeader()->applyNow();
        EXPECT_EQ(f.shownIds(), c.expected) << c.expected.join(',').toStdString();
        EXPECT_EQ(f.view()->filteredRecordCount(), c.expected.size());
    }
}

TEST(GridFilter, HidingTheFocusedRowFocusesTheFirstThatPasses) {
    RecordingMessageSink sink;
    GridFixture f;
    f.query().setCurrentRow(0);            // a1
    f.view()->setColumnFilter(Nume, "a");  // Ana and bogdan pass: the focus stays
    EXPECT_EQ(f.query().asString("id"), "a1");
    // 'bog' hides a1, so the focus and the dataset move to b2, the only row left. The navigator
    // counts filtered rows, hence 1 of 1.
    f.view()->setColumnFilter(Nume, "bog");
    EXPECT_EQ(f.query().asString("id"), "b2");
    EXPECT_EQ(f.view()->currentIndex().row(), 0);
    EXPECT_EQ(f.grid.navigator()->infoText(), "Record 1 of 1");
}

TEST(GridFilter, TypingAppliesAfterThePauseOrAtEnter) {
    RecordingMessageSink sink;
    GridFixture f;
    FilterHeader* header = f.view()->filterHeader();
    // Typing only schedules the filter. Until the one-second delay passes the count is still 3,
    // and QTRY then polls for up to five seconds for the single match.
    EXPECT_EQ(header->inputDelay(), 1000);
    QLineEdit* cell = header->filterCell(Nume);
    QTest::keyClicks(cell, "ana");
    EXPECT_TRUE(header->isApplyPending());
    EXPECT_EQ(f.view()->filteredRecordCount(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(f.view()->filteredRecordCount(), 1, 5000);

    // Three backspaces empty 'ana'. Enter then applies 'BOG' at once, leaving nothing pending.
    QTest::keyClick(cell, Qt::Key_Backspace);
    QTest::keyClick(cell, Qt::Key_Backspace);
    QTest::keyClick(cell, Qt::Key_Backspace);
    QTest::keyClicks(cell, "BOG");
    QTest::keyClick(cell, Qt::Key_Return);
    EXPECT_FALSE(header->isApplyPending());
    EXPECT_EQ(f.shownIds(), QStringList({"b2"}));
}

TEST(GridSort, OrdersByTypedValueWithNullsFirst) {
    RecordingMessageSink sink;
    struct Case {
        int column;
        Qt::SortOrder order;
        QStringList expected;
    };
    // Nulls come before every value when ascending and after them when descending. Data ascending
    // puts c3 first; Activ descending gives true a1, false b2, then null c3.
    const Case cases[] = {
        {Suma, Qt::AscendingOrder, {"b2", "a1", "c3"}},  // 9 < 12.5 < 100, not as text
        {Suma, Qt::DescendingOrder, {"c3", "a1", "b2"}},
        {Data, Qt::AscendingOrder, {"c3", "b2", "a1"}},
        {Nume, Qt::AscendingOrder, {"c3", "a1", "b2"}},  // Ana before bogdan whatever the case
        {Activ, Qt::DescendingOrder, {"a1", "b2", "c3"}},
    };
    GridFixture f;
    for (const Case& c : cases) {
        f.view()->sortByColumn(c.column, c.order);
        EXPECT_EQ(f.shownIds(), c.expected) << c.column;
    }

    // A changed value moves its row to its new place.
    f.view()->sortByColumn(Suma, Qt::AscendingOrder);
    f.query().setCurrentRow(1);  // b2, 9
    f.query().setValue("suma", 500.0);
    f.query().post();
    // Posting 500 moves b2 past c3's 100 at once, and a refresh keeps that sorted order.
    EXPECT_EQ(f.shownIds(), QStringList({"a1", "c3", "b2"}));
    f.query().refresh();
    EXPECT_EQ(f.shownIds(), QStringList({"a1", "c3", "b2"}));
}

TEST(GridFocus, FollowsTheDatasetBothWaysInTheViewOrder) {
    RecordingMessageSink sink;
    GridFixture f;
    f.view()->sortByColumn(Suma, Qt::DescendingOrder);  // c3 a1 b2
    // Choosing view row 1 moves the dataset to a1. The navigator reports the view position, 2 of
    // 3, not the dataset row.
    f.view()->setCurrentIndex(f.view()->model()->index(1, Nume));
    EXPECT_EQ(f.query().asString("id"), "a1");
    EXPECT_EQ(f.grid.navigator()->infoText(), "Record 2 of 3");

    f.query().setCurrentRow(1);  // b2, last in the view
    EXPECT_EQ(f.view()->currentIndex().row(), 2);
    // At the last view row focusNextRow returns false and leaves the dataset where it was.
    EXPECT_FALSE(f.view()->focusNextRow());
    EXPECT_EQ(f.query().asString("id"), "b2");

    ASSERT_TRUE(f.view()->focusFirstRow());
    QStringList walked{f.query().asString("id")};
    while (f.view()->focusNextRow()) walked << f.query().asString("id");
    EXPECT_EQ(walked, QStringList({"c3", "a1", "b2"}));

    // Dataset rows listed in view order: c3 is dataset row 2, a1 row 0, b2 row 1.
    std::vector<int> order = f.view()->viewRowOrder();
    EXPECT_EQ(order, (std::vector<int>{2, 0, 1}));
}

TEST(GridFocus, AnEditThatMovesItsRowInTheViewLeavesTheDatasetOnIt) {
    RecordingMessageSink sink;
    {
        // Filtered out by its own edit: Qt puts the focus on another row, which is no move of
        // the dataset, so the change stays pending on its row.
        GridFixture f;
        f.view()->setColumnFilter(Nume, "an");  // Ana and bogdan
        f.query().setCurrentRow(1);
        f.query().setValue("nume", QStringLiteral("Bob"));
        EXPECT_EQ(f.shownIds(), QStringList({"a1"}));
        // The dataset stays on the now hidden row, still editing, and nothing is written.
        EXPECT_EQ(f.query().currentRow(), 1);
        EXPECT_EQ(f.query().state(), Query::State::Edit);
        EXPECT_EQ(f.table.stored("b2", "nume"), "bogdan");
    }
    {
        // Sorted to the end by its own edit: the focus goes with it.
        GridFixture f;
        f.view()->sortByColumn(Suma, Qt::AscendingOrder);  // b2 a1 c3
        f.query().setCurrentRow(1);
        // In this sort, dataset row 1 (b2) is view row 0.
        ASSERT_EQ(f.view()->currentIndex().row(), 0);
        f.query().setValue("suma", 200.0);
        EXPECT_EQ(f.shownIds(), QStringList({"a1", "c3", "b2"}));
        // The current index moves with b2 to the end. The dataset stays on b2 in Edit state, and
        // the table still holds 9.
        EXPECT_EQ(f.view()->currentIndex().row(), 2);
        EXPECT_EQ(f.query().currentRow(), 1);
        EXPECT_EQ(f.query().state(), Query::State::Edit);
        EXPECT_EQ(f.table.stored("b2", "suma"), "9");
    }
    EXPECT_TRUE(sink.errors.isEmpty()) << sink.errors.join('\n').toStdString();
}

TEST(GridFocus, AGridNotFollowingLeavesTheDatasetsMovesForTheNextFrame) {
    RecordingMessageSink sink;
    GridFixture f;
    f.view()->focusDatasetRow(0);
    {
        f.grid.setFollowingDataset(false);
        // The guard turns following back on however the block ends.
        const auto followAgain = qScopeGuard([&] { f.grid.setFollowingDataset(true); });
        // With an hour's interval no frame runs inside the block. Only the throttle's end runs
        // one, which calls followDataset. Locals end in reverse order, so that frame runs before
        // the guard turns following back on.
        PaintThrottle throttle(
            f.grid.rowParts(), [&] { f.grid.followDataset(); }, 3'600'000);
        // Only the row parts are held: the column header and the filter cells still repaint.
        EXPECT_TRUE(f.view()->horizontalHeader()->updatesEnabled());
        EXPECT_TRUE(f.view()->filterHeader()->filterCell(Id)->updatesEnabled());
        f.view()->focusDatasetRow(2);
        f.query().setCurrentRow(1);
        // While following is off, neither focusDatasetRow nor a dataset move reaches the view or
        // the navigator.
        EXPECT_EQ(f.view()->currentIndex().row(), 0);
        EXPECT_EQ(f.grid.navigator()->infoText(), "Record 1 of 3");
    }
    EXPECT_TRUE(f.view()->viewport()->updatesEnabled());
    // After the block, the view catches up with dataset row 1.
    EXPECT_EQ(f.view()->currentIndex().row(), 1);
    EXPECT_EQ(f.grid.navigator()->infoText(), "Record 2 of 3");
}

TEST(GridFocus, HoldingThePaintingOfTheRowsStillFollowsTheDataset) {
    RecordingMessageSink sink;
    GridFixture f;
    f.view()->focusDatasetRow(0);
    // Holding the painting alone does not stop the view following. The viewport is frozen, yet the
    // current index and the navigator still update.
    PaintThrottle throttle(f.grid.rowParts(), {}, 3'600'000);
    EXPECT_FALSE(f.view()->viewport()->updatesEnabled());
    f.query().setCurrentRow(2);
    EXPECT_EQ(f.view()->currentIndex().row(), 2);
    EXPECT_EQ(f.grid.navigator()->infoText(), "Record 3 of 3");
}

TEST(GridFocus, FailedWriteBackKeepsTheChangeAndTheFocus) {
    RecordingMessageSink sink;
    GridFixture f;
    QAbstractItemModel* model = f.view()->model();
    f.view()->setCurrentIndex(model->index(0, Suma));
    // The model accepts -1 and the query goes into Edit. Only the table's check constraint refuses
    // the value, at the moment it is written.
    ASSERT_TRUE(model->setData(model->index(0, Suma), QStringLiteral("-1")));
    EXPECT_EQ(f.query().state(), Query::State::Edit);

    f.view()->setCurrentIndex(model->index(1, Suma));  // the table refuses a negative amount
    ASSERT_EQ(sink.errors.size(), 1);
    // The failed write is reported once, and the dataset stays on row 0, still editing. QTRY lets
    // the view's return to row 0 happen later in the event loop.
    EXPECT_EQ(f.query().currentRow(), 0);
    EXPECT_EQ(f.query().state(), Query::State::Edit);
    QTRY_COMPARE(f.view()->currentIndex().row(), 0);
    EXPECT_EQ(f.table.stored("a1", "suma"), "12.5");

    // The model refuses a text that is no amount; the operator reads why at the cell's editor.
    EXPECT_THROW(model->setData(model->index(0, Suma), QStringLiteral("sapte")), Failure);
    f.view()->edit(model->index(0, Suma));
    auto* editor = f.view()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("sapte"));
    QTest::keyClick(editor, Qt::Key_Return);  // the editor commits once back in the event loop
    // Through the editor the same refusal reaches the sink rather than being thrown, and the
    // pending value stays -1.
    QTRY_COMPARE(sink.errors.size(), 2);
    EXPECT_EQ(sink.errors.last(), "'sapte' is not a valid floating point value.");
    EXPECT_EQ(f.query().value("suma").toDouble(), -1.0);
    // '7,25' parses with the Romanian decimal comma, and leaving the row writes 7.25.
    ASSERT_TRUE(model->setData(model->index(0, Suma), QStringLiteral("7,25")));
    f.view()->setCurrentIndex(model->index(1, Suma));
    EXPECT_EQ(f.query().currentRow(), 1);
    EXPECT_EQ(f.table.stored("a1", "suma"), "7.25");
}

TEST(GridIndicator, MarksTheCurrentRowAndItsEditState) {
    RecordingMessageSink sink;
    GridFixture f;
    QAbstractItemModel* model = f.view()->model();
    f.query().setCurrentRow(1);
    // The vertical header marks the current row and switches to an editing mark once a value
    // changes. It shows '*' for a row being inserted, and other rows stay blank.
    EXPECT_EQ(model->headerData(1, Qt::Vertical).toString(), QString::fromUtf8("\u25B6"));
    EXPECT_EQ(model->headerData(0, Qt::Vertical).toString(), "");
    f.query().setValue("nume", QStringLiteral("Bogdan"));
    EXPECT_EQ(model->headerData(1, Qt::Vertical).toString(), QString::fromUtf8("\u270E"));
    // cancel drops the pending edit before Insert starts a new row. Escape then discards the new
    // row, so the count is back to 3.
    f.query().cancel();
    QTest::keyClick(f.view(), Qt::Key_Insert);
    EXPECT_EQ(f.query().state(), Query::State::Insert);
    const int inserted = f.view()->focusedViewRow();
    EXPECT_EQ(model->headerData(inserted, Qt::Vertical).toString(), "*");
    QTest::keyClick(f.view(), Qt::Key_Escape);
    EXPECT_EQ(model->rowCount(), 3);
}

TEST(GridKeys, EnterGoesToTheNextCellAndEditsAreWrittenBack) {
    RecordingMessageSink sink;
    GridFixture f;
    QAbstractItemModel* model = f.view()->model();
    f.view()->setFocus();
    f.view()->setCurrentIndex(model->index(0, Activ));
    // Return on the last column wraps to the first column of the next row; elsewhere it moves one
    // column right.
    QTest::keyClick(f.view(), Qt::Key_Return);
    EXPECT_EQ(f.view()->currentIndex(), model->index(1, Id));
    QTest::keyClick(f.view(), Qt::Key_Return);
    EXPECT_EQ(f.view()->currentIndex(), model->index(1, Nume));

    f.view()->edit(f.view()->currentIndex());
    auto* editor = f.view()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "Bogdan Pop");
    QTest::keyClick(editor, Qt::Key_Return);  // the editor commits once back in the event loop
    // Committing moves on to Suma but keeps the change pending. The table holds 'bogdan' until the
    // current index leaves row 1.
    QTRY_COMPARE(f.view()->currentIndex(), model->index(1, Suma));
    EXPECT_EQ(f.query().state(), Query::State::Edit);
    EXPECT_EQ(f.table.stored("b2", "nume"), "bogdan");  // pending until the row is left
    f.view()->setCurrentIndex(model->index(2, Suma));
    EXPECT_EQ(f.table.stored("b2", "nume"), "Bogdan Pop");
    EXPECT_TRUE(sink.errors.isEmpty()) << sink.errors.join('\n').toStdString();
}

TEST(GridKeys, DeletingAsksFirst) {
    RecordingMessageSink sink;
    GridFixture f;
    f.view()->setFocus();
    f.view()->setCurrentIndex(f.view()->model()->index(0, Id));
    sink.confirmAnswer = false;
    // Ctrl+Delete asks every time. When refused, a1 stays; when accepted, a1 is gone from both the
    // table and the view.
    QTest::keyClick(f.view(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(sink.questions.size(), 1);
    EXPECT_EQ(f.table.stored("a1", "id"), "a1");
    sink.confirmAnswer = true;
    QTest::keyClick(f.view(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(f.table.stored("a1", "id"), "");
    EXPECT_EQ(f.shownIds(), QStringList({"b2", "c3"}));
}

TEST(DbMemo, ShowsAndEditsTheCurrentRow) {
    RecordingMessageSink sink;
    GridFixture f;
    DbMemo memo;
    // The memo shows the field of the current row and follows row changes. Typing puts the query
    // in Edit with the new text, and moving to another row writes it. A closed query leaves the
    // memo read-only.
    memo.setField(f.query(), "nume");
    EXPECT_EQ(memo.toPlainText(), "Ana");
    f.query().setCurrentRow(1);
    EXPECT_EQ(memo.toPlainText(), "bogdan");
    memo.setFocus();
    memo.moveCursor(QTextCursor::End);
    QTest::keyClicks(&memo, " ion");
    EXPECT_EQ(f.query().state(), Query::State::Edit);
    EXPECT_EQ(f.query().asString("nume"), "bogdan ion");
    f.query().setCurrentRow(2);
    EXPECT_EQ(memo.toPlainText(), "");
    EXPECT_EQ(f.table.stored("b2", "nume"), "bogdan ion");

    f.query().close();
    EXPECT_TRUE(memo.isReadOnly());
}

TEST(DateEdit, CanBeEmpty) {
    DateEdit edit;
    EXPECT_TRUE(edit.isEmpty());
    EXPECT_TRUE(edit.date().isNull());
    EXPECT_TRUE(edit.calendarPopup());
    // 29 February 2024 is a valid leap day, and setting a null date empties the edit again.
    edit.setDate(QDate(2024, 2, 29));
    EXPECT_EQ(edit.date(), QDate(2024, 2, 29));
    edit.setDate(QDate());
    EXPECT_TRUE(edit.date().isNull());
}
