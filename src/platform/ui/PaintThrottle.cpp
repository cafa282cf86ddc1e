/*
 * Holds back repainting of chosen widgets during a long loop that lets window messages run,
 * letting them repaint only once a frame interval has passed. The caller brackets each message run
 * with beforeEvents() and afterEvents(), and the destructor lets a final repaint through.
 */
#include "platform/ui/PaintThrottle.h"

namespace ledgora::ui {

PaintThrottle::PaintThrottle(std::vector<QWidget*> widgets, std::function<void()> onFrame,
                             int frameIntervalMs)
    : m_onFrame(std::move(onFrame)), m_frameIntervalMs(frameIntervalMs) {
    // QPointer turns a widget destroyed during the loop into null, so setUpdates() skips it.
    for (QWidget* widget : widgets) m_widgets.emplace_back(widget);
    m_sinceFrame.start();
    // Starts held back, so no repaint happens before the first frame interval has passed.
    setUpdates(false);
}

PaintThrottle::~PaintThrottle() {
    setUpdates(true);
    // The final frame brings the widgets up to date even if no frame fell due.
    if (m_onFrame) m_onFrame();
}

void PaintThrottle::beforeEvents() {
    // With the default 250 ms, calls earlier than that keep the widgets held back.
    if (m_sinceFrame.elapsed() < m_frameIntervalMs) return;
    setUpdates(true);  // posts one repaint of each widget
    if (m_onFrame) m_onFrame();
    m_sinceFrame.restart();
}

void PaintThrottle::afterEvents() { setUpdates(false); }

void PaintThrottle::setUpdates(bool enabled) {
    for (const QPointer<QWidget>& widget : m_widgets)
        if (widget && widget->updatesEnabled() != enabled) widget->setUpdatesEnabled(enabled);
}

}  // namespace ledgora::ui
