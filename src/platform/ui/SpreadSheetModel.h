#pragma once

#include <QAbstractTableModel>

#include "platform/sheet/SpreadSheet.h"

namespace ledgora::ui {

/// The active sheet of a spreadsheet document as a read-only table: columns A, B, C..., rows
/// 1..N, each cell's text. Call reload() after the document changed.
class SpreadSheetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit SpreadSheetModel(const sheet::TSpreadSheet& document, QObject* parent = nullptr);

    /// Takes the document's active sheet and its size again.
    void reload();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    /// The spreadsheet name of a column: A..Z, AA..ZZ, AAA... for 0, 1, 2...
    static QString columnName(int column);

private:
    const sheet::TSpreadSheet& m_document;
    const sheet::TSpreadSheetTableView* m_sheet = nullptr;
    int m_rows = 0;
    int m_columns = 0;
};

}  // namespace ledgora::ui
