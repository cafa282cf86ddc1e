#include "login/CompanySessionSettings.h"

namespace {

/// "DMY" for "dd.MM.yyyy", "MDY" for "M/d/yyyy": the letters d, M and y in the order in which
/// they first appear outside quoted text.
QString dateOrder(const QString& shortDateFormat) {
    QString order;
    bool quoted = false;
    for (const QChar c : shortDateFormat) {
        if (c == u'\'') quoted = !quoted;
        if (quoted) continue;
        const QChar part = c == u'd' ? u'D' : c == u'M' ? u'M' : c == u'y' ? u'Y' : QChar();
        if (!part.isNull() && !order.contains(part)) order += part;
    }
    return order.size() == 3 ? order : QString();
}

}  // namespace

std::vector<std::pair<QString, QString>> companySessionSettings(
    const ledgora::locale::TFormatSettings& settings) {
    return {{QStringLiteral("ledgora.date_order"), dateOrder(settings.ShortDateFormat)},
            {QStringLiteral("ledgora.decimal_separator"), QString(settings.DecimalSeparator)}};
}
