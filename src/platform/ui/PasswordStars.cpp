#include "platform/ui/PasswordStars.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace ledgora::ui {

namespace {

// The echo character of a password box is a style hint; every other hint is the base style's.
class StarPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

void showPasswordAsStars(QLineEdit* edit) {
    auto* style = new StarPasswordStyle;
    style->setParent(edit);  // the box owns its style
    edit->setStyle(style);
    edit->setEchoMode(QLineEdit::Password);
}

}  // namespace ledgora::ui
