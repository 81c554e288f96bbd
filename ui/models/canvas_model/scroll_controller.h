#pragma once

#include <QPointer>

class QAbstractSlider;

namespace marovane::ui {

// One scroll view of the page's frame view, as the canvas model moves it: the page attaches the
// view's scroll bar. Offsets are kept to fractions of a pixel between jumps, so the slow steps
// of the edge-scroll ticker add up instead of rounding away.
class ScrollController {
 public:
  // Null detaches.
  void attach(QAbstractSlider* bar);
  bool isAttached() const { return !bar_.isNull(); }

  // 0 while detached.
  double offset() const;
  double minOffset() const;
  double maxOffset() const;
  double viewportExtent() const;
  void jumpTo(double offset);

 private:
  QPointer<QAbstractSlider> bar_;
  double precise_ = 0;
};

}  // namespace marovane::ui
