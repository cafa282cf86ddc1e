/*
 * Checks that GridDelegate's own paint path produces the same pixels as QStyledItemDelegate::paint
 * called on the same delegate. The cases cover plain, odd and even, right-aligned, non-ASCII,
 * inactive, disabled, empty, selected, elided, two-line and focused cells. Both paths paint into a
 * white 120×22 image using the option the view would give, and the two images are compared whole.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>

#include "platform/ui/GridDelegate.h"

using ledgora::ui::GridDelegate;
using ledgora::ui::GridStyleSheet;

namespace {

/// A table view that lends out the options it paints its cells with.
class CellView : public QTableView {
public:
    using QTableView::initViewItemOption;
};

// One cell to paint. The row picks the even or the odd row style, and state becomes the option's
// flags.
struct CellCase {
    const char* name;
    QString text;
    Qt::Alignment alignment;
    int row;
    QStyle::State state;
};

/// The cell painted through the style's general path, or through the delegate's own.
QImage paintCell(const GridDelegate& delegate, const CellView& view, const QModelIndex& index,
                 QStyle::State state, bool throughStyle) {
    // Both images start from identical white pixels, so only the painting can make them differ.
    QImage image(120, 22, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    // Starts from the view's own defaults before the rect and the state are overridden.
    view.initViewItemOption(&option);
    option.rect = QRect(0, 0, 120, 22);
    option.state = state;
    // Qualifying the call skips the delegate's override and runs the base class's general styled
    // painting.
    if (throughStyle)
        delegate.QStyledItemDelegate::paint(&painter, option, index);
    else
        delegate.paint(&painter, option, index);
    return image;
}

}  // namespace

TEST(GridDelegate, PaintsPlainCellsAsTheStyleDoes) {
    GridStyleSheet sheet;
    // The sheet gives even rows their own background, and odd rows their own text colour and a
    // bold font. Cases on rows 0 and 1 are therefore compared under settings that differ from the
    // defaults.
    sheet.contentEven.background = QColor(250, 240, 200);
    sheet.contentOdd.textColor = QColor(20, 40, 160);
    QFont bold;
    bold.setBold(true);
    sheet.contentOdd.font = bold;
    GridDelegate delegate;
    delegate.setStyleSheet(sheet);
    CellView view;

    const QStyle::State normal = QStyle::State_Enabled | QStyle::State_Active;
    const CellCase cases[] = {
        {"plain even row", "KV-0000123", Qt::AlignLeft | Qt::AlignVCenter, 0, normal},
        {"odd row, own colour and font", "raport_7.csv", Qt::AlignLeft | Qt::AlignVCenter, 1,
         normal},
        {"number", "1234,5", Qt::AlignRight | Qt::AlignVCenter, 0, normal},
        {"letters beyond ASCII", "Ăștă plătită", Qt::AlignLeft | Qt::AlignVCenter, 1, normal},
        {"window inactive", "EUR", Qt::AlignLeft | Qt::AlignVCenter, 0, QStyle::State_Enabled},
        {"disabled", "EUR", Qt::AlignLeft | Qt::AlignVCenter, 0, QStyle::State_None},
        {"empty", "", Qt::AlignLeft | Qt::AlignVCenter, 0, normal},
        {"selected", "RON", Qt::AlignLeft | Qt::AlignVCenter, 1, normal | QStyle::State_Selected},
        {"too long: elided", "a text far too long to fit in its narrow cell",
         Qt::AlignLeft | Qt::AlignVCenter, 0, normal},
        {"two lines", "Id-ul T-2\neste deja in KIV", Qt::AlignLeft | Qt::AlignVCenter, 0, normal},
        {"focused", "abc", Qt::AlignLeft | Qt::AlignVCenter, 0,
         normal | QStyle::State_Selected | QStyle::State_HasFocus},
    };
    // Two rows only: each case replaces the item at its row, and the model takes ownership of the
    // new item.
    QStandardItemModel model(2, 1);
    for (const CellCase& cell : cases) {
        SCOPED_TRACE(cell.name);
        QStandardItem* item = new QStandardItem(cell.text);
        item->setTextAlignment(cell.alignment);
        model.setItem(cell.row, 0, item);
        const QModelIndex index = model.index(cell.row, 0);
        const QImage own = paintCell(delegate, view, index, cell.state, false);
        const QImage styled = paintCell(delegate, view, index, cell.state, true);
        // Whole-image equality, so a single differing pixel fails the case named by SCOPED_TRACE.
        EXPECT_TRUE(own == styled);
    }
}
