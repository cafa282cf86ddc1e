#include "platform/sheet/Utf8Pieces.h"

#include <QStringDecoder>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/sheet/SheetError.h"
#include "platform/sheet/TextEncoding.h"

namespace ledgora::sheet {

namespace {

constexpr qsizetype kCheckBytes = qsizetype(1) << 16;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// At most `most` bytes from `from` on, ending before a byte that starts a character: a piece so
// cut decodes, and fails, exactly as it does inside the whole text.
qsizetype pieceLength(QByteArrayView bytes, qsizetype from, qsizetype most) {
    const qsizetype left = bytes.size() - from;
    if (left <= most) return left;
    qsizetype n = most;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + from;
    while (n > 0 && isContinuation(p[n])) --n;
    return n > 0 ? n : most;  // a run of continuation bytes is invalid wherever it is cut
}

bool isAscii(const char* p, qsizetype n) {
    std::uint64_t any = 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        any |= word;
    }
    for (; i < n; ++i) any |= static_cast<unsigned char>(p[i]);
    return (any & 0x8080808080808080ull) == 0;
}

QStringDecoder strictDecoder() {
    // Stateless: a sequence cut off at the end is an error; a mark is kept as a character.
    return QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                      QStringConverter::Flag::ConvertInitialBom);
}

}  // namespace

Utf8Pieces::Utf8Pieces(QByteArrayView bytes) : m_bytes(bytes) {
    // ASCII is valid and one unit a byte; anything else is checked by decoding it.
    std::unique_ptr<QChar[]> scratch;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype n = pieceLength(bytes, at, kCheckBytes);
        const QByteArrayView piece = bytes.sliced(at, n);
        if (isAscii(piece.data(), n)) {
            m_size += n;
        } else {
            if (!scratch) scratch.reset(new QChar[std::size_t(kCheckBytes) + 8]);
            QStringDecoder decoder = strictDecoder();
            const QChar* end = decoder.appendToBuffer(scratch.get(), piece);
            if (decoder.hasError()) throw SheetError(TextEncoding::noMappingMessage());
            m_size += end - scratch.get();
        }
        at += n;
    }
}

qsizetype Utf8Pieces::ReadInto(char16_t* out, qsizetype room) {
    if (m_position >= m_bytes.size()) return 0;
    // A byte gives at most one unit, so `room` bytes always fit.
    const qsizetype n = pieceLength(m_bytes, m_position, room);
    QStringDecoder decoder = strictDecoder();
    const QChar* end =
        decoder.appendToBuffer(reinterpret_cast<QChar*>(out), m_bytes.sliced(m_position, n));
    m_position += n;
    return end - reinterpret_cast<QChar*>(out);
}

}  // namespace ledgora::sheet
