// The app's set-up: the core starts once before any window, every window gets the host channel
// and its plug-ins, and the process outlives its windows until "terminate".

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "common/window_context/window_context.h"
#include "fake_host_platform.h"
#include "libmarovane_entry.h"
#include "log/log.h"
#include "main_window/top_level_window.h"
#include "main_window/ui_window.h"
#include "marovane_app.h"
#include "models/platform_model/fake_platform_plugins.h"
#include "qt_host_platform.h"
#include "shell_test_support.h"

namespace marovane::app::testing {
namespace {

using marovane::ui::UiHost;
using marovane::ui::UiWindow;
using marovane::ui::testing::pumpUntil;
using marovane::ui::testing::settle;

class MarovaneAppTest : public marovane::ui::testing::StandinTest {
 protected:
  std::unique_ptr<MarovaneApp> makeApp(HostPlatform& host) {
    auto app = std::make_unique<MarovaneApp>(
        [this] {
          // The core's own log line shows it ran; no window may exist yet.
          events.push_back(windowsMade == 0 ? "core before UI" : "core after UI");
          marovane_core_main();
        },
        host, workAreas);
    app->customiseUiHost = [this](UiHost& ui) {
      ui.plugins = [] { return std::make_shared<marovane::ui::FakePlatformPlugins>(); };
      auto equip = ui.onWindowCreated;
      ui.onWindowCreated = [this, equip](UiWindow& window) {
        ++windowsMade;
        equip(window);
      };
    };
    return app;
  }
  bool started(UiWindow* window) {
    return pumpUntil([window] { return window->started(); });
  }

  std::vector<std::string> events;
  int windowsMade = 0;
  FullscreenWorkAreas workAreas;
};

TEST_F(MarovaneAppTest, CoreStartsOnceBeforeTheFirstWindowAndEveryWindowIsEquipped) {
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
  vqx::log::get("libmarovane")->sinks().push_back(sink);
  FakeHostPlatform host;
  auto app = makeApp(host);
  UiWindow* main = app->start({});
  UiWindow* again = app->start({QStringLiteral("--cm")});
  vqx::log::get("libmarovane")->sinks().pop_back();
  EXPECT_EQ(events, std::vector<std::string>{"core before UI"});
  int coreLines = 0;
  for (const auto& line : sink->last_formatted()) coreLines += line.find("core started") != std::string::npos;
  EXPECT_EQ(coreLines, 1);

  ASSERT_NE(app->plugins(main), nullptr);
  EXPECT_EQ(app->plugins(main)->registered().size(), 16u);
  EXPECT_EQ(app->plugins(main)->registered().front(), PluginKind::dragAndDrop);
  EXPECT_EQ(app->plugins(main)->registered().back(), PluginKind::windowSize);
  UiWindow* sub = app->openSubWindow(2, QStringLiteral(R"({"type":2})"));
  ASSERT_NE(app->plugins(sub), nullptr);
  const PluginRegistry& subPlugins = *app->plugins(sub);
  EXPECT_EQ(subPlugins.registered().size(), 11u);
  for (PluginKind missing : {PluginKind::multiWindow, PluginKind::fileSelector, PluginKind::screenList,
                             PluginKind::videoPlayer, PluginKind::windowManager}) {
    EXPECT_FALSE(subPlugins.has(missing));
  }
  EXPECT_EQ(subPlugins.registered().back(), PluginKind::textureRgba);
  EXPECT_NE(app->hostChannel(sub), nullptr);
  ASSERT_TRUE(started(main) && started(again) && started(sub));
}

TEST_F(MarovaneAppTest, ReopenReachesTheCoreOnlyAfterLaunching) {
  FakeHostPlatform host;
  auto app = makeApp(host);
  int reopened = 0;
  app->coreReopen = [&reopened] {
    ++reopened;
    return true;
  };
  EXPECT_TRUE(app->applicationShouldOpenUntitledFile());
  EXPECT_EQ(reopened, 0);
  app->finishLaunching();
  EXPECT_TRUE(app->applicationShouldOpenUntitledFile());
  EXPECT_EQ(reopened, 1);
  EXPECT_FALSE(MarovaneApp::applicationShouldTerminateAfterLastWindowClosed());
}

TEST_F(MarovaneAppTest, ClosingTheLastWindowKeepsRunningUntilTerminate) {
  QtHostPlatform host(workAreas);
  auto app = makeApp(host);
  qApp->setQuitOnLastWindowClosed(false);
  UiWindow* main = app->start({});
  ASSERT_TRUE(started(main));
  bool stillRunningAfterClose = false;
  QTimer::singleShot(0, [main] { main->widget()->close(); });
  QTimer::singleShot(0, [&] {
    stillRunningAfterClose = !main->widget()->isVisible();
    marovane::ui::MethodCall terminate{QStringLiteral("terminate"), {}};
    settle(main->context().hostMessenger().invoke(QStringLiteral("org.marovane.marovane/host"), terminate));
  });
  // A guard so a broken terminate fails the test instead of hanging it.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  guard.start(10000);
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_TRUE(stillRunningAfterClose);
}

}  // namespace
}  // namespace marovane::app::testing
