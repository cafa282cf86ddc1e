/*
 * Writes a typed cell value as text under the application-wide format settings, choosing the
 * number, currency or date-time writer by the value's kind.
 */
#include "platform/sheet/CellText.h"

#include "platform/locale/FormatSettings.h"
#include "platform/locale/SpreadSheetFormatSettings.h"
#include "platform/locale/ValueFormatting.h"

namespace ledgora::sheet {

QString cellValueText(const CellValue& value) {
    QString text;
    appendCellValueText(text, value);
    return text;
}

void appendCellValueText(QString& out, const CellValue& value) {
    // The settings are fetched once and shared by every branch.
    const locale::TFormatSettings& settings = locale::applicationFormatSettings();
    switch (value.kind()) {
        case CellKind::Number:
            return locale::appendFloatText(out, value.asDouble(), settings);
        case CellKind::Currency:
            return locale::appendCurrencyText(out, value.asCurrency(), settings);
        case CellKind::Boolean:
            out += value.asBoolean() ? QLatin1String("TRUE") : QLatin1String("FALSE");
            return;
        case CellKind::DateTime:
            // Documents here use the 1900 date system.
            return locale::appendDateTimeText(
                out, locale::SheetValueToDateTime(value.asDouble(), locale::dts1900), settings);
        // Empty kinds, and any other kind, add nothing, so the null value gives the empty text.
        default:
            return;
    }
}

}  // namespace ledgora::sheet
