#include "platform/ui/GridFilterProxy.h"

#include "platform/ui/DatasetModel.h"

namespace ledgora::ui {

GridFilterProxy::GridFilterProxy(DatasetModel& source, QObject* parent)
    : QSortFilterProxyModel(parent), m_source(source) {
    setSourceModel(&source);
    // Sorting happens only when the operator asks for it; until then the rows keep the order in
    // which the database returned them.
    setDynamicSortFilter(true);
}

void GridFilterProxy::setColumnFilters(const std::vector<QString>& texts) {
    if (texts == m_texts) return;
    m_texts = texts;
    m_folded.clear();
    for (const QString& text : texts) m_folded.push_back(text.toCaseFolded());
    if (sortColumn() >= 0) m_source.prepareSortRanks(sortColumn());
    // One layout change for the whole new set of rows: filtering again row range by row range
    // would announce every gap between passing rows on its own, which over many scattered rows
    // takes seconds.
    invalidate();
}

QString GridFilterProxy::columnFilter(int column) const {
    return column >= 0 && column < static_cast<int>(m_texts.size()) ? m_texts[column] : QString();
}

bool GridFilterProxy::hasFilter() const {
    for (const QString& text : m_folded)
        if (!text.isEmpty()) return true;
    return false;
}

void GridFilterProxy::sort(int column, Qt::SortOrder order) {
    m_source.setSortColumn(column);
    m_source.prepareSortRanks(column);
    QSortFilterProxyModel::sort(column, order);
}

bool GridFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const int columns = std::min<int>(m_folded.size(), m_source.columnCount());
    for (int column = 0; column < columns; ++column) {
        const QString& wanted = m_folded[column];
        if (!wanted.isEmpty() && !m_source.foldedText(sourceRow, column).contains(wanted))
            return false;
    }
    return true;
}

bool GridFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    return m_source.lessThan(left.column(), left.row(), right.row());
}

}  // namespace ledgora::ui
