/*
 * Joins a GridTableView and a GridNavigator into one widget. The navigator shows the view's
 * focused row and filtered record count, and its buttons become focus moves on the view or calls
 * on the view's dataset. bindNavigator connects the model, selection and dataset signals to
 * updateNavigator, so it needs the view's model to be set first. While the view is not following
 * its dataset, those updates are skipped, and followDataset or setFollowingDataset(true) shows the
 * position again.
 */
#include "platform/ui/DataGrid.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/GridFilterProxy.h"
#include "platform/ui/GridNavigator.h"
#include "platform/ui/GridStyleSheet.h"
#include "platform/ui/GridTableView.h"

namespace ledgora::ui {

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent), m_view(new GridTableView(this)), m_navigator(new GridNavigator(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_navigator);
    // Focus given to the grid passes to the table.
    setFocusProxy(m_view);
    // Every button click goes through onNavigatorButton, which runs the action under runGuarded.
    connect(m_navigator, &GridNavigator::buttonClicked, this,
            [this](GridNavigator::Button which) { onNavigatorButton(static_cast<int>(which)); });
}

void DataGrid::applyStyleSheet(const GridStyleSheet& sheet) {
    m_view->applyStyleSheet(sheet);
    QPalette palette = m_navigator->palette();
    if (sheet.footer.background) palette.setColor(QPalette::Window, *sheet.footer.background);
    if (sheet.footer.textColor) palette.setColor(QPalette::WindowText, *sheet.footer.textColor);
    // Button text takes the window text colour, including one just set from the footer, so the
    // buttons match the navigator's label.
    palette.setColor(QPalette::ButtonText, palette.color(QPalette::WindowText));
    m_navigator->setPalette(palette);
    if (sheet.footer.font) m_navigator->setFont(*sheet.footer.font);
}

void DataGrid::bindNavigator() {
    QAbstractItemModel* model = m_view->model();
    connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::updateNavigator);
    connect(model, &QAbstractItemModel::layoutChanged, this, &DataGrid::updateNavigator);
    connect(model, &QAbstractItemModel::rowsInserted, this, &DataGrid::updateNavigator);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &DataGrid::updateNavigator);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DataGrid::updateNavigator);
    // Only a view with a dataset also follows the dataset's current-row changes.
    if (db::Query* dataset = m_view->dataset())
        connect(dataset, &db::Query::currentRowChanged, this, &DataGrid::updateNavigator);
    // Shows the position at once, without waiting for the first signal.
    updateNavigator();
}

std::vector<QWidget*> DataGrid::rowParts() const {
    return {m_view->viewport(), m_view->verticalHeader()->viewport(), m_navigator};
}

void DataGrid::setFollowingDataset(bool following) {
    m_view->setFollowingDataset(following);
    if (following) showNavigatorPosition();
}

void DataGrid::followDataset() {
    m_view->followDataset();
    showNavigatorPosition();
}

void DataGrid::updateNavigator() {
    if (m_view->isFollowingDataset()) showNavigatorPosition();  // else followDataset() catches up
}

void DataGrid::showNavigatorPosition() {
    // The navigator shows a one-based position, so view row 0 is shown as 1.
    m_navigator->setPosition(m_view->focusedViewRow() + 1, m_view->filteredRecordCount());
}

void DataGrid::onNavigatorButton(int which) {
    db::Query* dataset = m_view->dataset();
    // The buttons do nothing unless the view has an open dataset.
    if (!dataset || !dataset->isOpen()) return;
    // Failures raised by the dataset calls are shown through the message sink instead of leaving
    // the slot.
    runGuarded([&] {
        using Button = GridNavigator::Button;
        const int focused = m_view->focusedViewRow();
        const int count = m_view->filteredRecordCount();
        // A page is the number of rows that fit in the viewport: a 200 px viewport with 20 px
        // sections gives 10. Both max(1, ...) calls keep the page at 1 or more and the divisor
        // above zero.
        const int page =
            std::max(1, m_view->viewport()->height() /
                            std::max(1, m_view->verticalHeader()->defaultSectionSize()));
        switch (static_cast<Button>(which)) {
            case Button::First:
                m_view->focusViewRow(0);
                break;
            case Button::PriorPage:
                m_view->focusViewRow(std::max(0, focused - page));
                break;
            case Button::Prior:
                m_view->focusViewRow(std::max(0, focused - 1));
                break;
            // Moves are clamped to the filtered rows: with the focus on row 9 of 10, Next stays on
            // row 9.
            case Button::Next:
                m_view->focusViewRow(std::min(count - 1, focused + 1));
                break;
            case Button::NextPage:
                m_view->focusViewRow(std::min(count - 1, focused + page));
                break;
            case Button::Last:
                m_view->focusViewRow(count - 1);
                break;
            case Button::Insert:
                dataset->insert();
                break;
            case Button::Delete:
                m_view->deleteFocusedRow();
                break;
            case Button::Edit:
                dataset->edit();
                break;
            case Button::Post:
                dataset->post();
                break;
            case Button::Cancel:
                dataset->cancel();
                break;
            case Button::Refresh:
                dataset->refresh();
                break;
        }
    });
    // Focus goes back to the table after every button, even when the action failed.
    m_view->setFocus();
}

}  // namespace ledgora::ui
