#pragma once

#include <QPlainTextEdit>

namespace ledgora::db {
class Query;
}

namespace ledgora::ui {

/// A memo bound to one field of a dataset: shows the current row's value and, as the operator
/// types, sets it on the row (the dataset goes into edit mode and keeps the change pending until
/// the row is left or the dataset refreshed). Read-only while the dataset has no current row.
class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DbMemo(QWidget* parent = nullptr);

    /// Binds to `fieldName` of `dataset`, which must outlive the memo.
    void setField(db::Query& dataset, const QString& fieldName);

private:
    void showCurrentValue();
    void onTextEdited();

    db::Query* m_dataset = nullptr;
    QString m_fieldName;
    bool m_showing = false;
    /// The text the memo holds: reading it back from the document at every move of a long loop
    /// would cost more than the move.
    QString m_text;
};

}  // namespace ledgora::ui
