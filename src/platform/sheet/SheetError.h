#pragma once

#include <QString>
#include <stdexcept>

namespace ledgora::sheet {

/// A failure of the spreadsheet document; what() is the operator's message in UTF-8.
class SheetError : public std::runtime_error {
public:
    explicit SheetError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

}  // namespace ledgora::sheet
