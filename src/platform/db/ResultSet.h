#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <string_view>

namespace ledgora::db {

/// The server's type of a result column, reduced to the kinds our fields declare.
enum class ColumnType {
    Text,     ///< text
    VarChar,  ///< varchar, char
    Boolean,
    Integer,  ///< int2, int4
    BigInt,   ///< int8
    Float,    ///< float4, float8
    Numeric,
    Date,
    Timestamp,  ///< with or without time zone
    Other,
};

/// The rows of one statement, held in memory (they outlive the connection). Values stay in the
/// server's text form and are converted when a field reads them.
class ResultSet {
public:
    virtual ~ResultSet() = default;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    /// -1 when absent; exact name match (PostgreSQL folds unquoted names to lower case).
    virtual int columnIndex(const QString& name) const = 0;
    virtual ColumnType columnType(int column) const = 0;
    virtual bool isNull(int row, int column) const = 0;
    /// The value's bytes in the server's text form (UTF-8); valid while the result lives.
    virtual std::string_view rawValue(int row, int column) const = 0;
    /// The raw value, or nullopt for null: isNull and rawValue in one call, for hot loops.
    virtual std::optional<std::string_view> valueText(int row, int column) const = 0;
    /// The table a column was read from (its object id), 0 for a computed column.
    virtual unsigned columnTable(int column) const = 0;
    /// The column's number in that table, 0 for a computed column.
    virtual int columnTableColumn(int column) const = 0;
    /// Rows that the statement inserted, updated or deleted (0 for other statements).
    virtual long long affectedRows() const = 0;
};

}  // namespace ledgora::db
