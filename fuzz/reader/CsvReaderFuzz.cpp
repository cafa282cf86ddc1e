// Fuzzes the CSV reader on raw file bytes: decoding by mark, tokenizing, value recognition and
// the cell store. A read either fails with one of its own messages or leaves a sheet whose rows
// and cells are in order, with no cell for an empty value, and the reading state cleared.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/locale/ConvertError.h"
#include "platform/locale/FormatSettings.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/SpreadSheet.h"
#include "platform/sheet/Stream.h"
#include "platform/sheet/TextEncoding.h"
#include "report/TSpreadSheetCSVReader.h"

using namespace ledgora;
using namespace ledgora::report;

namespace {

locale::TFormatSettings settings() {
    locale::TFormatSettings s;  // full stop, comma, M/d/yyyy, colon, dollar
    return s;
}

void check(bool condition) {
    if (!condition) std::abort();
}

void checkSheet(const sheet::TSpreadSheetTableView& table) {
    int lastRow = -1;
    for (std::size_t r = 0; r < table.rowObjectCount(); ++r) {
        const sheet::TSpreadSheetTableRow row = table.rowAt(r);
        check(row.Index() > lastRow);
        lastRow = row.Index();
        check(row.cellCount() > 0);
        int lastColumn = -1;
        for (int c = 0; c < row.cellCount(); ++c) {
            const sheet::TSpreadSheetCell cell = row.cellAt(c);
            check(cell.columnIndex() > lastColumn);
            lastColumn = cell.columnIndex();
            check(!cell.IsEmpty());
            if (cell.kind() == sheet::CellKind::Text) check(!cell.text().isEmpty());
            try {
                // The document's way of reading a cell's text gives the very same text.
                QString appended = QStringLiteral("x");
                cell.appendAsString(appended);
                check(appended.sliced(1) == cell.AsString());
            } catch (const locale::EConvertError&) {
                // a date-time beyond year 9999 has no text form
            }
            check(table.cell(row.Index(), cell.columnIndex()).has_value());
        }
    }
    check(table.Rows().Count() == lastRow + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        locale::setApplicationFormatSettings(settings());
        sheet::TextEncoding::selectAnsiCodePage(QLocale(QLocale::English, QLocale::UnitedStates));
        return true;
    }();
    (void)ready;
    static ScopedReaderLocaleData readerLocale(settings());

    sheet::TSpreadSheet document;
    sheet::TMemoryStream stream(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    TSpreadSheetCSVReader reader(document, stream);
    try {
        reader.ReadData();
    } catch (const sheet::SheetError& e) {
        check(std::strcmp(e.what(), sheet::TextEncoding::noMappingMessage().toUtf8().constData()) ==
              0);
        check(document.SheetCount() == 0);
        return 0;
    } catch (const locale::EConvertError&) {
        check(!document.HasState(sheet::sssReadingCells));
        return 0;
    }
    check(!document.HasState(sheet::sssReadingCells));
    check(document.SheetCount() == (size == 0 ? 0 : 1));
    if (document.SheetCount()) checkSheet(*document.ActiveSheetAsTable());
    return 0;
}
