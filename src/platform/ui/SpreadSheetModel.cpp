/*
 * Presents a spreadsheet document's active sheet as a flat, read-only table. Its size is cached in
 * reload(), and each cell's text is read on demand in data(). Headers are spreadsheet-style:
 * column letters across and row numbers from 1 down.
 */
#include "platform/ui/SpreadSheetModel.h"

namespace ledgora::ui {

SpreadSheetModel::SpreadSheetModel(const sheet::TSpreadSheet& document, QObject* parent)
    : QAbstractTableModel(parent), m_document(document) {
    reload();
}

void SpreadSheetModel::reload() {
    beginResetModel();
    m_sheet = m_document.ActiveSheetAsTable();
    // A document with no active sheet gives an empty table, 0 by 0.
    m_rows = m_sheet ? m_sheet->Rows().Count() : 0;
    m_columns = m_sheet ? m_sheet->Columns().Count() : 0;
    endResetModel();
}

int SpreadSheetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int SpreadSheetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns;
}

QVariant SpreadSheetModel::data(const QModelIndex& index, int role) const {
    if (!m_sheet || !index.isValid() || role != Qt::DisplayRole) return QVariant();
    const auto cell = m_sheet->cell(index.row(), index.column());
    // A cell never filled has no object; it shows as empty.
    if (!cell) return QVariant();
    try {
        return cell->AsString();
    } catch (const std::exception&) {
        // A value without a text form (a date beyond year 9999) must not break the painting.
        return QStringLiteral("#");
    }
}

QVariant SpreadSheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || section < 0) return QVariant();
    if (orientation == Qt::Horizontal) return columnName(section);
    // Rows are numbered from 1; qint64 keeps section + 1 from overflowing int.
    return QString::number(qint64(section) + 1);
}

// Bijective base 26, with no zero digit, so one letter covers 0..25. Example for 27: n = 28 gives
// digit 27 % 26 = 1 ("B") and n = 1; then digit 0 ("A") and n = 0, giving "AB".
QString SpreadSheetModel::columnName(int column) {
    QString name;
    qint64 n = qint64(column) + 1;
    while (n > 0) {
        const qint64 digit = (n - 1) % 26;
        name.prepend(QChar(char16_t(u'A' + digit)));
        n = (n - 1) / 26;
    }
    return name;
}

}  // namespace ledgora::ui
