#include "report/TSpreadSheetCSVReader.h"

#include "platform/sheet/SheetError.h"
#include "platform/sheet/SpreadSheet.h"
#include "platform/sheet/Stream.h"
#include "platform/sheet/TextEncoding.h"
#include "platform/sheet/Utf8Pieces.h"
#include "report/TextToCellValue.h"

namespace ledgora {

using sheet::sssReadingCells;

namespace {

std::optional<locale::TFormatSettings> g_readerLocaleData;

// Strict UTF-8 for the tokenizer; every byte is checked when this is made.
class Utf8TextPieces : public TSpreadSheetCSVTextPieces {
public:
    Utf8TextPieces(sheet::TStream& stream, qint64 count) : m_pieces(stream, count) {}
    qsizetype Size() const override { return m_pieces.Size(); }
    qsizetype ReadInto(char16_t* out, qsizetype room) override {
        return m_pieces.ReadInto(out, room);
    }

private:
    sheet::Utf8Pieces m_pieces;
};

}  // namespace

ScopedReaderLocaleData::ScopedReaderLocaleData(const locale::TFormatSettings& localeData)
    : m_previous(g_readerLocaleData) {
    g_readerLocaleData = localeData;
}

ScopedReaderLocaleData::~ScopedReaderLocaleData() { g_readerLocaleData = m_previous; }

// --- cell store ---

TSpreadSheetCSVReaderCustomParser::TSpreadSheetCSVReaderCustomParser(
    sheet::TSpreadSheetTableView& AView, const QChar* AChars, qsizetype ACount)
    : TSpreadSheetCSVCustomParser(AChars, ACount), FView(AView) {
    FFormatSettings = TSpreadSheetCSVReaderCustomParser::CreateValueFormatSettings();
}

TSpreadSheetCSVReaderCustomParser::TSpreadSheetCSVReaderCustomParser(
    sheet::TSpreadSheetTableView& AView, std::unique_ptr<TSpreadSheetCSVTextPieces> APieces)
    : TSpreadSheetCSVCustomParser(std::move(APieces)), FView(AView) {
    FFormatSettings = TSpreadSheetCSVReaderCustomParser::CreateValueFormatSettings();
}

TSpreadSheetCSVReaderCustomParser::~TSpreadSheetCSVReaderCustomParser() {
    m_store.reset();  // the storing thread stops before the document is touched here
    // A batch that failed never finished: the document must not stay in the reading state.
    FView.SpreadSheet()->Exclude(sssReadingCells);
}

void TSpreadSheetCSVReaderCustomParser::ParseAndStore() {
    try {
        Parse();
    } catch (...) {
        // Values handed over before the failing line come first: their failure wins.
        if (m_store) m_store->Settle();
        throw;
    }
    if (m_store) m_store->Finish();
}

std::unique_ptr<locale::TSpreadSheetFormatSettings>
TSpreadSheetCSVReaderCustomParser::CreateValueFormatSettings() {
    return std::make_unique<locale::TSpreadSheetControlFormatSettings>(
        g_readerLocaleData ? *g_readerLocaleData : locale::systemFormatSettings(),
        locale::applicationFormatSettings(), locale::dts1900);
}

void TSpreadSheetCSVReaderCustomParser::BeginRow() {
    TSpreadSheetCSVCustomParser::BeginRow();
    ++FRowIndex;
    FColumnIndex = -1;
}

void TSpreadSheetCSVReaderCustomParser::AddValue(QStringView text, bool quoted) {
    ++FColumnIndex;  // an empty value still takes its column
    if (text.isEmpty()) return;
    if (!m_store) m_store = std::make_unique<CellBatchStore>(FView, *FFormatSettings);
    m_store->Add(FRowIndex, FColumnIndex, text, quoted);
}

// --- parser with progress ---

TSpreadSheetCSVReaderParser::TSpreadSheetCSVReaderParser(
    sheet::TSpreadSheetCustomFilerProgressHelper* AProgressHelper,
    sheet::TSpreadSheetTableView& AView, const QChar* AChars, qsizetype ACount)
    : TSpreadSheetCSVReaderCustomParser(AView, AChars, ACount), FProgressHelper(AProgressHelper) {
    if (FProgressHelper) FProgressHelper->BeginStage(ACount);
}

TSpreadSheetCSVReaderParser::TSpreadSheetCSVReaderParser(
    sheet::TSpreadSheetCustomFilerProgressHelper* AProgressHelper,
    sheet::TSpreadSheetTableView& AView, std::unique_ptr<TSpreadSheetCSVTextPieces> APieces)
    : TSpreadSheetCSVReaderCustomParser(AView, std::move(APieces)),
      FProgressHelper(AProgressHelper) {
    if (FProgressHelper) FProgressHelper->BeginStage(FCount());
}

TSpreadSheetCSVReaderParser::~TSpreadSheetCSVReaderParser() {
    if (FProgressHelper) FProgressHelper->EndStage();
}

void TSpreadSheetCSVReaderParser::BeginRow() {
    TSpreadSheetCSVReaderCustomParser::BeginRow();
    FCharsCount = FCount();
}

void TSpreadSheetCSVReaderParser::EndRow() {
    TSpreadSheetCSVReaderCustomParser::EndRow();
    if (FProgressHelper) FProgressHelper->NextTask(FCharsCount - FCount());
}

// --- reader ---

QString TSpreadSheetCSVReader::tooLargeMessage() {
    return QStringLiteral("The file is too large to be read: it holds 2 GiB or more.");
}

std::unique_ptr<sheet::TSpreadSheetCustomFilerProgressHelper>
TSpreadSheetCSVReader::CreateProgressHelper() {
    return std::make_unique<sheet::TSpreadSheetCustomFilerProgressHelper>(1);
}

void TSpreadSheetCSVReader::ReadData() {
    sheet::TStream& stream = Stream();
    const qint64 left = stream.Size() - stream.Position();
    // Counts are 32-bit: a larger stream is refused before a byte of it is read.
    if (left > qint64(INT32_MAX)) throw sheet::SheetError(tooLargeMessage());
    if (left <= 0) return;

    const qint64 start = stream.Position();
    const QByteArray head = stream.Read(3);
    const auto* bytes = reinterpret_cast<const unsigned char*>(head.constData());
    const qsizetype size = head.size();
    const sheet::TextEncoding* encoding = nullptr;
    qsizetype mark = 0;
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
        encoding = GetCSVFormatSettings().Encoding();
        if (!encoding) encoding = &sheet::TextEncoding::ansi();
    }
    stream.SetPosition(start + mark);
    if (encoding->kind() == sheet::TextEncoding::Kind::Utf8) {
        // Read a chunk at a time and decoded as the parse goes: neither the bytes nor the text
        // are ever held whole.
        ParsePieces(std::make_unique<Utf8TextPieces>(stream, left - mark));
        return;
    }
    const QString text = encoding->decode(stream.Read(left - mark));  // bytes freed once decoded
    ParseText(text);
}

std::unique_ptr<TSpreadSheetCSVReaderCustomParser> TSpreadSheetCSVReader::CreateParser(
    const QString& text) {
    sheet::TSpreadSheetTableView& view = SpreadSheet().AddSheet();
    return std::make_unique<TSpreadSheetCSVReaderParser>(&ProgressHelper(), view, text.constData(),
                                                         text.size());
}

void TSpreadSheetCSVReader::ParseText(const QString& text) {
    std::unique_ptr<TSpreadSheetCSVReaderCustomParser> parser = CreateParser(text);
    parser->ParseAndStore();
}

std::unique_ptr<TSpreadSheetCSVReaderCustomParser> TSpreadSheetCSVReader::CreateParser(
    std::unique_ptr<TSpreadSheetCSVTextPieces> pieces) {
    sheet::TSpreadSheetTableView& view = SpreadSheet().AddSheet();
    return std::make_unique<TSpreadSheetCSVReaderParser>(&ProgressHelper(), view,
                                                         std::move(pieces));
}

void TSpreadSheetCSVReader::ParsePieces(std::unique_ptr<TSpreadSheetCSVTextPieces> pieces) {
    std::unique_ptr<TSpreadSheetCSVReaderCustomParser> parser = CreateParser(std::move(pieces));
    parser->ParseAndStore();
}

}  // namespace ledgora
