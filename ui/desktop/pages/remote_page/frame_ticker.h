#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <functional>

#include "models/canvas_model/edge_scroll.h"

namespace marovane::ui {

// The page's frame ticker on a 16 ms timer of its own: it needs nothing of the page, so the
// canvas model may keep it after the page went.
class TimerFrameTicker : public FrameTicker {
 public:
  explicit TimerFrameTicker(std::function<void(std::chrono::milliseconds elapsed)> onTick);
  void start() override;
  void stop() override { timer_.stop(); }
  bool isTicking() const override { return timer_.isActive(); }

 private:
  std::function<void(std::chrono::milliseconds)> onTick_;
  QTimer timer_;
  QElapsedTimer started_;
};

}  // namespace marovane::ui
