#pragma once

#include <QStyledItemDelegate>

#include "platform/ui/GridStyleSheet.h"

namespace ledgora::ui {

/// Paints the grid's cells in the style sheet's colours (rows alternating between the even and
/// odd content styles) and edits them: dates in a date editor with a drop-down calendar, every
/// other kind as text in the grid's regional settings.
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

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    GridStyleSheet m_sheet;
};

}  // namespace ledgora::ui
