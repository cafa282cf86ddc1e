#include "collections/ReportDocument.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>

#include "platform/core/Failure.h"

namespace ledgora::collections {

namespace {

// Only A to Z: the header words are plain ASCII, and other letters must not fold into them.
QString lowerAsciiLetters(QString text) {
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z') c = QChar(char16_t(u + (u'a' - u'A')));
    }
    return text;
}

struct HeaderColumn {
    int column;
    QStringView expected;
    QStringView message;
};

constexpr std::array<HeaderColumn, 4> kHeader{{
    {kColumnId, u"id", u" Coloana C din fisier trebuie sa se numeasca \"Id\""},
    {kColumnDataPlatii, u"data platii",
     u" Coloana D din fisier trebuie sa se numeasca \"Data platii\""},
    {kColumnProcesat, u"procesat", u" Coloana F din fisier trebuie sa se numeasca \"Procesat\""},
    {kColumnMoneda, u"moneda", u" Coloana J din fisier trebuie sa se numeasca \"Moneda\""},
}};

constexpr char16_t kHexDigits[] = u"0123456789abcdef";

}  // namespace

void checkReportHeader(const ReportCells& cells) {
    for (const HeaderColumn& header : kHeader) {
        if (lowerAsciiLetters(cells.text(0, header.column)) != header.expected)
            throw core::Failure(header.message.toString());
    }
}

namespace {

// The text's characters as inside a JSON string, escapes included.
void appendJsonEscaped(QString& out, QStringView text) {
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c != u'"' && c != u'\\') continue;
        out += text.mid(plainFrom, i - plainFrom);
        plainFrom = i + 1;
        switch (c) {
            case u'\b':
                out += u"\\b";
                break;
            case u'\t':
                out += u"\\t";
                break;
            case u'\n':
                out += u"\\n";
                break;
            case u'\f':
                out += u"\\f";
                break;
            case u'\r':
                out += u"\\r";
                break;
            case u'"':
                out += u"\\\"";
                break;
            case u'\\':
                out += u"\\\\";
                break;
            default: {
                const char16_t escape[] = {
                    u'\\', u'u', u'0', u'0', kHexDigits[c >> 4], kHexDigits[c & 0xF]};
                out += QStringView(escape, 6);
            }
        }
    }
    out += text.mid(plainFrom);
}

// True when one of the characters needs an escape inside a JSON string; eight at a time where
// the processor has SSE2.
bool needsEscape(const char16_t* p, const char16_t* end) {
#if defined(__SSE2__)
    const __m128i lastControl = _mm_set1_epi16(0x1F);
    const __m128i quote = _mm_set1_epi16(u'"');
    const __m128i backslash = _mm_set1_epi16(u'\\');
    const __m128i zero = _mm_setzero_si128();
    for (; end - p >= 8; p += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Unsigned: v - 0x1F saturates to zero exactly for the control characters.
        const __m128i hit =
            _mm_or_si128(_mm_cmpeq_epi16(_mm_subs_epu16(v, lastControl), zero),
                         _mm_or_si128(_mm_cmpeq_epi16(v, quote), _mm_cmpeq_epi16(v, backslash)));
        if (_mm_movemask_epi8(hit)) return true;
    }
#endif
    for (; p < end; ++p)
        if (*p < 0x20 || *p == u'"' || *p == u'\\') return true;
    return false;
}

// A cell's text inside a JSON string, written in place: report texts rarely hold a character
// that needs an escape, and only those are written a second time.
void appendJsonCell(QString& out, const ReportCells& cells, int row, int column) {
    const qsizetype from = out.size();
    cells.appendText(out, row, column);
    const char16_t* first = reinterpret_cast<const char16_t*>(out.constData()) + from;
    const char16_t* last = reinterpret_cast<const char16_t*>(out.constData()) + out.size();
    if (!needsEscape(first, last)) return;
    const QString raw = QStringView(first, last).toString();
    out.truncate(from);
    appendJsonEscaped(out, raw);
}

}  // namespace

void appendJsonString(QString& out, QStringView text) {
    out += u'"';
    appendJsonEscaped(out, text);
    out += u'"';
}

QString reportDocumentText(const ReportCells& cells, const QString& fileName) {
    // Every object ends the same way: its file name, then the brace.
    QString objectEnd = QStringLiteral("\",\"numeFisier\":");
    appendJsonString(objectEnd, fileName);
    objectEnd += u'}';

    QString out;
    const int rowCount = cells.rowCount();
    // An object of a typical report takes about 120 characters besides its file name: one
    // allocation for the whole document.
    out.reserve(2 + qsizetype(rowCount) * (112 + objectEnd.size()));
    out += u'[';
    // Sized here once, not by a search for their end at every object.
    static constexpr QStringView firstObject = u"{\"id\":\"";
    static constexpr QStringView nextObject = u",{\"id\":\"";
    static constexpr QStringView dataPlatii = u"\",\"dataPlatii\":\"";
    static constexpr QStringView procesat = u"\",\"procesat\":\"";
    static constexpr QStringView moneda = u"\",\"moneda\":\"";
    bool first = true;
    for (int row = 1; row < rowCount; ++row) {
        if (cells.isEmpty(row, kColumnId)) continue;
        out += first ? firstObject : nextObject;
        first = false;
        appendJsonCell(out, cells, row, kColumnId);
        out += dataPlatii;
        appendJsonCell(out, cells, row, kColumnDataPlatii);
        out += procesat;
        appendJsonCell(out, cells, row, kColumnProcesat);
        out += moneda;
        appendJsonCell(out, cells, row, kColumnMoneda);
        out += objectEnd;
    }
    out += u']';
    return out;
}

}  // namespace ledgora::collections
