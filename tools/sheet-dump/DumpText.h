#pragma once

#include <QString>

#include "platform/sheet/TableSheet.h"

namespace ledgora::tools {

/// The text with a backslash written \\, TAB \t, LF \n, CR \r and every other character below
/// 0x20 as \xHH (lower-case hex), so that one cell stays on one line.
QString escapeCellText(const QString& text);

/// The kind's word: text, number, currency, boolean or datetime (empty for an empty cell).
QString kindName(sheet::CellKind kind);

/// The stored value itself: a number or date-time with 17 significant digits, a currency amount as
/// its integer of ten-thousandths, a boolean as true or false, text as it stands.
QString rawCellText(const sheet::TSpreadSheetCell& cell);

}  // namespace ledgora::tools
