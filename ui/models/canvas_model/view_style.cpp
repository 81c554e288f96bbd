#include "models/canvas_model/view_style.h"

#include <QHashFunctions>
#include <algorithm>
#include <cmath>

namespace marovane::ui {

namespace {

long long hundredths(double value) { return std::llround(value * 100); }

}  // namespace

double ViewStyle::scale() const {
  if (style != QLatin1String("adaptive")) return 1.0;
  if (width == 0 || height == 0 || displayWidth == 0 || displayHeight == 0) return 1.0;
  return std::min(width / displayWidth, height / displayHeight);
}

bool ViewStyle::operator==(const ViewStyle& other) const {
  return style == other.style && hundredths(width) == hundredths(other.width) &&
         hundredths(height) == hundredths(other.height) && displayWidth == other.displayWidth &&
         displayHeight == other.displayHeight;
}

std::size_t ViewStyle::hash() const {
  return qHashMulti(0, style, hundredths(width), hundredths(height), displayWidth, displayHeight);
}

}  // namespace marovane::ui
