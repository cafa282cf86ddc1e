/*
 * Keeps a row of line edits, one per column, in the margin under a horizontal header's titles and
 * reports their texts. Each keystroke restarts a single-shot timer. Its timeout, Enter or leaving
 * a cell calls applyNow, which emits filtersChanged only when the texts differ from those last
 * emitted. updateGeometries reserves the cell row's height as a bottom viewport margin.
 * placeFilterCells lays each cell over its section whenever sections resize or move, or the
 * geometry changes.
 */
#include "platform/ui/FilterHeader.h"

#include <QEvent>
#include <QLineEdit>
#include <algorithm>

namespace ledgora::ui {

namespace {
constexpr int kDefaultInputDelayMs = 1000;
}

FilterHeader::FilterHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setSectionsMovable(true);
    setSortIndicatorShown(true);
    setHighlightSections(false);
    m_delay.setSingleShot(true);
    m_delay.setInterval(kDefaultInputDelayMs);
    connect(&m_delay, &QTimer::timeout, this, &FilterHeader::applyNow);
    connect(this, &QHeaderView::sectionResized, this, &FilterHeader::placeFilterCells);
    connect(this, &QHeaderView::sectionMoved, this, &FilterHeader::placeFilterCells);
    connect(this, &QHeaderView::geometriesChanged, this, &FilterHeader::placeFilterCells);
}

void FilterHeader::createFilterCells(int columns) {
    // Old cells are deleted first, and m_applied is reset to empty texts so that the new, empty
    // cells count as already applied.
    for (QLineEdit* edit : m_edits) delete edit;
    m_edits.clear();
    m_applied.assign(columns, QString());
    for (int column = 0; column < columns; ++column) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("filterCell%1").arg(column));
        edit->setClearButtonEnabled(true);
        connect(edit, &QLineEdit::textChanged, this, [this] { m_delay.start(); });
        connect(edit, &QLineEdit::editingFinished, this, &FilterHeader::applyNow);
        // eventFilter catches focus-in on a cell to emit filterCellEntered.
        edit->installEventFilter(this);
        m_edits.push_back(edit);
        edit->show();
    }
    updateGeometries();
}

QLineEdit* FilterHeader::filterCell(int column) const {
    return column >= 0 && column < filterCellCount() ? m_edits[column] : nullptr;
}

std::vector<QString> FilterHeader::filterTexts() const {
    std::vector<QString> texts;
    for (const QLineEdit* edit : m_edits) texts.push_back(edit->text());
    return texts;
}

void FilterHeader::applyNow() {
    m_delay.stop();
    std::vector<QString> texts = filterTexts();
    // Pressing Enter right after the timer fired, or leaving an unchanged cell, emits nothing.
    if (texts == m_applied) return;
    m_applied = texts;
    emit filtersChanged(texts);
}

bool FilterHeader::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        const auto found = std::find(m_edits.begin(), m_edits.end(), watched);
        if (found != m_edits.end())
            emit filterCellEntered(static_cast<int>(found - m_edits.begin()));
    }
    return QHeaderView::eventFilter(watched, event);
}

int FilterHeader::titleHeight() const { return QHeaderView::sizeHint().height(); }

int FilterHeader::cellHeight() const {
    // Zero before any cell exists, so the header then takes no extra height.
    return m_edits.empty() ? 0 : m_edits.front()->sizeHint().height();
}

QSize FilterHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    size.setHeight(size.height() + cellHeight());
    return size;
}

void FilterHeader::updateGeometries() {
    // The titles keep their own height; the filter cells take the margin below them.
    setViewportMargins(0, 0, 0, cellHeight());
    QHeaderView::updateGeometries();
    placeFilterCells();
}

void FilterHeader::placeFilterCells() {
    const int top = titleHeight();
    const int height = cellHeight();
    for (int column = 0; column < filterCellCount(); ++column) {
        QLineEdit* edit = m_edits[column];
        if (isSectionHidden(column)) {
            edit->hide();
            continue;
        }
        // sectionViewportPosition follows horizontal scrolling and moved sections; hidden sections
        // hide their cell instead.
        edit->setGeometry(sectionViewportPosition(column), top, sectionSize(column), height);
        edit->show();
    }
}

}  // namespace ledgora::ui
