#pragma once

#include <QtGlobal>
#include <memory>

namespace ledgora::sheet {

class TStream;

/// Strict UTF-8 bytes of a stream decoded a piece at a time, so that neither a large file's
/// bytes nor its text are ever held whole. The bytes are read twice, a chunk at a time: once to
/// check them all, so that a file that does not decode fails before anything is made of it, and
/// once to decode them. The pieces together are exactly what TextEncoding::utf8().decode gives
/// for the bytes. Should the bytes change in between, the second reading is decoded as it finds
/// them, with the same strictness.
class Utf8Pieces {
public:
    static constexpr qsizetype kChunkBytes = qsizetype(1) << 20;

    /// Checks the count bytes from the stream's position on and throws the SheetError that
    /// TextEncoding::utf8().decode would throw; then goes back to that position. The stream
    /// must outlive this object; chunkBytes (8 or more) is how much is read at a time.
    Utf8Pieces(TStream& stream, qint64 count, qsizetype chunkBytes = kChunkBytes);
    ~Utf8Pieces();
    Utf8Pieces(const Utf8Pieces&) = delete;
    Utf8Pieces& operator=(const Utf8Pieces&) = delete;

    /// UTF-16 units of the whole text, as the check found it.
    qsizetype Size() const { return m_size; }
    /// Decodes the next bytes into out, at most room units (room 4 or more); gives the units
    /// written, 0 once every byte is decoded.
    qsizetype ReadInto(char16_t* out, qsizetype room);

private:
    /// Keeps the bytes not decoded yet at the front, with room for wanted bytes in all, and
    /// reads after them until the room is full or the bytes are all read.
    void Refill(qsizetype wanted);

    TStream& m_stream;
    qint64 m_start;
    qint64 m_count;
    qint64 m_read = 0;  // bytes read in this reading
    std::unique_ptr<char[]> m_buffer;
    qsizetype m_capacity;
    qsizetype m_begin = 0;  // the bytes not decoded yet: [m_begin, m_end)
    qsizetype m_end = 0;
    bool m_atEnd = false;  // the stream has given every byte it will
    qsizetype m_size = 0;
};

}  // namespace ledgora::sheet
