#include "models/remote_window_coords/scroll_style.h"

#include <stdexcept>

namespace marovane::ui {

QString toString(ScrollStyle style) {
  switch (style) {
    case ScrollStyle::scrollbar:
      return QStringLiteral("scrollbar");
    case ScrollStyle::scrollauto:
      return QStringLiteral("scrollauto");
    case ScrollStyle::scrolledge:
      return QStringLiteral("scrolledge");
  }
  return QStringLiteral("scrollauto");
}

ScrollStyle scroll_style::fromString(const QString& text) {
  for (ScrollStyle style : {ScrollStyle::scrollbar, ScrollStyle::scrollauto, ScrollStyle::scrolledge}) {
    if (toString(style) == text) return style;
  }
  throw std::invalid_argument("Unknown ScrollStyle string value: '" + text.toStdString() + "'");
}

}  // namespace marovane::ui
