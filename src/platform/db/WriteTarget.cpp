/*
 * Builds the SQL that writes rows of a query result back to the one table the result was read
 * from. discover picks the table of the first result column that has one, reads that table's
 * schema, name, columns and primary key from the PostgreSQL catalog, and maps each result column
 * to a quoted table column. The update, insert, remove and count builders then produce statements
 * with positional parameters that find a row by its original values in the key columns. The key is
 * the primary key when the result holds all of its columns, otherwise every mapped column of that
 * table.
 */
#include "platform/db/WriteTarget.h"

#include <QStringList>
#include <algorithm>

#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

namespace ledgora::db {

namespace {

// Doubles embedded double quotes and wraps the name in quotes, so my"tab becomes "my""tab" and the
// name is taken literally, case included.
QString quoteIdent(const QString& name) {
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QVariant bound(const std::optional<QByteArray>& text) {
    return text ? QVariant(*text) : QVariant();
}

// Appends the value and returns its 1-based position as $n, so placeholders are numbered in the
// order they are built; with two params already present, the next one is $3.
QString placeholder(std::vector<QVariant>& params, const std::optional<QByteArray>& text) {
    params.push_back(bound(text));
    return u'$' + QString::number(params.size());
}

// Returns one row per live column of the table, leaving out dropped columns and system columns
// with attnum <= 0; the left join on the primary index gives in_key false for every column when
// the table has no primary key.
const char* const kCatalogSql = R"(select n.nspname, c.relname, a.attnum, a.attname,
       coalesce(a.attnum = any(i.indkey), false) as in_key
from pg_catalog.pg_class c
join pg_catalog.pg_namespace n on n.oid = c.relnamespace
join pg_catalog.pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped
left join pg_catalog.pg_index i on i.indrelid = c.oid and i.indisprimary
where c.oid = $1::oid)";

}  // namespace

std::optional<WriteTarget> WriteTarget::discover(Connection& connection, const ResultSet& result,
                                                 const std::vector<bool>& readOnly) {
    unsigned table = 0;
    // Computed columns report table 0, so the first column read from a table decides the target; a
    // result with only computed columns has nothing to write.
    for (int c = 0; c < result.columnCount() && !table; ++c) table = result.columnTable(c);
    if (!table) return std::nullopt;

    const auto catalog = connection.execute(QString::fromLatin1(kCatalogSql), {QVariant(table)});
    if (catalog->rowCount() == 0) return std::nullopt;

    WriteTarget target;
    const auto text = [&](int row, int column) {
        const auto raw = catalog->rawValue(row, column);
        return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
    };
    target.m_qualifiedName = quoteIdent(text(0, 0)) + u'.' + quoteIdent(text(0, 1));
    target.m_tableName = text(0, 1);
    std::vector<std::pair<int, QString>> attributes;  // (attnum, name)
    std::vector<int> keyAttributes;
    for (int row = 0; row < catalog->rowCount(); ++row) {
        const int number = text(row, 2).toInt();
        attributes.emplace_back(number, text(row, 3));
        // The boolean arrives in the server's text form, where "t" means true.
        if (catalog->rawValue(row, 4) == "t") keyAttributes.push_back(number);
    }

    const int columns = result.columnCount();
    target.m_columnName.resize(columns);
    target.m_writable.assign(columns, false);
    std::vector<int> keyFound;
    for (int c = 0; c < columns; ++c) {
        if (result.columnTable(c) != table) continue;
        const int number = result.columnTableColumn(c);
        const auto attribute = std::find_if(attributes.begin(), attributes.end(),
                                            [&](const auto& a) { return a.first == number; });
        if (attribute == attributes.end()) continue;
        // The same table column read twice is written once, from its first occurrence.
        const bool repeated =
            std::any_of(target.m_tableColumns.begin(), target.m_tableColumns.end(),
                        [&](int other) { return result.columnTableColumn(other) == number; });
        if (repeated) continue;
        target.m_columnName[c] = quoteIdent(attribute->second);
        // Columns beyond the end of the readOnly vector count as writable.
        target.m_writable[c] = !(c < int(readOnly.size()) && readOnly[c]);
        target.m_tableColumns.push_back(c);
        if (std::find(keyAttributes.begin(), keyAttributes.end(), number) != keyAttributes.end())
            keyFound.push_back(c);
    }
    // With key (id, line) and only id in the result, keyFound has 1 entry against 2 key
    // attributes, so there is no usable primary key and every mapped column becomes part of the
    // row's key.
    target.m_primaryKey = !keyAttributes.empty() && keyFound.size() == keyAttributes.size();
    target.m_keyColumns = target.m_primaryKey ? keyFound : target.m_tableColumns;
    return target;
}

bool WriteTarget::isWritable(int column) const {
    return column >= 0 && column < int(m_writable.size()) && m_writable[column];
}

QString WriteTarget::whereKey(const ColumnText& originalText, std::vector<QVariant>& params) const {
    QStringList conditions;
    const QString op =
        m_primaryKey ? QStringLiteral(" = ") : QStringLiteral(" is not distinct from ");
    for (int c : m_keyColumns)
        conditions << m_columnName[c] + op + placeholder(params, originalText(c));
    return conditions.join(QStringLiteral(" and "));
}

// Lists every mapped table column, so the statement gives back the row as the server stored it.
QString WriteTarget::returning() const {
    QStringList names;
    for (int c : m_tableColumns) names << m_columnName[c];
    return QStringLiteral(" returning ") + names.join(QStringLiteral(", "));
}

BoundStatement WriteTarget::update(const std::vector<int>& columns, const ColumnText& newText,
                                   const ColumnText& originalText) const {
    BoundStatement statement;
    QStringList assignments;
    for (int c : columns)
        assignments << m_columnName[c] + QStringLiteral(" = ") +
                           placeholder(statement.params, newText(c));
    // The key is built after the assignments so its placeholders follow theirs: two set columns
    // take $1 and $2, and the key starts at $3. The count subquery below reuses the same key text
    // and so the same parameters.
    const QString key = whereKey(originalText, statement.params);
    statement.sql = QStringLiteral("update ") + m_qualifiedName + QStringLiteral(" set ") +
                    assignments.join(QStringLiteral(", ")) + QStringLiteral(" where ") + key;
    // Without a primary key the original values might match several rows: touch none then.
    if (!m_primaryKey)
        statement.sql += QStringLiteral(" and (select count(*) from ") + m_qualifiedName +
                         QStringLiteral(" where ") + key + QStringLiteral(") = 1");
    statement.sql += returning();
    return statement;
}

BoundStatement WriteTarget::insert(const std::vector<int>& columns,
                                   const ColumnText& newText) const {
    BoundStatement statement;
    QStringList names, values;
    for (int c : columns) {
        names << m_columnName[c];
        values << placeholder(statement.params, newText(c));
    }
    // With no columns to write, the new row gets the table's defaults.
    statement.sql = QStringLiteral("insert into ") + m_qualifiedName +
                    (columns.empty() ? QStringLiteral(" default values")
                                     : QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                                           QStringLiteral(") values (") +
                                           values.join(QStringLiteral(", ")) + u')') +
                    returning();
    return statement;
}

BoundStatement WriteTarget::remove(const ColumnText& originalText) const {
    BoundStatement statement;
    const QString key = whereKey(originalText, statement.params);
    statement.sql =
        QStringLiteral("delete from ") + m_qualifiedName + QStringLiteral(" where ") + key;
    if (!m_primaryKey)
        statement.sql += QStringLiteral(" and (select count(*) from ") + m_qualifiedName +
                         QStringLiteral(" where ") + key + QStringLiteral(") = 1");
    return statement;
}

// Counts the rows that the original key values match, using the same conditions as update and
// remove.
BoundStatement WriteTarget::count(const ColumnText& originalText) const {
    BoundStatement statement;
    const QString key = whereKey(originalText, statement.params);
    statement.sql =
        QStringLiteral("select count(*) from ") + m_qualifiedName + QStringLiteral(" where ") + key;
    return statement;
}

}  // namespace ledgora::db
