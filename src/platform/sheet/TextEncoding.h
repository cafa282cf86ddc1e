#pragma once

#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <QStringDecoder>

namespace ledgora::sheet {

/// A text encoding for decoding bytes. The objects are shared and live until the process ends:
/// whoever refers to one never frees it.
class TextEncoding {
public:
    enum class Kind { Utf8, Utf16LittleEndian, Utf16BigEndian, CodePage };

    /// Strict UTF-8: an invalid sequence anywhere fails the whole decoding.
    static const TextEncoding& utf8();
    static const TextEncoding& utf16LittleEndian();
    static const TextEncoding& utf16BigEndian();
    /// The system's ANSI code page. Its code page comes from the locale given to
    /// selectAnsiCodePage or, until then, from the process's locale.
    static const TextEncoding& ansi();
    /// Chooses the ANSI code page from a locale's language as the desktop does.
    static void selectAnsiCodePage(const QLocale& locale);
    /// The ANSI code page of a locale: 1250 for Central European languages, 1251 for Cyrillic,
    /// 1252 for Western ones and languages without one, 1253 Greek, 1254 Turkish, 1255 Hebrew,
    /// 1256 Arabic, 1257 Baltic, 1258 Vietnamese, 874 Thai, 932/936/949/950 East Asian.
    static int ansiCodePageFor(const QLocale& locale);

    Kind kind() const { return m_kind; }
    /// The code page number (65001 UTF-8, 1200 and 1201 UTF-16).
    int codePage() const;

    /// Decodes bytes that carry no byte-order mark; a mark among them is an ordinary character.
    /// Throws SheetError with the code page failure message when UTF-8 or UTF-16 bytes cannot be
    /// decoded; a code page never fails.
    QString decode(QByteArrayView bytes) const;

    /// Decodes a piece of a text of UTF-8 or of the code page that ends right after a line feed
    /// (never inside a character, in these encodings) or at the text's end, into out, which has
    /// room for pieceRoom(bytes.size()) characters; gives the number written, never more than
    /// the bytes. The pieces decoded one after the other give what decode gives for the whole,
    /// and fail where it fails.
    qsizetype decodePiece(QByteArrayView bytes, QChar* out) const;
    /// The room that decodePiece needs for a piece of byteCount bytes.
    qsizetype pieceRoom(qsizetype byteCount) const;

    /// The message of a decoding failure.
    static QString noMappingMessage();

private:
    explicit TextEncoding(Kind kind) : m_kind(kind) {}
    QStringDecoder decoder() const;

    Kind m_kind;
};

}  // namespace ledgora::sheet
