/*
 * Lays child controls out on the panel from rectangles given at the panel's design size. place
 * records each child with its design rectangle, anchors and auto-size mode, and placedRect works
 * out its geometry from how far the current size differs from the design size. resizeEvent and
 * realign apply every recorded placement again, so the controls follow the panel without a layout.
 */
#include "platform/ui/AnchoredPanel.h"

#include <algorithm>

namespace ledgora::ui {

AnchoredPanel::AnchoredPanel(QSize designSize, QWidget* parent)
    : QFrame(parent), m_designSize(designSize) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    resize(designSize);
}

void AnchoredPanel::place(QWidget* child, const QRect& designRect, Anchors anchors,
                          AutoSize autoSize) {
    child->setParent(this);
    m_placements.push_back({child, designRect, anchors, autoSize});
    child->setGeometry(placedRect(m_placements.back()));
}

void AnchoredPanel::realign() {
    for (const Placement& placement : m_placements)
        placement.child->setGeometry(placedRect(placement));
}

void AnchoredPanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    realign();
}

// Auto-size settles the size first, then the anchors add the size difference. Example: design
// width 400, panel now 500, so dw is 100; a child at x 300 anchored right only moves to 400, while
// one anchored left and right grows 100 wider.
QRect AnchoredPanel::placedRect(const Placement& p) const {
    const int dw = width() - m_designSize.width();
    const int dh = height() - m_designSize.height();
    QRect r = p.design;

    if (p.autoSize == AutoSize::Width) {
        // A control held by its right edge only grows to the left, so it stays inside.
        const int hint = p.child->sizeHint().width();
        if ((p.anchors & AnchorRight) && !(p.anchors & AnchorLeft))
            r.setLeft(r.right() + 1 - hint);
        else
            r.setWidth(hint);
    } else if (p.autoSize == AutoSize::Height) {
        // QWidget::heightForWidth gives -1 when the widget has no height-for-width, so max keeps
        // the designed height in that case.
        r.setHeight(std::max(r.height(), p.child->heightForWidth(r.width())));
    }

    if (p.anchors & AnchorRight) {
        if (p.anchors & AnchorLeft)
            r.setWidth(r.width() + dw);
        else
            r.moveLeft(r.left() + dw);
    }
    if (p.anchors & AnchorBottom) {
        if (p.anchors & AnchorTop)
            r.setHeight(r.height() + dh);
        else
            r.moveTop(r.top() + dh);
    }
    return r;
}

}  // namespace ledgora::ui
