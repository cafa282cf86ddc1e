// ledgora-sheet-dump [--raw] FILE: loads FILE as the application does, under the process's
// locale, and prints the active sheet's row count and every cell in row-major order.

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <cstdio>
#include <exception>

#include "DumpText.h"
#include "platform/locale/FormatSettings.h"
#include "platform/sheet/SpreadSheet.h"
#include "platform/sheet/TextEncoding.h"
#include "report/TSpreadSheetCSVFormat.h"

using namespace ledgora;
using namespace ledgora::report;

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    // Removes every `--raw` anywhere in the list, so the flag may come before or after FILE.
    const bool raw = arguments.removeAll(QStringLiteral("--raw")) > 0;
    if (arguments.size() != 1) {
        std::fputs("usage: ledgora-sheet-dump [--raw] FILE\n", stderr);
        return 2;
    }
    // Format settings, code page and CSV registration are all set up before the load, so parsing
    // matches the application's.
    locale::initApplicationFormatSettings();
    sheet::TextEncoding::selectAnsiCodePage(QLocale::system());
    CSVFormatRegistration registration;

    // Output is buffered and written only after the whole load succeeds. A failure leaves stdout
    // empty and exits with 1.
    QByteArray out;
    try {
        sheet::TSpreadSheet document;
        document.LoadFromFile(arguments.first());
        const sheet::TSpreadSheetTableView* table = document.ActiveSheetAsTable();
        // The header count comes from `Rows().Count()`, while cells are walked by
        // `rowObjectCount()`. With no active table, only "rows 0" is printed.
        out += "rows " + QByteArray::number(table ? table->Rows().Count() : 0) + '\n';
        for (std::size_t r = 0; table && r < table->rowObjectCount(); ++r) {
            const sheet::TSpreadSheetTableRow row = table->rowAt(r);
            for (int c = 0; c < row.cellCount(); ++c) {
                const sheet::TSpreadSheetCell cell = row.cellAt(c);
                if (cell.IsEmpty()) continue;
                // Without `--raw`, `AsString` formats the value under the process's locale.
                const QString text = raw ? tools::rawCellText(cell) : cell.AsString();
                // Each line is row TAB column TAB kind TAB escaped text. The two-string `arg`
                // fills %3 and %4 together, so a `%` in cell text is not substituted again.
                out += QStringLiteral("%1\t%2\t%3\t%4\n")
                           .arg(cell.rowIndex())
                           .arg(cell.columnIndex())
                           .arg(tools::kindName(cell.kind()), tools::escapeCellText(text))
                           .toUtf8();
            }
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
    return 0;
}
