/*
 * Full Unicode case-insensitive comparison, reached when sameTextIgnoreCase meets non-ASCII.
 */
#include "platform/locale/SameText.h"

namespace ledgora::locale::detail {

bool sameTextFolded(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace ledgora::locale::detail
