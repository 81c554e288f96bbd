// The app's set-up: the core starts once before any window, every window gets the host channel
// and its plug-ins, and the process outlives its windows until "terminate".

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <set>
#include <tuple>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "common/window_context/window_context.h"
#include "fake_host_platform.h"
#include "libmarovane_entry.h"
#include "log/log.h"
#include "common/url_links/connect_request.h"
#include "common/window_env/last_window_position.h"
#include "common/window_env/window_geometry.h"
#include "desktop/screen/session_tab_page.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "main/ui_window.h"
#include "utils/multi_window_manager/in_process_multi_window_host.h"
#include "utils/multi_window_manager/marovane_multi_window_manager.h"
#include "marovane_app.h"
#include "testing/fake_platform_plugins.h"
#include "qt_host_platform.h"
#include "shell_test_support.h"

namespace marovane::app::testing {
namespace {

using marovane::ui::UiHost;
using marovane::ui::UiWindow;
using marovane::ui::testing::journalCalls;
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
  template <typename T>
  void run(QCoro::Task<T> task) {
    auto done = settle(std::move(task));
    ASSERT_TRUE(pumpUntil([&] { return done->done; }));
    ASSERT_FALSE(done->error) << done->errorText();
  }
  static bool logged(spdlog::sinks::ringbuffer_sink_mt& sink, const std::string& text) {
    for (const auto& line : sink.last_formatted()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  static bool journalHas(const std::string& op, const std::string& firstArgument) {
    for (const auto& call : marovane::ui::testing::journal()) {
      if (call.value("op", "") != op) continue;
      if (call.dump().find("\"" + firstArgument + "\"") != std::string::npos) return true;
    }
    return false;
  }
  void bridgeSetLocalOption(const char* key, const char* value) {
    run(bridge.mainSetLocalOption(QString::fromUtf8(key), QString::fromUtf8(value)));
  }
  static int tabCount(QWidget* window) {
    auto* page = window->findChild<marovane::ui::SessionTabPage*>();
    return page == nullptr ? -1 : static_cast<int>(page->controller().state().tabs.size());
  }

  std::vector<std::string> events;
  int windowsMade = 0;
  FullscreenWorkAreas workAreas;
};

TEST_F(MarovaneAppTest, CoreStartsOnceBeforeTheFirstWindowAndEveryWindowIsEquipped) {
  FakeHostPlatform host;
  auto app = makeApp(host);
  UiWindow* main = app->start({});
  UiWindow* again = app->start({QStringLiteral("--cm")});
  EXPECT_EQ(events, std::vector<std::string>{"core before UI"});
  int coreStarts = 0;
  for (const auto& call : marovane::ui::testing::journal()) coreStarts += call.value("op", "") == "marovane_core_main";
  EXPECT_EQ(coreStarts, 1);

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

TEST_F(MarovaneAppTest, ClosingTheMainWindowAloneEndsTheProcessWithZero) {
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
  vqx::log::get("App::multi_window")->sinks().push_back(sink);
  QtHostPlatform host(workAreas);
  auto app = makeApp(host);
  qApp->setQuitOnLastWindowClosed(false);
  UiWindow* main = app->start({});
  ASSERT_TRUE(started(main));
  QPointer<QWidget> widget = main->widget();
  QTimer::singleShot(0, [widget] { widget->close(); });
  // A guard so a broken close fails the test instead of hanging it.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  guard.start(10000);
  EXPECT_EQ(QCoreApplication::exec(), 0);
  vqx::log::get("App::multi_window")->sinks().pop_back();
  EXPECT_TRUE(logged(*sink, "Start closing Marovane..."));
}

// A typed peer ID opens a session window from the main window; a second request goes into its
// tabs; a closed session window is hidden and reused; closing the main window with no session
// window shown closes them all and ends the process.
TEST_F(MarovaneAppTest, SessionWindowsOpenAreReusedAndCloseWithTheMainWindow) {
  FakeHostPlatform host;
  auto app = makeApp(host);
  UiWindow* main = app->start({});
  ASSERT_TRUE(started(main));
  marovane::ui::WindowContext& context = main->context();
  marovane::ui::MarovaneMultiWindowManager& manager = context.multiWindowManager();
  auto& windows = app->multiWindowHost();

  run(marovane::ui::connect(context, main->widget(), QStringLiteral("123 456 789")));
  ASSERT_TRUE(pumpUntil([&] { return windows.windowWidget(1) != nullptr && windows.windowWidget(1)->isVisible(); }));
  EXPECT_TRUE(journalHas("main_handle_relay_id", "123456789"));
  QWidget* remote = windows.windowWidget(1);
  EXPECT_EQ(remote->size(), QSize(1300, 740));
  const QPoint offCentre = remote->geometry().center() - remote->screen()->availableGeometry().center();
  EXPECT_LE(offCentre.manhattanLength(), 4) << "the new window is centred";
  EXPECT_EQ(remote->windowTitle(), QStringLiteral("123456789 - Remote Desktop - Marovane"));
  EXPECT_EQ(manager.findWindowsByType(marovane::ui::WindowType::RemoteDesktop), std::vector<int>{1});

  // Tabs are on by default: once the window's page is up, the next peer goes to the same window.
  ASSERT_TRUE(pumpUntil([&] { return tabCount(remote) == 1; }));
  run(marovane::ui::connect(context, main->widget(), QStringLiteral("987654321")));
  ASSERT_TRUE(pumpUntil([&] { return tabCount(remote) == 2; }));
  EXPECT_EQ(windows.getAllSubWindowIds(), std::vector<int>{1});

  // Closing the session window hides it and tells the main window (without asking first, as
  // the user chose).
  bridgeSetLocalOption("enable-confirm-closing-tabs", "N");
  bridgeSetLocalOption("enable-open-new-connections-in-tabs", "N");
  remote->close();
  ASSERT_TRUE(pumpUntil([&] { return manager.inactiveWindows().count(1) == 1; }));
  EXPECT_FALSE(remote->isVisible());
  EXPECT_EQ(manager.activeWindows().count(1), 0u);

  // The next request reuses it.
  run(marovane::ui::connect(context, main->widget(), QStringLiteral("555")));
  ASSERT_TRUE(pumpUntil([&] { return manager.activeWindows().count(1) == 1 && remote->isVisible(); }));
  EXPECT_EQ(windows.getAllSubWindowIds(), std::vector<int>{1});
  EXPECT_EQ(tabCount(remote), 1);

  // With the session window hidden again, closing the main window ends everything.
  remote->close();
  ASSERT_TRUE(pumpUntil([&] { return manager.inactiveWindows().count(1) == 1; }));
  QPointer<QWidget> mainWidget = main->widget();
  mainWidget->close();
  ASSERT_TRUE(pumpUntil([&] { return host.terminations > 0; }));
  EXPECT_TRUE(windows.getAllSubWindowIds().empty());
  EXPECT_TRUE(pumpUntil([&] { return mainWidget.isNull(); }));
}

// A link given at launch opens its session window and leaves the main window hidden.
TEST_F(MarovaneAppTest, LaunchLinkOpensASessionWindowAndKeepsTheMainWindowHidden) {
  FakeHostPlatform host;
  auto app = makeApp(host);
  UiWindow* main = app->start({QStringLiteral("marovane://connection/new/123")});
  ASSERT_TRUE(started(main));
  auto& windows = app->multiWindowHost();
  ASSERT_TRUE(pumpUntil([&] { return windows.windowWidget(1) != nullptr && windows.windowWidget(1)->isVisible(); }));
  EXPECT_FALSE(main->widget()->isVisible());
  EXPECT_EQ(windows.windowWidget(1)->windowTitle(), QStringLiteral("123 - Remote Desktop - Marovane"));
}

// The scheme alone asks for the main window itself: it stays shown, with no other window.
TEST_F(MarovaneAppTest, LaunchLinkOfTheSchemeAloneShowsTheMainWindow) {
  FakeHostPlatform host;
  auto app = makeApp(host);
  UiWindow* main = app->start({QStringLiteral("marovane://")});
  ASSERT_TRUE(started(main));
  marovane::ui::testing::deliverReplies();
  EXPECT_TRUE(main->widget()->isVisible());
  EXPECT_TRUE(app->multiWindowHost().getAllSubWindowIds().empty());
  EXPECT_EQ(main->context().multiWindowManager().activeWindows(), std::set<int>{0});
}

// A later launch handed to the running app opens there: its link as a link at launch (also when
// it arrives while the app still starts), session arguments as their session, and a launch with
// neither brings the main window forward.
TEST_F(MarovaneAppTest, ALaterLaunchOpensInTheRunningApp) {
  FakeHostPlatform host;
  auto app = makeApp(host);
  UiWindow* main = app->start({});
  app->openLaterLaunch({QStringLiteral("marovane://connection/new/123")});
  ASSERT_TRUE(started(main));
  auto& windows = app->multiWindowHost();
  ASSERT_TRUE(pumpUntil([&] { return windows.windowWidget(1) != nullptr && windows.windowWidget(1)->isVisible(); }));
  EXPECT_EQ(windows.windowWidget(1)->windowTitle(), QStringLiteral("123 - Remote Desktop - Marovane"));

  main->widget()->hide();
  app->openLaterLaunch({});
  ASSERT_TRUE(pumpUntil([&] { return main->widget()->isVisible(); }));

  app->openLaterLaunch({QStringLiteral("--file-transfer"), QStringLiteral("55")});
  ASSERT_TRUE(pumpUntil([&] {
    return !main->context().multiWindowManager().findWindowsByType(marovane::ui::WindowType::FileTransfer).empty();
  }));
  EXPECT_EQ(windows.getAllSubWindowIds().size(), 2u);
}

// The system's request to end takes the ordered quit of the last window's close: every shown
// window's frame is stored, the sessions end with the core, and the process ends once.
TEST_F(MarovaneAppTest, TheOrderedQuitStoresTheFramesAndEndsTheSessions) {
  FakeHostPlatform host;
  auto app = makeApp(host);
  UiWindow* main = app->start({});
  ASSERT_TRUE(started(main));
  run(marovane::ui::connect(main->context(), main->widget(), QStringLiteral("123")));
  auto& windows = app->multiWindowHost();
  ASSERT_TRUE(pumpUntil([&] { return windows.windowWidget(1) != nullptr && tabCount(windows.windowWidget(1)) == 1; }));
  // Placed as a frame is stored: by the content's corner.
  for (const auto& [window, corner] : {std::pair{windows.windowWidget(1), QPoint(301, 202)}, std::pair{main->widget(), QPoint(44, 55)}}) {
    marovane::ui::window_geometry::setContentRect(*window, QRect(corner, window->size()));
  }

  int quitsBegun = 0;
  QObject::connect(app.get(), &MarovaneApp::quitBegan, [&] { ++quitsBegun; });
  app->quitInOrder();
  // Later launches stop being taken at once, not only once the windows have gone.
  EXPECT_EQ(quitsBegun, 1);
  ASSERT_TRUE(pumpUntil([&] { return host.terminations > 0; }));
  marovane::ui::testing::deliverReplies();
  EXPECT_EQ(host.terminations, 1);
  EXPECT_EQ(quitsBegun, 1);
  EXPECT_TRUE(app->quitting());
  for (const auto& [key, left, top] : {std::tuple{"wm_RemoteDesktop", 301.0, 202.0}, std::tuple{"wm_Main", 44.0, 55.0}}) {
    SCOPED_TRACE(key);
    const auto stored = marovane::ui::LastWindowPosition::loadFromString(bridge.getLocalUiOption(QString::fromUtf8(key)).value());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->offsetWidth, left);
    EXPECT_EQ(stored->offsetHeight, top);
  }
  EXPECT_FALSE(journalCalls("session_close").empty());
}

}  // namespace
}  // namespace marovane::app::testing
