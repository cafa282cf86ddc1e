#pragma once

#include <QAbstractTableModel>
#include <QLocale>
#include <vector>

#include "platform/db/FieldDef.h"
#include "platform/db/Query.h"

namespace ledgora::ui {

/// A table model over a buffered dataset: one row per dataset row, one column per declared field,
/// headed by the field's name. Edits go to the dataset (which keeps them pending until the row is
/// left); the vertical header marks the dataset's current row and its edit state. Moving the
/// current row announces no header change (that would make a view measure its row headers again
/// on every move): views repaint their row indicator themselves.
///
/// The model's signals come from one place: each change the dataset announces opens the matching
/// begin call and its report closes it, as QSqlTableModel does around its own changes.
///
/// Filtering and sorting many rows must not convert values again and again, so the model keeps,
/// per column and built on first use, the case-folded display text and a numeric sort key of every
/// row; the dataset's change signals keep them up to date.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    /// Values are shown and parsed with `locale`.
    DatasetModel(db::Query& query, const QLocale& locale, QObject* parent = nullptr);
    ~DatasetModel() override;

    db::Query& query() const { return m_query; }
    const QLocale& locale() const { return m_locale; }
    db::FieldKind fieldKind(int column) const;

    /// Without the generic checks through rowCount() and columnCount(): a sort asks for millions
    /// of indexes.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    /// Accepts a typed value or a text in the model's locale; an empty text is a null value.
    /// Throws the failure the operator reads (a text that is no value of the field's kind, a
    /// write-back refused while moving): the editor that calls it runs it through the guard.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    /// A value as the grid shows it ("" for null).
    QString displayText(const QVariant& value, db::FieldKind kind) const;
    /// Converts an edited text to a value of `kind`; throws Failure when it is none.
    QVariant parseText(const QString& text, db::FieldKind kind) const;

    /// Builds a column's filter texts and sort keys now rather than at their first use.
    void prepareColumn(int column) const;
    /// The case-folded display text of a cell (the filter compares these).
    const QString& foldedText(int row, int column) const;
    /// Orders two rows by a column: nulls first, then by typed value (text ignoring case).
    bool lessThan(int column, int leftRow, int rightRow) const;
    /// Ranks every row by a column once, so that the comparisons of a whole sort cost next to
    /// nothing. The ranks hold until the rows change; lessThan() compares values after that.
    void prepareSortRanks(int column) const;
    /// The column the rows are sorted by (-1: none): a new set of rows is ranked by it at once.
    void setSortColumn(int column) { m_sortColumn = column; }

    /// Mark shown in the row indicator for the current row, by dataset state.
    static QString indicatorMark(db::Query::State state);

private:
    /// Per column, each part built on first use: the folded texts for filtering (and ordering
    /// text), the null flags and numeric keys for ordering.
    struct ColumnCache {
        bool hasTexts = false;
        bool hasKeys = false;
        std::vector<QString> folded;
        std::vector<char> nulls;
        std::vector<double> keys;  ///< numeric kinds only
    };

    void buildTexts(int column) const;
    void buildKeys(int column) const;
    void fillKeyEntry(ColumnCache& cache, int column, int row, const QVariant& value) const;
    /// Refreshes the built parts of one row's entry.
    void fillCacheEntry(ColumnCache& cache, int column, int row) const;
    bool isNumericKind(db::FieldKind kind) const;

    void onAboutToReset();
    void onReset();
    void onRowAboutToBeInserted(int row);
    void onRowInserted(int row);
    void onRowAboutToBeRemoved(int row);
    void onRowRemoved(int row);
    void onRowChanged(int row);

    db::Query& m_query;
    QLocale m_locale;
    int m_rowCount = 0;
    int m_columnCount = 0;
    int m_sortColumn = -1;
    mutable int m_rankedColumn = -1;  ///< column that m_ranks orders, -1 when none
    mutable std::vector<int> m_ranks;
    mutable std::vector<ColumnCache> m_caches;
};

}  // namespace ledgora::ui
