#pragma once

#include <QString>

#include "platform/sheet/CellValue.h"

namespace ledgora::sheet {

/// The text of a typed cell value under the application-wide regional settings: a number in the
/// general form with 15 significant digits, a currency amount with at most four decimals,
/// "TRUE" or "FALSE", a date-time as the short date followed by the long time unless midnight.
/// The null value gives the empty text.
QString cellValueText(const CellValue& value);
/// The same, appended to out.
void appendCellValueText(QString& out, const CellValue& value);

}  // namespace ledgora::sheet
