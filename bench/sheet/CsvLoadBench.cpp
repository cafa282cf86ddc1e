// ledgora_bench_csv_load FILE: the whole load of a report (read, decode, tokenize, recognise,
// store) through the spreadsheet document, under fixed Western settings so that dates, amounts
// and numbers are recognised. Prints one line: seconds, peak resident memory, rows and cells.

#include <sys/resource.h>

#include <QLocale>
#include <chrono>
#include <cstdio>

#include "platform/locale/FormatSettings.h"
#include "platform/sheet/SpreadSheet.h"
#include "platform/sheet/TextEncoding.h"
#include "report/TSpreadSheetCSVFormat.h"
#include "report/TSpreadSheetCSVReader.h"

using namespace ledgora;
using namespace ledgora::report;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: ledgora_bench_csv_load FILE\n", stderr);
        return 2;
    }
    locale::TFormatSettings settings;  // full stop, comma, M/d/yyyy, colon, dollar
    locale::setApplicationFormatSettings(settings);
    ScopedReaderLocaleData readerLocale(settings);
    sheet::TextEncoding::selectAnsiCodePage(QLocale(QLocale::English, QLocale::UnitedStates));
    CSVFormatRegistration registration;

    sheet::TSpreadSheet document;
    const auto start = std::chrono::steady_clock::now();
    try {
        document.LoadFromFile(QString::fromLocal8Bit(argv[1]));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const sheet::TSpreadSheetTableView* table = document.ActiveSheetAsTable();
    const sheet::SheetMemory memory = table->memory();
    std::printf("seconds %.3f peak_kb %ld rows %d cells %zu cell_bytes %zu text_bytes %zu\n",
                seconds, usage.ru_maxrss, table->Rows().Count(), memory.cells, memory.cellBytes,
                memory.textBytes);
    return 0;
}
