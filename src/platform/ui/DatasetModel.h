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

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    /// Accepts a typed value or a text in the model's locale; an empty text is a null value.
    /// A failure (a text that is no value of the field's kind, a write-back refused while
    /// moving) is shown to the operator and the edit is refused.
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

    /// True while the model reports a change of the dataset: views moving their focus then are
    /// following the change, not asking for a move.
    bool isChanging() const { return m_announced != Announced::None || m_notifying > 0; }

    /// Mark shown in the row indicator for the current row, by dataset state.
    static QString indicatorMark(db::Query::State state);

private:
    struct ColumnCache {
        bool built = false;
        std::vector<QString> folded;
        std::vector<double> keys;  ///< numeric kinds only
        std::vector<char> nulls;
    };

    void buildCache(int column) const;
    void fillCacheEntry(ColumnCache& cache, int column, int row) const;
    bool isNumericKind(db::FieldKind kind) const;

    void onAboutToReset();
    void onReset();
    void onRowAboutToBeInserted(int row);
    void onRowInserted(int row);
    void onRowAboutToBeRemoved(int row);
    void onRowRemoved(int row);
    void onRowChanged(int row);
    void onCurrentRowChanged(int row);

    db::Query& m_query;
    QLocale m_locale;
    int m_rowCount = 0;
    int m_currentRow = -1;
    /// The change the dataset has announced and not yet reported.
    enum class Announced { None, Reset, Insert, Remove };
    Announced m_announced = Announced::None;
    int m_notifying = 0;
    mutable std::vector<ColumnCache> m_caches;
};

}  // namespace ledgora::ui
