#pragma once

#include <QStyledItemDelegate>

#include "platform/ui/GridStyleSheet.h"

namespace ledgora::ui {

/// Paints the grid's cells in the style sheet's colours (rows alternating between the even and
/// odd content styles) and edits them: dates in a date editor with a drop-down calendar, every
/// other kind as text in the grid's regional settings.
///
/// A plain text cell is painted directly, as the style paints it: the style's general cell
/// painting measures and lays its text out several times, which makes a grid about twice as dear
/// to paint. Selected, hovered and focused cells, check boxes and texts that do not fit on one
/// line of their cell still go through the style.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(QObject* parent = nullptr);

    void setStyleSheet(const GridStyleSheet& sheet) { m_sheet = sheet; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    /// The style of a row by its parity, falling back to the content style.
    struct RowLook {
        std::optional<QColor> background;
        std::optional<QColor> textColor;
        std::optional<QFont> font;
    };
    RowLook rowLook(int row) const;

    GridStyleSheet m_sheet;
};

}  // namespace ledgora::ui
