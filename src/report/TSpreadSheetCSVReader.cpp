/*
 * Reads a CSV stream into one new table sheet. ReadData reads the stream's rest into one block,
 * decodes it by byte-order mark and hands the text to ParseText, whose parser from CreateParser
 * stores rows and cells as the tokenizer reports them. m_textBlock is set only while ReadData
 * parses, so only that text's parser may release the block's memory, row by row. Value recognition
 * uses the regional settings of a live ScopedReaderLocaleData, else the system's.
 */
#include "report/TSpreadSheetCSVReader.h"

#include <QScopeGuard>

#include "platform/sheet/SheetError.h"
#include "platform/sheet/SpreadSheet.h"
#include "platform/sheet/Stream.h"
#include "platform/sheet/TextBlock.h"
#include "platform/sheet/TextEncoding.h"
#include "report/TSpreadSheetCSVFormatSettings.h"

namespace ledgora::report {

using sheet::sssReadingCells;

namespace {

// Empty unless a ScopedReaderLocaleData is alive.
std::optional<locale::TFormatSettings> g_readerLocaleData;

// The bytes after a byte-order mark in its encoding, else all of them in the settings' one.
void decodeByMark(sheet::TextBlock& block) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(block.bytes().data());
    const qsizetype size = block.bytes().size();
    const sheet::TextEncoding* encoding = nullptr;
    qsizetype mark = 0;
    // Mark counts the byte-order mark's bytes, which decode skips: 3 for UTF-8, 2 for either
    // UTF-16.
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        encoding = &sheet::TextEncoding::utf8();
        mark = 3;
    } else if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        encoding = &sheet::TextEncoding::utf16LittleEndian();
        mark = 2;
    } else if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        encoding = &sheet::TextEncoding::utf16BigEndian();
        mark = 2;
    } else {
        // SetEncoding may store null, so ANSI stands in when the settings hold no encoding.
        encoding = GetCSVFormatSettings().Encoding();
        if (!encoding) encoding = &sheet::TextEncoding::ansi();
    }
    block.decode(*encoding, mark);
}

}  // namespace

// Saves the value in force, so scopes destroyed in reverse order each restore the one before them.
ScopedReaderLocaleData::ScopedReaderLocaleData(const locale::TFormatSettings& localeData)
    : m_previous(g_readerLocaleData) {
    g_readerLocaleData = localeData;
}

ScopedReaderLocaleData::~ScopedReaderLocaleData() { g_readerLocaleData = m_previous; }

// --- cell store ---

TSpreadSheetCSVReaderCustomParser::TSpreadSheetCSVReaderCustomParser(
    sheet::TSpreadSheetTableView& AView, const QChar* AChars, qsizetype ACount)
    : TSpreadSheetCSVCustomParser(AChars, ACount), FView(AView) {
    // The recognizer is made from these settings, so they must exist before it is emplaced.
    FFormatSettings = TSpreadSheetCSVReaderCustomParser::CreateValueFormatSettings();
    m_recognizer.emplace(*FFormatSettings);
}

TSpreadSheetCSVReaderCustomParser::~TSpreadSheetCSVReaderCustomParser() {
    FView.SpreadSheet()->Exclude(sssReadingCells);
}

std::unique_ptr<locale::TSpreadSheetFormatSettings>
TSpreadSheetCSVReaderCustomParser::CreateValueFormatSettings() {
    return std::make_unique<locale::TSpreadSheetControlFormatSettings>(
        g_readerLocaleData ? *g_readerLocaleData : locale::systemFormatSettings(),
        locale::applicationFormatSettings(), locale::dts1900);
}

void TSpreadSheetCSVReaderCustomParser::BeginRow() {
    TSpreadSheetCSVCustomParser::BeginRow();
    // Both indices start one below zero: the first line becomes row 0, and each line's first
    // AddValue goes to column 0.
    ++FRowIndex;
    FColumnIndex = -1;
    FView.SpreadSheet()->Include(sssReadingCells);
}

void TSpreadSheetCSVReaderCustomParser::EndRow() {
    TSpreadSheetCSVCustomParser::EndRow();
    FView.SpreadSheet()->Exclude(sssReadingCells);
    // Each line makes its own row item; a line whose values are all empty makes none.
    FRow.reset();
}

void TSpreadSheetCSVReaderCustomParser::AddValue(QStringView text, bool quoted) {
    ++FColumnIndex;  // an empty value still takes its column
    // For "a,,b" cells exist at columns 0 and 2, and column 1 has none.
    if (text.isEmpty()) return;
    // The row item is made at the line's first non-empty value.
    if (!FRow) FRow = FView.Rows().CreateItem(FRowIndex);
    sheet::TSpreadSheetCell cell = FRow->CreateCell(FColumnIndex);
    sheet::CellValue value;
    // A quoted value always stays a string, so "12" in quotes keeps its text; an unquoted one is
    // typed only when the recognizer accepts it.
    if (!quoted && m_recognizer->recognize(text, value))
        cell.SetAsVariant(value);
    else
        cell.SetAsString(text);
}

// --- parser with progress ---

TSpreadSheetCSVReaderParser::TSpreadSheetCSVReaderParser(
    sheet::TSpreadSheetCustomFilerProgressHelper* AProgressHelper,
    sheet::TSpreadSheetTableView& AView, const QChar* AChars, qsizetype ACount)
    : TSpreadSheetCSVReaderCustomParser(AView, AChars, ACount),
      FProgressHelper(AProgressHelper),
      m_textEnd(AChars + ACount) {
    // The stage's total is the text's length in characters.
    if (FProgressHelper) FProgressHelper->BeginStage(ACount);
}

void TSpreadSheetCSVReaderParser::Parse() {
    TSpreadSheetCSVReaderCustomParser::Parse();
    if (FProgressHelper) FProgressHelper->EndStage();
}

void TSpreadSheetCSVReaderParser::BeginRow() {
    TSpreadSheetCSVReaderCustomParser::BeginRow();
    // FCount() is the number of characters still to parse; with 100 left here and 88 at EndRow,
    // progress advances by 12.
    FCharsCount = FCount();
}

void TSpreadSheetCSVReaderParser::EndRow() {
    TSpreadSheetCSVReaderCustomParser::EndRow();
    if (FProgressHelper) FProgressHelper->NextTask(FCharsCount - FCount());
    // m_textEnd - FCount() points at the first unparsed character, so only text already stored is
    // released.
    if (m_textBlock) m_textBlock->releaseTextBefore(m_textEnd - FCount());
}

// --- reader ---

QString TSpreadSheetCSVReader::tooLargeMessage() { return sheet::streamTooLargeMessage(); }

std::unique_ptr<sheet::TSpreadSheetCustomFilerProgressHelper>
TSpreadSheetCSVReader::CreateProgressHelper() {
    return std::make_unique<sheet::TSpreadSheetCustomFilerProgressHelper>(1);
}

void TSpreadSheetCSVReader::ReadData() {
    sheet::TStream& stream = Stream();
    const qint64 left = stream.Size() - stream.Position();
    // Counts are 32-bit: a larger stream is refused before a byte of it is read.
    if (left > qint64(INT32_MAX)) throw sheet::SheetError(tooLargeMessage());
    // A position at or past the end adds no sheet at all.
    if (left <= 0) return;
    // One read: should the source change meanwhile, the text is what this read found.
    sheet::TextBlock block(stream, left);
    decodeByMark(block);
    const QStringView chars = block.text();
    m_textBlock = &block;
    // Clears m_textBlock even when the parse throws, since block dies with this call.
    const auto forgetBlock = qScopeGuard([this] { m_textBlock = nullptr; });
    // fromRawData wraps the block's text without copying, so CreateParser's pointer test can match
    // it against the block.
    ParseText(QString::fromRawData(reinterpret_cast<const QChar*>(chars.utf16()), chars.size()));
}

std::unique_ptr<TSpreadSheetCSVReaderCustomParser> TSpreadSheetCSVReader::CreateParser(
    const QString& text) {
    // Every parse adds a sheet, even for text that holds no values.
    sheet::TSpreadSheetTableView& view = SpreadSheet().AddSheet();
    auto parser = std::make_unique<TSpreadSheetCSVReaderParser>(&ProgressHelper(), view,
                                                                text.constData(), text.size());
    // Only the text of ReadData's own block, not one handed to ParseText from elsewhere.
    if (m_textBlock && text.constData() == m_textBlock->text().data())
        parser->setTextBlock(m_textBlock);
    return parser;
}

// The parser lives only for this call; its destructor leaves the reading state if a throw ends the
// parse inside a line.
void TSpreadSheetCSVReader::ParseText(const QString& text) { CreateParser(text)->Parse(); }

}  // namespace ledgora::report
