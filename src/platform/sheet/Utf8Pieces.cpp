#include "platform/sheet/Utf8Pieces.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/sheet/SheetError.h"
#include "platform/sheet/Stream.h"
#include "platform/sheet/TextEncoding.h"

namespace ledgora::sheet {

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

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

// At most `most` of the bytes, ending before a byte that starts a character: a piece so cut
// decodes, and fails, exactly as it does inside the whole text. Before the end of the stream the
// byte after the piece must be in hand to be looked at.
qsizetype pieceLength(const char* bytes, qsizetype available, qsizetype most, bool atEnd) {
    if (atEnd && available <= most) return available;
    const qsizetype limit = std::min(most, atEnd ? available : available - 1);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    qsizetype n = limit;
    while (n > 0 && isContinuation(p[n])) --n;
    return n > 0 ? n : limit;  // a run of continuation bytes is invalid wherever it is cut
}

}  // namespace

Utf8Pieces::Utf8Pieces(TStream& stream, qint64 count, qsizetype chunkBytes)
    : m_stream(stream),
      m_start(stream.Position()),
      m_count(std::max<qint64>(count, 0)),
      m_buffer(std::make_unique<char[]>(std::size_t(std::max<qsizetype>(chunkBytes, 8)))),
      m_capacity(std::max<qsizetype>(chunkBytes, 8)) {
    // ASCII is valid and one unit a byte; anything else is checked by decoding it.
    std::unique_ptr<QChar[]> scratch;
    for (;;) {
        Refill(m_capacity);
        if (m_begin == m_end) break;
        const char* piece = m_buffer.get() + m_begin;
        const qsizetype n = pieceLength(piece, m_end - m_begin, m_capacity, m_atEnd);
        if (isAscii(piece, n)) {
            m_size += n;
        } else {
            if (!scratch) scratch = std::make_unique<QChar[]>(std::size_t(m_capacity));
            QStringDecoder decoder = strictDecoder();
            const QChar* end = decoder.appendToBuffer(scratch.get(), QByteArrayView(piece, n));
            if (decoder.hasError()) throw SheetError(TextEncoding::noMappingMessage());
            m_size += end - scratch.get();
        }
        m_begin += n;
    }
    // Now the reading that decodes.
    m_stream.SetPosition(m_start);
    m_read = 0;
    m_begin = m_end = 0;
    m_atEnd = false;
}

Utf8Pieces::~Utf8Pieces() = default;

void Utf8Pieces::Refill(qsizetype wanted) {
    const qsizetype kept = m_end - m_begin;
    if (m_capacity < wanted) {
        auto larger = std::make_unique<char[]>(std::size_t(wanted));
        if (kept) std::memcpy(larger.get(), m_buffer.get() + m_begin, std::size_t(kept));
        m_buffer = std::move(larger);
        m_capacity = wanted;
    } else if (kept && m_begin > 0) {
        std::memmove(m_buffer.get(), m_buffer.get() + m_begin, std::size_t(kept));
    }
    m_begin = 0;
    m_end = kept;
    while (!m_atEnd && m_end < m_capacity) {
        const qint64 most = std::min<qint64>(m_capacity - m_end, m_count - m_read);
        const qint64 got = most > 0 ? m_stream.ReadInto(m_buffer.get() + m_end, most) : 0;
        if (got <= 0) {
            m_atEnd = true;  // every byte counted, or the stream shrank meanwhile
            break;
        }
        m_end += qsizetype(got);
        m_read += got;
    }
}

qsizetype Utf8Pieces::ReadInto(char16_t* out, qsizetype room) {
    // A byte gives at most one unit, so `room` bytes always fit.
    if (m_end - m_begin <= room && !m_atEnd) Refill(room + 1);
    if (m_begin == m_end) return 0;
    const char* piece = m_buffer.get() + m_begin;
    const qsizetype n = pieceLength(piece, m_end - m_begin, room, m_atEnd);
    QStringDecoder decoder = strictDecoder();
    const QChar* end =
        decoder.appendToBuffer(reinterpret_cast<QChar*>(out), QByteArrayView(piece, n));
    if (decoder.hasError()) throw SheetError(TextEncoding::noMappingMessage());
    m_begin += n;
    return end - reinterpret_cast<QChar*>(out);
}

}  // namespace ledgora::sheet
