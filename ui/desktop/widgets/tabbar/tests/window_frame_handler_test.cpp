// The window's dealings with the windowing system through its tab bar: event flags, the double
// tap, dragging, the close button of main and sub-windows, and the closing confirmation.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <chrono>

#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "common/window_env/plugin_window_frame_host.h"
#include "testing/fake_multi_window.h"
#include "common/window_env/window_positions.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "desktop/widgets/tabbar/action_icon.h"
#include "desktop/widgets/tabbar/add_button.h"
#include "desktop/widgets/tabbar/close_confirm_dialog.h"
#include "desktop/widgets/tabbar/desktop_tab.h"
#include "desktop/widgets/tabbar/right_menu.h"
#include "desktop/widgets/tabbar/tab_item.h"
#include "desktop/widgets/tabbar/window_frame_handler.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"
#include "models/state_global/state_global.h"
#include "utils/multi_window_manager/marovane_multi_window_manager.h"
#include "shell_test_support.h"
#include "utils/platform_channel/host_messenger.h"
#include "utils/platform_channel/mv_platform_channel.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;

constexpr int kSubWindow = 2;

class WindowFrameTest : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    plugin->add(0);
    context = startedWindow(clock.clock(), plugin);
    ASSERT_TRUE(context);
    context->attachFrame(std::make_unique<PluginWindowFrameHost>(*plugin, 0));
    positions = context->windowPositions();
  }
  void TearDown() override {
    context.reset();
    StandinTest::TearDown();
  }
  QWidget pages;
  FakeWindow& asSubWindow() {
    context->setCurrentWindowId(kSubWindow);
    context->setCurrentWindowType(WindowType::RemoteDesktop);
    return plugin->add(kSubWindow);
  }
  // Its page belongs to the test, as a window's page view would own it.
  TabInfo tab(const QString& key) {
    TabInfo info;
    info.key = key;
    info.label = key;
    info.page = new QWidget(&pages);
    return info;
  }
  bridge::MarovaneImpl& core() { return context->platformFFI().ffiBind(); }
  template <typename T>
  T await(QCoro::Task<T> task) {
    auto outcome = settle(std::move(task));
    EXPECT_TRUE(pumpUntil([&] { return outcome->done; }));
    EXPECT_FALSE(outcome->error) << outcome->errorText();
    if constexpr (!std::is_void_v<T>) return outcome->value.value_or(T{});
  }

  ManualClock clock;
  std::shared_ptr<FakeMultiWindowPlugin> plugin = std::make_shared<FakeMultiWindowPlugin>();
  std::unique_ptr<WindowContext> context;
  WindowPositions* positions = nullptr;
};

TEST_F(WindowFrameTest, TwoTapsWithinTheDoubleClickIntervalToggleMaximise) {
  FakeWindow& window = asSubWindow();
  DesktopTabController tabs(DesktopTabType::remoteScreen);
  WindowFrameHandler handler(tabs, *context, {});
  // The system's double-click interval is 500 ms.
  struct Tap {
    std::int64_t atMs;
    bool maximized;
  };
  const Tap taps[] = {{0, false}, {200, true}, {400, false}, {1000, false}, {1600, false}, {1700, true}};
  const std::int64_t start = clock.now();
  for (const Tap& tap : taps) {
    clock.advance(std::chrono::milliseconds(start + tap.atMs - clock.now()));
    await(handler.onBarTap());
    EXPECT_EQ(window.maximized, tap.maximized) << tap.atMs;
    EXPECT_EQ(context->stateGlobal().isMaximized(), tap.maximized) << tap.atMs;
  }

  WindowFrameHandler fixedSize(tabs, *context, {.showMaximize = false});
  await(fixedSize.onBarTap());
  clock.advance(100ms);
  await(fixedSize.onBarTap());
  EXPECT_TRUE(window.maximized);
}

TEST_F(WindowFrameTest, EventsKeepTheWindowFlags) {
  asSubWindow();
  DesktopTabController tabs(DesktopTabType::remoteScreen);
  WindowFrameHandler handler(tabs, *context, {});
  StateGlobal& state = context->stateGlobal();
  int rebuilds = 0;
  QObject::connect(&handler, &WindowFrameHandler::rebuildRequested, [&rebuilds] { ++rebuilds; });

  plugin->raise(kSubWindow, WindowEvent::maximize);
  EXPECT_TRUE(state.isMaximized());
  EXPECT_EQ(rebuilds, 1);
  plugin->raise(kSubWindow, WindowEvent::minimize);
  EXPECT_TRUE(state.isMinimized);
  EXPECT_FALSE(state.isMaximized());
  plugin->raise(kSubWindow, WindowEvent::restore);
  EXPECT_FALSE(state.isMinimized);
  plugin->raise(kSubWindow, WindowEvent::focus);
  EXPECT_TRUE(state.isFocused());
  plugin->raise(kSubWindow, WindowEvent::blur);
  EXPECT_FALSE(state.isFocused());

  int fullscreenRequests = 0;
  state.onFullscreenRequest = [&fullscreenRequests](int, bool) { ++fullscreenRequests; };
  plugin->raise(kSubWindow, WindowEvent::enterFullScreen);
  EXPECT_TRUE(state.isFullscreen());
  EXPECT_FALSE(state.showTabBar());
  plugin->raise(kSubWindow, WindowEvent::leaveFullScreen);
  EXPECT_FALSE(state.isFullscreen());
  // The window got there by itself; nothing is asked of it again.
  EXPECT_EQ(fullscreenRequests, 0);

  // Another window's events are not this window's.
  plugin->add(5);
  plugin->raise(5, WindowEvent::focus);
  EXPECT_FALSE(state.isFocused());

  // A move saves the frame after the debounce.
  plugin->raise(kSubWindow, WindowEvent::moved);
  ASSERT_TRUE(pumpUntil([&] { return positions->savePending(); }));
  clock.advance(1s);
  ASSERT_TRUE(
      pumpUntil([&] { return !core().getLocalUiOption(QStringLiteral("wm_RemoteDesktop")).value().isEmpty(); }));
}

TEST_F(WindowFrameTest, MaximisedStateIsReadHalfASecondAfterCreation) {
  FakeWindow& window = asSubWindow();
  window.maximized = true;
  DesktopTabController tabs(DesktopTabType::remoteScreen);
  WindowFrameHandler handler(tabs, *context, {});
  int rebuilds = 0;
  QObject::connect(&handler, &WindowFrameHandler::rebuildRequested, [&rebuilds] { ++rebuilds; });
  clock.advance(499ms);
  EXPECT_FALSE(context->stateGlobal().isMaximized());
  clock.advance(1ms);
  EXPECT_TRUE(context->stateGlobal().isMaximized());
  EXPECT_EQ(rebuilds, 1);
}

TEST_F(WindowFrameTest, SubWindowWhosePageSaysNoKeepsWindowAndTabs) {
  FakeWindow& window = asSubWindow();
  window.frame = QRectF(40, 50, 1000, 700);
  DesktopTabController tabs(DesktopTabType::remoteScreen);
  tabs.add(tab(QStringLiteral("a")));
  tabs.add(tab(QStringLiteral("b")));
  QString storedWhenAsked;
  bool asked = false;
  WindowFrameOptions options;
  options.onWindowCloseButton = [&]() -> QCoro::Task<std::optional<bool>> {
    asked = true;
    storedWhenAsked = core().getLocalUiOption(QStringLiteral("wm_RemoteDesktop")).value();
    co_return false;
  };
  WindowFrameHandler handler(tabs, *context, options);
  plugin->raise(kSubWindow, WindowEvent::close);
  ASSERT_TRUE(pumpUntil([&] { return asked; }));
  clock.advance(2s);
  deliverReplies();
  EXPECT_TRUE(storedWhenAsked.contains(QStringLiteral("\"offsetWidth\":40.0"))) << storedWhenAsked.toStdString();
  EXPECT_TRUE(window.visible);
  EXPECT_EQ(tabs.length(), 2);
  EXPECT_TRUE(plugin->callsOf(QStringLiteral("hide")).empty());
}

TEST_F(WindowFrameTest, FullScreenSubWindowHidesAfterLeavingFullScreen) {
  struct Case {
    const char* name;
    std::optional<std::chrono::milliseconds> leavesAfter;
    std::chrono::milliseconds hiddenAfter;
    int polls;
  };
  // Polls every 30 ms; 700 ms after the poll that sees the window out of full screen, or after
  // the 30th poll when it never leaves.
  const Case cases[] = {{"leaves after 90 ms", 90ms, 820ms, 4}, {"never leaves", std::nullopt, 1600ms, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindow& window = asSubWindow();
    window.fullScreen = true;
    window.leavesFullScreenAtOnce = false;
    context->stateGlobal().setFullscreen(true, false);
    plugin->calls.clear();
    DesktopTabController tabs(DesktopTabType::remoteScreen);
    tabs.add(tab(QStringLiteral("a")));
    WindowFrameHandler handler(tabs, *context, {});
    plugin->raise(kSubWindow, WindowEvent::close);
    ASSERT_TRUE(pumpUntil([&] { return !window.fullScreenRequests.empty(); }));
    EXPECT_EQ(window.fullScreenRequests, std::vector<bool>{false});
    EXPECT_FALSE(context->stateGlobal().isFullscreen());

    std::chrono::milliseconds elapsed{0};
    if (c.leavesAfter) {
      clock.advance(*c.leavesAfter);
      elapsed = *c.leavesAfter;
      window.fullScreen = false;
    }
    clock.advance(c.hiddenAfter - elapsed - 1ms);
    EXPECT_TRUE(window.visible);
    clock.advance(1ms);
    ASSERT_TRUE(pumpUntil([&] { return !plugin->callsOf(QStringLiteral("hide")).empty(); }));
    EXPECT_FALSE(window.visible);
    EXPECT_EQ(handler.closePollTicks(), c.polls);
    EXPECT_EQ(tabs.length(), 0);
    const auto hide = plugin->callsOf(QStringLiteral("hide"));
    ASSERT_EQ(hide.size(), 1u);
    EXPECT_EQ(hide[0].target, 0);
    EXPECT_EQ(hide[0].arguments, QJsonValue(QJsonObject{{QStringLiteral("id"), kSubWindow}}));
  }
}

TEST_F(WindowFrameTest, ClosingTheMainWindowWhileARemoteWindowIsShownKeepsTheProcess) {
  int terminates = 0;
  context->hostMessenger().setMethodCallHandler(kHostChannelName, [&terminates](MethodCall call) -> QCoro::Task<QVariant> {
    if (call.method == QLatin1String("terminate")) ++terminates;
    co_return QVariant();
  });
  FakeWindow& mainWindow = plugin->window(0);
  plugin->add(1);
  MarovaneMultiWindowManager& manager = context->multiWindowManager();
  WindowContext* window = context.get();
  manager.registerActiveWindowListener([window]() -> QCoro::Task<void> { co_await onActiveWindowChanged(*window); });
  await(manager.registerActiveWindow(0));
  await(manager.registerActiveWindow(1));

  DesktopTabController tabs(DesktopTabType::main);
  tabs.add(tab(QStringLiteral("Home")));
  WindowFrameHandler handler(tabs, *context, {});
  plugin->raise(0, WindowEvent::close);
  ASSERT_TRUE(pumpUntil([&] { return !mainWindow.visible; }));
  EXPECT_EQ(manager.activeWindows(), std::set<int>{1});
  EXPECT_FALSE(mainWindow.closed);
  EXPECT_EQ(tabs.length(), 1);
  clock.advance(1s);
  deliverReplies();
  EXPECT_EQ(terminates, 0);
  EXPECT_FALSE(core().getLocalUiOption(QStringLiteral("wm_Main")).value().isEmpty());

  // The remote window going away as well ends the process.
  await(manager.unregisterActiveWindow(1));
  ASSERT_TRUE(pumpUntil([&] { return terminates > 0; }));
}

TEST_F(WindowFrameTest, CloseConfirmationStoresTheCheckBoxOnlyOnOk) {
  QWidget overlay;
  overlay.resize(800, 600);
  auto& dialogs = context->services().own(std::make_unique<OverlayDialogManager>(&overlay));
  const QString key = QStringLiteral("enable-confirm-closing-tabs");
  struct Case {
    const char* name;
    bool untick;
    std::function<void(CustomAlertDialog*)> act;
    bool answer;
    const char* stored;
  };
  const auto press = [](const char* label) {
    return [label](CustomAlertDialog* dialog) {
      for (auto* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == QLatin1String(label)) button->click();
      }
    };
  };
  const auto key_ = [](Qt::Key k) { return [k](CustomAlertDialog* dialog) { QTest::keyClick(dialog, k); }; };
  const Case cases[] = {
      {"Escape", true, key_(Qt::Key_Escape), false, "Y"},
      {"Cancel", true, press("Cancel"), false, "Y"},
      {"Enter with the box cleared", true, key_(Qt::Key_Return), true, "N"},
      {"OK with the box ticked", false, press("OK"), true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    await(core().mainSetLocalOption(key, QStringLiteral("Y")));
    auto answer = settle(closeConfirmDialog(*context));
    ASSERT_EQ(dialogs.tags().size(), 1);
    auto* dialog = dialogs.viewOf(dialogs.tags().first())->findChild<CustomAlertDialog*>();
    if (dialog == nullptr) dialog = qobject_cast<CustomAlertDialog*>(dialogs.viewOf(dialogs.tags().first()));
    ASSERT_NE(dialog, nullptr);
    auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("confirmClosingTabs"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    if (c.untick) box->setChecked(false);
    c.act(dialog);
    ASSERT_TRUE(pumpUntil([&] { return answer->done; }));
    EXPECT_EQ(answer->value, std::optional<bool>(c.answer));
    deliverReplies();
    EXPECT_EQ(core().mainGetLocalOption(key).value(), QString::fromUtf8(c.stored));
    EXPECT_TRUE(dialogs.tags().isEmpty());
  }
  context->services().forget<OverlayDialogManager>();
}

TEST_F(WindowFrameTest, AddButtonBringsTheMainWindowForward) {
  asSubWindow();
  std::unique_ptr<ActionIcon> button(AddButton(*context));
  EXPECT_EQ(button->toolTip(), QStringLiteral("New Connection"));
  button->click();
  ASSERT_TRUE(pumpUntil([&] { return !plugin->calls.empty(); }));
  const auto calls = plugin->callsOf(QStringLiteral("main_window_on_top"));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].from, kSubWindow);
  EXPECT_EQ(calls[0].target, 0);
  EXPECT_EQ(calls[0].arguments, QJsonValue(QString()));
}

void sendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}

void tapOn(QWidget* widget, QPoint pos) {
  sendMouse(widget, QEvent::MouseButtonPress, pos, Qt::LeftButton);
  sendMouse(widget, QEvent::MouseButtonRelease, pos, Qt::NoButton);
}

TEST_F(WindowFrameTest, TheBarDragsTheWindowAndTakesTheDoubleTap) {
  FakeWindow& window = asSubWindow();
  DesktopTabController tabs(DesktopTabType::remoteScreen);
  auto bar = std::make_unique<DesktopTab>(tabs, *context);
  tabs.add(tab(QStringLiteral("a")));
  bar->resize(600, 300);
  bar->show();
  QWidget* strip = bar->bar();

  sendMouse(strip, QEvent::MouseButtonPress, QPoint(20, 10), Qt::LeftButton);
  sendMouse(strip, QEvent::MouseMove, QPoint(60, 12), Qt::LeftButton);
  EXPECT_EQ(window.dragStarts, 1);
  EXPECT_TRUE(window.movable);
  sendMouse(strip, QEvent::MouseButtonRelease, QPoint(60, 12), Qt::NoButton);
  EXPECT_FALSE(window.movable);
  EXPECT_FALSE(window.maximized);

  // Taps on a tab select it and are not taps on the bar.
  TabItem* item = bar->tabItems().at(0);
  tapOn(item, QPoint(5, 5));
  clock.advance(100ms);
  tapOn(item, QPoint(5, 5));
  deliverReplies();
  EXPECT_FALSE(window.maximized);

  clock.advance(1s);
  tapOn(strip, QPoint(20, 10));
  clock.advance(200ms);
  tapOn(strip, QPoint(20, 10));
  ASSERT_TRUE(pumpUntil([&] { return window.maximized; }));

  bar.reset();
  // The bar's end stops listening to the window.
  EXPECT_EQ(plugin->listenerCount(), 0u);
}

TEST(RightMenuTest, OpensRightAndUpwardsInsideTheScreen) {
  const QRect screen(0, 0, 1000, 800);
  const QSize menu(200, 300);
  EXPECT_EQ(rightMenuPosition(QPoint(100, 500), menu, screen), QPoint(100, 200));
  // No room above: below the pointer.
  EXPECT_EQ(rightMenuPosition(QPoint(100, 100), menu, screen), QPoint(100, 100));
  // No room to the right: pushed left.
  EXPECT_EQ(rightMenuPosition(QPoint(900, 500), menu, screen), QPoint(800, 200));
  // A second screen to the right.
  EXPECT_EQ(rightMenuPosition(QPoint(1100, 500), menu, QRect(1000, 0, 1000, 800)), QPoint(1100, 200));
}

TEST_F(WindowFrameTest, RightMenuClosesItselfAfterFiveMinutes) {
  QPointer<QMenu> menu = showRightMenu([] { return new QMenu; }, QPoint(10, 400), context->clock());
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->isVisible());
  clock.advance(299s);
  EXPECT_TRUE(menu->isVisible());
  clock.advance(1s);
  ASSERT_TRUE(pumpUntil([&] { return menu.isNull(); }));
}

}  // namespace
}  // namespace marovane::ui::testing
