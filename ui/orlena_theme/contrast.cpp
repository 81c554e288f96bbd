#include "orlena_theme/contrast.h"

#include <algorithm>
#include <cmath>

#include "orlena_theme/theme_colors.h"

namespace marovane::ui {

namespace {

double channel(int value) {
  const double c = value / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// Steps from `paper` (0) to `ink` (1) that the fading tries, quietest first.
constexpr int kSteps = 20;

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor quietestReadable(const QColor& ink, const QColor& paper, std::initializer_list<QColor> grounds, double ratio) {
  for (int step = 1; step < kSteps; ++step) {
    const QColor mixed = lerpColor(paper, ink, double(step) / kSteps);
    if (std::all_of(grounds.begin(), grounds.end(), [&](const QColor& ground) { return contrastRatio(mixed, ground) >= ratio; })) {
      return mixed;
    }
  }
  return ink;
}

}  // namespace marovane::ui
