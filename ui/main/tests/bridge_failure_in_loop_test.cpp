// A synchronous call that fails inside the main window's event filter is logged with the
// operation's name and its error, the window falls back, and the next event is handled.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "common/window_context/window_context.h"
#include "libmarovane_test_controls.h"
#include "log/log.h"
#include "orlena_theme/my_theme.h"
#include "windows_test_support.h"

namespace marovane::ui::testing {
namespace {

class BridgeFailureInLoopTest : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    vqx::log::get("App::bridge")->sinks().push_back(logs);
  }
  void TearDown() override {
    auto& sinks = vqx::log::get("App::bridge")->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), logs), sinks.end());
    WindowsTest::TearDown();
  }
  static void paletteChanged() {
    QEvent event(QEvent::ApplicationPaletteChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
  }
  bool logged(const std::string& text) const {
    for (const std::string& line : logs->last_formatted()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> logs = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
};

TEST_F(BridgeFailureInLoopTest, AFailedReadInTheEventFilterIsLoggedAndTheNextEventIsHandled) {
  UiWindow* main = launch({});
  ASSERT_NE(main, nullptr);
  MyTheme& theme = main->context().theme();
  ASSERT_EQ(theme.appliedMode(), ThemeMode::light);

  // The stored preference cannot be read: the window follows the platform, as for "system".
  mvtest_fail_next("main_get_local_option", "", "store locked");
  theme.platformIsDark = [] { return true; };
  paletteChanged();
  EXPECT_TRUE(logged("main_get_local_option: EXECUTE_SYNC: store locked"));
  EXPECT_EQ(theme.appliedMode(), ThemeMode::dark);

  theme.platformIsDark = [] { return false; };
  paletteChanged();
  EXPECT_EQ(theme.appliedMode(), ThemeMode::light) << "the next event is handled as ever";
}

}  // namespace
}  // namespace marovane::ui::testing
