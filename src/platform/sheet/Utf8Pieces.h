#pragma once

#include <QByteArrayView>

namespace ledgora::sheet {

/// Strict UTF-8 bytes decoded a piece at a time, so that a large file's text is never held
/// decoded whole. The pieces together are exactly what TextEncoding::utf8().decode gives.
class Utf8Pieces {
public:
    /// Checks every byte at once and throws the SheetError TextEncoding::utf8().decode would
    /// throw. Keeps a view of the bytes: the caller keeps them alive and unchanged.
    explicit Utf8Pieces(QByteArrayView bytes);

    /// UTF-16 units of the whole text.
    qsizetype Size() const { return m_size; }
    /// Decodes the next bytes into out, at most room units (room 4 or more); gives the units
    /// written, 0 once every byte is decoded.
    qsizetype ReadInto(char16_t* out, qsizetype room);

private:
    QByteArrayView m_bytes;
    qsizetype m_position = 0;
    qsizetype m_size = 0;
};

}  // namespace ledgora::sheet
