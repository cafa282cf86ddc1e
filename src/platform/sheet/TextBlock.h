#pragma once

// A stream's bytes and the text decoded from them, in one block of memory. The bytes are read,
// in one read, into the block's upper half; decoding writes the text from the block's start,
// a run of lines at a time, never reaching bytes not decoded yet (no encoding here gives more
// characters than bytes). So a file's bytes and its text together take twice the file's size
// rather than three times, and the bytes are gone once the text exists.

#include <QByteArrayView>
#include <QStringView>
#include <QtGlobal>

namespace ledgora::sheet {

class TStream;
class TextEncoding;

class TextBlock {
public:
    /// Reads up to count bytes (count below 2 GiB) from the stream's position in one read.
    TextBlock(TStream& stream, qint64 count);
    ~TextBlock();
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;

    /// The bytes that the read gave; valid until decode.
    QByteArrayView bytes() const { return {m_bytes, m_byteCount}; }
    /// Decodes the bytes from `skip` on, as TextEncoding::decode would, into the text; throws
    /// what it throws.
    void decode(const TextEncoding& encoding, qsizetype skip);
    /// The text, once decoded; it lives as long as the block.
    QStringView text() const { return {m_text, m_textCount}; }
    /// Gives back the memory of the text before `position`, which is never read again; whole
    /// 2 MiB steps only, so that a call per line costs nothing between them.
    void releaseTextBefore(const QChar* position);

private:
    void decodeUtf16(bool bigEndian, qsizetype skip);

    char* m_block = nullptr;
    std::size_t m_blockBytes = 0;
    char* m_bytes = nullptr;
    qsizetype m_byteCount = 0;
    const char16_t* m_text = nullptr;
    qsizetype m_textCount = 0;
    char* m_released = nullptr;  // the block's memory before this is given back
};

}  // namespace ledgora::sheet
