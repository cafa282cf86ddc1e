#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>
#include <string_view>

#include "platform/db/FieldDef.h"
#include "platform/db/ResultSet.h"

namespace ledgora::db {

/// A value as a bound parameter's text; nullopt is SQL null (a null or invalid QVariant).
/// Dates go ISO, date-times as "yyyy-MM-dd HH:mm:ss" (milliseconds only when set), doubles with
/// the shortest text that reads back to the same number.
std::optional<QByteArray> toParamText(const QVariant& value);

/// Reads a value in the server's text form (ISO dates) as the kind's QVariant; text that does not
/// read as the kind gives an invalid QVariant.
QVariant fromServerText(FieldKind kind, std::string_view text);

/// Converts a value set by the caller to the kind's type; an empty text is null. Throws DbError
/// naming the field when the value does not convert.
QVariant coerceToKind(FieldKind kind, const QVariant& value, const QString& fieldName);

/// The kind an undeclared column gets from its server type.
FieldKind kindOfColumn(ColumnType type);
/// Whether a column of this server type can be bound to a field declared of this kind.
bool kindAcceptsColumn(FieldKind kind, ColumnType type);
/// The kind's name in messages ("Integer", "Memo", ...).
QString kindName(FieldKind kind);
/// The name of a server type in messages, in the same words as kindName.
QString columnTypeName(ColumnType type);

}  // namespace ledgora::db
