#pragma once

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QImage>
#include <QTemporaryDir>
#include <chrono>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "base/ui_clock.h"
#include "generated_bridge/marovane_impl.h"
#include "generated_bridge/task_frame.h"
#include "testing/task_outcome.h"
#include "generated_bridge/window_bridge_slot.h"

namespace marovane::ui {
class MultiWindowPlugin;
class WindowContext;
}  // namespace marovane::ui

namespace marovane::ui::testing {

using marovane::testing::Outcome;
using marovane::testing::settle;

std::string describe(const std::exception_ptr& error);

// How many rows of an image hold something drawn: how high a mark is drawn in its box.
int drawnRows(const QImage& image);

// Lets the stand-in core post everything it has queued and runs what reached the UI thread.
void deliverReplies();

// Delivers replies and runs the event loop until the condition holds; false when it still does
// not after `limit` of real time (only loopback traffic ever takes real time here).
bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10),
               const std::function<void()>& eachTurn = {});

// Time that moves only when the test advances it.
class ManualClock {
 public:
  explicit ManualClock(std::int64_t nowMs = 1'700'000'000'000) : now_(nowMs) {}
  // Sleeps that never fell due are released with the coroutines waiting on them alone, never
  // resumed (a window releases its own before it goes; these are of objects built alone).
  ~ManualClock();
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;
  UiClock clock();
  std::int64_t now() const { return now_; }
  // Moves time on, resuming sleeps and running delayed steps that fall due, earliest first.
  void advance(std::chrono::milliseconds by);
  // Sleeps and delayed steps that have not fallen due.
  std::size_t pending() const { return sleepers_.size() + steps_.size(); }
  // The delays that sleeps asked for, in order.
  const std::vector<std::chrono::milliseconds>& requestedSleeps() const { return requested_; }

 private:
  struct Sleeper {
    std::int64_t due;
    bridge::TaskFrame frame;
  };
  struct Step {
    std::int64_t due;
    std::function<void()> run;
  };
  struct SleepAwaiter {
    ManualClock* clock;
    std::int64_t due;
    bool await_ready() const noexcept { return false; }
    template <typename Promise>
    void await_suspend(std::coroutine_handle<Promise> handle) {
      clock->sleepers_.push_back({due, bridge::TaskFrame(handle)});
    }
    void await_resume() const noexcept {}
  };

  std::int64_t now_;
  std::vector<Sleeper> sleepers_;
  std::vector<Step> steps_;
  std::vector<std::chrono::milliseconds> requested_;
};

// The calls the stand-in core received since the last reset.
nlohmann::ordered_json journal();
std::vector<std::string> journalOps();
// The arguments of every journaled call of one operation, oldest first.
std::vector<nlohmann::ordered_json> journalCalls(const std::string& operation);
// Makes the next call of the operation answer this JSON value.
void queueAnswer(const char* operation, const nlohmann::ordered_json& answer);

// A window's bridge over the stand-in core linked into the test, with a fresh journal and no
// scripted answers left from earlier cases.
class StandinTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  bridge::WindowBridgeSlot slot;
  bridge::MarovaneImpl bridge{slot};

  // A window over fake platform plug-ins on `clock`, its bridge started as the main window's
  // (`nullptr` on failure, which the test has recorded). Set up before the start: the window's
  // multi-window plug-in (a host of its own when none) and whatever `prepare` does.
  // `appType` names the window's global event stream, which decides the core's events it gets.
  static std::unique_ptr<WindowContext> startedWindow(UiClock clock, std::shared_ptr<MultiWindowPlugin> windows = nullptr,
                                                      const std::function<void(WindowContext&)>& prepare = {},
                                                      const QString& appType = QStringLiteral("main"));

 private:
  std::unique_ptr<QTemporaryDir> home_;
};

}  // namespace marovane::ui::testing
