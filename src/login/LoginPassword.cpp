/*
 * Turns a typed password into the value the user query compares, hashing it only when the hash
 * type is exactly "HashSHA2", and picks the report server's protocol from its address.
 */
#include "login/LoginPassword.h"

#include <QCryptographicHash>

namespace ledgora::login {

QString passwordValue(const QString& password, const QString& hashType) {
    if (hashType != QLatin1String("HashSHA2")) return password;
    return QString::fromLatin1(
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString reportServerProtocol(const QString& jasIp) {
    // Any address holding 8080 anywhere, such as a port 18080, gives http.
    return jasIp.contains(QLatin1String("8080"), Qt::CaseSensitive) ? QStringLiteral("http")
                                                                    : QStringLiteral("https");
}

}  // namespace ledgora::login
