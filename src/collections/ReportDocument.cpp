#include "collections/ReportDocument.h"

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

void appendJsonString(QString& out, QStringView text) {
    out += u'"';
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
    out += u'"';
}

namespace {

// A cell's text as a JSON string, written in place: report texts rarely hold a character that
// needs an escape, and only those are written a second time.
void appendJsonCell(QString& out, const ReportCells& cells, int row, int column) {
    out += u'"';
    const qsizetype from = out.size();
    cells.appendText(out, row, column);
    const QStringView text = QStringView(out).sliced(from);
    if (std::all_of(text.begin(), text.end(),
                    [](QChar c) { return c.unicode() >= 0x20 && c != u'"' && c != u'\\'; })) {
        out += u'"';
        return;
    }
    const QString raw = text.toString();
    out.truncate(from - 1);
    appendJsonString(out, raw);
}

}  // namespace

QString reportDocumentText(const ReportCells& cells, const QString& fileName) {
    QString fileNameJson;
    appendJsonString(fileNameJson, fileName);

    QString out;
    const int rowCount = cells.rowCount();
    // An object of a typical report takes about 120 characters besides its file name: one
    // allocation for the whole document.
    out.reserve(2 + qsizetype(rowCount) * (128 + fileNameJson.size()));
    out += u'[';
    bool first = true;
    for (int row = 1; row < rowCount; ++row) {
        if (cells.isEmpty(row, kColumnId)) continue;
        if (!first) out += u',';
        first = false;
        out += u"{\"id\":";
        appendJsonCell(out, cells, row, kColumnId);
        out += u",\"dataPlatii\":";
        appendJsonCell(out, cells, row, kColumnDataPlatii);
        out += u",\"procesat\":";
        appendJsonCell(out, cells, row, kColumnProcesat);
        out += u",\"moneda\":";
        appendJsonCell(out, cells, row, kColumnMoneda);
        out += u",\"numeFisier\":";
        out += fileNameJson;
        out += u'}';
    }
    out += u']';
    return out;
}

}  // namespace ledgora::collections
