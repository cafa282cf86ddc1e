#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

namespace ledgora::ui {

/// One style of a grid: a value left empty is the grid's own.
struct GridStyle {
    std::optional<QColor> background;
    std::optional<QColor> textColor;
    std::optional<QFont> font;
};

/// The styles a table view takes for each of its parts.
struct GridStyleSheet {
    QString caption;
    GridStyle background;
    GridStyle content;
    GridStyle contentEven;
    GridStyle contentOdd;
    GridStyle filterBox;
    GridStyle incSearch;
    GridStyle footer;
    GridStyle group;
    GridStyle groupByBox;
    GridStyle header;
    GridStyle inactive;
    GridStyle indicator;
    GridStyle preview;
    GridStyle selection;
};

}  // namespace ledgora::ui
