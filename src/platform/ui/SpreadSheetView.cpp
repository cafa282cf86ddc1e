/*
 * Wraps a table view around its own spreadsheet document and model. The document's changed signal
 * triggers a model reset, so clears and loads show at once. Other edits need refresh().
 */
#include "platform/ui/SpreadSheetView.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/ui/SpreadSheetModel.h"

namespace ledgora::ui {

SpreadSheetView::SpreadSheetView(QWidget* parent)
    : QWidget(parent),
      m_document(new sheet::TSpreadSheet(this)),
      m_model(new SpreadSheetModel(*m_document, this)),
      m_table(new QTableView(this)) {
    m_table->setModel(m_model);
    // No edit triggers: the model has no setData and no editable flags.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // Fixed row heights keep a sheet of a million rows quick to scroll.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Interactive column widths let the operator resize columns by hand without each column being
    // measured against its contents.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    // Any change the document announces re-reads the active sheet and its size.
    connect(m_document, &sheet::TSpreadSheet::changed, this, &SpreadSheetView::refresh);
}

void SpreadSheetView::refresh() { m_model->reload(); }

}  // namespace ledgora::ui
