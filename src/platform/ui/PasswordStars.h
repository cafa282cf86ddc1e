#pragma once

class QLineEdit;

namespace ledgora::ui {

/// Makes a password box show every character as "*" instead of the style's bullet.
void showPasswordAsStars(QLineEdit* edit);

}  // namespace ledgora::ui
