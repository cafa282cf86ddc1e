/*
 * Builds a row of auto-raised tool buttons from a fixed table of faces, followed by a
 * record-position label, and reports each click as buttonClicked with that button's enum value.
 */
#include "platform/ui/GridNavigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace ledgora::ui {

namespace {
struct ButtonFace {
    GridNavigator::Button which;
    const char* text;
    const char* toolTip;
};

// button() indexes m_buttons by the enum's integer value, so each entry's position here must equal
// the value of its which; a value past the end of the table makes at() throw.
constexpr ButtonFace kFaces[] = {
    {GridNavigator::Button::First, "|\u25C0", "First"},
    {GridNavigator::Button::PriorPage, "\u25C0\u25C0", "Prior page"},
    {GridNavigator::Button::Prior, "\u25C0", "Prior"},
    {GridNavigator::Button::Next, "\u25B6", "Next"},
    {GridNavigator::Button::NextPage, "\u25B6\u25B6", "Next page"},
    {GridNavigator::Button::Last, "\u25B6|", "Last"},
    {GridNavigator::Button::Insert, "+", "Insert"},
    {GridNavigator::Button::Delete, "\u2212", "Delete"},
    {GridNavigator::Button::Edit, "\u25B2", "Edit"},
    {GridNavigator::Button::Post, "\u2714", "Post"},
    {GridNavigator::Button::Cancel, "\u2716", "Cancel"},
    {GridNavigator::Button::Refresh, "\u21BB", "Refresh"},
};
}  // namespace

GridNavigator::GridNavigator(QWidget* parent) : QWidget(parent), m_info(new QLabel(this)) {
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(0);
    for (const ButtonFace& face : kFaces) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromUtf8(face.text));
        button->setToolTip(QString::fromUtf8(face.toolTip));
        button->setAutoRaise(true);
        // Clicking a button leaves keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        const Button which = face.which;
        // which is captured by value, so each lambda emits its own button.
        connect(button, &QToolButton::clicked, this, [this, which] { emit buttonClicked(which); });
        layout->addWidget(button);
        m_buttons.push_back(button);
    }
    m_info->setObjectName(QStringLiteral("infoPanel"));
    m_info->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(m_info);
    // The stretch keeps the buttons and the label packed at the left.
    layout->addStretch(1);
}

void GridNavigator::setPosition(int position, int count) {
    // A position of zero or less clears the text; setPosition(3, 10) shows Record 3 of 10.
    m_info->setText(position > 0 ? QStringLiteral("Record %1 of %2").arg(position).arg(count)
                                 : QString());
}

QString GridNavigator::infoText() const { return m_info->text(); }

QToolButton* GridNavigator::button(Button which) const {
    return m_buttons.at(static_cast<int>(which));
}

}  // namespace ledgora::ui
