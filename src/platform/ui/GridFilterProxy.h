#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <vector>

namespace ledgora::ui {

class DatasetModel;

/// The grid's row filter and order over a DatasetModel: a row passes when each column's filter
/// text occurs in the column's display text, ignoring letter case; a header click orders the rows
/// by the column's typed value.
class GridFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit GridFilterProxy(DatasetModel& source, QObject* parent = nullptr);

    /// Sets every column's condition at once and filters again; an empty text is no condition.
    void setColumnFilters(const std::vector<QString>& texts);
    QString columnFilter(int column) const;
    bool hasFilter() const;

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    DatasetModel& m_source;
    std::vector<QString> m_texts;   ///< as typed
    std::vector<QString> m_folded;  ///< case-folded, empty when none
};

}  // namespace ledgora::ui
