#include "models/canvas_model/scroll_controller.h"

#include <QAbstractSlider>
#include <cmath>

namespace marovane::ui {

void ScrollController::attach(QAbstractSlider* bar) {
  bar_ = bar;
  precise_ = bar != nullptr ? bar->value() : 0;
}

double ScrollController::offset() const {
  if (!bar_) return 0;
  // Someone else moved the bar since the last jump: its own value holds.
  if (bar_->value() != static_cast<int>(std::lround(precise_))) return bar_->value();
  return precise_;
}

double ScrollController::minOffset() const { return bar_ ? bar_->minimum() : 0; }

double ScrollController::maxOffset() const { return bar_ ? bar_->maximum() : 0; }

double ScrollController::viewportExtent() const { return bar_ ? bar_->pageStep() : 0; }

void ScrollController::jumpTo(double offset) {
  if (!bar_) return;
  precise_ = offset;
  bar_->setValue(static_cast<int>(std::lround(offset)));
}

}  // namespace marovane::ui
