#pragma once

#include <QString>

namespace ledgora::locale {

/// The spreadsheet's boolean words, read when a value is recognised as a boolean.
const QString& sTrue();
const QString& sFalse();

}  // namespace ledgora::locale
