#include "models/relative_mouse_model/relative_mouse_accumulator.h"

#include <algorithm>
#include <cmath>

namespace marovane::ui {

std::optional<RelativeMouseDelta> RelativeMouseAccumulator::add(double dx, double dy) {
  x_ += dx;
  y_ += dy;
  const double wholeX = std::trunc(x_);
  const double wholeY = std::trunc(y_);
  if (wholeX == 0 && wholeY == 0) return std::nullopt;
  const double limit = kMaxDelta;
  const double sentX = std::clamp(wholeX, -limit, limit);
  const double sentY = std::clamp(wholeY, -limit, limit);
  x_ -= sentX;
  y_ -= sentY;
  return RelativeMouseDelta{static_cast<int>(sentX), static_cast<int>(sentY)};
}

void RelativeMouseAccumulator::reset() {
  x_ = 0;
  y_ = 0;
}

}  // namespace marovane::ui
