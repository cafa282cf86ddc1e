#include "platform/ui/DateEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace ledgora::ui {

namespace {
// The empty editor sits on its minimum date, which it shows as a blank.
const QDate kEmptyDate(100, 1, 1);
}  // namespace

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    setMinimumDate(kEmptyDate);
    setSpecialValueText(QStringLiteral(" "));
    QDateEdit::setDate(kEmptyDate);
}

QDate DateEdit::date() const {
    const QDate shown = QDateEdit::date();
    return shown == kEmptyDate ? QDate() : shown;
}

void DateEdit::setDate(const QDate& date) {
    QDateEdit::setDate(date.isValid() && date > kEmptyDate ? date : kEmptyDate);
}

bool DateEdit::isEmpty() const { return QDateEdit::date() == kEmptyDate; }

void DateEdit::clear() { QDateEdit::setDate(kEmptyDate); }

void DateEdit::keyPressEvent(QKeyEvent* event) {
    // Deleting the whole text empties the editor.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
        lineEdit()->selectedText() == lineEdit()->text()) {
        clear();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

}  // namespace ledgora::ui
