#pragma once

#include <QWidget>

#include "platform/sheet/SpreadSheet.h"

class QTableView;

namespace ledgora::ui {

class SpreadSheetModel;

/// A read-only view of a spreadsheet document's active sheet. The widget owns the document and
/// follows its changes (a clear, a load); refresh() re-reads it after other changes.
class SpreadSheetView : public QWidget {
    Q_OBJECT

public:
    explicit SpreadSheetView(QWidget* parent = nullptr);

    sheet::TSpreadSheet& document() { return *m_document; }
    const sheet::TSpreadSheet& document() const { return *m_document; }
    /// Shows the document's active sheet as it is now.
    void refresh();

    QTableView* tableView() const { return m_table; }
    SpreadSheetModel* model() const { return m_model; }

private:
    sheet::TSpreadSheet* m_document;
    SpreadSheetModel* m_model;
    QTableView* m_table;
};

}  // namespace ledgora::ui
