#pragma once

#include <optional>

#include "collections/ReportDocument.h"
#include "platform/sheet/TableSheet.h"

namespace ledgora::collections {

/// A loaded report as the upload reads it: a table sheet (none reads as a sheet without cells),
/// a missing cell as the empty text. The upload reads a row's cells one after the other, so the
/// row last found is kept; the sheet must not change while this reads it.
class SheetReportCells : public ReportCells {
public:
    explicit SheetReportCells(const sheet::TSpreadSheetTableView* sheet) : m_sheet(sheet) {}

    int rowCount() const override;
    bool isEmpty(int row, int column) const override;
    QString text(int row, int column) const override;
    void appendText(QString& out, int row, int column) const override;

private:
    std::optional<sheet::TSpreadSheetCell> cellAt(int row, int column) const;

    const sheet::TSpreadSheetTableView* m_sheet;
    mutable int m_rowIndex = -1;
    mutable std::optional<sheet::TSpreadSheetTableRow> m_row;
};

}  // namespace ledgora::collections
