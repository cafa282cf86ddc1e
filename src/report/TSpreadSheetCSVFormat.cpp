/*
 * Registers the CSV format, whose reader factory builds a TSpreadSheetCSVReader over a sheet and a
 * stream; one function-local format object serves every call.
 */
#include "report/TSpreadSheetCSVFormat.h"

#include "report/TSpreadSheetCSVFormatSettings.h"
#include "report/TSpreadSheetCSVReader.h"

namespace ledgora::report {

namespace {
std::unique_ptr<sheet::TSpreadSheetCustomReader> makeReader(sheet::TSpreadSheet& spreadSheet,
                                                            sheet::TStream& stream) {
    return std::make_unique<TSpreadSheetCSVReader>(spreadSheet, stream);
}
}  // namespace

const TSpreadSheetCSVFormat& TSpreadSheetCSVFormat::format() {
    static const TSpreadSheetCSVFormat csv;
    return csv;
}

sheet::TSpreadSheetReaderClass TSpreadSheetCSVFormat::GetReader() const { return &makeReader; }

void RegisterCSVFormat() { TSpreadSheetCSVFormat::format().Register(); }

void UnregisterCSVFormat() {
    TSpreadSheetCSVFormat::format().Unregister();
    // The shared CSV settings are released only after the format has been unregistered.
    ReleaseCSVFormatSettings();
}

}  // namespace ledgora::report
