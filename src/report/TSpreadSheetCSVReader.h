#pragma once

// The CSV reader and its cell store. The reader reads the stream's rest in one piece, picks the
// encoding by byte-order mark (UTF-8, UTF-16 either way round, else the settings' ANSI code
// page), decodes the bytes once into one text and runs the parser over that text in place; the
// bytes and the text share one block (TextBlock), and the lines parsed give their memory back,
// so that a large file's text and its sheet are not held whole at the same time. The
// parser turns the tokenizer's events into one new table sheet as they come, on the calling
// thread: row i is the text's i-th line, column j a line's j-th value, and a cell exists only
// for a value that is not empty; unquoted values become typed when they read as a value. So the
// first value or line that fails, in text order, is the failure of the read.

#include <QString>
#include <memory>
#include <optional>

#include "platform/locale/SpreadSheetFormatSettings.h"
#include "platform/sheet/Reader.h"
#include "platform/sheet/TableSheet.h"
#include "platform/sheet/TextBlock.h"
#include "report/CellValueRecognizer.h"
#include "report/TSpreadSheetCSVCustomParser.h"

namespace ledgora::report {

/// The cell store: rows and cells of a table sheet from the tokenizer's events.
class TSpreadSheetCSVReaderCustomParser : public TSpreadSheetCSVCustomParser {
public:
    /// Stores into AView, which must belong to a spreadsheet; makes the value format settings.
    TSpreadSheetCSVReaderCustomParser(sheet::TSpreadSheetTableView& AView, const QChar* AChars,
                                      qsizetype ACount);
    /// A parse that failed inside a line leaves the document out of the reading state.
    ~TSpreadSheetCSVReaderCustomParser() override;

protected:
    void BeginRow() override;
    void EndRow() override;
    void AddValue(QStringView text, bool quoted) override;
    /// The value format settings of one read: a snapshot of the regional settings. The
    /// constructor calls this class's version.
    virtual std::unique_ptr<locale::TSpreadSheetFormatSettings> CreateValueFormatSettings();

    int FColumnIndex = 0;
    std::unique_ptr<locale::TSpreadSheetFormatSettings> FFormatSettings;
    std::optional<sheet::TSpreadSheetTableRow> FRow;
    int FRowIndex = -1;

private:
    sheet::TSpreadSheetTableView& FView;
    std::optional<CellValueRecognizer> m_recognizer;  // of FFormatSettings
};

/// The cell store with progress: one task per character of the text, advanced line by line and
/// completed once the whole text is stored. A progress handler may throw to cancel: the parse
/// ends there with its exception.
class TSpreadSheetCSVReaderParser : public TSpreadSheetCSVReaderCustomParser {
public:
    /// AProgressHelper may be null; it is not owned.
    TSpreadSheetCSVReaderParser(sheet::TSpreadSheetCustomFilerProgressHelper* AProgressHelper,
                                sheet::TSpreadSheetTableView& AView, const QChar* AChars,
                                qsizetype ACount);

    /// The tokenizer's parse, then the stage's end (100%). The end is reported here, not from
    /// the destructor, so that a handler that throws there fails the read like anywhere else.
    void Parse() override;

    /// The block that holds the text: the memory of the lines parsed is given back as the parse
    /// goes, so that the text and the sheet are not held whole at once. Not owned; may be null.
    void setTextBlock(sheet::TextBlock* block) { m_textBlock = block; }

protected:
    void BeginRow() override;
    void EndRow() override;

private:
    qsizetype FCharsCount = 0;
    sheet::TSpreadSheetCustomFilerProgressHelper* FProgressHelper;
    const QChar* m_textEnd;
    sheet::TextBlock* m_textBlock = nullptr;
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

    /// Reads the stream from its position to its end, in one read. An empty rest adds nothing.
    /// Throws SheetError for 2 GiB or more (before reading), and with the no-mapping message for
    /// bytes that the marked encoding cannot decode (before any sheet is added).
    void ReadData() override;
    /// Adds a table sheet and makes a parser of the text into it.
    virtual std::unique_ptr<TSpreadSheetCSVReaderCustomParser> CreateParser(const QString& text);
    /// Parses the text through a parser from CreateParser.
    void ParseText(const QString& text);

    /// The message for a stream too large to read.
    static QString tooLargeMessage();

protected:
    std::unique_ptr<sheet::TSpreadSheetCustomFilerProgressHelper> CreateProgressHelper() override;

private:
    sheet::TextBlock* m_textBlock = nullptr;  // while ReadData parses the text it holds
};

}  // namespace ledgora::report
