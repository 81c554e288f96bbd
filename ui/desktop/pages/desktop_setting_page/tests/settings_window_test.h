#pragma once

// A started window over the stand-in core, made from a build configuration of the test's own,
// with the settings' environment and a clock that moves only when the test says so.

#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "common/window_context/window_context.h"
#include "desktop/pages/desktop_setting_page/settings_env.h"
#include "libmarovane_behaviour_controls.h"
#include "models/session_model/session_registry.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {

class SettingsWindowTest : public StandinTest {
 protected:
  void TearDown() override {
    env.reset();
    context.reset();
    ::unsetenv("MAROVANE_STANDIN_CONFIG");
    StandinTest::TearDown();
  }
  // Restarts the core on `configuration` (the JSON of MAROVANE_STANDIN_CONFIG) and starts a window.
  void start(const std::string& configuration = "{}") {
    config.emplace();
    const std::string path = QString(config->path() + QStringLiteral("/standin.json")).toStdString();
    std::ofstream(path) << configuration;
    ::setenv("MAROVANE_STANDIN_CONFIG", path.c_str(), 1);
    mvtest_restart_core();
    context = startedWindow(time.clock());
    ASSERT_TRUE(context);
    initGlobalFFI(*context);
    env = std::make_shared<SettingsEnv>(*context);
  }
  void settleFor(std::chrono::milliseconds by) {
    time.advance(by);
    for (int i = 0; i < 8; ++i) deliverReplies();
  }

  ManualClock time;
  std::optional<QTemporaryDir> config;
  std::unique_ptr<WindowContext> context;
  std::shared_ptr<SettingsEnv> env;
};

}  // namespace marovane::ui::testing
