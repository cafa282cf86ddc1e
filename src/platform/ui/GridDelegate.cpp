/*
 * An item delegate that picks a date editor or a line editor by the cell's edit value, writes
 * edits back only when they differ, and paints plain cells itself. rowLook merges the even or odd
 * row style with the content style. initStyleOption applies that look when the style paints a
 * cell. paint uses it directly when the cell is not selected, hovered, focused or being edited,
 * has no check state or decoration, and its text fits on one line.
 */
#include "platform/ui/GridDelegate.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPainter>
#include <QTextLayout>

#include "platform/ui/Application.h"
#include "platform/ui/DateEdit.h"

namespace ledgora::ui {

GridDelegate::GridDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
    // The editor follows the type of the model's edit value: a QDate gets a DateEdit, and any
    // other value gets a frameless line edit.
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
        // The line edit starts from the display text, so an untouched cell compares equal in
        // setModelData.
        lineEdit->setText(index.data(Qt::DisplayRole).toString());
    }
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
    // The model throws what the operator reads about a refused value; it is shown here, where
    // the operator typed it.
    runGuarded([&] {
        if (auto* dateEdit = qobject_cast<DateEdit*>(editor)) {
            // An emptied DateEdit gives a null QDate, which goes to the model as an invalid
            // QVariant.
            if (dateEdit->date() != index.data(Qt::EditRole).toDate())
                model->setData(index, dateEdit->date().isNull() ? QVariant() : dateEdit->date());
        } else if (auto* lineEdit = qobject_cast<QLineEdit*>(editor)) {
            // An unchanged text is no edit: the row must not enter edit mode by merely looking.
            if (lineEdit->text() != index.data(Qt::DisplayRole).toString())
                model->setData(index, lineEdit->text());
        }
    });
}

GridDelegate::RowLook GridDelegate::rowLook(int row) const {
    // Row 0 counts as even. Background and text colour fall back to the content style; the font
    // does not.
    const GridStyle& rowStyle = row % 2 == 0 ? m_sheet.contentEven : m_sheet.contentOdd;
    return {rowStyle.background ? rowStyle.background : m_sheet.content.background,
            rowStyle.textColor ? rowStyle.textColor : m_sheet.content.textColor, rowStyle.font};
}

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const RowLook look = rowLook(index.row());
    if (look.background) option->backgroundBrush = *look.background;
    if (look.textColor) option->palette.setColor(QPalette::Text, *look.textColor);
    if (look.font) option->font = *look.font;
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    // Selected and hovered cells (one row at most) keep the style's own look of those states.
    const QStyle::State state = option.state;
    const QStyle::State styled = QStyle::State_Selected | QStyle::State_MouseOver |
                                 QStyle::State_HasFocus | QStyle::State_Editing;
    // Any of these states, a check state or a decoration sends the cell through the style's own
    // painting.
    if ((state & styled) || index.data(Qt::CheckStateRole).isValid() ||
        index.data(Qt::DecorationRole).isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const RowLook look = rowLook(index.row());
    const QString text = index.data(Qt::DisplayRole).toString();
    const QFont font = look.font ? *look.font : option.font;

    // One layout of the text, which must fit its cell on one line (eliding and line breaks are
    // left to the style).
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    const QVariant alignmentData = index.data(Qt::TextAlignmentRole);
    const Qt::Alignment alignment = alignmentData.isValid()
                                        ? Qt::Alignment(alignmentData.toInt())
                                        : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
    QTextLayout layout(text, font);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(option.direction);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setLineWidth(textRect.width());
    layout.endLayout();
    // A line shorter than the text (it stopped at a line break) or wider than the text rect, such
    // as 96 pixels in a 94-pixel rect, is left to the style.
    if (line.isValid() &&
        (line.textLength() < text.size() || line.naturalTextWidth() > textRect.width())) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }

    // The colour group is chosen from the state: Disabled for a disabled cell, and Inactive when
    // the cell's window is not active.
    QPalette::ColorGroup group =
        (state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(state & QStyle::State_Active)) group = QPalette::Inactive;
    painter->save();
    painter->setClipRect(option.rect);
    // Without a background from the sheet, nothing is filled under the text.
    if (look.background) painter->fillRect(option.rect, *look.background);
    if (!text.isEmpty() && line.isValid()) {
        painter->setPen(look.textColor ? *look.textColor
                                       : option.palette.color(group, QPalette::Text));
        // The text's size, rounded up, is aligned inside the text rect by the model's alignment,
        // or left and vertically centred when the model gives none.
        const QSize size(qCeil(line.naturalTextWidth()), qCeil(line.height()));
        const QRect placed = QStyle::alignedRect(option.direction, alignment, size, textRect);
        layout.draw(painter, placed.topLeft());
    }
    painter->restore();
}

}  // namespace ledgora::ui
