#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace ledgora::db {

class Connection;
class ResultSet;

/// A statement with its bound values (QByteArray text, or an invalid QVariant for null).
struct BoundStatement {
    QString sql;
    std::vector<QVariant> params;
};

/// The table that a query's changes are written to: the table of the first result column that
/// comes from one. Its other columns in the result are written with it; columns of other tables
/// and computed ones never are. A row is identified by the original values of the table's primary
/// key when the result holds all of it, else by the original values of all the table's columns
/// in the result, and then a statement is allowed to hit only a single row.
class WriteTarget {
public:
    /// Text of a result column's value (nullopt for null) of the row being written.
    using ColumnText = std::function<std::optional<QByteArray>(int column)>;

    /// Reads the table's name, columns and primary key from the catalog; nullopt when no result
    /// column comes from a table. `readOnly[c]` marks result columns that must not be written.
    static std::optional<WriteTarget> discover(Connection& connection, const ResultSet& result,
                                               const std::vector<bool>& readOnly);

    QString tableName() const { return m_tableName; }
    /// Result columns of the table, in result order (what RETURNING gives back, in this order).
    const std::vector<int>& tableColumns() const { return m_tableColumns; }
    bool isWritable(int column) const;
    bool hasPrimaryKey() const { return m_primaryKey; }
    /// Result columns of the primary key, empty when the table has none in the result.
    std::vector<int> primaryKeyColumns() const {
        return m_primaryKey ? m_keyColumns : std::vector<int>{};
    }

    BoundStatement update(const std::vector<int>& columns, const ColumnText& newText,
                          const ColumnText& originalText) const;
    BoundStatement insert(const std::vector<int>& columns, const ColumnText& newText) const;
    BoundStatement remove(const ColumnText& originalText) const;
    /// How many rows carry the row's original key; used to explain a statement that hit none.
    BoundStatement count(const ColumnText& originalText) const;

private:
    QString whereKey(const ColumnText& originalText, std::vector<QVariant>& params) const;
    QString returning() const;

    QString m_qualifiedName;            ///< quoted schema and table
    QString m_tableName;                ///< for messages
    std::vector<QString> m_columnName;  ///< quoted column name by result column, empty if none
    std::vector<bool> m_writable;       ///< by result column
    std::vector<int> m_tableColumns;
    std::vector<int> m_keyColumns;
    bool m_primaryKey = false;
};

}  // namespace ledgora::db
