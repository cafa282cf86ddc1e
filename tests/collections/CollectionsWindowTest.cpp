/*
 * Tests the collections window (TfKasviraC) through WindowFixture: its designed components, column
 * widths, panel heights and tab order, then its searches. The fixture logs collections as
 * pipe-separated strings whose first four fields are id, payment date, amount and currency,
 * optionally followed by a document date, type and number. search(date) reads the list from that
 * start date into the grid; list() is the query behind the grid and stored(id, column) reads the
 * value saved in the database. A search first writes edits pending in the grid or the memo, and
 * stops if that write fails. The final test renders the grid in every available widget style and
 * compares pixel colours with the style sheet's colours.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>

#include "WindowFixture.h"
#include "platform/ui/AnchoredPanel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DbMemo.h"
#include "platform/ui/FilterHeader.h"
#include "platform/ui/GridNavigator.h"
#include "platform/ui/GridTableView.h"
#include "platform/ui/SpreadSheetView.h"

using ledgora::db::Query;
using ledgora::test::WindowFixture;

namespace {
// Column positions in the grid's model: the id, the import error note and the "este in KIV" check
// column.
constexpr int kIdColumn = 0;
constexpr int kErrColumn = 5;
constexpr int kEsteInKivColumn = 9;

// Scans the model's rows for the id in column 0 and returns whether that row's column 9 is
// Checked. An id that is not listed records a non-fatal failure and returns false, so the test
// still fails even where false was expected.
bool esteInKiv(TfKasviraC& window, const QString& id) {
    QAbstractItemModel* model = window.Grid1DBTableView1->model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, kIdColumn).data().toString() == id)
            return model->index(row, kEsteInKivColumn).data(Qt::CheckStateRole).toInt() ==
                   Qt::Checked;
    ADD_FAILURE() << "not listed: " << id.toStdString();
    return false;
}
}  // namespace

TEST(CollectionsWindow, ComponentsAndLayoutAsDesigned) {
    WindowFixture f;
    TfKasviraC& w = f.window();
    EXPECT_EQ(w.windowTitle(), "fKasviraC");
    EXPECT_EQ(w.Label3->text(), "Import incasari Kasvira Comercial(din fisier Excel)");
    EXPECT_EQ(w.ButtonPreluareFisierExcel->text(), "Preluare fisier Excel cu incasari");
    EXPECT_EQ(w.ButtonImportaIncasarea->text(), "Importa incasarea curenta in KIV");
    EXPECT_EQ(w.ButtonImportaToateIncasarile->text(), "Importa toate incasarile in KIV");
    EXPECT_EQ(w.ButtonInchidePanel->text(), "Inchide");
    EXPECT_EQ(w.Label1->buddy(), w.DBMemo1);
    EXPECT_EQ(w.Grid1DBTableView1->model()->headerData(0, Qt::Horizontal).toString(), "id");
    EXPECT_EQ(w.Grid1DBTableView1->columnWidth(1), 70);
    EXPECT_EQ(w.Grid1DBTableView1->columnWidth(9), 111);

    w.show();
    QApplication::processEvents();
    // With Panel2 hidden, Panel1 takes the full 711-pixel height.
    EXPECT_FALSE(w.Panel2->isVisible());
    EXPECT_EQ(w.Panel1->height(), 711);
    // bottom() is top + height - 1, so a memo ending 6 pixels above the panel's bottom edge has
    // bottom() 711 - 6 - 1 = 704.
    EXPECT_EQ(w.DBMemo1->geometry().bottom(), 711 - 6 - 1);
    const int gridHeight = w.Grid1->height();

    // Showing the 255-pixel report panel takes that height from Panel1 (711 - 255 = 456), and the
    // grid shrinks by the same 255.
    w.Panel2->show();
    QApplication::processEvents();
    EXPECT_EQ(w.Panel1->height(), 456);
    EXPECT_EQ(w.Panel2->height(), 255);
    EXPECT_EQ(w.Grid1->height(), gridHeight - 255);

    // The tab order of the design.
    QList<QWidget*> designed;
    designed << w.ButtonPreluareFisierExcel << w.DateEditDataIncep << w.ButtonCauta
             << w.Grid1DBTableView1 << w.ButtonImportaIncasarea << w.ButtonImportaToateIncasarile
             << w.DBMemo1 << w.SpreadSheet1 << w.ButtonInchidePanel;
    // The focus chain also holds widgets outside the design, so only designed widgets are kept,
    // each once, in the order they are reached.
    QList<QWidget*> chain;
    QWidget* widget = w.ButtonPreluareFisierExcel;
    do {
        if (designed.contains(widget) && !chain.contains(widget)) chain << widget;
        widget = widget->nextInFocusChain();
    } while (widget != w.ButtonPreluareFisierExcel && chain.size() < designed.size());
    EXPECT_EQ(chain, designed);
}

// Showing fills the start date but opens nothing. The list stays closed and the grid empty until a
// search.
TEST(CollectionsWindow, FirstShowSetsTheStartDateAndReadsNothing) {
    WindowFixture f;
    f.logCollections({"T1|2031-03-30|10|RON"});
    EXPECT_TRUE(f.window().DateEditDataIncep->isEmpty());
    f.window().show();
    EXPECT_EQ(f.window().DateEditDataIncep->date(), QDate(2031, 1, 30));
    EXPECT_FALSE(f.list().isOpen());
    EXPECT_EQ(f.window().Grid1DBTableView1->model()->rowCount(), 0);
}

// Rows dated from the start date are listed, so the one dated the day before is excluded. The flag
// is set only when all three key parts match an existing document: a null number or an unmatched
// number leaves it unset.
TEST(CollectionsWindow, ListsFromTheStartDateWithTheErpFlag) {
    WindowFixture f;
    f.addDocument("2031-02-01", "INC", "7");
    f.logCollections({
        "T-ON|2031-02-01|10|RON",                        // paid on the start date
        "T-BEFORE|2031-01-31|10|RON",                    // the day before: not listed
        "T-INKIV|2031-02-05|10|RON|2031-02-01|INC|7",    // its document exists
        "T-NULLPART|2031-02-05|10|RON|2031-02-01|INC|",  // a part of the key is null
        "T-NODOC|2031-02-05|10|RON|2031-02-01|INC|8",    // no such document
    });
    // With Fatal reporting, any inconsistency the model shows while the search repopulates it
    // aborts the test.
    QAbstractItemModelTester tester(f.window().Grid1DBTableView1->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    f.search(QDate(2031, 2, 1));
    ASSERT_TRUE(f.sink.errors.isEmpty()) << f.sink.errors.join('\n').toStdString();
    QStringList ids = f.shownIds();
    ids.sort();
    EXPECT_EQ(ids, QStringList({"T-INKIV", "T-NODOC", "T-NULLPART", "T-ON"}));
    EXPECT_TRUE(esteInKiv(f.window(), "T-INKIV"));
    EXPECT_FALSE(esteInKiv(f.window(), "T-NULLPART"));
    EXPECT_FALSE(esteInKiv(f.window(), "T-NODOC"));
    EXPECT_FALSE(esteInKiv(f.window(), "T-ON"));
    // The start date is bound as a date-time at midnight of that day.
    EXPECT_EQ(f.list().param("pDataIncep").toDateTime(), QDateTime(QDate(2031, 2, 1), QTime(0, 0)));
}

// Showing again resets the start date but does not read the list again, so T-B, logged after the
// first search, stays unlisted.
TEST(CollectionsWindow, ShowingAgainResetsTheDateAndKeepsTheRows) {
    WindowFixture f;
    f.logCollections({"T-A|2031-03-01|10|RON"});
    f.window().show();
    f.search(QDate(2031, 2, 1));
    f.window().close();
    f.logCollections({"T-B|2031-03-02|10|RON"});
    f.window().DateEditDataIncep->setDate(QDate(2020, 1, 1));
    f.window().show();
    EXPECT_EQ(f.window().DateEditDataIncep->date(), QDate(2031, 1, 30));
    EXPECT_EQ(f.shownIds(), QStringList({"T-A"}));
}

// Filters compare without letter case: "ALFA" matches "T-Alfa" and "EUR" in column 3 matches
// "eur". The navigator counts only the rows the filter leaves, giving "Record 1 of 1".
TEST(CollectionsWindow, FilterRowIgnoresLetterCase) {
    WindowFixture f;
    f.logCollections({"T-Alfa|2031-03-01|10|RON", "T-beta|2031-03-01|10|eur"});
    f.search(QDate(2031, 2, 1));
    f.window().Grid1DBTableView1->setColumnFilter(kIdColumn, "ALFA");
    EXPECT_EQ(f.shownIds(), QStringList({"T-Alfa"}));
    f.window().Grid1DBTableView1->setColumnFilter(kIdColumn, "");
    f.window().Grid1DBTableView1->setColumnFilter(3, "EUR");
    EXPECT_EQ(f.shownIds(), QStringList({"T-beta"}));
    EXPECT_EQ(f.window().Grid1->navigator()->infoText(), "Record 1 of 1");
}

TEST(CollectionsWindow, SearchWritesPendingEditsFromGridAndMemoFirst) {
    WindowFixture f;
    f.logCollections({"T-A|2031-03-01|10|RON", "T-B|2031-03-05|10|RON"});
    f.search(QDate(2031, 2, 1));
    TfKasviraC& w = f.window();
    QAbstractItemModel* model = w.Grid1DBTableView1->model();
    const int rowA = f.shownIds().indexOf("T-A");
    const int rowB = f.shownIds().indexOf("T-B");

    // An edit in the grid is written when the focus leaves its row.
    w.Grid1DBTableView1->setCurrentIndex(model->index(rowA, kErrColumn));
    // setData only changes the model. The next line moves the current row, and that move stores
    // the edit.
    ASSERT_TRUE(model->setData(model->index(rowA, kErrColumn), QStringLiteral("din grila")));
    w.Grid1DBTableView1->setCurrentIndex(model->index(rowB, kErrColumn));
    EXPECT_EQ(f.stored("T-A", "err_ins_kiv"), "din grila");

    // An edit in the memo stays pending until the next search, which writes it first and then
    // reads the list with the new date.
    w.DBMemo1->setPlainText(QStringLiteral("din memo"));
    // Typing in the memo puts the list in Edit state without storing anything, so T-B's note is
    // still empty in the database.
    EXPECT_EQ(f.list().state(), Query::State::Edit);
    EXPECT_EQ(f.stored("T-B", "err_ins_kiv"), "");
    // The search first stores the memo's note, then reads from 2 March, which drops T-A (1 March).
    // T-B becomes the current row, so the memo shows its stored note.
    f.search(QDate(2031, 3, 2));
    EXPECT_EQ(f.stored("T-B", "err_ins_kiv"), "din memo");
    EXPECT_EQ(f.shownIds(), QStringList({"T-B"}));
    EXPECT_EQ(w.DBMemo1->toPlainText(), "din memo");
    EXPECT_TRUE(f.sink.errors.isEmpty()) << f.sink.errors.join('\n').toStdString();
}

// tip_doc_kiv holds 7 characters, so storing "PREALUNG" fails with a "too long" error. The search
// stops before reading: the list stays in Edit with the value kept, and T-NEW stays unlisted.
TEST(CollectionsWindow, FailedWriteBackStopsTheSearchAndKeepsTheChange) {
    WindowFixture f;
    f.logCollections({"T-A|2031-03-01|10|RON"});
    f.search(QDate(2031, 2, 1));
    f.list().setValue("tip_doc_kiv", QStringLiteral("PREALUNG"));  // 8 characters for 7
    f.logCollections({"T-NEW|2031-03-01|10|RON"});
    f.search(QDate(2031, 2, 1));
    ASSERT_EQ(f.sink.errors.size(), 1);
    EXPECT_TRUE(f.sink.errors[0].contains("too long")) << f.sink.errors[0].toStdString();
    EXPECT_EQ(f.list().state(), Query::State::Edit);
    EXPECT_EQ(f.list().asString("tip_doc_kiv"), "PREALUNG");
    EXPECT_EQ(f.shownIds(), QStringList({"T-A"}));
}

// Closing the report panel while it has nothing in it only hides it and reports no error.
TEST(CollectionsWindow, ClosingTheEmptyReportPanelChangesNothing) {
    WindowFixture f;
    f.window().ButtonInchidePanel->click();
    EXPECT_TRUE(f.window().Panel2->isHidden());
    EXPECT_TRUE(f.sink.errors.isEmpty());
}

TEST(CollectionsWindow, HeaderIndicatorAndCornerWearTheStyleSheetsColoursInEveryWidgetStyle) {
    // The style sheet's header and row-indicator colours, expected in whatever widget style is
    // active.
    const QString header = "#316ac5";
    const QString indicator = "#a4c4eb";
    const QString applicationStyle = QApplication::style()->name();
    for (const QString& styleName : QStyleFactory::keys()) {
        SCOPED_TRACE(styleName.toStdString());
        // A fresh window is built after each style change, so every window is created under the
        // style being tested.
        QApplication::setStyle(styleName);
        WindowFixture f;
        f.logCollections(
            {"P-1|2031-03-01|50|RON", "P-2|2031-03-02|40|RON", "P-3|2031-03-03|30|EUR"});
        f.window().show();
        f.search(QDate(2031, 2, 1));
        ledgora::ui::GridTableView& view = *f.window().Grid1DBTableView1;
        QHeaderView& titles = *view.horizontalHeader();
        QHeaderView& indicators = *view.verticalHeader();
        // The corner button is the view's only direct child that is a QAbstractButton, which
        // findChild returns here.
        auto* corner = view.findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(corner, nullptr);
        const QImage grid = view.grab().toImage();
        // The grab is of the whole view, so a point given in a part's own coordinates is mapped
        // into the view's coordinates before sampling.
        auto pixel = [&](const QWidget& part, QPoint at) {
            return grid.pixelColor(part.mapTo(&view, at));
        };
        auto colour = [&](const QWidget& part, QPoint at) { return pixel(part, at).name(); };

        // Inside a title cell, clear of its centred text and its edges.
        const int idTitleLeft = titles.sectionViewportPosition(kIdColumn);
        // Three pixels in from the top-left of the id title cell, clear of the centred text and
        // the cell's edges.
        EXPECT_EQ(colour(*titles.viewport(), {idTitleLeft + 3, 3}), header);
        // The title's text: white on the blue, the brightest pixels of the cell.
        int brightest = 0;
        // Scans every pixel of the id title cell. A brightest lightness of at least 250 shows that
        // white text is drawn on the blue.
        for (int x = idTitleLeft; x < idTitleLeft + titles.sectionSize(kIdColumn); ++x)
            for (int y = 0; y < titles.viewport()->height(); ++y)
                brightest = std::max(brightest, pixel(*titles.viewport(), {x, y}).lightness());
        EXPECT_GE(brightest, 250);
        // An indicator cell of a row that is not the current one (no mark), and the corner.
        const int secondRow = indicators.sectionViewportPosition(1);
        EXPECT_EQ(colour(*indicators.viewport(), {indicators.width() / 2, secondRow + 3}),
                  indicator);
        EXPECT_EQ(colour(*corner, {corner->width() / 2, corner->height() / 2}), indicator);
    }
    // Restores the original style so later tests run under it.
    QApplication::setStyle(applicationStyle);
}
