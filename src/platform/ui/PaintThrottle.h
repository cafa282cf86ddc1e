#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace ledgora::ui {

/// Holds back the repainting of some widgets while a long loop lets window messages run after
/// every step: they are repainted once per frame interval instead of at every step, which would
/// cost far more than the step itself. The rest of the window paints as usual. At each frame and
/// at the end, `onFrame` brings the widgets up to date before they repaint.
class PaintThrottle {
public:
    PaintThrottle(std::vector<QWidget*> widgets, std::function<void()> onFrame = {},
                  int frameIntervalMs = 250);
    ~PaintThrottle();
    PaintThrottle(const PaintThrottle&) = delete;
    PaintThrottle& operator=(const PaintThrottle&) = delete;

    /// Call right before letting window messages run: lets the widgets repaint in them when a
    /// frame interval has passed since they last did.
    void beforeEvents();
    /// Call right after: holds their repainting back again.
    void afterEvents();

private:
    void setUpdates(bool enabled);

    std::vector<QPointer<QWidget>> m_widgets;
    std::function<void()> m_onFrame;
    int m_frameIntervalMs;
    QElapsedTimer m_sinceFrame;
};

}  // namespace ledgora::ui
