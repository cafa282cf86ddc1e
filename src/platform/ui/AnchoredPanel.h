#pragma once

#include <QFrame>
#include <QRect>
#include <QSize>
#include <vector>

namespace ledgora::ui {

/// Edges of its parent that a placed control keeps its distance to when the parent is resized.
enum Anchor { AnchorLeft = 1, AnchorTop = 2, AnchorRight = 4, AnchorBottom = 8 };
using Anchors = int;

/// How a placed label follows its text.
enum class AutoSize {
    Off,     ///< keeps its designed size
    Width,   ///< as wide as its text, one line (growing to the left when held by the right edge)
    Height,  ///< keeps its designed width and grows in height for wrapped text
};

/// A raised panel whose controls sit at designed pixel rectangles and follow the panel's size by
/// their anchors: anchored left and right they stretch, anchored right only they move.
class AnchoredPanel : public QFrame {
    Q_OBJECT
public:
    /// `designSize` is the panel's size at design, the reference for the anchors.
    explicit AnchoredPanel(QSize designSize, QWidget* parent = nullptr);

    /// Makes `child` a child of the panel at `designRect` (design coordinates).
    void place(QWidget* child, const QRect& designRect, Anchors anchors = AnchorLeft | AnchorTop,
               AutoSize autoSize = AutoSize::Off);
    /// Places every control again; call after changing the text of an auto-sized label.
    void realign();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Placement {
        QWidget* child;
        QRect design;
        Anchors anchors;
        AutoSize autoSize;
    };
    QRect placedRect(const Placement& placement) const;

    QSize m_designSize;
    std::vector<Placement> m_placements;
};

}  // namespace ledgora::ui
