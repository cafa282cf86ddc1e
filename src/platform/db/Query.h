#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/db/FieldDef.h"

namespace ledgora::db {

class Connection;

/// A buffered, editable dataset over one SQL query.
///
/// The SQL text uses `:name` parameters, matched by name without regard to case and always sent
/// as bound parameters. The declared fields (FieldDef) are the dataset's columns, in declaration
/// order; with none declared, every result column is a field. Rows are held in memory, so an open
/// query keeps them when the connection goes away.
///
/// Editing follows the usual dataset cycle: edit()/insert() start a pending change on the current
/// row, post() writes it to the first table of the query, cancel() drops it. The row is found by
/// the original values of the table's primary key (of all its columns in the result when the
/// result lacks the key), and a write that hits no row, or more than one, fails. Computed columns,
/// columns of other tables and read-only fields are never written. A pending change is posted
/// before the current row moves and before a refresh; a failed post throws and leaves the change
/// pending.
class Query : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit Query(Connection& connection, QObject* parent = nullptr);
    ~Query() override;

    Connection& connection() const;
    void setSql(const QString& sql);
    QString sql() const;
    void setFields(std::vector<FieldDef> fields);
    const std::vector<FieldDef>& fields() const;
    int fieldIndex(const QString& name) const;  ///< -1 when absent; case-insensitive

    /// Sets a parameter by name (case-insensitive). Throws DbError for an unknown name.
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;

    void open();
    void close();
    /// Posts a pending change, then reads the rows again with the current parameter values.
    /// The current row stays on the same primary key when it is still there, else on the same
    /// position.
    void refresh();
    bool isOpen() const;
    State state() const;

    int recordCount() const;  ///< 0 while closed
    bool isEmpty() const { return recordCount() == 0; }

    /// Current row, -1 when the dataset has no rows. Moving posts a pending change first.
    int currentRow() const;
    void setCurrentRow(int row);
    void first();
    void next();
    void prior();
    void last();
    bool eof() const;  ///< true after next() on the last row, or when empty

    /// Values of the rows as the dataset holds them (pending edits included), typed by the field
    /// kind: QString, bool, int, double, QDate, QDateTime; a null value is an invalid QVariant.
    QVariant value(int row, int field) const;
    QVariant value(const QString& fieldName) const;  ///< of the current row
    QString asString(const QString& fieldName) const;
    bool asBoolean(const QString& fieldName) const;
    int asInteger(const QString& fieldName) const;
    QDate asDate(const QString& fieldName) const;
    bool isNull(const QString& fieldName) const;

    /// Sets a field of the current row; puts the dataset into edit mode when browsing.
    void setValue(const QString& fieldName, const QVariant& value);
    void setValue(int row, int field, const QVariant& value);  ///< moves to `row` first

    void edit();
    void insert();  ///< a new empty row at the current position, becoming current
    void append();  ///< a new empty row at the end, becoming current
    void remove();  ///< deletes the current row in the database, then from the buffer
    void post();
    void cancel();

signals:
    /// Each change of the rows is announced before it happens (the `aboutTo` signals) and
    /// reported after it, as an item model needs; stateChanged() and currentRowChanged() follow
    /// the report, so that their slots see the rows as they now are.
    void aboutToReset();
    /// The whole set of rows changed (open, close, refresh).
    void reset();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentRowChanged(int row);
    void stateChanged(ledgora::db::Query::State state);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

/// Calls a stored procedure: "SELECT * FROM name(:p1, :p2, ...)" with text parameters; the result
/// is not read.
class StoredProc {
public:
    StoredProc(Connection& connection, QString procedureName, QStringList parameterNames);
    ~StoredProc();
    QString sql() const;
    void setParam(const QString& name,
                  const QString& value);  ///< case-insensitive; throws if unknown
    void execute();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace ledgora::db
