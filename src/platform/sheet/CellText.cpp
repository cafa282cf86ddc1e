#include "platform/sheet/CellText.h"

#include "platform/locale/FormatSettings.h"
#include "platform/locale/SpreadSheetFormatSettings.h"
#include "platform/locale/ValueFormatting.h"

namespace ledgora::sheet {

QString cellValueText(const CellValue& value) {
    const locale::TFormatSettings& settings = locale::applicationFormatSettings();
    switch (value.kind()) {
        case CellKind::Number:
            return locale::floatToText(value.asDouble(), settings);
        case CellKind::Currency:
            return locale::currencyToText(value.asCurrency(), settings);
        case CellKind::Boolean:
            return value.asBoolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        case CellKind::DateTime:
            // Documents here use the 1900 date system.
            return locale::dateTimeToText(
                locale::SheetValueToDateTime(value.asDouble(), locale::dts1900), settings);
        default:
            return QString();
    }
}

}  // namespace ledgora::sheet
