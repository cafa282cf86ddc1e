/*
 * Turns bytes into text for UTF-8, UTF-16 in either byte order, and one ANSI code page chosen from
 * a locale. There is one shared instance per kind. The code page is kept in a file-wide value:
 * selectAnsiCodePage sets it, or the first codePage() call works it out from the system locale.
 * decoder() builds a fresh stateless QStringDecoder on every call, so each decode or decodePiece
 * call starts with no state left over. UTF-16 is converted by hand, UTF-8 failures throw
 * SheetError, and code page decoding never throws.
 */
#include "platform/sheet/TextEncoding.h"

#include <QStringDecoder>
#include <cstring>

#include "platform/sheet/SheetError.h"

namespace ledgora::sheet {

namespace {

// Shared by every CodePage decoding; once it is nonzero, codePage() stops consulting the system
// locale, so the first selectAnsiCodePage or codePage call fixes what later decodings use.
int g_ansiCodePage = 0;  // 0 until chosen

// Maps a code page number to a converter name; any number not listed, 1252 included, gets
// windows-1252.
const char* decoderName(int codePage) {
    switch (codePage) {
        case 874:
            return "windows-874";
        case 932:
            return "Shift_JIS";
        case 936:
            return "GBK";
        case 949:
            return "windows-949";
        case 950:
            return "Big5";
        case 1250:
            return "windows-1250";
        case 1251:
            return "windows-1251";
        case 1253:
            return "windows-1253";
        case 1254:
            return "windows-1254";
        case 1255:
            return "windows-1255";
        case 1256:
            return "windows-1256";
        case 1257:
            return "windows-1257";
        case 1258:
            return "windows-1258";
        default:
            return "windows-1252";
    }
}

// Takes two bytes per character, so 5 bytes give 2 characters and the fifth is dropped; big-endian
// pairs are swapped by hand, e.g. 0x00 0x41 becomes 0x0041, while little-endian pairs are copied
// as they lie.
QString decodeUtf16(QByteArrayView bytes, bool bigEndian) {
    // An odd last byte is dropped; a single byte alone cannot be a character at all.
    if (bytes.size() == 1) throw SheetError(TextEncoding::noMappingMessage());
    const qsizetype count = bytes.size() / 2;
    QString text(count, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bigEndian) {
        for (qsizetype i = 0; i < count; ++i) out[i] = char16_t(in[2 * i] << 8 | in[2 * i + 1]);
    } else {
        std::memcpy(out, in, std::size_t(count) * 2);
    }
    return text;
}

// Decodes into a text made large enough beforehand, so that a large file's text is written once.
QString decodeWith(QStringDecoder& decoder, QByteArrayView bytes) {
    // requiredSpace is an upper bound for the byte count, so the text is sized once and then
    // truncated to the characters appendToBuffer actually wrote.
    QString text(decoder.requiredSpace(bytes.size()), Qt::Uninitialized);
    const QChar* end = decoder.appendToBuffer(text.data(), bytes);
    text.truncate(end - text.constData());
    return text;
}

}  // namespace

const TextEncoding& TextEncoding::utf8() {
    static const TextEncoding encoding(Kind::Utf8);
    return encoding;
}

const TextEncoding& TextEncoding::utf16LittleEndian() {
    static const TextEncoding encoding(Kind::Utf16LittleEndian);
    return encoding;
}

const TextEncoding& TextEncoding::utf16BigEndian() {
    static const TextEncoding encoding(Kind::Utf16BigEndian);
    return encoding;
}

const TextEncoding& TextEncoding::ansi() {
    static const TextEncoding encoding(Kind::CodePage);
    return encoding;
}

void TextEncoding::selectAnsiCodePage(const QLocale& locale) {
    g_ansiCodePage = ansiCodePageFor(locale);
}

// Chooses by language first, and for a few languages also by script or territory. For example,
// Serbian in Cyrillic script gives 1251 while Serbian in Latin script gives 1250. Chinese with no
// script set gives 950 in Taiwan and 936 in mainland China.
int TextEncoding::ansiCodePageFor(const QLocale& locale) {
    const QLocale::Script script = locale.script();
    switch (locale.language()) {
        case QLocale::Albanian:
        case QLocale::Croatian:
        case QLocale::Czech:
        case QLocale::Hungarian:
        case QLocale::Polish:
        case QLocale::Romanian:
        case QLocale::Slovak:
        case QLocale::Slovenian:
        case QLocale::Turkmen:
        case QLocale::LowerSorbian:
        case QLocale::UpperSorbian:
            return 1250;
        case QLocale::Bosnian:
        case QLocale::Serbian:
            return script == QLocale::LatinScript ? 1250 : 1251;
        case QLocale::Azerbaijani:
        case QLocale::Uzbek:
            return script == QLocale::CyrillicScript ? 1251 : 1254;
        case QLocale::Belarusian:
        case QLocale::Bulgarian:
        case QLocale::Kazakh:
        case QLocale::Kyrgyz:
        case QLocale::Macedonian:
        case QLocale::Mongolian:
        case QLocale::Russian:
        case QLocale::Tatar:
        case QLocale::Tajik:
        case QLocale::Ukrainian:
        case QLocale::Bashkir:
        case QLocale::Sakha:
            return 1251;
        case QLocale::Greek:
            return 1253;
        case QLocale::Turkish:
            return 1254;
        case QLocale::Hebrew:
        case QLocale::Yiddish:
            return 1255;
        case QLocale::Arabic:
        case QLocale::Persian:
        case QLocale::Urdu:
        case QLocale::Pashto:
        case QLocale::Uyghur:
        case QLocale::Sindhi:
            return 1256;
        case QLocale::Estonian:
        case QLocale::Latvian:
        case QLocale::Lithuanian:
            return 1257;
        case QLocale::Vietnamese:
            return 1258;
        case QLocale::Thai:
            return 874;
        case QLocale::Japanese:
            return 932;
        case QLocale::Korean:
            return 949;
        case QLocale::Chinese:
            return script == QLocale::TraditionalChineseScript ||
                           (script == QLocale::AnyScript &&
                            (locale.territory() == QLocale::Taiwan ||
                             locale.territory() == QLocale::HongKong ||
                             locale.territory() == QLocale::Macau))
                       ? 950
                       : 936;
        default:
            return 1252;
    }
}

int TextEncoding::codePage() const {
    switch (m_kind) {
        case Kind::Utf8:
            return 65001;
        case Kind::Utf16LittleEndian:
            return 1200;
        case Kind::Utf16BigEndian:
            return 1201;
        case Kind::CodePage:
            break;
    }
    // Filled in lazily from the system locale only when no code page was chosen before; the result
    // is kept for later calls.
    if (g_ansiCodePage == 0) g_ansiCodePage = ansiCodePageFor(QLocale::system());
    return g_ansiCodePage;
}

QString TextEncoding::noMappingMessage() {
    return QStringLiteral(
        "No mapping for the Unicode character exists in the target multi-byte code page");
}

QString TextEncoding::decode(QByteArrayView bytes) const {
    // Empty input returns a null text before any decoder is made, so only a one-byte UTF-16 input
    // reaches the single-byte error.
    if (bytes.isEmpty()) return QString();
    switch (m_kind) {
        case Kind::Utf16LittleEndian:
            return decodeUtf16(bytes, false);
        case Kind::Utf16BigEndian:
            return decodeUtf16(bytes, true);
        case Kind::Utf8: {
            QStringDecoder utf8 = decoder();
            QString text = decodeWith(utf8, bytes);
            // The error is checked only after the whole input is decoded, so a failure anywhere
            // discards the entire text.
            if (utf8.hasError()) throw SheetError(noMappingMessage());
            return text;
        }
        case Kind::CodePage: {
            QStringDecoder codePage = decoder();
            // hasError is never checked for a code page, so bytes the decoder cannot map do not
            // make this throw.
            return decodeWith(codePage, bytes);
        }
    }
    return QString();
}

QStringDecoder TextEncoding::decoder() const {
    // Stateless: a sequence cut off at the end is an error too; a mark is kept as a character.
    const QStringConverter::Flags flags =
        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;
    if (m_kind == Kind::Utf8) return QStringDecoder(QStringConverter::Utf8, flags);
    QStringDecoder decoder(decoderName(codePage()), flags);
    // A converter name that Qt does not know falls back to Latin-1 rather than leaving an invalid
    // decoder.
    if (!decoder.isValid()) decoder = QStringDecoder(QStringConverter::Latin1, flags);
    return decoder;
}

qsizetype TextEncoding::pieceRoom(qsizetype byteCount) const {
    // Builds a throwaway decoder just to ask it for the room needed; this matches the sizing used
    // in decodePiece.
    return decoder().requiredSpace(byteCount);
}

qsizetype TextEncoding::decodePiece(QByteArrayView bytes, QChar* out) const {
    // A new stateless decoder is used for every piece, so a piece must end on a character
    // boundary; a character cut at a piece's end counts as an error. For a code page, errors are
    // ignored here, as they are in decode.
    QStringDecoder piece = decoder();
    const QChar* end = piece.appendToBuffer(out, bytes);
    if (piece.hasError() && m_kind == Kind::Utf8) throw SheetError(noMappingMessage());
    return end - out;
}

}  // namespace ledgora::sheet
