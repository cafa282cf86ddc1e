/*
 * Keeps a process-wide list of spreadsheet file formats, which add and remove themselves, and
 * looks a format up by file extension or by probing a stream's content. Both lookups return the
 * first match, so registration order decides between formats that match alike. The list stores
 * only the formats' addresses, so a format must be unregistered before it is destroyed.
 */
#include "platform/sheet/FormatsRepository.h"

#include <algorithm>

#include "platform/sheet/Stream.h"

namespace ledgora::sheet {

// The base format never recognizes a stream by its content.
bool TSpreadSheetCustomFormat::CanReadFromStream(TStream&) const { return false; }

std::unique_ptr<TSpreadSheetCustomReader> TSpreadSheetCustomFormat::CreateReader(
    TSpreadSheet& spreadSheet, TStream& stream) const {
    const TSpreadSheetReaderClass readerClass = GetReader();
    // A format without a reader class gives no reader.
    return readerClass ? readerClass(spreadSheet, stream) : nullptr;
}

void TSpreadSheetCustomFormat::Register() const {
    TSpreadSheetFormatsRepository::instance().Register(*this);
}

void TSpreadSheetCustomFormat::Unregister() const {
    TSpreadSheetFormatsRepository::instance().Unregister(*this);
}

TSpreadSheetFormatsRepository& TSpreadSheetFormatsRepository::instance() {
    // A function-local static, built on first use; C++ makes that construction thread-safe.
    static TSpreadSheetFormatsRepository repository;
    return repository;
}

void TSpreadSheetFormatsRepository::Register(const TSpreadSheetCustomFormat& format) {
    // Duplicates are not checked: registering twice adds two entries, and each Unregister call
    // removes one.
    m_formats.push_back(&format);
}

void TSpreadSheetFormatsRepository::Unregister(const TSpreadSheetCustomFormat& format) {
    const auto at = std::find(m_formats.begin(), m_formats.end(), &format);
    if (at != m_formats.end()) m_formats.erase(at);
}

QString TSpreadSheetFormatsRepository::fileExtension(const QString& fileName) {
    // Scans backwards and stops at a path or drive separator, so "dir.v/file" has no extension;
    // the result keeps the dot, as "a.XLSX" gives ".XLSX".
    for (qsizetype i = fileName.size() - 1; i >= 0; --i) {
        const QChar c = fileName[i];
        if (c == u'.') return fileName.mid(i);
        if (c == u'/' || c == u'\\' || c == u':') break;
    }
    return QString();
}

const TSpreadSheetCustomFormat* TSpreadSheetFormatsRepository::Find(const QString& fileName) const {
    const QString ext = fileExtension(fileName);
    if (ext.isEmpty()) return nullptr;
    for (const TSpreadSheetCustomFormat* format : m_formats)
        if (ext.compare(format->GetExt(), Qt::CaseInsensitive) == 0) return format;
    return nullptr;
}

const TSpreadSheetCustomFormat* TSpreadSheetFormatsRepository::FindByContent(
    TStream& stream) const {
    const qint64 start = stream.Position();
    for (const TSpreadSheetCustomFormat* format : m_formats) {
        if (!format->CanCheckByContent()) continue;
        const bool found = format->CanReadFromStream(stream);
        // The position is restored after every probe, matched or not, so each format and the
        // caller's reader start where the stream stood.
        stream.SetPosition(start);
        if (found) return format;
    }
    return nullptr;
}

}  // namespace ledgora::sheet
