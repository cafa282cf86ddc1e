#pragma once

// The CSV reader and its cell store. The reader picks the encoding by byte-order mark (UTF-8,
// UTF-16 either way round, else the settings' ANSI code page), decodes once and runs the parser
// over the text. UTF-8 is read and checked whole first, then read again and decoded a piece at a
// time as the parser goes, so that neither a large file's bytes nor its text are held whole. The
// parser turns the tokenizer's events into one new table sheet: row i is the text's i-th line,
// column j a line's j-th value, and a cell exists only for a value that is not empty; unquoted
// values become typed when they read as a value. Typing and storing run beside the tokenizer on
// a large text (CellBatchStore), so a progress handler must not look at the sheet being read.

#include <QString>
#include <memory>
#include <optional>

#include "platform/locale/SpreadSheetFormatSettings.h"
#include "platform/sheet/Reader.h"
#include "platform/sheet/TableSheet.h"
#include "report/CellBatchStore.h"
#include "report/TSpreadSheetCSVCustomParser.h"

namespace ledgora {

/// The cell store: rows and cells of a table sheet from the tokenizer's events.
class TSpreadSheetCSVReaderCustomParser : public TSpreadSheetCSVCustomParser {
public:
    /// Stores into AView, which must belong to a spreadsheet; makes the value format settings.
    TSpreadSheetCSVReaderCustomParser(sheet::TSpreadSheetTableView& AView, const QChar* AChars,
                                      qsizetype ACount);
    /// The same over a text in pieces.
    TSpreadSheetCSVReaderCustomParser(sheet::TSpreadSheetTableView& AView,
                                      std::unique_ptr<TSpreadSheetCSVTextPieces> APieces);
    ~TSpreadSheetCSVReaderCustomParser() override;

    /// Parses the whole text and stores every value; throws the failure of the earliest value
    /// or line that fails. Parse alone would leave values unstored, so it is not offered.
    void ParseAndStore();

protected:
    void BeginRow() override;
    void AddValue(QStringView text, bool quoted) override;
    /// The value format settings of one read: a snapshot of the regional settings. The
    /// constructor calls this class's version.
    virtual std::unique_ptr<locale::TSpreadSheetFormatSettings> CreateValueFormatSettings();

    int FColumnIndex = 0;
    std::unique_ptr<locale::TSpreadSheetFormatSettings> FFormatSettings;
    int FRowIndex = -1;

private:
    using TSpreadSheetCSVCustomParser::Parse;

    sheet::TSpreadSheetTableView& FView;
    std::unique_ptr<CellBatchStore> m_store;  // of FFormatSettings, made at the first value
};

/// The cell store with progress: one task per character of the text, advanced line by line.
class TSpreadSheetCSVReaderParser : public TSpreadSheetCSVReaderCustomParser {
public:
    /// AProgressHelper may be null; it is not owned.
    TSpreadSheetCSVReaderParser(sheet::TSpreadSheetCustomFilerProgressHelper* AProgressHelper,
                                sheet::TSpreadSheetTableView& AView, const QChar* AChars,
                                qsizetype ACount);
    TSpreadSheetCSVReaderParser(sheet::TSpreadSheetCustomFilerProgressHelper* AProgressHelper,
                                sheet::TSpreadSheetTableView& AView,
                                std::unique_ptr<TSpreadSheetCSVTextPieces> APieces);
    ~TSpreadSheetCSVReaderParser() override;

protected:
    void BeginRow() override;
    void EndRow() override;

private:
    qsizetype FCharsCount = 0;
    sheet::TSpreadSheetCustomFilerProgressHelper* FProgressHelper;
};

/// The reader takes its regional settings from the process's locale; for its lifetime this puts
/// explicit ones in their place (tests, which must not depend on the machine's locale).
class ScopedReaderLocaleData {
public:
    explicit ScopedReaderLocaleData(const locale::TFormatSettings& localeData);
    ~ScopedReaderLocaleData();
    ScopedReaderLocaleData(const ScopedReaderLocaleData&) = delete;
    ScopedReaderLocaleData& operator=(const ScopedReaderLocaleData&) = delete;

private:
    std::optional<locale::TFormatSettings> m_previous;
};

/// Reads comma-separated text into one new table sheet of the spreadsheet.
class TSpreadSheetCSVReader : public sheet::TSpreadSheetCustomReader {
public:
    using TSpreadSheetCustomReader::TSpreadSheetCustomReader;

    /// Reads the stream from its position to its end. An empty rest adds nothing. Throws
    /// SheetError for 2 GiB or more, and with the no-mapping message for bytes that the marked
    /// encoding cannot decode (before any sheet is added).
    void ReadData() override;
    /// Adds a table sheet and makes a parser of the text into it.
    virtual std::unique_ptr<TSpreadSheetCSVReaderCustomParser> CreateParser(const QString& text);
    /// Parses the text through a parser from CreateParser.
    void ParseText(const QString& text);
    /// The same for a text in pieces (a UTF-8 file, decoded as the parse goes).
    virtual std::unique_ptr<TSpreadSheetCSVReaderCustomParser> CreateParser(
        std::unique_ptr<TSpreadSheetCSVTextPieces> pieces);
    void ParsePieces(std::unique_ptr<TSpreadSheetCSVTextPieces> pieces);

    /// The message for a stream too large to read.
    static QString tooLargeMessage();

protected:
    std::unique_ptr<sheet::TSpreadSheetCustomFilerProgressHelper> CreateProgressHelper() override;
};

}  // namespace ledgora
