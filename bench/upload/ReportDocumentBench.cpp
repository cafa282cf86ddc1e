// ledgora_report_document_bench [ROWS...]: the upload's "JSON report document" step alone, with
// no database beside it: a generated report of ROWS collections (100,000 and 1,000,000 by
// default) is loaded with its ids, amounts and payment times typed, and the document is built
// from its cells five times. Prints the median and the best time per size.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ReportGenerator.h"
#include "collections/ReportDocument.h"
#include "collections/SheetReportCells.h"
#include "platform/locale/FormatSettings.h"
#include "platform/sheet/SpreadSheet.h"
#include "report/TSpreadSheetCSVFormat.h"
#include "report/TSpreadSheetCSVReader.h"
#include "support/ExampleFormatSettings.h"

using namespace ledgora;

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {100000, 1000000};

    const report::CSVFormatRegistration csvFormat;
    // Read as a Western report (so that its values are typed), written as the upload writes
    // under Romanian settings.
    const report::ScopedReaderLocaleData reader(test::usSettings());
    const locale::ScopedApplicationFormatSettings written(test::romanianSettings());
    QTemporaryDir folder;
    for (const int rows : sizes) {
        const QString path = folder.filePath(QStringLiteral("raport.csv"));
        {
            QFile file(path);
            const std::string report = bench::generateReport(rows);
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(report.data(), qint64(report.size())) < 0)
                return 1;
        }
        sheet::TSpreadSheet document;
        document.LoadFromFile(path);
        std::vector<double> seconds;
        qsizetype length = 0;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            const QString text = collections::reportDocumentText(
                collections::SheetReportCells(document.ActiveSheetAsTable()),
                QStringLiteral("raport.csv"));
            seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
            length = text.size();
        }
        std::sort(seconds.begin(), seconds.end());
        std::printf("%8d rows  JSON report document  median %.3f s  best %.3f s  (%lld chars)\n",
                    rows, seconds[2], seconds[0], static_cast<long long>(length));
    }
    return 0;
}
