#include "desktop/widgets/menu/menu_text_style.h"

#include <QWidget>

namespace marovane::ui {

void applyTextStyle(QWidget* widget, const MenuTextStyle& style) {
  QFont font = widget->font();
  font.setPixelSize(style.pixelSize);
  font.setWeight(static_cast<QFont::Weight>(style.weight));
  widget->setFont(font);
  // Inside a button the text would take the button's text role; entries use the window's.
  widget->setForegroundRole(QPalette::WindowText);
  QPalette colors = widget->palette();
  if (style.color) {
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      colors.setColor(group, QPalette::WindowText, *style.color);
      colors.setColor(group, QPalette::Text, *style.color);
    }
    widget->setPalette(colors);
  } else if (widget->testAttribute(Qt::WA_SetPalette)) {
    // An empty palette inherits the window's colours again, which follow its theme.
    widget->setPalette(QPalette());
  }
}

}  // namespace marovane::ui
