#pragma once

#include <QString>
#include <stdexcept>

namespace ledgora::locale {

/// A value that cannot be converted; the message is what the operator reads.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

}  // namespace ledgora::locale
