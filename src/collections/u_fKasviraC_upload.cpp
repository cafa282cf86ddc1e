#include <exception>

#include "collections/ReportDocument.h"
#include "collections/ReportFileName.h"
#include "collections/SheetReportCells.h"
#include "collections/u_fKasviraC.h"
#include "platform/core/Failure.h"
#include "platform/sheet/SpreadSheet.h"
#include "platform/ui/AnchoredPanel.h"
#include "platform/ui/Application.h"
#include "platform/ui/SpreadSheetView.h"

using ledgora::core::Failure;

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
        const collections::SheetReportCells cells(document.ActiveSheetAsTable());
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
