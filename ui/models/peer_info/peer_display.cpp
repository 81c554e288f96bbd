#include "models/peer_info/peer_display.h"

#include <cmath>

namespace marovane::ui {

bool Display::operator==(const Display& other) const {
  return x == other.x && y == other.y && width == other.width && height == other.height &&
         cursorEmbedded == other.cursorEmbedded;
}

bool Display::isOriginalResolution() const {
  const double factor = effectiveScale();
  return width == std::lround(originalWidth * factor) && height == std::lround(originalHeight * factor);
}

QString Resolution::toString() const { return QStringLiteral("Resolution(%1,%2)").arg(width).arg(height); }

}  // namespace marovane::ui
