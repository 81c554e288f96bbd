#pragma once

#include <QColor>
#include <optional>

class QWidget;

namespace marovane::ui {

// How an entry's text is drawn. Without a colour the text takes the window's text colour, so it
// follows the window's theme.
struct MenuTextStyle {
  int pixelSize = 14;
  int weight = 400;
  std::optional<QColor> color{};
  bool operator==(const MenuTextStyle&) const = default;
};

// Applies a text style to a widget and the children that inherit its font and palette.
void applyTextStyle(QWidget* widget, const MenuTextStyle& style);

}  // namespace marovane::ui
