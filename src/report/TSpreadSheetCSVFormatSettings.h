#pragma once

#include <QChar>
#include <memory>

#include "platform/sheet/TextEncoding.h"

namespace ledgora::report {

/// Something whose state an object of a fitting class can take over through Assign.
class TPersistent {
public:
    virtual ~TPersistent() = default;
    /// Takes over the source's state when the source is of a fitting class; otherwise (another
    /// class, or null) changes nothing and raises nothing.
    virtual void Assign(const TPersistent* source) = 0;
};

/// The three switches of the CSV writer.
class TSpreadSheetCSVFormatExportSettings : public TPersistent {
public:
    TSpreadSheetCSVFormatExportSettings() { Reset(); }

    void Reset();
    void Assign(const TPersistent* source) override;

    bool AlignColumns = false;
    bool QuoteStringValues = true;
    bool UseDisplayValues = true;
};

/// The CSV dialect: the encoding of text without a byte-order mark, the quote character, the
/// value separator and the writer's switches.
class TSpreadSheetCSVFormatSettings : public TPersistent {
public:
    TSpreadSheetCSVFormatSettings();
    ~TSpreadSheetCSVFormatSettings() override;

    /// Export switches to their defaults, the ANSI code page's encoding, the comma as value
    /// separator (never the locale's list separator) and the double quote as quote character.
    void Reset();
    /// From a TSpreadSheetCSVFormatSettings (or derived): the encoding reference itself (both
    /// then share one encoding object), the export switches, the quote and the separator.
    void Assign(const TPersistent* source) override;

    /// Not owned: encodings are shared objects that live until exit.
    const sheet::TextEncoding* Encoding() const { return m_encoding; }
    void SetEncoding(const sheet::TextEncoding* encoding) { m_encoding = encoding; }
    /// The settings' own export object, never replaced.
    TSpreadSheetCSVFormatExportSettings& Export() { return *m_export; }
    const TSpreadSheetCSVFormatExportSettings& Export() const { return *m_export; }
    /// Copies the given object's switches into the settings' own export object; the given object
    /// stays the caller's.
    void SetExport(const TSpreadSheetCSVFormatExportSettings& value) { m_export->Assign(&value); }
    char16_t Quote() const { return m_quote; }
    void SetQuote(char16_t quote) { m_quote = quote; }
    char16_t ValueSeparator() const { return m_valueSeparator; }
    void SetValueSeparator(char16_t separator) { m_valueSeparator = separator; }

private:
    const sheet::TextEncoding* m_encoding = nullptr;
    std::unique_ptr<TSpreadSheetCSVFormatExportSettings> m_export;
    char16_t m_quote = u'"';
    char16_t m_valueSeparator = u',';
};

/// The process's CSV settings, made with the defaults on first use, never changed afterwards;
/// the caller does not own it.
TSpreadSheetCSVFormatSettings& GetCSVFormatSettings();

/// Frees the process's CSV settings; the next GetCSVFormatSettings makes them again. Called at
/// exit.
void ReleaseCSVFormatSettings();

}  // namespace ledgora::report
