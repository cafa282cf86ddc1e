/*
 * Presents a db::Query as a flat Qt table model. Its rows and columns mirror the query's records
 * and fields, its roles give display text, check states and alignment, and text typed into a cell
 * is parsed back into the field's kind. Each column also keeps caches of case-folded display texts
 * and sort keys, built on first use, and one column at a time can hold sort ranks. The query's
 * reset, insert, remove and change signals drive the model's begin/end notifications and keep
 * every cache vector at one entry per record; any row change drops the ranks.
 */
#include "platform/ui/DatasetModel.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Failure.h"

namespace ledgora::ui {

using db::FieldKind;
using db::Query;

namespace {

/// The case-folded form of a text. Most texts of a list are ASCII: those are folded in one pass
/// into one new string (none when nothing changes), instead of copying the text, shared with the
/// dataset, before folding it in place.
QString caseFolded(const QString& text) {
    // Only units below 0x80 stay on the fast path; the first unit at or above it hands the whole
    // text to QString::toCaseFolded.
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    bool upper = false;
    for (qsizetype i = 0; i < size; ++i) {
        if (chars[i] >= 0x80) return text.toCaseFolded();
        upper = upper || (chars[i] >= u'A' && chars[i] <= u'Z');
    }
    // Returning the input shares its data, so an all-lowercase ASCII text costs no new string.
    if (!upper) return text;
    QString folded(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(folded.data());
    for (qsizetype i = 0; i < size; ++i)
        out[i] =
            chars[i] >= u'A' && chars[i] <= u'Z' ? char16_t(chars[i] + (u'a' - u'A')) : chars[i];
    return folded;
}

}  // namespace

DatasetModel::DatasetModel(Query& query, const QLocale& locale, QObject* parent)
    : QAbstractTableModel(parent), m_query(query), m_locale(locale) {
    // Numbers are shown without group separators: 12345 rather than 12,345 in an English locale.
    m_locale.setNumberOptions(m_locale.numberOptions() | QLocale::OmitGroupSeparator);
    // The counts are read here and changed only by the reset, insert and remove handlers, so they
    // stay in step with the begin/end notifications the views rely on.
    m_rowCount = m_query.recordCount();
    m_columnCount = static_cast<int>(m_query.fields().size());
    m_caches.resize(m_columnCount);
    connect(&m_query, &Query::aboutToReset, this, &DatasetModel::onAboutToReset);
    connect(&m_query, &Query::reset, this, &DatasetModel::onReset);
    connect(&m_query, &Query::rowAboutToBeInserted, this, &DatasetModel::onRowAboutToBeInserted);
    connect(&m_query, &Query::rowInserted, this, &DatasetModel::onRowInserted);
    connect(&m_query, &Query::rowAboutToBeRemoved, this, &DatasetModel::onRowAboutToBeRemoved);
    connect(&m_query, &Query::rowRemoved, this, &DatasetModel::onRowRemoved);
    connect(&m_query, &Query::rowChanged, this, &DatasetModel::onRowChanged);
}

DatasetModel::~DatasetModel() = default;

FieldKind DatasetModel::fieldKind(int column) const { return m_query.fields().at(column).kind; }

QModelIndex DatasetModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || column < 0 || row >= m_rowCount || column >= m_columnCount)
        return {};
    return createIndex(row, column);
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rowCount;
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columnCount;
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rowCount) return {};
    const int row = index.row();
    // Checked against the query as well, since the model's count changes only in the signal
    // handlers and can differ from the query's.
    if (row >= m_query.recordCount()) return {};
    const FieldKind kind = fieldKind(index.column());
    switch (role) {
        case Qt::DisplayRole:
            // Boolean cells show no text; CheckStateRole gives their state instead.
            if (kind == FieldKind::Boolean) return {};  // drawn as a check box
            return displayText(m_query.value(row, index.column()), kind);
        case Qt::EditRole:
            return m_query.value(row, index.column());
        case Qt::CheckStateRole:
            if (kind != FieldKind::Boolean) return {};
            return m_query.value(row, index.column()).toBool() ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            if (kind == FieldKind::Float || kind == FieldKind::Integer)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        default:
            return {};
    }
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_rowCount) return false;
    const FieldKind kind = fieldKind(index.column());
    QVariant typed = value;
    // Only strings are parsed; a value of any other type is stored as given. A parse failure
    // throws core::Failure out of setData.
    if (value.typeId() == QMetaType::QString) typed = parseText(value.toString(), kind);
    m_query.setValue(index.row(), index.column(), typed);
    return true;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (!m_query.fields().at(index.column()).readOnly) result |= Qt::ItemIsEditable;
    return result;
}

// The vertical header's mark for the current row: Edit and Insert have their own marks, and every
// other state shares a third.
QString DatasetModel::indicatorMark(Query::State state) {
    switch (state) {
        case Query::State::Edit:
            return QStringLiteral("\u270E");
        case Query::State::Insert:
            return QStringLiteral("*");
        default:
            return QStringLiteral("\u25B6");
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount()) return {};
        return m_query.fields().at(section).name;
    }
    // Only the current row's section carries a mark; every other section is empty.
    if (section == m_query.currentRow()) return indicatorMark(m_query.state());
    return QString();
}

QString DatasetModel::displayText(const QVariant& value, FieldKind kind) const {
    if (!value.isValid() || value.isNull()) return {};
    switch (kind) {
        case FieldKind::Float:
            // Up to 15 significant digits, so 1.0/3 shows as 0.333333333333333.
            return m_locale.toString(value.toDouble(), 'g', 15);
        case FieldKind::Integer:
            return m_locale.toString(value.toInt());
        case FieldKind::Date:
            return m_locale.toString(value.toDate(), QLocale::ShortFormat);
        case FieldKind::DateTime:
            return m_locale.toString(value.toDateTime(), QLocale::ShortFormat);
        case FieldKind::Boolean:
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        default:
            return value.toString();
    }
}

QVariant DatasetModel::parseText(const QString& text, FieldKind kind) const {
    const QString trimmed = text.trimmed();
    // String and Memo fields keep the text untrimmed; the other kinds are trimmed, and a blank
    // entry becomes a null value.
    if (kind == FieldKind::String || kind == FieldKind::Memo) return text;
    if (trimmed.isEmpty()) return {};
    bool ok = false;
    QVariant result;
    QString expected;
    switch (kind) {
        case FieldKind::Float:
            result = m_locale.toDouble(trimmed, &ok);
            expected = QStringLiteral("floating point value");
            break;
        case FieldKind::Integer:
            result = m_locale.toInt(trimmed, &ok);
            expected = QStringLiteral("integer value");
            break;
        case FieldKind::Date: {
            const QDate date = m_locale.toDate(trimmed, QLocale::ShortFormat);
            ok = date.isValid();
            result = date;
            expected = QStringLiteral("date");
            break;
        }
        case FieldKind::DateTime: {
            const QDateTime dateTime = m_locale.toDateTime(trimmed, QLocale::ShortFormat);
            ok = dateTime.isValid();
            result = dateTime;
            expected = QStringLiteral("date and time");
            break;
        }
        case FieldKind::Boolean:
            // Only True or False in any letter case are accepted: " true " gives true, and "yes"
            // throws.
            ok = trimmed.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 ||
                 trimmed.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0;
            result = trimmed.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
            expected = QStringLiteral("boolean value");
            break;
        default:
            break;
    }
    // The message quotes the text as typed, e.g. "'abc' is not a valid integer value".
    if (!ok) throw core::Failure(QStringLiteral("'%1' is not a valid %2").arg(text, expected));
    return result;
}

// These kinds order by a double key; the others order by folded text.
bool DatasetModel::isNumericKind(FieldKind kind) const {
    return kind == FieldKind::Float || kind == FieldKind::Integer || kind == FieldKind::Date ||
           kind == FieldKind::DateTime || kind == FieldKind::Boolean;
}

void DatasetModel::fillKeyEntry(ColumnCache& cache, int column, int row,
                                const QVariant& value) const {
    const FieldKind kind = fieldKind(column);
    const bool null = !value.isValid() || value.isNull();
    // nulls gets an entry for every kind, keys only for numeric kinds, which matches buildKeys
    // leaving keys empty for text columns.
    cache.nulls[row] = null;
    if (!isNumericKind(kind)) return;
    double key = 0;
    if (!null) {
        switch (kind) {
            case FieldKind::Date:
                // Dates key on the Julian day and date-times on milliseconds since the epoch, so
                // comparing the doubles follows time order.
                key = static_cast<double>(value.toDate().toJulianDay());
                break;
            case FieldKind::DateTime:
                key = static_cast<double>(value.toDateTime().toMSecsSinceEpoch());
                break;
            case FieldKind::Boolean:
                key = value.toBool() ? 1 : 0;
                break;
            default:
                key = value.toDouble();
        }
    }
    cache.keys[row] = key;
}

void DatasetModel::fillCacheEntry(ColumnCache& cache, int column, int row) const {
    // Refreshes only the caches already built, so a change never builds a cache no one has asked
    // for.
    if (!cache.hasTexts && !cache.hasKeys) return;
    const QVariant value = m_query.value(row, column);
    if (cache.hasTexts) cache.folded[row] = caseFolded(displayText(value, fieldKind(column)));
    if (cache.hasKeys) fillKeyEntry(cache, column, row, value);
}

void DatasetModel::buildTexts(int column) const {
    ColumnCache& cache = m_caches[column];
    // Built once per column, then kept until a reset and patched row by row by the insert, remove
    // and change handlers.
    if (cache.hasTexts) return;
    const FieldKind kind = fieldKind(column);
    const int rows = m_query.recordCount();
    cache.folded.assign(rows, QString());
    for (int row = 0; row < rows; ++row)
        cache.folded[row] = caseFolded(displayText(m_query.value(row, column), kind));
    cache.hasTexts = true;
}

void DatasetModel::buildKeys(int column) const {
    ColumnCache& cache = m_caches[column];
    if (cache.hasKeys) return;
    const int rows = m_query.recordCount();
    cache.nulls.assign(rows, 0);
    cache.keys.assign(isNumericKind(fieldKind(column)) ? rows : 0, 0.0);
    for (int row = 0; row < rows; ++row)
        fillKeyEntry(cache, column, row, m_query.value(row, column));
    cache.hasKeys = true;
    // A text column orders by its folded texts, so ordering it needs those as well.
    if (!isNumericKind(fieldKind(column))) buildTexts(column);  // text orders by its folded form
}

void DatasetModel::prepareColumn(int column) const {
    // Columns outside the range are ignored.
    if (column >= 0 && column < static_cast<int>(m_caches.size())) buildTexts(column);
}

const QString& DatasetModel::foldedText(int row, int column) const {
    buildTexts(column);
    return m_caches[column].folded[row];
}

bool DatasetModel::lessThan(int column, int leftRow, int rightRow) const {
    // Once a column has ranks, comparing two of its rows is a lookup of two integers.
    if (column == m_rankedColumn) return m_ranks[leftRow] < m_ranks[rightRow];
    buildKeys(column);
    const ColumnCache& cache = m_caches[column];
    const bool leftNull = cache.nulls[leftRow], rightNull = cache.nulls[rightRow];
    // Nulls come before every value, and two nulls are equal: null < value is true, value < null
    // is false, and null < null is false.
    if (leftNull || rightNull) return leftNull && !rightNull;
    if (isNumericKind(fieldKind(column))) return cache.keys[leftRow] < cache.keys[rightRow];
    return cache.folded[leftRow] < cache.folded[rightRow];
}

void DatasetModel::prepareSortRanks(int column) const {
    if (column < 0 || column >= static_cast<int>(m_caches.size()) || column == m_rankedColumn)
        return;
    // The old ranks stop counting before m_ranks is overwritten, and the column is recorded only
    // once every rank is in place.
    m_rankedColumn = -1;
    buildKeys(column);
    std::vector<int> order(m_rowCount);
    for (int row = 0; row < m_rowCount; ++row) order[row] = row;
    std::stable_sort(order.begin(), order.end(),
                     [&](int left, int right) { return lessThan(column, left, right); });
    m_ranks.assign(m_rowCount, 0);
    // Equal values share a rank, so a stable sort by rank keeps their order.
    int rank = 0;
    for (int i = 0; i < m_rowCount; ++i) {
        // Example: rows holding b, a, b sort to order 1, 0, 2; the rank goes up only at a strict
        // step, so row 1 gets 0 and rows 0 and 2 both get 1.
        if (i > 0 && lessThan(column, order[i - 1], order[i])) ++rank;
        m_ranks[order[i]] = rank;
    }
    m_rankedColumn = column;
}

void DatasetModel::onAboutToReset() { beginResetModel(); }

void DatasetModel::onReset() {
    m_rowCount = m_query.recordCount();
    m_columnCount = static_cast<int>(m_query.fields().size());
    // Every cache is dropped, since the fields may differ after a reset. The ranks for
    // m_sortColumn are rebuilt before the views read again; an out-of-range sort column such as -1
    // builds none.
    m_caches.assign(m_columnCount, ColumnCache{});
    m_rankedColumn = -1;
    prepareSortRanks(m_sortColumn);
    endResetModel();
}

void DatasetModel::onRowAboutToBeInserted(int row) { beginInsertRows({}, row, row); }

void DatasetModel::onRowInserted(int row) {
    for (int column = 0; column < static_cast<int>(m_caches.size()); ++column) {
        ColumnCache& cache = m_caches[column];
        // An empty slot goes in at the row before fillCacheEntry reads the new record, keeping one
        // entry per record in each built vector.
        if (cache.hasTexts) cache.folded.insert(cache.folded.begin() + row, QString());
        if (cache.hasKeys) {
            cache.nulls.insert(cache.nulls.begin() + row, 0);
            if (isNumericKind(fieldKind(column))) cache.keys.insert(cache.keys.begin() + row, 0.0);
        }
        fillCacheEntry(cache, column, row);
    }
    // The count goes up only after the caches are patched and just before endInsertRows.
    ++m_rowCount;
    // Every insert, removal or change drops the ranks; the next prepareSortRanks builds them
    // again.
    m_rankedColumn = -1;
    endInsertRows();
}

void DatasetModel::onRowAboutToBeRemoved(int row) { beginRemoveRows({}, row, row); }

void DatasetModel::onRowRemoved(int row) {
    for (int column = 0; column < static_cast<int>(m_caches.size()); ++column) {
        ColumnCache& cache = m_caches[column];
        // Only the vectors already built are shortened; unbuilt ones stay empty.
        if (cache.hasTexts) cache.folded.erase(cache.folded.begin() + row);
        if (cache.hasKeys) {
            cache.nulls.erase(cache.nulls.begin() + row);
            if (isNumericKind(fieldKind(column))) cache.keys.erase(cache.keys.begin() + row);
        }
    }
    --m_rowCount;
    m_rankedColumn = -1;
    endRemoveRows();
}

void DatasetModel::onRowChanged(int row) {
    // Changes to rows outside the model's count are ignored.
    if (row < 0 || row >= m_rowCount) return;
    m_rankedColumn = -1;
    for (int column = 0; column < static_cast<int>(m_caches.size()); ++column) {
        fillCacheEntry(m_caches[column], column, row);
    }
    // The whole row is reported as changed, since every column's cache entry was refreshed.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

}  // namespace ledgora::ui
