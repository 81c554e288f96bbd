// The in-process host: ids, queued method calls, refusing and accepting closes, and window events.

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <vector>

#include "utils/multi_window_manager/in_process_multi_window_host.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

class InProcessHostTest : public ::testing::Test {
 protected:
  InProcessMultiWindowHost host{[this](int id, const QString& arguments) { started.push_back({id, arguments}); }};

  template <typename T>
  std::shared_ptr<Outcome<T>> finish(QCoro::Task<T> task) {
    auto outcome = settle(std::move(task));
    EXPECT_TRUE(pumpUntil([&] { return outcome->done; }));
    return outcome;
  }
  int create(const char* arguments = "{}") {
    auto outcome = finish(host.createWindow(QString::fromUtf8(arguments)));
    return outcome->value.value_or(-1);
  }

  std::vector<std::pair<int, QString>> started;
};

TEST_F(InProcessHostTest, IdsCountUpAndTheWindowStartsOnTheNextTurn) {
  auto first = settle(host.createWindow(QStringLiteral("{\"type\":1}")));
  ASSERT_TRUE(first->done);
  EXPECT_EQ(first->value, 1);
  // The widget exists, hidden, at once; its UI starts only on a later turn.
  QWidget* widget = host.windowWidget(1);
  ASSERT_NE(widget, nullptr);
  EXPECT_FALSE(widget->isVisible());
  EXPECT_EQ(widget->size(), QSize(1280, 720));
  EXPECT_TRUE(started.empty());
  ASSERT_TRUE(pumpUntil([&] { return !started.empty(); }));
  EXPECT_EQ(started.front(), std::make_pair(1, QStringLiteral("{\"type\":1}")));

  EXPECT_EQ(create(), 2);
  QWidget attached;
  host.attachWindow(6, &attached);
  EXPECT_EQ(create(), 7);
  EXPECT_EQ(host.getAllSubWindowIds(), (std::vector<int>{1, 2, 6, 7}));
  // A closed window's id is never handed out again.
  host.controller(7).close();
  EXPECT_EQ(create(), 8);
  EXPECT_FALSE(host.controller(1).getFrame().has_value());
}

TEST_F(InProcessHostTest, MethodCallsArriveOnALaterTurnAndAnswerTheReply) {
  const int target = create();
  bool insideCaller = false;
  std::vector<bool> handlerSawCaller;
  host.setMethodHandler(target, [&](WindowMethodCall call) -> QCoro::Task<QJsonValue> {
    handlerSawCaller.push_back(insideCaller);
    EXPECT_EQ(call.method, QStringLiteral("active_session"));
    EXPECT_EQ(call.fromWindowId, 0);
    co_return QJsonValue(call.arguments.toString() == QStringLiteral("peer"));
  });
  insideCaller = true;
  auto outcome = settle(host.invokeMethod(0, target, QStringLiteral("active_session"), QJsonValue(QStringLiteral("peer"))));
  insideCaller = false;
  EXPECT_TRUE(handlerSawCaller.empty());
  ASSERT_TRUE(pumpUntil([&] { return outcome->done; }));
  EXPECT_EQ(handlerSawCaller, std::vector<bool>{false});
  EXPECT_EQ(outcome->value, QJsonValue(true));
}

TEST_F(InProcessHostTest, CallsToMissingWindowsOrHandlersFail) {
  const int bare = create();
  auto missing = finish(host.invokeMethod(0, 9, QStringLiteral("show"), QJsonValue()));
  EXPECT_NE(describe(missing->error).find("window 9 not found"), std::string::npos) << describe(missing->error);
  auto unhandled = finish(host.invokeMethod(0, bare, QStringLiteral("show"), QJsonValue()));
  EXPECT_NE(describe(unhandled->error).find("window 1 has no method handler"), std::string::npos);

  // The target goes away while the call waits for its turn.
  host.setMethodHandler(bare, [](WindowMethodCall) -> QCoro::Task<QJsonValue> { co_return QJsonValue(true); });
  auto late = settle(host.invokeMethod(0, bare, QStringLiteral("show"), QJsonValue()));
  host.controller(bare).close();
  ASSERT_TRUE(pumpUntil([&] { return late->done; }));
  EXPECT_TRUE(late->error);
  EXPECT_THROW(host.controller(bare), MultiWindowError);
}

TEST_F(InProcessHostTest, PreventCloseReportsCloseAndKeepsTheWindowUntilCleared) {
  const int id = create();
  std::vector<WindowEvent> events;
  host.addEventListener(id, [&](WindowEvent event) { events.push_back(event); });
  QPointer<QWidget> widget = host.windowWidget(id);
  host.setMethodHandler(id, [](WindowMethodCall) -> QCoro::Task<QJsonValue> { co_return QJsonValue(); });
  WindowController& window = host.controller(id);
  window.show();
  deliverReplies();
  events.clear();

  window.setPreventClose(true);
  window.close();
  EXPECT_EQ(events, std::vector<WindowEvent>{WindowEvent::close});
  EXPECT_TRUE(host.exists(id));
  EXPECT_TRUE(widget->isVisible());

  events.clear();
  window.setPreventClose(false);
  window.close();
  EXPECT_EQ(events, std::vector<WindowEvent>{WindowEvent::closed});
  EXPECT_FALSE(host.exists(id));
  EXPECT_THROW(host.controller(id), MultiWindowError);
  // A controller kept from before throws instead of touching the dead widget.
  EXPECT_THROW(window.show(), MultiWindowError);
  auto call = finish(host.invokeMethod(0, id, QStringLiteral("show"), QJsonValue()));
  EXPECT_TRUE(call->error);
  EXPECT_TRUE(pumpUntil([&] { return widget.isNull(); }));
  EXPECT_TRUE(host.getAllSubWindowIds().empty());
}

// A window that answers its close event by closing itself for good (the install window does),
// from its own close button or from the window manager's, closes.
TEST_F(InProcessHostTest, AWindowThatAnswersItsCloseByClosingItselfCloses) {
  for (const bool fromTheWindowManager : {false, true}) {
    SCOPED_TRACE(fromTheWindowManager ? "the window manager's close" : "its own close");
    const int id = create();
    WindowController& window = host.controller(id);
    std::vector<WindowEvent> events;
    host.addEventListener(id, [&](WindowEvent event) {
      events.push_back(event);
      if (event != WindowEvent::close) return;
      window.setPreventClose(false);
      window.close();
    });
    window.setPreventClose(true);
    window.show();
    QPointer<QWidget> widget = host.windowWidget(id);
    ASSERT_TRUE(pumpUntil([&] { return widget->windowHandle() != nullptr && widget->windowHandle()->handle() != nullptr; }));
    if (fromTheWindowManager) {
      // What the window system delivers for the title bar's close: a close event to the window.
      QCloseEvent request;
      QCoreApplication::sendEvent(widget->windowHandle(), &request);
    } else {
      window.close();
    }
    ASSERT_TRUE(pumpUntil([&] { return !host.exists(id); }));
    EXPECT_EQ(std::count(events.begin(), events.end(), WindowEvent::closed), 1);
    EXPECT_TRUE(pumpUntil([&] { return widget.isNull(); }));
  }
}

TEST_F(InProcessHostTest, StateChangesBecomeWindowEvents) {
  const int id = create();
  std::vector<WindowEvent> events;
  const int listener = host.addEventListener(id, [&](WindowEvent event) { events.push_back(event); });
  WindowController& window = host.controller(id);
  window.maximize();
  EXPECT_TRUE(window.isMaximized());
  window.unmaximize();
  window.setFullScreen(true);
  window.setFullScreen(false);
  window.minimize();
  window.restore();
  EXPECT_EQ(events, (std::vector<WindowEvent>{WindowEvent::maximize, WindowEvent::unmaximize,
                                              WindowEvent::enterFullScreen, WindowEvent::leaveFullScreen,
                                              WindowEvent::minimize, WindowEvent::restore}));
  events.clear();
  window.show();
  window.setFrame(QRectF(10, 20, 300, 200));
  ASSERT_TRUE(pumpUntil([&] { return !events.empty(); }));
  EXPECT_EQ(window.getFrame(), QRectF(10, 20, 300, 200));
  window.setResizable(false);
  EXPECT_EQ(host.windowWidget(id)->maximumSize(), QSize(300, 200));
  window.setOpacity(0.5);
  // The platform may keep the opacity in 8 bits.
  EXPECT_NEAR(window.opacity(), 0.5, 0.01);

  host.removeEventListener(listener);
  events.clear();
  window.maximize();
  EXPECT_TRUE(events.empty());
}

TEST_F(InProcessHostTest, AWidgetDeletedElsewhereIsForgotten) {
  auto* widget = new QWidget;
  host.attachWindow(3, widget);
  ASSERT_TRUE(host.exists(3));
  delete widget;
  EXPECT_FALSE(host.exists(3));
  EXPECT_THROW(host.controller(3), MultiWindowError);
  EXPECT_THROW(host.attachWindow(4, nullptr), MultiWindowError);
}

}  // namespace
}  // namespace marovane::ui::testing
