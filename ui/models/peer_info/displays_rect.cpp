#include "models/peer_info/displays_rect.h"

#include <algorithm>
#include <cmath>

namespace marovane::ui {

namespace {

// A Linux peer is always measured with its display scale.
bool usesDisplayScale(const QString& platform, bool asked) { return asked || platform == QLatin1String("Linux"); }

double extent(int size, double scale, bool scaled) {
  return scaled ? std::trunc(static_cast<double>(size) / scale) : static_cast<double>(size);
}

}  // namespace

std::optional<QRectF> displaysRectOf(const std::vector<Display>& displays, const QString& platform,
                                     bool useDisplayScale) {
  if (displays.empty()) return std::nullopt;
  const bool scaled = usesDisplayScale(platform, useDisplayScale);
  const Display& first = displays.front();
  double left = first.x;
  double top = first.y;
  double right = first.x + extent(first.width, first.effectiveScale(), scaled);
  double bottom = first.y + extent(first.height, first.effectiveScale(), scaled);
  for (const Display& display : displays) {
    left = std::min(left, display.x);
    top = std::min(top, display.y);
    right = std::max(right, display.x + extent(display.width, display.effectiveScale(), scaled));
    bottom = std::max(bottom, display.y + extent(display.height, display.effectiveScale(), scaled));
  }
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

}  // namespace marovane::ui
