/*
 * Binds a plain-text editor to one dataset field. setField subscribes to the dataset's reset,
 * current-row, removal and change signals, and each of them leads to showCurrentValue refreshing
 * the text and the read-only state. Typing leads through textChanged to onTextEdited, which writes
 * the text back; m_showing marks text the code sets itself so that it is not written back.
 */
#include "platform/ui/DbMemo.h"

#include "platform/db/Query.h"
#include "platform/ui/Application.h"

namespace ledgora::ui {

DbMemo::DbMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setReadOnly(true);
    connect(this, &QPlainTextEdit::textChanged, this, &DbMemo::onTextEdited);
}

void DbMemo::setField(db::Query& dataset, const QString& fieldName) {
    m_dataset = &dataset;
    m_fieldName = fieldName;
    connect(&dataset, &db::Query::reset, this, &DbMemo::showCurrentValue);
    connect(&dataset, &db::Query::currentRowChanged, this, &DbMemo::showCurrentValue);
    connect(&dataset, &db::Query::rowRemoved, this, &DbMemo::showCurrentValue);
    connect(&dataset, &db::Query::rowChanged, this, [this](int row) {
        if (row == m_dataset->currentRow()) showCurrentValue();
    });
    showCurrentValue();
}

void DbMemo::showCurrentValue() {
    const bool hasRow = m_dataset && m_dataset->isOpen() && m_dataset->currentRow() >= 0;
    const QString value = hasRow ? m_dataset->asString(m_fieldName) : QString();
    // Toggles only when the current state differs from what the presence of a row calls for.
    if (isReadOnly() == hasRow) setReadOnly(!hasRow);
    // Our own edits come back as a row change: leave the text (and the caret) alone then.
    if (value == m_text) return;
    m_showing = true;
    setPlainText(value);
    m_showing = false;
}

void DbMemo::onTextEdited() {
    m_text = toPlainText();
    // Text set by showCurrentValue, or typed while there is no row, is never written back.
    if (m_showing || !m_dataset || isReadOnly()) return;
    const QString text = m_text;
    if (text == m_dataset->asString(m_fieldName)) return;
    runGuarded([&] { m_dataset->setValue(m_fieldName, text); });
}

}  // namespace ledgora::ui
