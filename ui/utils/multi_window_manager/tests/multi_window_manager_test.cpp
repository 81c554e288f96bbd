// The multi-window manager over the real in-process host, with plain widgets and recorded
// method handlers standing in for the session windows.

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <QGuiApplication>
#include <QJsonObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "common/window_context/window_context.h"
#include "common/window_env/window_frame_host.h"
#include "common/window_env/window_positions.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "models/state_global/state_global.h"
#include "utils/multi_window_manager/in_process_multi_window_host.h"
#include "utils/multi_window_manager/marovane_multi_window_manager.h"
#include "shell_test_support.h"
#include "utils/platform_channel/host_messenger.h"
#include "utils/platform_channel/mv_platform_channel.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;

// The manager's own lines, and the frame saves it causes.
constexpr const char* kLogTargets[] = {"App::multi_window", "App::window_env"};

struct Call {
  int windowId;
  QString method;
  QJsonValue arguments;
  bool operator==(const Call&) const = default;
};

// The main window's frame; sub-window frames go through the host.
class MainFrameStub : public WindowFrameHost {
 public:
  std::optional<QRectF> frame() const override { return QRectF(5, 5, 800, 600); }
  void setFrame(const QRectF&) override {}
  void setSize(const QSizeF&) override {}
  void moveTo(const QPointF&) override {}
  void center() override {}
  bool isMaximized() const override { return false; }
  void maximize() override {}
  std::vector<QRectF> screenVisibleFrames() const override { return {QRectF(0, 0, 1920, 1080)}; }
};

class MultiWindowManagerTest : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    host = std::make_shared<InProcessMultiWindowHost>([this](int id, const QString& arguments) {
      startArguments[id] = arguments;
      host->setMethodHandler(id, recorder(id));
    });
    context = startedWindow(clock.clock(), host);
    ASSERT_TRUE(context);
    mainWindow = new QWidget;
    host->attachMainWindow(mainWindow);
    host->setMethodHandler(0, recorder(0));
    context->hostMessenger().setMethodCallHandler(kHostChannelName, [this](MethodCall call) -> QCoro::Task<QVariant> {
      if (call.method == QStringLiteral("terminate")) ++terminations;
      co_return QVariant();
    });
    logs = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(200);
    for (const char* target : kLogTargets) vqx::log::get(target)->sinks().push_back(logs);
  }
  void TearDown() override {
    for (const char* target : kLogTargets) {
      auto& sinks = vqx::log::get(target)->sinks();
      sinks.erase(std::remove(sinks.begin(), sinks.end(), logs), sinks.end());
    }
    context.reset();
    host.reset();
    delete mainWindow.data();
    StandinTest::TearDown();
  }

  WindowMethodHandler recorder(int id) {
    return [this, id](WindowMethodCall call) -> QCoro::Task<QJsonValue> {
      calls.push_back({id, call.method, call.arguments});
      if (call.method == QStringLiteral("active_session")) {
        co_return QJsonValue(holds[id].count(call.arguments.toString()) != 0);
      }
      co_return QJsonValue(QJsonValue::Undefined);
    };
  }
  MarovaneMultiWindowManager& manager() { return context->multiWindowManager(); }
  template <typename T>
  std::shared_ptr<Outcome<T>> run(QCoro::Task<T> task) {
    auto outcome = settle(std::move(task));
    EXPECT_TRUE(pumpUntil([&] { return outcome->done; }));
    EXPECT_FALSE(outcome->error) << describe(outcome->error);
    return outcome;
  }
  void setTabs(bool on) {
    run(context->platformFFI().ffiBind().mainSetLocalOption(QStringLiteral("enable-open-new-connections-in-tabs"),
                                                            on ? QString() : QStringLiteral("N")));
  }
  void openRemote(const char* peer) {
    run(manager().newRemoteDesktop(SessionRequest{.id = QString::fromUtf8(peer)}));
  }
  std::vector<std::string> logLines() { return logs->last_formatted(); }
  bool logged(const std::string& text) {
    for (const auto& line : logLines()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  ManualClock clock;
  std::shared_ptr<InProcessMultiWindowHost> host;
  std::unique_ptr<WindowContext> context;
  QPointer<QWidget> mainWindow;
  std::map<int, QString> startArguments;
  std::vector<Call> calls;
  std::map<int, std::set<QString>> holds;
  int terminations = 0;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> logs;
};

TEST_F(MultiWindowManagerTest, TabsOnSendsToTheOnlyWindowAtOnceAndAsksSeveralInOrder) {
  openRemote("100");
  ASSERT_EQ(host->getAllSubWindowIds(), std::vector<int>{1});
  EXPECT_TRUE(calls.empty());

  run(manager().newRemoteDesktop(SessionRequest{.id = QStringLiteral("200"), .password = QStringLiteral("s3cret-pass")}));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].windowId, 1);
  EXPECT_EQ(calls[0].method, QStringLiteral("new_remote_desktop"));
  EXPECT_EQ(calls[0].arguments.toString(),
            QStringLiteral(R"({"type":1,"id":"200","password":"s3cret-pass","forceRelay":false})"));
  // Passwords travel to the window but never into the log.
  EXPECT_TRUE(logged("new_remote_desktop for peer 200"));
  EXPECT_FALSE(logged("s3cret-pass"));

  // A second remote window, opened while tabs are off.
  setTabs(false);
  openRemote("300");
  ASSERT_EQ(host->getAllSubWindowIds(), (std::vector<int>{1, 2}));
  setTabs(true);
  calls.clear();
  openRemote("400");
  const QJsonValue peer(QStringLiteral("400"));
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], (Call{1, QStringLiteral("active_session"), peer}));
  EXPECT_EQ(calls[1], (Call{2, QStringLiteral("active_session"), peer}));
  EXPECT_EQ(calls[2].windowId, 1);
  EXPECT_EQ(calls[2].method, QStringLiteral("new_remote_desktop"));
}

TEST_F(MultiWindowManagerTest, TabsOffAndAWindowHoldingThePeerOpensNothing) {
  setTabs(false);
  openRemote("100");
  holds[1].insert(QStringLiteral("100"));
  calls.clear();
  openRemote("100");
  EXPECT_EQ(calls, (std::vector<Call>{{1, QStringLiteral("active_session"), QJsonValue(QStringLiteral("100"))}}));
  EXPECT_EQ(host->getAllSubWindowIds(), std::vector<int>{1});
}

TEST_F(MultiWindowManagerTest, AHiddenWindowIsReusedWithoutBeingShownByTheManager) {
  context->attachFrame(std::make_unique<MainFrameStub>());
  run(context->platformFFI().ffiBind().setLocalUiOption(
      QStringLiteral("wm_RemoteDesktop"),
      QStringLiteral(R"({"width":800.0,"height":600.0,"offsetWidth":100.0,"offsetHeight":100.0})")));
  setTabs(false);
  openRemote("100");
  ASSERT_TRUE(pumpUntil([&] { return host->windowWidget(1)->isVisible(); }));
  // Its close button hides it and tells the main window.
  host->controller(1).hide();
  run(manager().unregisterActiveWindow(1));
  ASSERT_EQ(manager().inactiveWindows(), std::set<int>{1});

  calls.clear();
  openRemote("200");
  EXPECT_EQ(host->getAllSubWindowIds(), std::vector<int>{1});
  // The stored frame of the kind, moved on by 30 for window 1: the place of its content.
  EXPECT_EQ(host->windowWidget(1)->geometry().topLeft(), QPoint(130, 130));
  EXPECT_EQ(host->windowWidget(1)->size(), QSize(800, 600));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].method, QStringLiteral("new_remote_desktop"));
  EXPECT_EQ(manager().activeWindows().count(1), 1u);
  EXPECT_TRUE(manager().inactiveWindows().empty());
  deliverReplies();
  EXPECT_FALSE(host->windowWidget(1)->isVisible());
}

TEST_F(MultiWindowManagerTest, NewWindowsGrowWithTheirIdAndAreCentred) {
  QWidget placeholder;
  host->attachWindow(2, &placeholder);
  auto opened = settle(manager().newFileTransfer(SessionRequest{.id = QStringLiteral("100")}));
  ASSERT_TRUE(opened->done);
  QWidget* widget = host->windowWidget(3);
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->size(), QSize(1340, 780));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(QRect(widget->pos(), widget->size()).center(), screen.center());
  EXPECT_TRUE(widget->windowTitle().startsWith(QStringLiteral("100")));
  EXPECT_TRUE(widget->windowTitle().contains(QStringLiteral("File Transfer - ")));
  // Shown on a later turn, and registered active without waiting.
  EXPECT_FALSE(widget->isVisible());
  EXPECT_EQ(manager().activeWindows(), std::set<int>{3});
  ASSERT_TRUE(pumpUntil([&] { return widget->isVisible(); }));
  EXPECT_EQ(manager().findWindowsByType(WindowType::FileTransfer), std::vector<int>{3});
}

TEST_F(MultiWindowManagerTest, TerminalsNeverReuseAHiddenWindow) {
  run(manager().newTerminal(SessionRequest{.id = QStringLiteral("100")}));
  run(manager().unregisterActiveWindow(1));
  calls.clear();
  run(manager().newTerminal(SessionRequest{.id = QStringLiteral("200")}));
  EXPECT_EQ(calls, (std::vector<Call>{{1, QStringLiteral("active_session"), QJsonValue(QStringLiteral("200"))}}));
  EXPECT_EQ(manager().findWindowsByType(WindowType::Terminal), (std::vector<int>{1, 2}));
  EXPECT_EQ(startArguments[2], QStringLiteral(R"({"type":5,"id":"200","password":null,"forceRelay":false,)"
                                              R"("isSharedPassword":null,"connToken":null})"));
}

TEST_F(MultiWindowManagerTest, MonitorSessionOfAllDisplaysListsEachDisplay) {
  run(manager().openMonitorSession(1, QStringLiteral("100"), -1, 3, std::nullopt, 1));
  ASSERT_EQ(host->getAllSubWindowIds(), std::vector<int>{1});
  EXPECT_EQ(startArguments[1],
            QStringLiteral(R"({"type":1,"id":"100","tab_window_id":1,"display":-1,"displays":[0,1,2]})"));
}

TEST_F(MultiWindowManagerTest, CallingAKindWithoutWindowsSendsNothing) {
  auto outcome = run(manager().call<window_methods::NewFileTransfer>(WindowType::FileTransfer,
                                                                      SessionRequest{.id = QStringLiteral("100")}));
  ASSERT_TRUE(outcome->value);
  EXPECT_FALSE(*outcome->value);
  EXPECT_TRUE(calls.empty());
  // The main window is always there to be called.
  auto main = run(manager().call<window_methods::MainRebuild>(WindowType::Main, NoArguments{}));
  EXPECT_TRUE(main->value.value_or(false));
  EXPECT_EQ(calls, (std::vector<Call>{{0, QStringLiteral("rebuild"), QJsonValue()}}));
}

TEST_F(MultiWindowManagerTest, NonBoolActiveSessionReplyEndsTheRequest) {
  setTabs(false);
  openRemote("100");
  host->setMethodHandler(1, [](WindowMethodCall) -> QCoro::Task<QJsonValue> { co_return QJsonValue(1); });
  auto outcome = settle(manager().newRemoteDesktop(SessionRequest{.id = QStringLiteral("200")}));
  ASSERT_TRUE(pumpUntil([&] { return outcome->done; }));
  EXPECT_TRUE(outcome->error);
  EXPECT_EQ(host->getAllSubWindowIds(), std::vector<int>{1});
}

TEST_F(MultiWindowManagerTest, ClosingAllSavesOnlyTheLastTerminalFrame) {
  context->attachFrame(std::make_unique<MainFrameStub>());
  QWidget other3;
  QWidget other6;
  host->attachWindow(3, &other3);
  run(manager().newTerminal(SessionRequest{.id = QStringLiteral("100")}));
  host->attachWindow(6, &other6);
  run(manager().newTerminal(SessionRequest{.id = QStringLiteral("200")}));
  ASSERT_EQ(manager().findWindowsByType(WindowType::Terminal), (std::vector<int>{4, 7}));

  run(manager().closeAllSubWindows());
  EXPECT_TRUE(logged("closing multi window, type: WindowType.Terminal id: 7"));
  EXPECT_TRUE(logged("Saving frame: 7: 1420.0/860.0"));
  EXPECT_FALSE(logged("id: 4"));
  EXPECT_FALSE(logged("Saving frame: 4:"));
  EXPECT_FALSE(host->exists(4));
  EXPECT_FALSE(host->exists(7));
  EXPECT_TRUE(manager().findWindowsByType(WindowType::Terminal).empty());
  EXPECT_TRUE(manager().activeWindows().empty());
}

TEST_F(MultiWindowManagerTest, LastShownWindowLeavingEndsTheProcess) {
  WindowContext* ctx = context.get();
  manager().registerActiveWindowListener([ctx]() -> QCoro::Task<void> { co_await onActiveWindowChanged(*ctx); });
  openRemote("100");
  run(windowOnTop(*context));
  EXPECT_EQ(manager().activeWindows(), (std::set<int>{0, 1}));

  // The main window's close button: a remote window is still shown, so nothing ends.
  run(manager().unregisterActiveWindow(0));
  EXPECT_EQ(terminations, 0);
  EXPECT_TRUE(host->exists(1));

  host->controller(1).setPreventClose(true);
  run(manager().unregisterActiveWindow(1));
  EXPECT_TRUE(logged("[MultiWindowHandler] active window changed: {}"));
  EXPECT_TRUE(logged("Start closing Marovane..."));
  EXPECT_FALSE(host->exists(1));
  EXPECT_FALSE(host->exists(0));
  EXPECT_TRUE(manager().findWindowsByType(WindowType::RemoteDesktop).empty());
  ASSERT_TRUE(pumpUntil([&] { return terminations == 1; }));
  clock.advance(30ms);
  ASSERT_TRUE(pumpUntil([&] { return terminations == 2; }));
  clock.advance(60ms);
  ASSERT_TRUE(pumpUntil([&] { return terminations == 4; }));
  EXPECT_TRUE(pumpUntil([&] { return mainWindow.isNull(); }));
}

TEST_F(MultiWindowManagerTest, WindowOnTopOfASubWindowTellsTheMainWindow) {
  openRemote("100");
  host->controller(1).hide();
  calls.clear();
  run(windowOnTop(*context, 1));
  EXPECT_TRUE(logged("Bring window '1' on top"));
  EXPECT_TRUE(host->windowWidget(1)->isVisible());
  QJsonObject shown;
  shown.insert(QStringLiteral("id"), 1);
  ASSERT_TRUE(pumpUntil([&] { return !calls.empty(); }));
  EXPECT_EQ(calls, (std::vector<Call>{{0, QStringLiteral("show"), QJsonValue(shown)}}));

  // The main window comes back from the dock first when it was minimised.
  context->stateGlobal().isMinimized = true;
  host->controller(0).minimize();
  run(windowOnTop(*context));
  EXPECT_FALSE(host->controller(0).isMinimized());
  EXPECT_TRUE(mainWindow->isVisible());
  EXPECT_EQ(manager().activeWindows().count(0), 1u);
}

TEST_F(MultiWindowManagerTest, RemoteWindowCoordsComeFromTheOtherActiveRemoteWindows) {
  setTabs(false);
  openRemote("100");
  openRemote("200");
  const QString coords = QStringLiteral(
      R"({"canvas":{},"cursor":{},"windowRect":{"l":1,"t":2,"w":3,"h":4},"remoteRect":{"l":0,"t":0,"w":5,"h":6}})");
  host->setMethodHandler(2, [coords](WindowMethodCall call) -> QCoro::Task<QJsonValue> {
    co_return call.method == QStringLiteral("remote_window_coords") ? QJsonValue(coords) : QJsonValue();
  });
  auto others = run(manager().getOtherRemoteWindowCoords(1));
  EXPECT_EQ(others->value, std::vector<QString>{coords});
  auto none = run(manager().getOtherRemoteWindowCoords(2));
  EXPECT_TRUE(none->value->empty());
}

}  // namespace
}  // namespace marovane::ui::testing
