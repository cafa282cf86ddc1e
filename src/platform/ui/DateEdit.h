#pragma once

#include <QDateEdit>

namespace ledgora::ui {

/// A date editor with a drop-down calendar that can also be empty (no date): an empty editor
/// gives a null QDate.
class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    /// The date shown; a null QDate when the editor is empty.
    QDate date() const;
    /// Shows `date`; a null QDate empties the editor.
    void setDate(const QDate& date);
    bool isEmpty() const;
    void clear() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace ledgora::ui
