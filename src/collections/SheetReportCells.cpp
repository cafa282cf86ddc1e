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

void SheetReportCells::appendText(QString& out, int row, int column) const {
    if (const auto cell = cellAt(row, column)) cell->appendAsString(out);
}

std::optional<sheet::TSpreadSheetCell> SheetReportCells::cellAt(int row, int column) const {
    if (!m_sheet) return std::nullopt;
    if (row != m_rowIndex) {
        // Rows are read one after the other: the row object after the last one found is most
        // often the one asked for.
        const std::size_t next = m_row ? m_row->slot() + 1 : 0;
        if (next < m_sheet->rowObjectCount() && m_sheet->rowAt(next).Index() == row)
            m_row = m_sheet->rowAt(next);
        else
            m_row = m_sheet->Rows().Items(row);
        m_rowIndex = row;
    }
    return m_row ? m_row->Cells(column) : std::nullopt;
}

}  // namespace ledgora::collections
