#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace ledgora::sheet {

/// The message for a stream of 2 GiB or more: counts of bytes and characters are 32-bit, so no
/// reader takes one.
QString streamTooLargeMessage();

/// A source of bytes with a size and a position, what a document reader reads from.
class TStream {
public:
    virtual ~TStream() = default;
    /// Bytes in the whole stream.
    virtual qint64 Size() const = 0;
    qint64 Position() const { return m_position; }
    void SetPosition(qint64 position) { m_position = position; }
    /// Reads up to count bytes from the position on and moves the position past them.
    virtual QByteArray Read(qint64 count) = 0;
    /// The same into buffer; gives the number read, 0 at the end.
    virtual qint64 ReadInto(char* buffer, qint64 count);

protected:
    qint64 m_position = 0;
};

/// Bytes held in memory.
class TMemoryStream : public TStream {
public:
    explicit TMemoryStream(QByteArray bytes);
    qint64 Size() const override { return m_size; }
    QByteArray Read(qint64 count) override;
    qint64 ReadInto(char* buffer, qint64 count) override;

private:
    QByteArray m_bytes;
    qint64 m_size;
};

/// A file opened for reading only; other programs may read and write it meanwhile.
class TFileStream : public TStream {
public:
    /// Throws SheetError with "Cannot open file ..." when the file cannot be opened.
    explicit TFileStream(const QString& fileName);
    qint64 Size() const override { return m_file.size(); }
    QByteArray Read(qint64 count) override;
    qint64 ReadInto(char* buffer, qint64 count) override;

private:
    QFile m_file;
};

}  // namespace ledgora::sheet
