#include "platform/sheet/TextBlock.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/sheet/LargeBlocks.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/Stream.h"
#include "platform/sheet/TextEncoding.h"

namespace ledgora::sheet {

namespace {

// Bytes decoded at a time; each piece runs on to the next line feed.
constexpr qsizetype kPieceBytes = qsizetype(1) << 18;

}  // namespace

TextBlock::TextBlock(TStream& stream, qint64 count) {
    count = std::max<qint64>(count, 0);
    // The text from the start, the bytes in the upper half, both 16-bit aligned.
    const std::size_t half = (std::size_t(count) + 1) & ~std::size_t(1);
    m_blockBytes = std::max<std::size_t>(2 * half, 2);
    m_block = static_cast<char*>(mapLargeBlock(m_blockBytes));
    m_bytes = m_block + half;
    m_byteCount = qsizetype(stream.ReadInto(m_bytes, count));
    m_text = reinterpret_cast<const char16_t*>(m_block);
    m_released = m_block;
}

void TextBlock::releaseTextBefore(const QChar* position) {
    const auto at = reinterpret_cast<std::uintptr_t>(position);
    const std::uintptr_t to = at & ~std::uintptr_t(kLargeBlockBytes - 1);
    if (to <= reinterpret_cast<std::uintptr_t>(m_released)) return;
    char* const end = reinterpret_cast<char*>(to);
    releaseLargeBlockPart(m_released, std::size_t(end - m_released));
    m_released = end;
}

TextBlock::~TextBlock() { unmapLargeBlock(m_block, m_blockBytes); }

void TextBlock::decode(const TextEncoding& encoding, qsizetype skip) {
    switch (encoding.kind()) {
        case TextEncoding::Kind::Utf16LittleEndian:
            return decodeUtf16(false, skip);
        case TextEncoding::Kind::Utf16BigEndian:
            return decodeUtf16(true, skip);
        default:
            break;
    }
    char16_t* out = reinterpret_cast<char16_t*>(m_block);
    const char* in = m_bytes + skip;
    const char* const end = m_bytes + m_byteCount;
    qsizetype written = 0;
    std::vector<QChar> spare;
    while (in < end) {
        const char* pieceEnd = end;
        if (end - in > kPieceBytes) {
            const void* lineFeed = std::memchr(in + kPieceBytes, '\n',
                                               std::size_t(end - in) - std::size_t(kPieceBytes));
            if (lineFeed) pieceEnd = static_cast<const char*>(lineFeed) + 1;
        }
        const QByteArrayView piece(in, pieceEnd - in);
        const qsizetype room = encoding.pieceRoom(piece.size());
        char16_t* at = out + written;
        if (reinterpret_cast<const char*>(at + room) <= in) {
            written += encoding.decodePiece(piece, reinterpret_cast<QChar*>(at));
        } else {
            // Near the end the characters could reach the piece's own bytes: decoded aside,
            // then moved down, they end before the next piece's bytes.
            if (qsizetype(spare.size()) < room) spare.resize(std::size_t(room));
            const qsizetype n = encoding.decodePiece(piece, spare.data());
            std::memmove(at, spare.data(), std::size_t(n) * sizeof(char16_t));
            written += n;
        }
        in = pieceEnd;
    }
    m_text = out;
    m_textCount = written;
    m_bytes = nullptr;
    m_byteCount = 0;
}

void TextBlock::decodeUtf16(bool bigEndian, qsizetype skip) {
    const qsizetype count = m_byteCount - skip;
    // An odd last byte is dropped; a single byte alone cannot be a character at all.
    if (count == 1) throw SheetError(TextEncoding::noMappingMessage());
    // The mark takes two bytes, so the characters after it stay aligned where they are.
    char16_t* chars = reinterpret_cast<char16_t*>(m_bytes + skip);
    const qsizetype n = std::max<qsizetype>(count / 2, 0);
    if (bigEndian) {
        for (qsizetype i = 0; i < n; ++i) chars[i] = char16_t(chars[i] << 8 | chars[i] >> 8);
    }
    m_text = chars;
    m_textCount = n;
    m_bytes = nullptr;
    m_byteCount = 0;
}

}  // namespace ledgora::sheet
