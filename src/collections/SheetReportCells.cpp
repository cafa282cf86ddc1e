#include "collections/SheetReportCells.h"

namespace ledgora::collections {

int SheetReportCells::rowCount() const { return m_sheet ? m_sheet->Rows().Count() : 0; }

bool SheetReportCells::isEmpty(int row, int column) const {
    const auto cell = cellAt(row, column);
    return !cell || cell->IsEmpty();
}

QString SheetReportCells::text(int row, int column) const {
    const auto cell = cellAt(row, column);
    return cell ? cell->AsString() : QString();
}

std::optional<sheet::TSpreadSheetCell> SheetReportCells::cellAt(int row, int column) const {
    if (!m_sheet) return std::nullopt;
    if (row != m_rowIndex) {
        m_row = m_sheet->Rows().Items(row);
        m_rowIndex = row;
    }
    return m_row ? m_row->Cells(column) : std::nullopt;
}

}  // namespace ledgora::collections
