/*
 * Turns spreadsheet cells into one-line text for the dump tool: an escaped form of the text, a
 * word for the cell kind, and the stored value without locale formatting.
 */
#include "DumpText.h"

namespace ledgora::tools {

QString escapeCellText(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Walks UTF-16 units. Everything from 0x20 upward, including non-ASCII and 0x7F, is copied
    // unchanged.
    for (const QChar c : text) {
        switch (c.unicode()) {
            // Backslash is escaped too, so an input backslash followed by t stays distinct from an
            // escaped TAB.
            case u'\\':
                out += QStringLiteral("\\\\");
                break;
            case u'\t':
                out += QStringLiteral("\\t");
                break;
            case u'\n':
                out += QStringLiteral("\\n");
                break;
            case u'\r':
                out += QStringLiteral("\\r");
                break;
            default:
                // The width of 2 pads with zero, so 0x07 gives `\x07` and 0x1B gives `\x1b`.
                if (c.unicode() < 0x20)
                    out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
                else
                    out += c;
        }
    }
    return out;
}

QString kindName(sheet::CellKind kind) {
    switch (kind) {
        case sheet::CellKind::Text:
            return QStringLiteral("text");
        case sheet::CellKind::Number:
            return QStringLiteral("number");
        case sheet::CellKind::Currency:
            return QStringLiteral("currency");
        case sheet::CellKind::Boolean:
            return QStringLiteral("boolean");
        case sheet::CellKind::DateTime:
            return QStringLiteral("datetime");
        default:
            return QString();
    }
}

QString rawCellText(const sheet::TSpreadSheetCell& cell) {
    // Read once before the switch; the Text branch uses `cell.text()` instead.
    const sheet::CellValue value = cell.AsVariant();
    switch (cell.kind()) {
        case sheet::CellKind::Text:
            return cell.text();
        case sheet::CellKind::Number:
        case sheet::CellKind::DateTime:
            // Seventeen significant digits round-trip any double, so 0.1 prints as
            // 0.10000000000000001. Date-times print as their underlying number.
            return QString::asprintf("%.17g", value.asDouble());
        case sheet::CellKind::Currency:
            // The currency value is printed as it stands, with no scaling or separators.
            return QString::number(value.asCurrency());
        case sheet::CellKind::Boolean:
            return value.asBoolean() ? QStringLiteral("true") : QStringLiteral("false");
        default:
            return QString();
    }
}

}  // namespace ledgora::tools
