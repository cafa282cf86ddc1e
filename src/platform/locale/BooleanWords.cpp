#include "platform/locale/BooleanWords.h"

namespace ledgora::locale {

const QString& sTrue() {
    static const QString word = QStringLiteral("True");
    return word;
}

const QString& sFalse() {
    static const QString word = QStringLiteral("False");
    return word;
}

}  // namespace ledgora::locale
