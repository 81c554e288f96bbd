#include "base/ui_clock.h"

#include <qcoro/qcorotimer.h>

#include <QDateTime>
#include <QTimer>

#include "base/guarded_call.h"

namespace marovane::ui {

UiClock UiClock::system() {
  UiClock clock;
  clock.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
  clock.sleep = [](std::chrono::milliseconds delay) -> QCoro::Task<void> { co_await QCoro::sleepFor(delay); };
  clock.later = [](std::chrono::milliseconds delay, std::function<void()> step) {
    QTimer::singleShot(delay, [step = std::move(step)] { guardedCall("delayed step", step); });
  };
  return clock;
}

}  // namespace marovane::ui
