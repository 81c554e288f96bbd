// The application object's guard: a failure thrown from an event filter or a timer slot is
// logged with the event and the receiver, and the event loop goes on with the next event.

#include <gtest/gtest.h>

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <memory>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "generated_bridge/marovane_impl.h"
#include "libmarovane_behaviour_controls.h"
#include "libmarovane_test_controls.h"
#include "log/log.h"
#include "marovane_application.h"
#include "testing/application_environment.h"

namespace marovane::app::testing {
namespace {

// The one application object of this test program is the app's own.
[[maybe_unused]] auto* const environment =
    ui::testing::addApplicationEnvironment<MarovaneApplication>("guard_tests");

// Counts the user events that reach it.
class Receiver : public QObject {
 public:
  int handled = 0;
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    ++handled;
    return true;
  }
};

// Reads the theme through the bridge on every user event; a caller that turns the failed answer
// into an exception, as code that knows no fallback would.
class ThemeFilter : public QObject {
 public:
  explicit ThemeFilter(bridge::MarovaneImpl& bridge) : bridge_(bridge) {}
  int calls = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::User) readTheme();
    return QObject::eventFilter(watched, event);
  }
  void readTheme() {
    ++calls;
    bridge::BridgeResult<QString> theme = bridge_.mainGetLocalOption(QStringLiteral("theme"));
    if (!theme) throw std::move(theme).error();
  }

 private:
  bridge::MarovaneImpl& bridge_;
};

class MarovaneApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest_reset();
    mvtest_set_behaviours(0);
    vqx::log::get("App::guard")->sinks().push_back(logs);
  }
  void TearDown() override {
    auto& sinks = vqx::log::get("App::guard")->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), logs), sinks.end());
    mvtest_wait_idle();
    QCoreApplication::sendPostedEvents();
    mvtest_set_behaviours(1);
  }

  // Runs the event loop's turns until `done` holds; false when it never does.
  static bool turnUntil(const std::function<bool()>& done) {
    for (int round = 0; round < 200 && !done(); ++round) QCoreApplication::processEvents();
    return done();
  }

  std::vector<std::string> logged() const { return logs->last_formatted(); }

  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> logs = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
  bridge::WindowBridgeSlot slot;
  bridge::MarovaneImpl bridge{slot};
};

TEST_F(MarovaneApplicationTest, AFailureInAnEventFilterIsLoggedAndTheNextEventIsHandled) {
  Receiver receiver;
  receiver.setObjectName(QStringLiteral("receiver"));
  ThemeFilter filter(bridge);
  receiver.installEventFilter(&filter);
  mvtest_fail_next("main_get_local_option", "", "store locked");

  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
  ASSERT_TRUE(turnUntil([&] { return receiver.handled == 1; }));

  EXPECT_EQ(filter.calls, 2) << "the loop went on to the second event";
  EXPECT_EQ(receiver.handled, 1) << "only the event whose filter returned reached the receiver";
  const std::vector<std::string> lines = logged();
  ASSERT_EQ(lines.size(), 1u);
  const std::string& line = lines.front();
  EXPECT_NE(line.find("event User to QObject \"receiver\": "), std::string::npos) << line;
  EXPECT_NE(line.find("BridgeError(code: EXECUTE_SYNC, message: store locked"), std::string::npos) << line;
}

TEST_F(MarovaneApplicationTest, AFailureInATimerSlotIsLoggedAndTheTimerFiresAgain) {
  ThemeFilter reader(bridge);
  QTimer timer;
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, &reader, [&reader] { reader.readTheme(); });
  mvtest_fail_next("main_get_local_option", "", "store locked");
  timer.start();
  ASSERT_TRUE(turnUntil([&] { return reader.calls >= 3; }));
  timer.stop();

  const std::vector<std::string> lines = logged();
  ASSERT_EQ(lines.size(), 1u) << "only the first timeout failed";
  EXPECT_NE(lines.front().find("event Timer to QTimer: BridgeError(code: EXECUTE_SYNC, message: store locked"),
            std::string::npos)
      << lines.front();
}

}  // namespace
}  // namespace marovane::app::testing
