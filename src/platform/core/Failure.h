#pragma once

#include <QString>
#include <exception>
#include <stdexcept>

namespace ledgora::core {

/// An operator-facing failure; the message is shown as it stands. Throw with
/// std::throw_with_nested to wrap an inner failure: the display shows the innermost message that
/// is not empty.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

/// Thrown to leave a handler without any message (a silent abort).
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return ""; }
};

}  // namespace ledgora::core
