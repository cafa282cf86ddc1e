#pragma once

#include <QString>

namespace ledgora::collections {

/// The extension of a chosen path: from its last "." to the end when no "\" or ":" follows that
/// ".", else empty; letters A to Z lower-cased, every other character unchanged.
QString reportFileExtension(const QString& path);

/// True when the chosen path names a report the upload accepts: its extension is exactly ".csv".
bool isReportFileName(const QString& path);

/// The chosen path without its folder: everything up to and including its last "\", "/" or ":"
/// cut off; the extension stays.
QString reportFileName(const QString& path);

}  // namespace ledgora::collections
