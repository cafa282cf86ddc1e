#pragma once

#include <QProxyStyle>

namespace ledgora::ui {

/// Paints header cells (column titles, row indicators, the corner cell) flat in the widget's
/// palette: the cell in its button colour with a darker line at its right and bottom edges, the
/// area past the last cell in its window colour. Widget styles paint header cells in their own
/// gradients and ignore the palette, but a grid's style sheet names the colour of every part.
/// Titles, sort arrows and everything else are the application style's.
class FlatHeaderStyle : public QProxyStyle {
    Q_OBJECT
public:
    /// Over a fresh instance of the application's style, which it owns.
    FlatHeaderStyle();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace ledgora::ui
