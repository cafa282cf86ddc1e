#pragma once

#include <QWidget>
#include <vector>

namespace ledgora::ui {

class GridNavigator;
class GridTableView;
struct GridStyleSheet;

/// A grid: one data-bound table view above its navigator, whose information panel follows the
/// focused record. Grouping by a column is not offered.
class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    GridTableView* view() const { return m_view; }
    GridNavigator* navigator() const { return m_navigator; }

    /// Takes every style of `sheet`, the navigator showing the footer style.
    void applyStyleSheet(const GridStyleSheet& sheet);
    /// Follows the bound view's rows and focus; call once the view has its dataset.
    void bindNavigator();
    /// The parts that change while a loop moves through the rows: the rows, their indicator and
    /// the navigator. A loop holds back their repainting (see PaintThrottle); the header and the
    /// filter row are left alone, so a frame of the loop repaints only what has changed.
    std::vector<QWidget*> rowParts() const;
    /// As GridTableView::setFollowingDataset, for the navigator as well.
    void setFollowingDataset(bool following);
    /// Brings the focus and the navigator up to the dataset's current row.
    void followDataset();

private:
    /// Shows the focused record's position, unless the grid is not following its dataset.
    void updateNavigator();
    void showNavigatorPosition();
    void onNavigatorButton(int which);

    GridTableView* m_view;
    GridNavigator* m_navigator;
};

}  // namespace ledgora::ui
