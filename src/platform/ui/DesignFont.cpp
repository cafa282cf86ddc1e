/*
 * Builds a pixel-sized font that lists the designed family first and a condensed sans-serif after
 * it.
 */
#include "platform/ui/DesignFont.h"

#include <QStringList>

namespace ledgora::ui {

QFont designFont(const QString& family, int pixelHeight, bool bold) {
    QFont font(family);
    font.setFamilies({family, QStringLiteral("DejaVu Sans Condensed")});
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

}  // namespace ledgora::ui
