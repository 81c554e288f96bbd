#pragma once

// A started window over the stand-in core, made from a build configuration of the test's own,
// with the settings' environment and a clock that moves only when the test says so.

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "common/window_context/window_context.h"
#include "desktop/pages/desktop_setting_page/setting_blocks.h"
#include "desktop/pages/desktop_setting_page/settings_env.h"
#include "dialog_test_support.h"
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
    useStandinConfiguration(config->path(), nlohmann::ordered_json::parse(configuration));
    context = startedWindow(time.clock());
    ASSERT_TRUE(context);
    initGlobalFFI(*context);
    env = std::make_shared<SettingsEnv>(*context);
  }
  void settleFor(std::chrono::milliseconds by) {
    time.advance(by);
    for (int i = 0; i < 8; ++i) deliverReplies();
  }
  // Stores an option in the core and waits until it is stored.
  void setOption(const QString& key, const QString& value) {
    auto done = settle(bridge.mainSetOption(key, value));
    ASSERT_TRUE(pumpUntil([&] { return done->done; }));
  }
  // The option as the core holds it; "?" when the core does not answer.
  QString option(const QString& key) { return bridge.mainGetOptionSync(key).value_or(QStringLiteral("?")); }
  // Stores a default of new sessions and waits until it is stored.
  void setUserDefault(const QString& key, const QString& value) {
    auto done = settle(bridge.mainSetUserDefaultOption(key, value));
    ASSERT_TRUE(pumpUntil([&] { return done->done; }));
  }
  // A settings tab, shown tall enough for all its cards.
  template <typename Tab>
  std::unique_ptr<Tab> open() {
    auto tab = std::make_unique<Tab>(env);
    tab->resize(700, 3000);
    tab->show();
    settleFor(std::chrono::milliseconds(0));
    return tab;
  }

  // The row with this label, or the button with this text or accessible name, that the tab shows
  // now (its content is built anew after each change); null when there is none.
  static OptionCheckBox* shownBox(const QScrollArea& tab, const QString& label) {
    for (OptionCheckBox* found : tab.widget()->findChildren<OptionCheckBox*>()) {
      if (found->isVisibleTo(&tab) && found->label()->text() == label) return found;
    }
    return nullptr;
  }
  static QAbstractButton* shownButton(const QScrollArea& tab, const QString& name) {
    for (QAbstractButton* found : tab.widget()->findChildren<QAbstractButton*>()) {
      if (found->isVisibleTo(&tab) && (found->accessibleName() == name || found->text() == name)) return found;
    }
    return nullptr;
  }

  ManualClock time;
  std::optional<QTemporaryDir> config;
  std::unique_ptr<WindowContext> context;
  std::shared_ptr<SettingsEnv> env;
};

}  // namespace marovane::ui::testing
