#include "desktop/widgets/remote_toolbar/custom_scale_track.h"

#include <algorithm>
#include <cmath>

#include "utils/scale/scale.h"

namespace marovane::ui::custom_scale {

namespace {

constexpr double kLowerSpan = kDefaultCustomScalePercent - kMinCustomScalePercent;
constexpr double kUpperSpan = kMaxCustomScalePercent - kDefaultCustomScalePercent;
constexpr double kUpperShare = 1.0 - kHundredPercentPos;

}  // namespace

double mapPercentToPos(int percent) {
  const int p = clampCustomScalePercent(percent);
  if (p > kDefaultCustomScalePercent) return (p - kDefaultCustomScalePercent) / kUpperSpan * kUpperShare + kHundredPercentPos;
  return (p - kMinCustomScalePercent) / kLowerSpan * kHundredPercentPos;
}

int mapPosToPercent(double pos) {
  if (pos <= 0) return kMinCustomScalePercent;
  if (pos >= 1) return kMaxCustomScalePercent;
  const double percent = pos > kHundredPercentPos
                             ? (pos - kHundredPercentPos) / kUpperShare * kUpperSpan + kDefaultCustomScalePercent
                             : pos / kHundredPercentPos * kLowerSpan + kMinCustomScalePercent;
  return clampCustomScalePercent(std::llround(percent));
}

double snapNormalizedPos(double pos) {
  if (std::abs(pos - kHundredPercentPos) <= kDetent) return kHundredPercentPos;
  return std::clamp(pos, 0.0, 1.0);
}

}  // namespace marovane::ui::custom_scale
