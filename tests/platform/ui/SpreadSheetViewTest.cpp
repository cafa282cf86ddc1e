/*
 * Checks that a spreadsheet view shows its document's active sheet through a read-only Qt item
 * model, and how column letters are named. The first test sets a comma decimal separator
 * application-wide and fills two cells. It then refreshes and reads the row and column counts,
 * display text, headers and flags through the generic model interface, with
 * QAbstractItemModelTester checking every model change. Last, it clears the document and expects
 * the model to empty at once. The second test runs the static column naming function over the
 * cases where a name gains a letter.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QTableView>

#include "platform/locale/FormatSettings.h"
#include "platform/ui/SpreadSheetModel.h"
#include "platform/ui/SpreadSheetView.h"

using ledgora::sheet::CellValue;
using ledgora::ui::SpreadSheetModel;
using ledgora::ui::SpreadSheetView;

TEST(SpreadSheetView, ShowsTheActiveSheetReadOnly) {
    ledgora::locale::TFormatSettings settings;
    settings.DecimalSeparator = u',';
    // The scope must stay alive while the model is read, since the number shown at (2,2) takes its
    // comma from these settings: 150.5 reads back as "150,5".
    ledgora::locale::ScopedApplicationFormatSettings scoped(settings);

    SpreadSheetView view;
    // In Fatal mode, any breach of model consistency during refresh or clear ends the test instead
    // of only being logged.
    QAbstractItemModelTester tester(view.model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(view.model()->rowCount(), 0);
    EXPECT_EQ(view.model()->columnCount(), 0);

    auto& sheet = view.document().AddSheet();
    sheet.Rows().CreateItem(0).CreateCell(0).SetAsString(u"Id");
    // Only (0,0) and (2,2) are written, yet the model reports 3 rows and 3 columns, so the extent
    // follows the highest row and column used and (1,1) stays a gap.
    sheet.Rows().CreateItem(2).CreateCell(2).SetAsVariant(CellValue::number(150.5));
    // Cells added through the document are read only after this refresh; only the ClearAll below
    // is shown to reach the model without one.
    view.refresh();

    QAbstractItemModel* model = view.model();
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), QStringLiteral("Id"));
    EXPECT_EQ(model->data(model->index(2, 2)).toString(), QStringLiteral("150,5"));
    // A cell the sheet does not hold gives an invalid QVariant, not an empty string.
    EXPECT_FALSE(model->data(model->index(1, 1)).isValid());
    // Horizontal headers are letters (column 2 gives "C") and vertical headers count from 1 (row 0
    // gives "1").
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("C"));
    EXPECT_EQ(model->headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(view.tableView()->editTriggers(), QAbstractItemView::NoEditTriggers);

    // A clear reaches the view without a refresh.
    view.document().ClearAll();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(model->columnCount(), 0);
}

TEST(SpreadSheetView, ColumnNames) {
    const std::pair<int, const char*> cases[] = {
        {0, "A"},   {1, "B"},   {25, "Z"},   {26, "AA"},
        {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"},
    };
    // 51 to "AZ" and 52 to "BA" show the carry from Z to the next first letter, and 701 to "ZZ"
    // and 702 to "AAA" show where a third letter begins.
    for (const auto& [column, name] : cases)
        EXPECT_EQ(SpreadSheetModel::columnName(column), QString::fromLatin1(name)) << column;
}
