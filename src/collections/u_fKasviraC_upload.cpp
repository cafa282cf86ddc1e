#include "collections/ReportDocument.h"
#include "collections/ReportFileName.h"
#include "collections/u_fKasviraC.h"
#include "platform/sheet/SpreadSheet.h"
#include "platform/ui/AnchoredPanel.h"
#include "platform/ui/Application.h"
#include "platform/ui/SpreadSheetView.h"

#include <exception>

using ledgora::collections::ReportCells;
using ledgora::sheet::TSpreadSheetTableView;
using ledgora::ui::Failure;

namespace {

// The loaded report as the upload reads it: the active table sheet, a missing cell as empty text.
class SheetReportCells : public ReportCells {
public:
    explicit SheetReportCells(const TSpreadSheetTableView* sheet) : m_sheet(sheet) {}

    int rowCount() const override { return m_sheet ? m_sheet->Rows().Count() : 0; }
    bool isEmpty(int row, int column) const override {
        const auto cell = m_sheet ? m_sheet->Cell(row, column) : std::nullopt;
        return !cell || cell->IsEmpty();
    }
    QString text(int row, int column) const override {
        const auto cell = m_sheet ? m_sheet->Cell(row, column) : std::nullopt;
        return cell ? cell->AsString() : QString();
    }

private:
    const TSpreadSheetTableView* m_sheet;
};

}  // namespace

void TfKasviraC::ButtonPreluareFisierExcelClick() {
    namespace collections = ledgora::collections;

    if (!dsLogKasviraC.isOpen()) throw Failure(QStringLiteral("Apasati butonul \"Cauta\""));
    const QString path = OpenDialog1();
    if (path.isEmpty()) throw Failure(QStringLiteral("Nu s-a ales nici un fisier..."));
    if (!collections::isReportFileName(path))
        throw Failure(QStringLiteral("Extensia fisier trebuie sa fie \"csv\""));

    // The load stays outside the block below: its failure reaches the operator unchanged, and the
    // document then holds what the load put back.
    ledgora::sheet::TSpreadSheet& document = SpreadSheet1->document();
    document.ClearAll();
    document.LoadFromFile(path);

    try {
        const SheetReportCells cells(document.ActiveSheetAsTable());
        collections::checkReportHeader(cells);
        o_kasvira_c_log_ins.setParam(
            QStringLiteral("pJsonIncasKasviraC"),
            collections::reportDocumentText(cells, collections::reportFileName(path)));
        o_kasvira_c_log_ins.execute();
    } catch (const std::exception& failure) {
        // The operator gets to see the file as it was read.
        Panel2->show();
        throw Failure(QStringLiteral("Err - ") + QString::fromUtf8(failure.what()));
    }

    dsLogKasviraC.refresh();
    ledgora::ui::messageSink().showInformation(QStringLiteral("Fisierul Excel a fost preluat."));
}
