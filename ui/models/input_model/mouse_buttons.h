#pragma once

#include <QString>

namespace marovane::ui {

// The buttons of a synthetic click, sent by their lower-case names.
enum class MouseButtons { left, right, wheel, back, forward };

inline QString mouseButtonName(MouseButtons button) {
  switch (button) {
    case MouseButtons::left:
      return QStringLiteral("left");
    case MouseButtons::right:
      return QStringLiteral("right");
    case MouseButtons::wheel:
      return QStringLiteral("wheel");
    case MouseButtons::back:
      return QStringLiteral("back");
    case MouseButtons::forward:
      return QStringLiteral("forward");
  }
  return {};
}

}  // namespace marovane::ui
