#include "platform/ui/GridDelegate.h"

#include <QDate>
#include <QLineEdit>

#include "platform/ui/DateEdit.h"

namespace ledgora::ui {

GridDelegate::GridDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
    if (index.data(Qt::EditRole).typeId() == QMetaType::QDate) {
        auto* editor = new DateEdit(parent);
        editor->setFrame(false);
        return editor;
    }
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    return editor;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* dateEdit = qobject_cast<DateEdit*>(editor)) {
        dateEdit->setDate(index.data(Qt::EditRole).toDate());
    } else if (auto* lineEdit = qobject_cast<QLineEdit*>(editor)) {
        lineEdit->setText(index.data(Qt::DisplayRole).toString());
    }
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
    if (auto* dateEdit = qobject_cast<DateEdit*>(editor)) {
        if (dateEdit->date() != index.data(Qt::EditRole).toDate())
            model->setData(index, dateEdit->date().isNull() ? QVariant() : dateEdit->date());
    } else if (auto* lineEdit = qobject_cast<QLineEdit*>(editor)) {
        // An unchanged text is no edit: the row must not enter edit mode by merely looking.
        if (lineEdit->text() != index.data(Qt::DisplayRole).toString())
            model->setData(index, lineEdit->text());
    }
}

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const GridStyle& rowStyle = index.row() % 2 == 0 ? m_sheet.contentEven : m_sheet.contentOdd;
    const std::optional<QColor> background =
        rowStyle.background ? rowStyle.background : m_sheet.content.background;
    const std::optional<QColor> text =
        rowStyle.textColor ? rowStyle.textColor : m_sheet.content.textColor;
    if (background) option->backgroundBrush = *background;
    if (text) option->palette.setColor(QPalette::Text, *text);
    if (rowStyle.font) option->font = *rowStyle.font;
}

}  // namespace ledgora::ui
