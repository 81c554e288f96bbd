#include "models/tab_controller/tab_view_controllers.h"

#include <QPointF>
#include <algorithm>

namespace marovane::ui {

QEasingCurve TabScrollController::scrollCurve() {
  // Slow start, quick middle, gentle stop.
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
  return curve;
}

void TabScrollController::attach(double viewportWidth, double maxScrollExtent) {
  attached_ = true;
  viewportWidth_ = viewportWidth;
  maxScrollExtent_ = std::max(0.0, maxScrollExtent);
  offset_ = std::clamp(offset_, 0.0, maxScrollExtent_);
}

void TabScrollController::scrollToItem(int index) {
  if (itemCount_ <= 0 || index < 0 || index >= itemCount_) return;
  const double itemWidth = (maxScrollExtent_ + viewportWidth_) / itemCount_;
  const double start = index * itemWidth;
  const double end = start + itemWidth;
  double target = offset_;
  if (start < offset_) {
    target = start;
  } else if (end > offset_ + viewportWidth_) {
    target = end - viewportWidth_;
  }
  target = std::clamp(target, 0.0, maxScrollExtent_);
  if (target == offset_) return;
  if (animateTo) {
    animateTo(target, kScrollDuration, scrollCurve());
  } else {
    offset_ = target;
  }
}

void TabPageController::jumpToPage(int page) {
  page_ = page;
  if (onJump) onJump(page);
}

}  // namespace marovane::ui
