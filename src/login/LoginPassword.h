#pragma once

#include <QString>

namespace ledgora::login {

/// The password value the user query compares with `operator_parola`: for the hash type
/// "HashSHA2" (compared with its letter case) the lower-case hexadecimal SHA-256 digest of the
/// password's UTF-8 bytes, for any other type the password as typed.
QString passwordValue(const QString& password, const QString& hashType);

/// "http" when the report server's address contains "8080", otherwise "https".
QString reportServerProtocol(const QString& jasIp);

}  // namespace ledgora::login
