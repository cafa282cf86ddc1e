/*
 * A proxy style that paints header sections as a flat palette fill with one-pixel darker lines and
 * passes every other element to the base style.
 */
#include "platform/ui/FlatHeaderStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace ledgora::ui {

FlatHeaderStyle::FlatHeaderStyle()
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

void FlatHeaderStyle::drawControl(ControlElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    switch (element) {
        case CE_HeaderSection: {
            const QColor fill = option->palette.color(QPalette::Button);
            const QRect cell = option->rect;
            painter->fillRect(cell, fill);
            // darker(130) divides the fill's brightness by 1.3 for the lines at the right and
            // bottom edges.
            painter->fillRect(cell.right(), cell.top(), 1, cell.height(), fill.darker(130));
            painter->fillRect(cell.left(), cell.bottom(), cell.width(), 1, fill.darker(130));
            return;
        }
        case CE_HeaderEmptyArea:
            painter->fillRect(option->rect, option->palette.color(QPalette::Window));
            return;
        default:
            QProxyStyle::drawControl(element, option, painter, widget);
    }
}

}  // namespace ledgora::ui
