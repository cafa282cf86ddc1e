#pragma once

#include "platform/sheet/FormatsRepository.h"

namespace ledgora::report {

/// Comma-separated text as a document format: extension ".csv", chosen by the extension alone,
/// never by content, read by TSpreadSheetCSVReader.
class TSpreadSheetCSVFormat : public sheet::TSpreadSheetCustomFormat {
public:
    /// The one object that stands for the format.
    static const TSpreadSheetCSVFormat& format();

    bool CanCheckByContent() const override { return false; }
    QString GetDescription() const override { return QStringLiteral("Comma delimited"); }
    QString GetExt() const override { return QStringLiteral(".csv"); }
    sheet::TSpreadSheetReaderClass GetReader() const override;
};

/// Registers the CSV format; called once at start-up, before the first window.
void RegisterCSVFormat();
/// Removes the CSV format from the repository and frees the process's CSV settings; called once
/// at exit.
void UnregisterCSVFormat();

/// Registers the CSV format for its lifetime: start-up makes one, exit destroys it.
class CSVFormatRegistration {
public:
    CSVFormatRegistration() { RegisterCSVFormat(); }
    ~CSVFormatRegistration() { UnregisterCSVFormat(); }
    CSVFormatRegistration(const CSVFormatRegistration&) = delete;
    CSVFormatRegistration& operator=(const CSVFormatRegistration&) = delete;
};

}  // namespace ledgora::report
