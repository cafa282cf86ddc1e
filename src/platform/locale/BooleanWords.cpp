/*
 * Holds the words that sTrue and sFalse return by reference.
 */
#include "platform/locale/BooleanWords.h"

namespace ledgora::locale::detail {

const QString trueWord = QStringLiteral("True");
const QString falseWord = QStringLiteral("False");

}  // namespace ledgora::locale::detail
