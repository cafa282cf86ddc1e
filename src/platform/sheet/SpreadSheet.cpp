#include "platform/sheet/SpreadSheet.h"

#include <cstdint>

#include "platform/sheet/FormatsRepository.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/Stream.h"

namespace ledgora::sheet {

TSpreadSheet::TSpreadSheet(QObject* parent) : QObject(parent) {}

TSpreadSheet::~TSpreadSheet() = default;

void TSpreadSheet::ClearAll() {
    m_sheets.clear();
    m_active = -1;
    emit changed();
}

TSpreadSheetTableView& TSpreadSheet::AddSheet(const QString& caption) {
    QString name = caption;
    if (name.isEmpty()) name = QStringLiteral("Sheet%1").arg(++m_captionCounter);
    m_sheets.push_back(std::make_unique<TSpreadSheetTableView>(this, name));
    if (m_active < 0) m_active = int(m_sheets.size()) - 1;
    return *m_sheets.back();
}

TSpreadSheetTableView* TSpreadSheet::ActiveSheetAsTable() const {
    return m_active >= 0 ? m_sheets[std::size_t(m_active)].get() : nullptr;
}

TSpreadSheet::Document TSpreadSheet::takeDocument() {
    Document document{std::move(m_sheets), m_active};
    m_sheets.clear();
    m_active = -1;
    return document;
}

void TSpreadSheet::putBack(Document document) {
    m_sheets = std::move(document.sheets);
    m_active = document.active;
    if (m_sheets.empty()) AddSheet();
}

void TSpreadSheet::LoadFromFile(const QString& fileName) {
    // The reader reads the file in one piece into a buffer of its own, which it can let go of
    // as soon as it has made its text; a copy here would be held to the end of the load.
    std::unique_ptr<TStream> stream = std::make_unique<TFileStream>(fileName);
    if (stream->Size() > qint64(INT32_MAX)) throw SheetError(streamTooLargeMessage());
    const TSpreadSheetFormatsRepository& repository = TSpreadSheetFormatsRepository::instance();
    const TSpreadSheetCustomFormat* format = repository.Find(fileName);
    if (format && format->CanCheckByContent() && !format->CanReadFromStream(*stream))
        format = nullptr;
    stream->SetPosition(0);
    if (!format) format = repository.FindByContent(*stream);
    if (!format) throw SheetError(QStringLiteral("Unsupported file format: \"%1\"").arg(fileName));

    // The saved copy is the document itself, moved aside; the load works on an empty document.
    Document saved = takeDocument();
    try {
        stream->SetPosition(0);
        {
            std::unique_ptr<TSpreadSheetCustomReader> reader = format->CreateReader(*this, *stream);
            if (!reader) throw SheetError(QStringLiteral("The file format cannot be read"));
            reader->SetOnProgress(OnProgress);
            reader->ReadData();
        }
        if (m_sheets.empty()) AddSheet();
        for (auto& sheet : m_sheets) sheet->squeeze();
    } catch (...) {
        m_sheets.clear();
        m_active = -1;
        putBack(std::move(saved));
        emit changed();
        throw;
    }
    emit changed();
}

}  // namespace ledgora::sheet
