#include "desktop/pages/remote_page/frame_ticker.h"

namespace marovane::ui {

TimerFrameTicker::TimerFrameTicker(std::function<void(std::chrono::milliseconds elapsed)> onTick)
    : onTick_(std::move(onTick)) {
  timer_.setInterval(16);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (onTick_) onTick_(std::chrono::milliseconds(started_.elapsed()));
  });
}

void TimerFrameTicker::start() {
  started_.start();
  timer_.start();
}

}  // namespace marovane::ui
