#include "platform/sheet/Stream.h"

#include "platform/sheet/SheetError.h"

namespace ledgora::sheet {

TMemoryStream::TMemoryStream(QByteArray bytes, bool handOver)
    : m_bytes(std::move(bytes)), m_size(m_bytes.size()), m_handOver(handOver) {}

QByteArray TMemoryStream::Read(qint64 count) {
    if (count <= 0 || m_position >= m_size) return {};
    if (count > m_size - m_position) count = m_size - m_position;
    QByteArray result;
    if (m_handOver && m_position == 0 && count == m_size) {
        result = std::move(m_bytes);
        m_bytes = QByteArray();
    } else {
        result = m_bytes.mid(m_position, count);
    }
    m_position += count;
    return result;
}

TFileStream::TFileStream(const QString& fileName) : m_file(fileName) {
    // QFile opens without denying other readers or writers.
    if (!m_file.open(QIODevice::ReadOnly))
        throw SheetError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, m_file.errorString()));
}

QByteArray TFileStream::Read(qint64 count) {
    if (count <= 0) return {};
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
    const qint64 read = m_file.read(buffer, count);
    if (read > 0) m_position += read;
    return read > 0 ? read : 0;
}

}  // namespace ledgora::sheet
