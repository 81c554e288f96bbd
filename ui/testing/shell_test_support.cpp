#include "shell_test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>

#include "application_environment.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_errors.h"
#include "libmarovane_behaviour_controls.h"
#include "libmarovane_test_controls.h"
#include "models/platform_model/platform_ffi.h"
#include "shell_test_controls.h"
#include "testing/fake_platform_plugins.h"
#include "utils/multi_window_manager/multi_window_plugin.h"

namespace marovane::ui::testing {

namespace {

// One application object for the whole test program, and a home folder of its own so that
// nothing the stand-in core stores lands in the real one.
class ShellTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    home_ = std::make_unique<QTemporaryDir>();
    qputenv("HOME", home_->path().toUtf8());
    // Widgets need a platform; tests never have a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_.SetUp();
  }
  void TearDown() override {
    app_.TearDown();
    home_.reset();
  }

 private:
  std::unique_ptr<QTemporaryDir> home_;
  ApplicationEnvironment<QApplication> app_{"shell_tests"};
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellTestEnvironment);

}  // namespace

int drawnRows(const QImage& image) {
  int rows = 0;
  for (int y = 0; y < image.height(); ++y) {
    bool drawn = false;
    for (int x = 0; x < image.width() && !drawn; ++x) drawn = qAlpha(image.pixel(x, y)) > 0;
    rows += drawn ? 1 : 0;
  }
  return rows;
}

std::string describe(const std::exception_ptr& error) { return error ? bridge::errorText(error) : std::string(); }

void deliverReplies() {
  mvtest_wait_idle();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
               const std::function<void()>& eachTurn) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (true) {
    deliverReplies();
    if (condition()) return true;
    if (elapsed.elapsed() > limit.count()) return false;
    if (eachTurn) eachTurn();
    QThread::yieldCurrentThread();
  }
}

UiClock ManualClock::clock() {
  UiClock clock;
  clock.nowMs = [this] { return now_; };
  clock.sleep = [this](std::chrono::milliseconds delay) -> QCoro::Task<void> {
    requested_.push_back(delay);
    co_await SleepAwaiter{this, now_ + delay.count()};
  };
  clock.later = [this](std::chrono::milliseconds delay, std::function<void()> step) {
    steps_.push_back({now_ + delay.count(), std::move(step)});
  };
  return clock;
}

ManualClock::~ManualClock() {
  // The latest first. Each frame is the last of its chain: freeing one never frees another here.
  while (!sleepers_.empty()) {
    bridge::TaskFrame frame = sleepers_.back().frame;
    sleepers_.pop_back();
    frame.releaseWithWaiters();
  }
}

void ManualClock::advance(std::chrono::milliseconds by) {
  const std::int64_t target = now_ + by.count();
  while (true) {
    auto sleeper = std::min_element(sleepers_.begin(), sleepers_.end(),
                                    [](const Sleeper& a, const Sleeper& b) { return a.due < b.due; });
    auto step =
        std::min_element(steps_.begin(), steps_.end(), [](const Step& a, const Step& b) { return a.due < b.due; });
    const bool sleeperDue = sleeper != sleepers_.end() && sleeper->due <= target;
    const bool stepDue = step != steps_.end() && step->due <= target;
    if (!sleeperDue && !stepDue) break;
    if (sleeperDue && (!stepDue || sleeper->due <= step->due)) {
      now_ = sleeper->due;
      auto handle = sleeper->frame.handle();
      sleepers_.erase(sleeper);
      handle.resume();
    } else {
      now_ = step->due;
      auto run = std::move(step->run);
      steps_.erase(step);
      run();
    }
  }
  now_ = target;
}

nlohmann::ordered_json journal() {
  char* text = mvtest_journal_json();
  auto json = nlohmann::ordered_json::parse(text);
  mvtest_free_text(text);
  return json;
}

std::vector<nlohmann::ordered_json> journalCalls(const std::string& operation) {
  std::vector<nlohmann::ordered_json> found;
  for (const auto& call : journal()) {
    if (call["op"] == operation) found.push_back(call["args"]);
  }
  return found;
}

std::vector<std::string> journalOps() {
  std::vector<std::string> ops;
  for (const auto& call : journal()) ops.push_back(call["op"].get<std::string>());
  return ops;
}

void queueAnswer(const char* operation, const nlohmann::ordered_json& answer) {
  mvtest_queue_answer(operation, answer.dump().c_str());
}

void StandinTest::SetUp() {
  // Each case starts as a fresh process would, with nothing stored by the cases before it.
  home_ = std::make_unique<QTemporaryDir>();
  qputenv("HOME", home_->path().toUtf8());
  mvtest_clear_answers();
  mvtest_restart_core();
  mvtest_reset();
  // The core's synthetic peers make frames only when a case moves their clock.
  mvtest_use_manual_clock(1);
}

std::unique_ptr<WindowContext> StandinTest::startedWindow(UiClock clock, std::shared_ptr<MultiWindowPlugin> windows,
                                                          const std::function<void(WindowContext&)>& prepare,
                                                          const QString& appType) {
  auto context = std::make_unique<WindowContext>(std::make_shared<FakePlatformPlugins>(),
                                                 bridge::MarovaneWire::processResolver(), std::move(windows));
  context->setClock(std::move(clock));
  if (prepare) prepare(*context);
  auto started = settle(context->platformFFI().init(appType));
  if (!pumpUntil([&] { return started->done; })) {
    ADD_FAILURE() << "the window's bridge did not start";
    return nullptr;
  }
  return context;
}

void StandinTest::TearDown() {
  deliverReplies();
  mvtest_clear_answers();
  home_.reset();
}

}  // namespace marovane::ui::testing
