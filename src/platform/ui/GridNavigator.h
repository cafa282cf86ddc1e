#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace ledgora::ui {

/// The strip below the grid's rows: record navigation and editing buttons, and the information
/// panel with the focused record's position ("Record N of M").
class GridNavigator : public QWidget {
    Q_OBJECT
public:
    enum class Button {
        First,
        PriorPage,
        Prior,
        Next,
        NextPage,
        Last,
        Insert,
        Delete,
        Edit,
        Post,
        Cancel,
        Refresh
    };

    explicit GridNavigator(QWidget* parent = nullptr);

    /// Shows the position of the focused record (from 1) among `count` records; 0 when no record
    /// is focused.
    void setPosition(int position, int count);
    QString infoText() const;
    QToolButton* button(Button which) const;

signals:
    void buttonClicked(ledgora::ui::GridNavigator::Button which);

private:
    QLabel* m_info;
    QList<QToolButton*> m_buttons;
};

}  // namespace ledgora::ui
