// The windows each launch form shows: their pages, sizes and places.

#include <gtest/gtest.h>

#include <QEvent>
#include <QWidget>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>

#include "common/window_context/window_context.h"
#include "desktop/screen/desktop_tab_page.h"
#include "desktop/pages/install_page/install_page.h"
#include "desktop/pages/server_page/desktop_server_page.h"
#include "desktop/pages/remote_page/remote_page.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "desktop/widgets/tabbar/action_icon.h"
#include "desktop/widgets/tabbar/desktop_tab.h"
#include "desktop/widgets/tabbar/tab_item.h"
#include "dialog_test_support.h"
#include "libmarovane_behaviour_controls.h"
#include "models/state_global/state_global.h"
#include "utils/multi_window_manager/marovane_multi_window_manager.h"
#include "windows_test_support.h"

namespace marovane::ui::testing {
namespace {

QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

QStringList tabKeys(const DesktopTabController& controller) {
  QStringList keys;
  for (const TabInfo& tab : controller.state().tabs) keys.append(tab.key);
  return keys;
}

class LaunchWindowsTest : public WindowsTest {};

TEST_F(LaunchWindowsTest, ConnectionManagerSitsAtTheTopRightOrStaysHidden) {
  UiWindow* cm = launch({QStringLiteral("--cm")});
  ASSERT_NE(cm, nullptr);
  QWidget* widget = cm->widget();
  EXPECT_TRUE(widget->isVisible());
  EXPECT_EQ(widget->size(), QSize(300, 490));
  // The whole window, the frame the window system draws around it included, in the corner.
  EXPECT_EQ(widget->frameGeometry().topRight(), available().topRight());
  EXPECT_NE(widget->findChild<DesktopServerPage*>(), nullptr);
  EXPECT_TRUE(cm->cmWindowReady());

  queueAnswer("cm_get_config", "true");
  UiWindow* hidden = launch({QStringLiteral("--cm")});
  EXPECT_FALSE(hidden->widget()->isVisible());
  EXPECT_EQ(hidden->widget()->windowOpacity(), 0.0);
}

TEST_F(LaunchWindowsTest, ConnectionManagerComesBackOnTopEachTimeItIsShown) {
  queueAnswer("cm_get_config", "true");
  UiWindow* cm = launch({QStringLiteral("--cm")});
  ASSERT_NE(cm, nullptr);
  QWidget* widget = cm->widget();
  MarovaneMultiWindowManager& manager = cm->context().multiWindowManager();
  // Counts the times the window was shown minimised (it may already be minimised and hidden).
  struct MinimiseCounter : QObject {
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
      auto* w = qobject_cast<QWidget*>(watched);
      const bool stateOrShow = event->type() == QEvent::WindowStateChange || event->type() == QEvent::Show;
      if (stateOrShow && w != nullptr && w->isMinimized() && w->isVisible()) ++count;
      return false;
    }
  } minimised;
  widget->installEventFilter(&minimised);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    auto hiding = settle(cm->hideCmWindow());
    ASSERT_TRUE(pumpUntil([&] { return hiding->done; }));
    EXPECT_FALSE(widget->isVisible());
    auto unregistering = settle(manager.unregisterActiveWindow(0));
    ASSERT_TRUE(pumpUntil([&] { return unregistering->done; }));
    const int minimisedBefore = minimised.count;

    auto showing = settle(cm->showCmWindow());
    ASSERT_TRUE(pumpUntil([&] { return showing->done; }));
    EXPECT_GT(minimised.count, minimisedBefore) << "each show takes the minimise step";
    EXPECT_TRUE(widget->isVisible());
    EXPECT_FALSE(widget->isMinimized());
    EXPECT_EQ(widget->windowOpacity(), 1.0);
    EXPECT_EQ(widget->frameGeometry().topRight(), available().topRight());
    EXPECT_TRUE(manager.activeWindows().count(0)) << "each show registers the window active";
  }
  widget->removeEventFilter(&minimised);
}

TEST_F(LaunchWindowsTest, InstallWindowIsCentred) {
  UiWindow* install = launch({QStringLiteral("--silent"), QStringLiteral("--install")});
  ASSERT_NE(install, nullptr);
  QWidget* widget = install->widget();
  EXPECT_TRUE(widget->isVisible());
  EXPECT_EQ(widget->size(), QSize(800, 600));
  EXPECT_EQ(widget->frameGeometry().center(), available().center());
  EXPECT_EQ(install->context().currentDesktopType(), std::nullopt);
  EXPECT_NE(widget->findChild<InstallPage*>(), nullptr);
}

// The main window of an incoming-only build comes up at the size its home page gives it, centred
// at that size: not where the default size was centred before the page applied its own.
TEST_F(LaunchWindowsTest, AnIncomingOnlyMainWindowIsCentredAtTheSizeItShowsAt) {
  QTemporaryDir folder;
  useStandinConfiguration(folder.path(), {{"build-flags", {{"incoming-only", true}}}});
  UiWindow* main = launch({});
  qunsetenv("MAROVANE_STANDIN_CONFIG");
  ASSERT_NE(main, nullptr);
  QWidget* widget = main->widget();
  ASSERT_TRUE(widget->isVisible());
  EXPECT_EQ(widget->width(), 282);
  const QPoint off = widget->frameGeometry().center() - available().center();
  EXPECT_LE(off.manhattanLength(), 1) << off.x() << "," << off.y();
  mvtest_restart_core();
}

TEST_F(LaunchWindowsTest, MainWindowShowsHomeAndOpensSettingsOnce) {
  UiWindow* main = launch({});
  ASSERT_NE(main, nullptr);
  QWidget* widget = main->widget();
  EXPECT_TRUE(widget->isVisible());
  EXPECT_EQ(widget->windowTitle(), QStringLiteral("Marovane"));
  auto* page = widget->findChild<DesktopTabPage*>();
  ASSERT_NE(page, nullptr);
  // A lone Home tab shows no tab in the bar.
  EXPECT_TRUE(page->tab().tabItems().isEmpty());
  ASSERT_TRUE(page->settingsButton()->isVisible());

  page->settingsButton()->click();
  page->settingsButton()->click();
  EXPECT_EQ(tabKeys(page->controller()), (QStringList{QStringLiteral("Home"), QStringLiteral("Settings")}));
  EXPECT_EQ(page->controller().state().selected, 1);
  ASSERT_EQ(page->tab().tabItems().size(), 2);
  EXPECT_EQ(page->tab().pageView()->currentWidget()->objectName(), QStringLiteral("DesktopSettingPage"));
}

TEST_F(LaunchWindowsTest, SubWindowHostsItsTabPageWithTheArguments) {
  EXPECT_EQ(launch({QStringLiteral("multi_window"), QStringLiteral("3"), QString()}), nullptr);
  UiWindow* remote =
      launch({QStringLiteral("multi_window"), QStringLiteral("3"), QStringLiteral(R"({"type":1,"id":"123"})")});
  ASSERT_NE(remote, nullptr);
  // The selected tab names the window.
  EXPECT_EQ(remote->widget()->windowTitle(), QStringLiteral("123 - Remote Desktop - Marovane"));
  auto* page = remote->widget()->findChild<RemotePage*>(QStringLiteral("RemotePage"));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->windowArguments().value(QStringLiteral("windowId")).toInt(), 3);
  EXPECT_EQ(page->windowArguments().value(QStringLiteral("id")).toString(), QStringLiteral("123"));
  EXPECT_EQ(remote->context().stateGlobal().windowId, 3);
}

TEST_F(LaunchWindowsTest, ClosingTheMainWindowWhileASessionWindowIsShownOnlyHidesIt) {
  UiWindow* main = launch({});
  UiWindow* remote = launch({QStringLiteral("multi_window"), QStringLiteral("1"),
                             QStringLiteral(R"({"type":1,"id":"123"})")});
  ASSERT_NE(remote, nullptr);
  main->context().multiWindowManager().registerActiveWindow(1);
  main->widget()->close();
  ASSERT_TRUE(pumpUntil([&] { return !main->context().multiWindowManager().activeWindows().count(0); }));
  deliverReplies();
  EXPECT_FALSE(main->widget()->isVisible());
  EXPECT_NE(main->widget()->findChild<DesktopTabPage*>(), nullptr);
  EXPECT_TRUE(remote->widget()->isVisible());
}

}  // namespace
}  // namespace marovane::ui::testing
