#pragma once

#include <QFont>
#include <QString>

namespace ledgora::ui {

/// The font a window was designed with, by family and pixel height. Where that family is not
/// installed a condensed sans-serif stands in: the common fallbacks are wider than the designed
/// fonts and would overrun the designed control sizes.
QFont designFont(const QString& family, int pixelHeight, bool bold = false);

}  // namespace ledgora::ui
