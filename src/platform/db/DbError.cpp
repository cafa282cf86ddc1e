/*
 * Builds the exception with the message as its std::runtime_error text, keeping the SQLSTATE and
 * whether the connection survived.
 */
#include "platform/db/DbError.h"

namespace ledgora::db {

DbError::DbError(const QString& message, QString sqlState, bool connectionUsable)
    : std::runtime_error(message.toStdString()),
      m_sqlState(std::move(sqlState)),
      m_connectionUsable(connectionUsable) {}

}  // namespace ledgora::db
