// The dataset keeps the libpq result as it came and reads values from it on demand, so opening
// costs one slot per row and nothing per value. A row that has been written back (or inserted)
// carries an overlay: its current values, and the server's text of its table columns as the
// write returned them, which identifies the row in the next write. A pending change lives apart
// (m_edit) until it is posted or cancelled.
#include "platform/db/Query.h"

#include <QHash>
#include <algorithm>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/NamedParams.h"
#include "platform/db/ParamText.h"
#include "platform/db/ResultSet.h"
#include "platform/db/WriteTarget.h"

namespace ledgora::db {

namespace {

// Values of a row after it has been posted or inserted. `written` is what the next update or
// delete matches the row by.
struct Overlay {
    std::vector<QVariant> values;                    ///< by result column
    std::vector<std::optional<QByteArray>> written;  ///< server text of the table's columns
};

// One dataset row. It either points into the result through `source` or carries an overlay, which
// takes precedence over the result whenever it is set.
struct RowSlot {
    int source = -1;  ///< row of the result, -1 for a row inserted here
    std::unique_ptr<Overlay> overlay;
};

// Field names are looked up case-insensitively through this lower-casing; parameter names are
// compared case-insensitively directly.
QString folded(const QString& name) { return name.toLower(); }

}  // namespace

// Holds all of Query's state. Fields reach result columns through fieldColumn, while the other
// per-column vectors and edit are indexed by result column, not by field.
struct Query::Impl {
    Query* q;
    Connection& connection;
    QString sql;
    NamedParams parsed;
    // paramValues[i] is the value of parsed.names[i], which is bound as $(i + 1).
    std::vector<QVariant> paramValues;

    std::vector<FieldDef> declared;
    std::vector<FieldDef> fields;  ///< declared ones, or one per result column
    QHash<QString, int> fieldByName;

    std::shared_ptr<const ResultSet> result;
    std::vector<int> fieldColumn;       ///< result column of each field
    std::vector<FieldKind> columnKind;  ///< by result column
    std::vector<bool> columnReadOnly;   ///< by result column
    std::vector<RowSlot> rows;

    State state = State::Inactive;
    // -1 whenever there are no rows.
    int current = -1;
    // Set when next() runs past the last row; eof() also reports true for an empty dataset.
    bool atEof = false;
    std::vector<QVariant> edit;  ///< the pending row, by result column
    // The row to return to if the insert is cancelled. It is shifted when the inserted row lands
    // at or before it.
    int rowBeforeInsert = -1;

    std::optional<WriteTarget> target;
    // Tells a target not yet looked up apart from a lookup that found none, in which case `target`
    // is empty.
    bool targetKnown = false;

    struct LastText {
        std::string_view raw;  ///< points into the result, which outlives the entry
        QVariant value;
    };
    mutable std::vector<LastText> lastText;  ///< by result column

    Impl(Query* query, Connection& conn) : q(query), connection(conn) {}

    bool pending() const { return state == State::Edit || state == State::Insert; }
    int columnCount() const { return result ? result->columnCount() : 0; }

    void requireOpen() const {
        if (state == State::Inactive)
            throw DbError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    }

    int requireField(const QString& name) const {
        // Throws instead of returning -1, unlike Query::fieldIndex.
        const auto it = fieldByName.constFind(folded(name));
        if (it == fieldByName.cend())
            throw DbError(QStringLiteral("Field '%1' not found").arg(name));
        return *it;
    }

    void indexFields() {
        // When two fields fold to the same name, the first one wins; the later one can only be
        // reached by index.
        fieldByName.clear();
        for (int f = 0; f < int(fields.size()); ++f)
            if (!fieldByName.contains(folded(fields[f].name)))
                fieldByName.insert(folded(fields[f].name), f);
    }

    void setState(State next) {
        if (state == next) return;
        state = next;
        emit q->stateChanged(next);
    }

    enum class RowsChange { Reset, Insert, Remove };

    /// Makes one change of the rows between its announcement and its report, then reports the
    /// state and the current row it leaves. Every slot so reads rows, state and current row that
    /// agree; `change` must not fail, so that each announcement gets its report.
    template <typename Change>
    void changeRows(RowsChange kind, int row, Change&& change) {
        const State stateBefore = state;
        switch (kind) {
            case RowsChange::Reset:
                emit q->aboutToReset();
                break;
            case RowsChange::Insert:
                emit q->rowAboutToBeInserted(row);
                break;
            case RowsChange::Remove:
                emit q->rowAboutToBeRemoved(row);
                break;
        }
        change();
        switch (kind) {
            case RowsChange::Reset:
                emit q->reset();
                break;
            case RowsChange::Insert:
                emit q->rowInserted(row);
                break;
            case RowsChange::Remove:
                emit q->rowRemoved(row);
                break;
        }
        if (state != stateBefore) emit q->stateChanged(state);
        emit q->currentRowChanged(current);
    }

    /// Value as the rows hold it, without the pending change.
    QVariant storedValue(int row, int column) const {
        const RowSlot& slot = rows[row];
        // An overlay always wins, so a posted row never goes back to the result's text.
        if (slot.overlay) return slot.overlay->values[column];
        const auto text = result->valueText(slot.source, column);
        if (!text) return {};
        const FieldKind kind = columnKind[column];
        // Non-text kinds are converted again on every read.
        if (kind != FieldKind::String && kind != FieldKind::Memo)
            return fromServerText(kind, *text);
        // Lists repeat their texts (currency, file name): share the last one read in the column
        // instead of converting and allocating again.
        LastText& last = lastText[column];
        // Compared by content, so consecutive rows with the same text share one converted QString.
        // Example: rows 4 and 5 both holding "EUR" convert only once.
        if (last.raw != *text) last = {*text, fromServerText(kind, *text)};
        return last.value;
    }

    QVariant columnValue(int row, int column) const {
        // While editing or inserting, the current row shows its pending values.
        if (pending() && row == current) return edit[column];
        return storedValue(row, column);
    }

    /// The server's text of a column of a row as last read or written: what identifies the row.
    std::optional<QByteArray> originalText(int row, int column) const {
        const RowSlot& slot = rows[row];
        if (slot.overlay) return slot.overlay->written[column];
        // Server null stays nullopt rather than an empty byte array, so matching can tell null
        // from empty text.
        if (result->isNull(slot.source, column)) return std::nullopt;
        const auto raw = result->rawValue(slot.source, column);
        return QByteArray(raw.data(), qsizetype(raw.size()));
    }

    /// Binds the declared fields to a result by name and kind; throws without touching the state.
    struct Binding {
        std::vector<FieldDef> fields;
        std::vector<int> fieldColumn;
        std::vector<FieldKind> columnKind;
        std::vector<bool> columnReadOnly;
    };
    // Undeclared fields become one field per column, with the kind taken from the server type. A
    // declared field finds its column by exact name first, then case-insensitively, and its kind
    // must accept that column's type.
    Binding bind(const ResultSet& rs) const {
        Binding b;
        const int columns = rs.columnCount();
        b.columnKind.resize(columns);
        b.columnReadOnly.assign(columns, false);
        for (int c = 0; c < columns; ++c) b.columnKind[c] = kindOfColumn(rs.columnType(c));
        if (declared.empty()) {
            for (int c = 0; c < columns; ++c) {
                b.fields.push_back(FieldDef{rs.columnName(c), b.columnKind[c], 0, false, false});
                b.fieldColumn.push_back(c);
            }
            return b;
        }
        b.fields = declared;
        for (const FieldDef& field : declared) {
            int column = rs.columnIndex(field.name);
            for (int c = 0; c < columns && column < 0; ++c)
                if (rs.columnName(c).compare(field.name, Qt::CaseInsensitive) == 0) column = c;
            if (column < 0) throw DbError(QStringLiteral("Field '%1' not found").arg(field.name));
            const ColumnType type = rs.columnType(column);
            if (!kindAcceptsColumn(field.kind, type))
                throw DbError(
                    QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                        .arg(field.name, kindName(field.kind), columnTypeName(type)));
            // The declared kind and read-only flag replace the column's own, so reads and writes
            // both use the declared kind.
            b.columnKind[column] = field.kind;
            b.columnReadOnly[column] = field.readOnly;
            b.fieldColumn.push_back(column);
        }
        return b;
    }

    std::shared_ptr<const ResultSet> run() {
        return connection.execute(parsed.sql, paramValues, parsed.names);
    }

    void adopt(std::shared_ptr<const ResultSet> rs, Binding binding) {
        // The write target depends on the result's columns. It survives a refresh only while the
        // column count is unchanged.
        if (!targetKnown || (result && rs->columnCount() != result->columnCount())) {
            target.reset();
            targetKnown = false;
        }
        // The text cache is replaced before the old result is released, because its views point
        // into that result.
        lastText.assign(size_t(rs->columnCount()), LastText{});
        result = std::move(rs);
        fields = std::move(binding.fields);
        fieldColumn = std::move(binding.fieldColumn);
        columnKind = std::move(binding.columnKind);
        columnReadOnly = std::move(binding.columnReadOnly);
        indexFields();
        rows.clear();
        rows.resize(size_t(result->rowCount()));
        // Every row starts as a plain pointer into the new result, so earlier overlays and
        // inserted rows are dropped.
        for (int r = 0; r < int(rows.size()); ++r) rows[r].source = r;
        edit.clear();
    }

    const std::optional<WriteTarget>& writeTarget() {
        if (!targetKnown) {
            // Discovery receives the connection, the result and the read-only flags. Its outcome,
            // including finding no target, is kept until the statement or the column count
            // changes.
            target = WriteTarget::discover(connection, *result, columnReadOnly);
            targetKnown = true;
        }
        return target;
    }

    const WriteTarget& requireTarget(const char* action) {
        const auto& t = writeTarget();
        if (!t)
            throw DbError(QStringLiteral("%1 failed: the query reads no table to write to")
                              .arg(QString::fromLatin1(action)));
        return *t;
    }

    /// Explains a write that hit no row.
    [[noreturn]] void throwRowMissing(const WriteTarget& t, const char* action, int row) {
        const QString verb = QString::fromLatin1(action);
        // Without a primary key, a row is matched by all of its values. A miss can then mean
        // several identical rows, so the rows with these values are counted to tell which case
        // occurred.
        if (!t.hasPrimaryKey()) {
            const auto statement = t.count([&](int c) { return originalText(row, c); });
            const auto counted = connection.execute(statement.sql, statement.params);
            // A count other than "0" means the row still exists, so the write must have hit
            // several rows.
            if (counted->rowCount() == 1 && counted->rawValue(0, 0) != "0")
                throw DbError(QStringLiteral("%1 failed: more than one row of table '%2' has this "
                                             "row's values")
                                  .arg(verb, t.tableName()));
        }
        throw DbError(QStringLiteral("%1 failed: the row was not found in table '%2'; another "
                                     "user may have changed or deleted it")
                          .arg(verb, t.tableName()));
    }

    /// Takes the row's table values as the write returned them.
    void takeWritten(const WriteTarget& t, const ResultSet& returned, Overlay& overlay) {
        const int count = columnCount();
        // Columns outside the table keep no server text.
        overlay.written.assign(count, std::nullopt);
        const auto& tableColumns = t.tableColumns();
        for (int i = 0; i < int(tableColumns.size()) && i < returned.columnCount(); ++i) {
            const int c = tableColumns[i];
            // A returned null clears the value and leaves the written text null.
            if (returned.isNull(0, i)) {
                overlay.values[c] = QVariant();
                continue;
            }
            const auto raw = returned.rawValue(0, i);
            overlay.written[c] = QByteArray(raw.data(), qsizetype(raw.size()));
            overlay.values[c] = fromServerText(columnKind[c], raw);
        }
    }

    void postEdit() {
        std::vector<int> changed;
        bool anyChange = false;
        for (int c = 0; c < columnCount(); ++c) {
            // Columns still equal to the stored value take no part in the update.
            if (edit[c] == storedValue(current, c)) continue;
            anyChange = true;
            // Computed and read-only columns keep their change here only.
            if (!columnReadOnly[c] && result->columnTable(c) != 0) changed.push_back(c);
        }
        // A post with no change leaves the row as it was, with no overlay and no round trip to the
        // server.
        if (!anyChange) return;
        auto overlay = std::make_unique<Overlay>();
        overlay->values = edit;
        overlay->written.resize(columnCount());
        // `written` starts as the row's current identifying text; takeWritten replaces it when an
        // update is sent.
        for (int c = 0; c < columnCount(); ++c) overlay->written[c] = originalText(current, c);
        if (!changed.empty()) {
            const WriteTarget& t = requireTarget("Update");
            // Columns the target cannot write are dropped. If none remain, the change is kept in
            // the overlay only.
            std::erase_if(changed, [&](int c) { return !t.isWritable(c); });
            if (!changed.empty()) {
                const auto statement = t.update(
                    changed, [&](int c) { return toParamText(edit[c]); },
                    [&](int c) { return originalText(current, c); });
                const auto returned = connection.execute(statement.sql, statement.params);
                // Exactly one returned row is required. When the check throws, the new overlay is
                // discarded and the edit stays pending in Edit state.
                if (returned->rowCount() != 1) throwRowMissing(t, "Update", current);
                takeWritten(t, *returned, *overlay);
            }
        }
        rows[current].overlay = std::move(overlay);
    }

    void postInsert() {
        const WriteTarget& t = requireTarget("Insert");
        std::vector<int> columns;
        for (int c : t.tableColumns())
            if (t.isWritable(c) && edit[c].isValid() && !edit[c].isNull()) columns.push_back(c);
        const auto statement = t.insert(columns, [&](int c) { return toParamText(edit[c]); });
        const auto returned = connection.execute(statement.sql, statement.params);
        auto overlay = std::make_unique<Overlay>();
        overlay->values = edit;
        // If the insert returns no single row, the row keeps its local values and has no server
        // text.
        if (returned->rowCount() == 1)
            takeWritten(t, *returned, *overlay);
        else
            overlay->written.assign(columnCount(), std::nullopt);
        rows[current].overlay = std::move(overlay);
        // -1 marks a row that no longer reads from the result.
        rows[current].source = -1;
    }

    void post() {
        if (!pending()) return;
        if (state == State::Edit)
            postEdit();
        else
            postInsert();
        // The row is saved before edit is cleared, so rowChanged reports the row just posted.
        const int row = current;
        edit.clear();
        setState(State::Browse);
        emit q->rowChanged(row);
    }

    void cancel() {
        if (state == State::Edit) {
            edit.clear();
            setState(State::Browse);
            emit q->rowChanged(current);
        } else if (state == State::Insert) {
            const int row = current;
            changeRows(RowsChange::Remove, row, [&] {
                rows.erase(rows.begin() + row);
                edit.clear();
                // Undoes the shift made at insert time. Example: current 5, insert at 2 makes
                // rowBeforeInsert 6; cancelling erases row 2 and returns to 5.
                const int back = rowBeforeInsert > row ? rowBeforeInsert - 1 : rowBeforeInsert;
                current = rows.empty() ? -1 : std::clamp(back, 0, int(rows.size()) - 1);
                state = State::Browse;
            });
        }
    }

    void moveTo(int row) {
        requireOpen();
        if (rows.empty()) return;
        // Out-of-range rows are clamped to the ends, so -1 goes to the first row and a large
        // number to the last.
        row = std::clamp(row, 0, int(rows.size()) - 1);
        // Staying on the same row posts nothing and only clears eof.
        if (row == current) {
            atEof = false;
            return;
        }
        // A pending change is posted before leaving the row. If posting throws, the position does
        // not move.
        post();
        current = row;
        atEof = false;
        emit q->currentRowChanged(row);
    }

    void startEdit() {
        requireOpen();
        if (pending()) return;
        // Editing an empty dataset starts an insert at row 0 instead.
        if (rows.empty()) {
            startInsert(0);
            return;
        }
        edit.resize(columnCount());
        for (int c = 0; c < columnCount(); ++c) edit[c] = storedValue(current, c);
        setState(State::Edit);
    }

    void startInsert(int at) {
        requireOpen();
        post();
        rowBeforeInsert = current;
        RowSlot slot;
        slot.overlay = std::make_unique<Overlay>();
        slot.overlay->values.resize(columnCount());
        slot.overlay->written.resize(columnCount());
        changeRows(RowsChange::Insert, at, [&] {
            rows.insert(rows.begin() + at, std::move(slot));
            // Example: current 3, insert at 3 means the old row becomes 4, so rowBeforeInsert
            // becomes 4.
            if (rowBeforeInsert >= at) ++rowBeforeInsert;
            current = at;
            atEof = false;
            edit.assign(columnCount(), QVariant());
            state = State::Insert;
        });
    }

    void remove() {
        requireOpen();
        if (state == State::Insert) {
            cancel();
            return;
        }
        if (rows.empty()) throw DbError(QStringLiteral("Cannot delete: the dataset has no rows"));
        // A pending edit is dropped, not posted, before the delete, so the delete matches the
        // row's stored text.
        if (state == State::Edit) cancel();
        const WriteTarget& t = requireTarget("Delete");
        const int row = current;
        const auto statement = t.remove([&](int c) { return originalText(row, c); });
        const auto done = connection.execute(statement.sql, statement.params);
        // Exactly one deleted row is required; otherwise the row stays in the dataset and the
        // reason is thrown.
        if (done->affectedRows() != 1) throwRowMissing(t, "Delete", row);
        changeRows(RowsChange::Remove, row, [&] {
            rows.erase(rows.begin() + row);
            // The row after the deleted one becomes current, or the new last row when the last one
            // was deleted.
            current = rows.empty() ? -1 : std::min(row, int(rows.size()) - 1);
        });
    }

    /// The primary key texts of the current row, to find it again after a refresh.
    std::vector<std::pair<int, std::optional<QByteArray>>> currentKey() {
        std::vector<std::pair<int, std::optional<QByteArray>>> key;
        if (current < 0) return key;
        try {
            const auto& t = writeTarget();
            if (!t) return key;
            // Only key columns are recorded. Without a target or a key, the empty result makes
            // refresh fall back to the old position.
            for (int c : t->primaryKeyColumns()) key.emplace_back(c, originalText(current, c));
        } catch (const DbError&) {
            key.clear();  // without the catalog, the position will do
        }
        return key;
    }

    static int findKey(const ResultSet& rs,
                       const std::vector<std::pair<int, std::optional<QByteArray>>>& key) {
        // An empty key never matches, so the caller keeps the old position.
        if (key.empty()) return -1;
        for (int r = 0; r < rs.rowCount(); ++r) {
            const bool same = std::all_of(key.begin(), key.end(), [&](const auto& part) {
                // A key column that the new result lacks means no match.
                if (part.first >= rs.columnCount()) return false;
                if (!part.second) return rs.isNull(r, part.first);
                const std::string_view text(part.second->constData(), size_t(part.second->size()));
                // Rows are compared byte for byte in the server's text form, so no conversion is
                // needed.
                return !rs.isNull(r, part.first) && rs.rawValue(r, part.first) == text;
            });
            if (same) return r;
        }
        return -1;
    }
};

Query::Query(Connection& connection, QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>(this, connection)) {}

Query::~Query() = default;

Connection& Query::connection() const { return d->connection; }

void Query::setSql(const QString& sql) {
    // Changing the statement closes the dataset, because the old result no longer fits the new
    // text.
    if (isOpen()) close();
    const NamedParams parsed = parseNamedParams(sql);
    std::vector<QVariant> values(size_t(parsed.names.size()));
    // Values of names that survive are carried over by case-insensitive match; new names start
    // null. Example: old :a, :b holding 1, 2 and new :b, :c gives [2, null].
    for (int i = 0; i < parsed.names.size(); ++i) {
        for (int j = 0; j < d->parsed.names.size(); ++j)
            if (d->parsed.names[j].compare(parsed.names[i], Qt::CaseInsensitive) == 0)
                values[i] = d->paramValues[j];
    }
    d->sql = sql;
    d->parsed = parsed;
    d->paramValues = std::move(values);
    d->targetKnown = false;
    d->target.reset();
}

QString Query::sql() const { return d->sql; }

void Query::setFields(std::vector<FieldDef> fields) {
    if (isOpen()) close();
    d->declared = std::move(fields);
    // Before opening, `fields` is the declared list, so fieldIndex already works on a closed
    // dataset.
    d->fields = d->declared;
    d->indexFields();
}

const std::vector<FieldDef>& Query::fields() const { return d->fields; }

int Query::fieldIndex(const QString& name) const { return d->fieldByName.value(folded(name), -1); }

void Query::setParam(const QString& name, const QVariant& value) {
    // Unknown names throw here, while param() returns an invalid QVariant for them.
    for (int i = 0; i < d->parsed.names.size(); ++i) {
        if (d->parsed.names[i].compare(name, Qt::CaseInsensitive) == 0) {
            d->paramValues[i] = value;
            return;
        }
    }
    throw DbError(QStringLiteral("Parameter '%1' not found").arg(name));
}

QVariant Query::param(const QString& name) const {
    for (int i = 0; i < d->parsed.names.size(); ++i)
        if (d->parsed.names[i].compare(name, Qt::CaseInsensitive) == 0) return d->paramValues[i];
    return {};
}

void Query::open() {
    if (isOpen()) return;
    // Running and binding happen before the reset is announced. A failed statement or binding
    // therefore throws with the dataset still closed and no signal sent.
    auto rs = d->run();
    auto binding = d->bind(*rs);
    d->changeRows(Impl::RowsChange::Reset, -1, [&] {
        d->adopt(std::move(rs), std::move(binding));
        d->current = d->rows.empty() ? -1 : 0;
        d->atEof = false;
        d->state = State::Browse;
    });
}

void Query::close() {
    if (!isOpen()) return;
    d->changeRows(Impl::RowsChange::Reset, -1, [&] {
        d->lastText.clear();
        d->result.reset();
        d->rows.clear();
        d->edit.clear();
        d->current = -1;
        d->atEof = false;
        // Undeclared fields come from the result and go with it; declared ones stay.
        if (d->declared.empty()) {
            d->fields.clear();
            d->indexFields();
        }
        d->state = State::Inactive;
    });
}

void Query::refresh() {
    d->requireOpen();
    // Any pending change is posted first, so the key read next reflects what was just written.
    d->post();
    const auto key = d->currentKey();
    const int position = d->current;
    auto rs = d->run();
    auto binding = d->bind(*rs);
    const int found = Impl::findKey(*rs, key);
    d->changeRows(Impl::RowsChange::Reset, -1, [&] {
        d->adopt(std::move(rs), std::move(binding));
        const int count = int(d->rows.size());
        // The row holding the same key is chosen when found. Otherwise the old position is used,
        // clamped to the new row count.
        d->current = count == 0 ? -1 : (found >= 0 ? found : std::clamp(position, 0, count - 1));
        d->atEof = false;
    });
}

bool Query::isOpen() const { return d->state != State::Inactive; }
Query::State Query::state() const { return d->state; }
int Query::recordCount() const { return int(d->rows.size()); }
int Query::currentRow() const { return d->current; }

void Query::setCurrentRow(int row) { d->moveTo(row); }

void Query::first() {
    d->requireOpen();
    d->post();
    d->moveTo(0);
    // On an empty dataset eof stays true after first().
    d->atEof = d->rows.empty();
}

void Query::next() {
    d->requireOpen();
    d->post();
    // Going past the last row sets eof without moving or signalling.
    if (d->current + 1 < int(d->rows.size()))
        d->moveTo(d->current + 1);
    else
        d->atEof = true;
}

void Query::prior() {
    d->requireOpen();
    d->post();
    if (d->current > 0) d->moveTo(d->current - 1);
    d->atEof = false;
}

void Query::last() {
    d->requireOpen();
    d->post();
    // On an empty dataset moveTo returns at once.
    d->moveTo(int(d->rows.size()) - 1);
}

bool Query::eof() const { return d->atEof || d->rows.empty(); }

QVariant Query::value(int row, int field) const {
    // Out-of-range rows or fields give an invalid QVariant instead of throwing.
    if (row < 0 || row >= int(d->rows.size()) || field < 0 || field >= int(d->fieldColumn.size()))
        return {};
    return d->columnValue(row, d->fieldColumn[field]);
}

QVariant Query::value(const QString& fieldName) const {
    const int field = d->requireField(fieldName);
    // An unknown name throws, but with no current row the value is null.
    return d->current < 0 ? QVariant() : value(d->current, field);
}

QString Query::asString(const QString& fieldName) const { return value(fieldName).toString(); }
bool Query::asBoolean(const QString& fieldName) const { return value(fieldName).toBool(); }
int Query::asInteger(const QString& fieldName) const { return value(fieldName).toInt(); }
QDate Query::asDate(const QString& fieldName) const { return value(fieldName).toDate(); }

bool Query::isNull(const QString& fieldName) const {
    const QVariant v = value(fieldName);
    return !v.isValid() || v.isNull();
}

void Query::setValue(const QString& fieldName, const QVariant& value) {
    d->requireOpen();
    const int field = d->requireField(fieldName);
    // Setting a value starts an edit implicitly, or an insert on an empty dataset. The value is
    // coerced to the field's kind, throwing on failure, before anything is stored.
    if (!d->pending()) d->startEdit();
    const int column = d->fieldColumn[field];
    d->edit[column] = coerceToKind(d->fields[field].kind, value, d->fields[field].name);
    emit rowChanged(d->current);
}

void Query::setValue(int row, int field, const QVariant& value) {
    d->requireOpen();
    if (field < 0 || field >= int(d->fields.size()))
        throw DbError(QStringLiteral("Field number %1 out of range").arg(field));
    // Moving first posts any pending change on another row.
    d->moveTo(row);
    setValue(d->fields[field].name, value);
}

void Query::edit() { d->startEdit(); }

void Query::insert() {
    d->requireOpen();
    d->post();
    // Inserts before the current row, or at 0 when there is none.
    d->startInsert(d->current < 0 ? 0 : d->current);
}

void Query::append() {
    d->requireOpen();
    d->post();
    // Appends after the last row; the pending change is posted first.
    d->startInsert(int(d->rows.size()));
}

void Query::remove() { d->remove(); }
void Query::post() {
    d->requireOpen();
    d->post();
}
void Query::cancel() { d->cancel(); }

}  // namespace ledgora::db
