#include "base/ui_clock.h"

#include <QDateTime>
#include <QTimer>
#include <coroutine>
#include <memory>

#include "base/guarded_call.h"

namespace marovane::ui {

namespace {

// Resumes the coroutine that awaits it on the Qt loop once the delay has passed. The app's own
// rather than QCoro's timer helpers: those are all it would use of QCoro's compiled library, and
// loading that library costs every start more than these few lines.
class Delay {
 public:
  explicit Delay(std::chrono::milliseconds delay) : delay_(delay) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> waiting) {
    // The timer's context lives in the coroutine's frame, so a frame destroyed while it waits
    // takes the pending resume with it.
    QTimer::singleShot(delay_, context_.get(), [waiting] { waiting.resume(); });
  }
  void await_resume() const noexcept {}

 private:
  std::chrono::milliseconds delay_;
  std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
};

}  // namespace

UiClock UiClock::system() {
  UiClock clock;
  clock.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
  clock.sleep = [](std::chrono::milliseconds delay) -> QCoro::Task<void> { co_await Delay(delay); };
  clock.later = [](std::chrono::milliseconds delay, std::function<void()> step) {
    QTimer::singleShot(delay, [step = std::move(step)] { guardedCall("delayed step", step); });
  };
  return clock;
}

}  // namespace marovane::ui
