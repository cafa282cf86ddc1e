/*
 * Resets and copies the CSV dialect and its writer switches, and keeps the process's one settings
 * object. That object is made with the defaults on the first GetCSVFormatSettings and freed by
 * ReleaseCSVFormatSettings. The dialect's Assign copies the switches through the export object's
 * own Assign, so each settings object keeps its own export object.
 */
#include "report/TSpreadSheetCSVFormatSettings.h"

namespace ledgora::report {

namespace {
std::unique_ptr<TSpreadSheetCSVFormatSettings> g_settings;
}

void TSpreadSheetCSVFormatExportSettings::Reset() {
    AlignColumns = false;
    QuoteStringValues = true;
    UseDisplayValues = true;
}

void TSpreadSheetCSVFormatExportSettings::Assign(const TPersistent* source) {
    const auto* other = dynamic_cast<const TSpreadSheetCSVFormatExportSettings*>(source);
    if (!other) return;
    AlignColumns = other->AlignColumns;
    QuoteStringValues = other->QuoteStringValues;
    UseDisplayValues = other->UseDisplayValues;
}

TSpreadSheetCSVFormatSettings::TSpreadSheetCSVFormatSettings()
    : m_export(std::make_unique<TSpreadSheetCSVFormatExportSettings>()) {
    // The member initialisers leave the encoding null; Reset puts the ANSI encoding there, so a
    // new object never reports a null encoding.
    Reset();
}

TSpreadSheetCSVFormatSettings::~TSpreadSheetCSVFormatSettings() = default;

void TSpreadSheetCSVFormatSettings::Reset() {
    m_export->Reset();
    m_encoding = &sheet::TextEncoding::ansi();
    m_valueSeparator = u',';
    m_quote = u'"';
}

void TSpreadSheetCSVFormatSettings::Assign(const TPersistent* source) {
    const auto* other = dynamic_cast<const TSpreadSheetCSVFormatSettings*>(source);
    if (!other) return;
    m_encoding = other->m_encoding;
    m_export->Assign(other->m_export.get());
    m_quote = other->m_quote;
    m_valueSeparator = other->m_valueSeparator;
}

TSpreadSheetCSVFormatSettings& GetCSVFormatSettings() {
    // After ReleaseCSVFormatSettings the next call makes a fresh object with the defaults, so any
    // changes made to the previous one are gone.
    if (!g_settings) g_settings = std::make_unique<TSpreadSheetCSVFormatSettings>();
    return *g_settings;
}

void ReleaseCSVFormatSettings() { g_settings.reset(); }

}  // namespace ledgora::report
