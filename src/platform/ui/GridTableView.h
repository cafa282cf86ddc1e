#pragma once

#include <QLocale>
#include <QTableView>
#include <vector>

namespace ledgora::db {
class Query;
}

namespace ledgora::ui {

class DatasetModel;
class FilterHeader;
class GridFilterProxy;
struct GridStyleSheet;

/// The data-bound table view of the grid: shows every row of a dataset through a filter row and
/// a sortable header, and keeps the dataset's current row on the focused row both ways.
///
/// Moving the focus moves the dataset's current row, which writes back a change left pending on
/// the row being left; when that write-back fails, the failure is shown and the focus returns to
/// the row that kept the change. Enter moves to the next cell; Insert adds a row; Ctrl+Delete
/// deletes the focused row after a confirmation; Escape drops the pending change.
///
/// Only the operator's moves of the focus move the dataset. Qt moves the focus on its own while
/// rows change under it (the focused row removed or filtered out); the dataset keeps its row then,
/// and the focus goes back to it once the change is over, if the view still shows it.
class GridTableView : public QTableView {
    Q_OBJECT
public:
    explicit GridTableView(QWidget* parent = nullptr);
    ~GridTableView() override;

    /// Binds the view to `dataset` (which must outlive the view); values shown with `locale`.
    void setDataset(db::Query& dataset, const QLocale& locale);
    db::Query* dataset() const { return m_dataset; }
    DatasetModel* datasetModel() const { return m_model; }
    GridFilterProxy* filterProxy() const { return m_proxy; }
    FilterHeader* filterHeader() const { return m_filterHeader; }

    /// Takes the colours and fonts of the grid's parts from `sheet`.
    void applyStyleSheet(const GridStyleSheet& sheet);

    /// Sets one column's filter condition and applies every condition at once (the filter row's
    /// cell shows it, as if the operator had typed it and the input delay had run out).
    void setColumnFilter(int column, const QString& text);

    /// Number of records that pass the filter.
    int filteredRecordCount() const;
    /// The dataset rows that the view shows, in the view's order.
    std::vector<int> viewRowOrder() const;
    /// Position (from 0) in the view of the dataset's current row; -1 when it is not shown.
    int focusedViewRow() const;

    /// Focuses the view's first row, which becomes the dataset's current row. Throws what the
    /// dataset throws (a failed write-back of the row being left). False when there is no row.
    bool focusFirstRow();
    /// Moves the focus to the row after the focused one, by the view's order as it now stands.
    /// Throws as focusFirstRow(); false (and no move) when the focused row is the last.
    bool focusNextRow();
    /// Focuses the view row `viewRow`; throws as focusFirstRow().
    void focusViewRow(int viewRow);
    /// Makes `datasetRow` the dataset's current row and focuses it where the view shows it;
    /// throws as focusFirstRow().
    void focusDatasetRow(int datasetRow);

    /// Whether the focus follows the dataset's moves as they happen (the default). A long loop
    /// moving through the rows turns this off, as following would cost more than the loop's
    /// work, and calls followDataset() whenever the screen should catch up; turning it on again
    /// catches up at once.
    void setFollowingDataset(bool following);
    bool isFollowingDataset() const { return m_followingDataset; }
    /// Puts the focus, and the row indicator, on the dataset's current row.
    void followDataset();

    /// Deletes the focused row after the operator confirms it.
    void deleteFocusedRow();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void moveToNextCell();
    /// Puts the view's focus on the dataset's current row (without touching the dataset).
    void showDatasetCurrentRow();
    void onFiltersChanged(const std::vector<QString>& texts);
    /// Makes the filter proxy the view's model, watching its changes of rows both before the view
    /// reacts to one and after it has.
    void setModelTrackingChanges();

    db::Query* m_dataset = nullptr;
    DatasetModel* m_model = nullptr;
    GridFilterProxy* m_proxy = nullptr;
    FilterHeader* m_filterHeader;
    bool m_followingDataset = true;
    bool m_rowsChanging = false;  ///< between a change's announcement and its report
};

}  // namespace ledgora::ui
