#include "platform/ui/GridTableView.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/FilterHeader.h"
#include "platform/ui/FlatHeaderStyle.h"
#include "platform/ui/GridDelegate.h"
#include "platform/ui/GridFilterProxy.h"
#include "platform/ui/GridStyleSheet.h"

namespace ledgora::ui {

namespace {
const QString kDeleteQuestion = QStringLiteral("Delete record?");

/// Cell colours and font of a header (or of the corner cell) from a grid style, painted flat
/// whatever the widget style.
void applyHeaderStyle(QWidget* header, const GridStyle& style) {
    QPalette palette = header->palette();
    if (style.background) {
        palette.setColor(QPalette::Button, *style.background);
        palette.setColor(QPalette::Window, *style.background);
    }
    if (style.textColor) palette.setColor(QPalette::ButtonText, *style.textColor);
    header->setPalette(palette);
    if (style.font) header->setFont(*style.font);
    if (!qobject_cast<FlatHeaderStyle*>(header->style())) {
        auto* flat = new FlatHeaderStyle;
        flat->setParent(header);  // the header owns its style
        header->setStyle(flat);
    }
}
}  // namespace

GridTableView::GridTableView(QWidget* parent)
    : QTableView(parent), m_filterHeader(new FilterHeader(this)) {
    setHorizontalHeader(m_filterHeader);
    setItemDelegate(new GridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setSortingEnabled(true);
    setWordWrap(false);
    // Every row has the same height, so the view never measures rows: a long list scrolls freely.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setSectionsClickable(false);
    connect(m_filterHeader, &FilterHeader::filtersChanged, this, &GridTableView::onFiltersChanged);
}

GridTableView::~GridTableView() = default;

void GridTableView::setDataset(db::Query& dataset, const QLocale& locale) {
    m_dataset = &dataset;
    m_model = new DatasetModel(dataset, locale, this);
    m_proxy = new GridFilterProxy(*m_model, this);
    setModelTrackingChanges();
    sortByColumn(-1, Qt::AscendingOrder);
    m_filterHeader->createFilterCells(m_model->columnCount());
    // Entering a filter cell prepares its column, so that the first condition applies at once.
    connect(m_filterHeader, &FilterHeader::filterCellEntered, m_model,
            [this](int column) { m_model->prepareColumn(column); });
    connect(&dataset, &db::Query::currentRowChanged, this, [this] {
        if (m_followingDataset) followDataset();
    });
    connect(&dataset, &db::Query::stateChanged, this,
            [this] { verticalHeader()->viewport()->update(); });
}

void GridTableView::setModelTrackingChanges() {
    // Connected before the view takes the model, so that these run before the view's own
    // reactions, in which Qt may move the focus.
    const auto changing = [this] { m_rowsChanging = true; };
    connect(m_proxy, &QAbstractItemModel::modelAboutToBeReset, this, changing);
    connect(m_proxy, &QAbstractItemModel::layoutAboutToBeChanged, this, changing);
    connect(m_proxy, &QAbstractItemModel::rowsAboutToBeInserted, this, changing);
    connect(m_proxy, &QAbstractItemModel::rowsAboutToBeRemoved, this, changing);
    setModel(m_proxy);
    // Connected after, so that these run once the view has settled: a new set of rows, a filter,
    // a new order, a row more or less all leave the focus to be put back on the dataset's row.
    const auto changed = [this] {
        m_rowsChanging = false;
        showDatasetCurrentRow();
    };
    connect(m_proxy, &QAbstractItemModel::modelReset, this, changed);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, changed);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, changed);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, changed);
}

void GridTableView::applyStyleSheet(const GridStyleSheet& sheet) {
    static_cast<GridDelegate*>(itemDelegate())->setStyleSheet(sheet);
    QPalette palette = this->palette();
    if (sheet.background.background) {
        palette.setColor(QPalette::Base, *sheet.background.background);
        palette.setColor(QPalette::Window, *sheet.background.background);
    }
    if (sheet.content.textColor) palette.setColor(QPalette::Text, *sheet.content.textColor);
    if (sheet.selection.background)
        palette.setColor(QPalette::Active, QPalette::Highlight, *sheet.selection.background);
    if (sheet.selection.textColor)
        palette.setColor(QPalette::Active, QPalette::HighlightedText, *sheet.selection.textColor);
    if (sheet.inactive.background) {
        palette.setColor(QPalette::Inactive, QPalette::Highlight, *sheet.inactive.background);
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         sheet.content.textColor.value_or(Qt::black));
    }
    setPalette(palette);
    if (sheet.content.font) {
        setFont(*sheet.content.font);
        verticalHeader()->setDefaultSectionSize(QFontMetrics(*sheet.content.font).height() + 4);
    }
    // Palettes rather than style sheets: a style sheet makes every repaint several times dearer.
    applyHeaderStyle(horizontalHeader(), sheet.header);
    applyHeaderStyle(verticalHeader(), sheet.indicator);
    // The corner cell heads the indicator column.
    if (auto* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        applyHeaderStyle(corner, sheet.indicator);
    for (int column = 0; column < m_filterHeader->filterCellCount(); ++column) {
        QLineEdit* cell = m_filterHeader->filterCell(column);
        QPalette cellPalette = cell->palette();
        if (sheet.filterBox.background)
            cellPalette.setColor(QPalette::Base, *sheet.filterBox.background);
        if (sheet.filterBox.textColor)
            cellPalette.setColor(QPalette::Text, *sheet.filterBox.textColor);
        cell->setPalette(cellPalette);
        if (sheet.content.font) cell->setFont(*sheet.content.font);
    }
}

void GridTableView::setColumnFilter(int column, const QString& text) {
    if (QLineEdit* cell = m_filterHeader->filterCell(column)) cell->setText(text);
    m_filterHeader->applyNow();
}

void GridTableView::onFiltersChanged(const std::vector<QString>& texts) {
    if (!m_proxy) return;
    m_proxy->setColumnFilters(texts);
    // A filter that hides the focused row moves the focus to the first row that passes.
    if (focusedViewRow() < 0 && filteredRecordCount() > 0) runGuarded([this] { focusFirstRow(); });
}

int GridTableView::filteredRecordCount() const { return m_proxy ? m_proxy->rowCount() : 0; }

std::vector<int> GridTableView::viewRowOrder() const {
    std::vector<int> rows;
    if (!m_proxy) return rows;
    const int count = m_proxy->rowCount();
    rows.reserve(count);
    for (int row = 0; row < count; ++row)
        rows.push_back(m_proxy->mapToSource(m_proxy->index(row, 0)).row());
    return rows;
}

int GridTableView::focusedViewRow() const {
    if (!m_proxy || !m_dataset || m_dataset->currentRow() < 0) return -1;
    return m_proxy->mapFromSource(m_model->index(m_dataset->currentRow(), 0)).row();
}

void GridTableView::focusViewRow(int viewRow) {
    if (!m_proxy || viewRow < 0 || viewRow >= m_proxy->rowCount()) return;
    const int datasetRow = m_proxy->mapToSource(m_proxy->index(viewRow, 0)).row();
    if (m_dataset->currentRow() != datasetRow) m_dataset->setCurrentRow(datasetRow);
    showDatasetCurrentRow();
}

void GridTableView::focusDatasetRow(int datasetRow) {
    if (!m_dataset || datasetRow < 0 || datasetRow >= m_dataset->recordCount()) return;
    if (m_dataset->currentRow() != datasetRow) m_dataset->setCurrentRow(datasetRow);
    if (m_followingDataset) showDatasetCurrentRow();
}

bool GridTableView::focusFirstRow() {
    if (filteredRecordCount() == 0) return false;
    focusViewRow(0);
    return true;
}

bool GridTableView::focusNextRow() {
    const int next = focusedViewRow() + 1;
    if (next <= 0 || next >= filteredRecordCount()) return false;
    focusViewRow(next);
    return true;
}

void GridTableView::setFollowingDataset(bool following) {
    m_followingDataset = following;
    if (following) followDataset();
}

void GridTableView::followDataset() {
    verticalHeader()->viewport()->update();
    showDatasetCurrentRow();
}

void GridTableView::showDatasetCurrentRow() {
    if (!m_proxy) return;
    const int viewRow = focusedViewRow();
    if (viewRow < 0) return;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const QModelIndex target = m_proxy->index(viewRow, column);
    if (currentIndex() == target) return;
    // The focus lands on the dataset's row, so currentChanged() leaves the dataset alone.
    selectionModel()->setCurrentIndex(
        target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
}

void GridTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (m_rowsChanging || !m_dataset || !current.isValid()) return;
    const int datasetRow = m_proxy->mapToSource(current).row();
    if (datasetRow == m_dataset->currentRow()) return;
    runGuarded([&] { m_dataset->setCurrentRow(datasetRow); });
    if (m_dataset->currentRow() != datasetRow) {
        // The row being left kept its change: the focus goes back to it once this event is over
        // (a mouse press still selects the row it hit after this returns).
        QTimer::singleShot(0, this, [this] { showDatasetCurrentRow(); });
    }
}

void GridTableView::moveToNextCell() {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;
    QModelIndex next;
    if (current.column() + 1 < m_proxy->columnCount()) {
        next = current.sibling(current.row(), current.column() + 1);
    } else if (current.row() + 1 < m_proxy->rowCount()) {
        next = current.sibling(current.row() + 1, 0);
    }
    if (next.isValid()) setCurrentIndex(next);
}

void GridTableView::deleteFocusedRow() {
    if (!m_dataset || m_dataset->recordCount() == 0) return;
    if (!messageSink().confirm(kDeleteQuestion)) return;
    m_dataset->remove();
}

void GridTableView::keyPressEvent(QKeyEvent* event) {
    const bool editing = state() == QAbstractItemView::EditingState;
    if (!editing && m_dataset) {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                moveToNextCell();
                return;
            case Qt::Key_Insert:
                runGuarded([&] { m_dataset->insert(); });
                return;
            case Qt::Key_Delete:
                if (event->modifiers() & Qt::ControlModifier) {
                    runGuarded([&] { deleteFocusedRow(); });
                    return;
                }
                break;
            case Qt::Key_Escape:
                runGuarded([&] {
                    if (m_dataset->state() == db::Query::State::Edit ||
                        m_dataset->state() == db::Query::State::Insert)
                        m_dataset->cancel();
                });
                return;
            default:
                break;
        }
    }
    QTableView::keyPressEvent(event);
}

void GridTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Enter in a cell editor commits the value and goes on to the next cell.
    const bool enter = hint == QAbstractItemDelegate::SubmitModelCache;
    QTableView::closeEditor(editor, enter ? QAbstractItemDelegate::NoHint : hint);
    if (enter) moveToNextCell();
}

}  // namespace ledgora::ui
