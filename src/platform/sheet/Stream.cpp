/*
 * Implements the byte streams that readers read from. The position lives in TStream, and each read
 * starts from it and advances it by what was read. The memory stream copies from its array. The
 * file stream seeks its file to the position before every read, so SetPosition needs no file call.
 */
#include "platform/sheet/Stream.h"

#include <cstring>

#include "platform/sheet/SheetError.h"

namespace ledgora::sheet {

QString streamTooLargeMessage() {
    return QStringLiteral("The file is too large to be read: it holds 2 GiB or more.");
}

qint64 TStream::ReadInto(char* buffer, qint64 count) {
    // The fallback copies twice, once into the array and once into buffer; both streams here
    // override it.
    const QByteArray bytes = Read(count);
    if (!bytes.isEmpty()) std::memcpy(buffer, bytes.constData(), std::size_t(bytes.size()));
    return bytes.size();
}

TMemoryStream::TMemoryStream(QByteArray bytes)
    : m_bytes(std::move(bytes)), m_size(m_bytes.size()) {}

QByteArray TMemoryStream::Read(qint64 count) {
    if (count <= 0 || m_position >= m_size) return {};
    // Clamped to the bytes left: 10 asked for at position 95 of 100 reads 5.
    if (count > m_size - m_position) count = m_size - m_position;
    QByteArray result = m_bytes.mid(m_position, count);
    m_position += count;
    return result;
}

qint64 TMemoryStream::ReadInto(char* buffer, qint64 count) {
    if (count <= 0 || m_position >= m_size) return 0;
    if (count > m_size - m_position) count = m_size - m_position;
    std::memcpy(buffer, m_bytes.constData() + m_position, std::size_t(count));
    m_position += count;
    return count;
}

TFileStream::TFileStream(const QString& fileName) : m_file(fileName) {
    // QFile opens without denying other readers or writers. Readers read in large chunks of
    // their own, so a buffer of the file object would only copy them once more.
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw SheetError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, m_file.errorString()));
}

QByteArray TFileStream::Read(qint64 count) {
    if (count <= 0) return {};
    // The position may have been changed by SetPosition since the last read.
    m_file.seek(m_position);
    QByteArray result = m_file.read(count);
    m_position += result.size();
    return result;
}

}  // namespace ledgora::sheet

namespace ledgora::sheet {

qint64 TFileStream::ReadInto(char* buffer, qint64 count) {
    if (count <= 0) return 0;
    m_file.seek(m_position);
    // QFile::read gives -1 on an error; that leaves the position unchanged and is reported as 0,
    // like the end.
    const qint64 read = m_file.read(buffer, count);
    if (read > 0) m_position += read;
    return read > 0 ? read : 0;
}

}  // namespace ledgora::sheet
