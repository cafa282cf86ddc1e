#pragma once

#include <QHeaderView>
#include <QTimer>
#include <vector>

class QLineEdit;

namespace ledgora::ui {

/// A horizontal header with a filter row under the column titles: one line edit per column,
/// kept under its section as columns are sized, moved or scrolled. The conditions are applied
/// once typing pauses for the input delay, or at once when the operator presses Enter or leaves
/// the filter cell.
class FilterHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit FilterHeader(QWidget* parent = nullptr);

    /// Makes one empty filter cell per column of the model.
    void createFilterCells(int columns);
    int filterCellCount() const { return static_cast<int>(m_edits.size()); }
    QLineEdit* filterCell(int column) const;
    /// The texts of every filter cell, in column order.
    std::vector<QString> filterTexts() const;

    void setInputDelay(int milliseconds) { m_delay.setInterval(milliseconds); }
    int inputDelay() const { return m_delay.interval(); }
    /// True while typed text waits for the input delay to run out.
    bool isApplyPending() const { return m_delay.isActive(); }
    /// Applies the texts now (what the end of the input delay does).
    void applyNow();

    QSize sizeHint() const override;

signals:
    /// The filter texts to apply.
    void filtersChanged(const std::vector<QString>& texts);
    /// The operator entered a column's filter cell: typing is likely to follow.
    void filterCellEntered(int column);

protected:
    void updateGeometries() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int titleHeight() const;
    int cellHeight() const;
    void placeFilterCells();

    std::vector<QLineEdit*> m_edits;
    std::vector<QString> m_applied;
    QTimer m_delay;
};

}  // namespace ledgora::ui
