// The main window's answers to its sub-windows: what each method asks of the window registry,
// the requests that do not parse, and log lines that never show a secret.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <set>

#include "common/main_window_methods/main_window_methods.h"
#include "utils/multi_window_manager/marovane_multi_window_manager.h"
#include "utils/multi_window_manager/window_method_router.h"
#include "window_methods/window_methods.h"
#include "utils/platform_channel/mv_platform_channel.h"
#include "window_links_fixture.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;

class MainWindowMethodsTest : public WindowLinksTest {
 protected:
  void SetUp() override {
    WindowLinksTest::SetUp();
    MainWindowMethodHooks hooks;
    hooks.reload = [this] { ++reloads; };
    hooks.refreshCurrentUser = [this]() -> QCoro::Task<void> {
      ++refreshes;
      co_return;
    };
    hooks.screens = [] {
      return std::vector<ScreenInfo>{{QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875), 2.0}};
    };
    registerMainWindowMethods(*context, hooks);
  }

  QJsonValue callMain(const char* method, QJsonValue arguments, int from = 3) {
    WindowMethodCall call{QString::fromUtf8(method), std::move(arguments), from};
    auto reply = run(context->windowMethods().dispatch(std::move(call)));
    EXPECT_FALSE(reply->error) << reply->errorText();
    return reply->value.value_or(QJsonValue(QJsonValue::Undefined));
  }

  // The error text a call is answered with; "" when it was answered without one.
  std::string callError(const char* method, QJsonValue arguments, int from = 3) {
    WindowMethodCall call{QString::fromUtf8(method), std::move(arguments), from};
    auto reply = run(context->windowMethods().dispatch(std::move(call)));
    return reply->error ? reply->errorText() : std::string();
  }

  int reloads = 0;
  int refreshes = 0;
};

TEST_F(MainWindowMethodsTest, RegistryMethodsReachTheManager) {
  MarovaneMultiWindowManager& manager = context->multiWindowManager();
  windows->window(0).visible = false;
  EXPECT_TRUE(callMain("main_window_on_top", u""_s).isUndefined());
  EXPECT_TRUE(windows->window(0).visible);
  EXPECT_EQ(manager.activeWindows(), std::set<int>{0});

  windows->add(3);
  callMain("show", QJsonObject{{u"id"_s, 3}});
  EXPECT_EQ(manager.activeWindows(), (std::set<int>{0, 3}));
  callMain("hide", QJsonObject{{u"id"_s, 3}});
  EXPECT_EQ(manager.activeWindows(), std::set<int>{0});
  EXPECT_EQ(manager.inactiveWindows(), std::set<int>{3});
  // Arguments of another type are answered with an error and change nothing.
  EXPECT_FALSE(callError("show", QJsonObject{{u"id"_s, u"x"_s}}).empty());
  EXPECT_FALSE(callError("show", u"3"_s).empty());
  EXPECT_FALSE(callError("hide", QJsonValue()).empty());
  EXPECT_EQ(manager.activeWindows(), std::set<int>{0});

  callMain("move_tab_to_new_window", u"3,123456789,6f1c2a9e-0000-4000-8000-000000000001,ViewCamera"_s);
  callMain("open_monitor_session",
           uR"({"window_id":3,"peer_id":"1","display":-1,"display_count":2,"window_type":1,)"
           uR"("screen_rect":{"l":0,"t":0,"r":1920,"b":1080}})"_s);
  callMain("open_monitor_session", uR"({"window_id":3,"peer_id":"1","display":0,"display_count":2,"window_type":3})"_s);
  EXPECT_EQ(sentArguments(),
            (std::vector<QString>{
                uR"({"type":3,"id":"123456789","tab_window_id":3,"session_id":"6f1c2a9e-0000-4000-8000-000000000001"})"_s,
                uR"({"type":1,"id":"1","tab_window_id":3,"display":-1,"displays":[0,1],)"
                uR"("screen_rect":{"l":0.0,"t":0.0,"r":1920.0,"b":1080.0}})"_s,
                uR"({"type":3,"id":"1","tab_window_id":3,"display":0,"displays":[0]})"_s}));
  // A window opened for a screen rectangle keeps the frame it was given; the others are sized.
  EXPECT_EQ(windows->window(windows->created[0].id).centred, 1);
  EXPECT_EQ(windows->window(windows->created[1].id).centred, 0);
}

TEST_F(MainWindowMethodsTest, AnswersScreensAndCoordinates) {
  EXPECT_EQ(callMain("get_screen_list", u""_s).toString(),
            uR"([{"frame":{"l":0.0,"t":0.0,"r":1440.0,"b":900.0},"visibleFrame":{"l":0.0,"t":25.0,"r":1440.0,"b":900.0},)"
            uR"("scaleFactor":2.0}])"_s);
  EXPECT_EQ(callMain("remote_window_coords", u"4"_s).toString(), u"[]"_s);

  // A shown remote window other than the caller reports its coordinates.
  run(context->multiWindowManager().newRemoteDesktop(SessionRequest{.id = u"100"_s}));
  ASSERT_EQ(windows->created.size(), 1u);
  const int remote = windows->created[0].id;
  windows->setMethodHandler(remote, [](WindowMethodCall call) -> QCoro::Task<QJsonValue> {
    EXPECT_EQ(call.method, u"remote_window_coords"_s);
    EXPECT_EQ(call.arguments, QJsonValue(u""_s));
    co_return QJsonValue(uR"({"windowRect":[0,0,10,10]})"_s);
  });
  EXPECT_EQ(callMain("remote_window_coords", u"4"_s).toString(), uR"(["{\"windowRect\":[0,0,10,10]}"])"_s);
  EXPECT_EQ(callMain("remote_window_coords", QString::number(remote)).toString(), u"[]"_s);
  EXPECT_TRUE(callMain("remote_window_coords", u"four"_s).isNull());
  EXPECT_TRUE(callMain("remote_window_coords", u"abc"_s).isNull());
  EXPECT_TRUE(callMain("remote_window_coords", 4).isNull());
}

TEST_F(MainWindowMethodsTest, ConnectOpensTheSessionWithTheSentValues) {
  const QJsonObject sent{{u"id"_s, u"123456789"_s},   {u"isFileTransfer"_s, false}, {u"isViewCamera"_s, false},
                         {u"isTerminal"_s, true},       {u"isTcpTunneling"_s, false}, {u"isRDP"_s, false},
                         {u"password"_s, u"hunter2"_s}, {u"isSharedPassword"_s, true}, {u"forceRelay"_s, true},
                         {u"connToken"_s, u"tok-secret"_s}};
  callMain("connect", sent);
  EXPECT_EQ(sentArguments(), std::vector<QString>{uR"({"type":5,"id":"123456789","password":"hunter2","forceRelay":true,)"
                                                  uR"("isSharedPassword":true,"connToken":"tok-secret"})"_s});
  // A request without a peer opens nothing: one that lacks the ID is refused.
  EXPECT_FALSE(callError("connect", QJsonObject{{u"password"_s, u"hunter2"_s}}).empty());
  callMain("connect", QJsonObject{{u"id"_s, u""_s}});
  EXPECT_EQ(sessions.size(), 1u);
  EXPECT_EQ(logLinesWith("connect: the request names no peer").size(), 1u);
}

TEST_F(MainWindowMethodsTest, CallsAreLoggedWithSecretsMasked) {
  callMain("connect", QJsonObject{{u"id"_s, u"42"_s}, {u"password"_s, u"hunter2"_s}, {u"connToken"_s, u"tok-secret"_s}},
           5);
  callMain("main_window_on_top", u""_s, 2);
  // Without a host to move the pointer the answer is false.
  EXPECT_EQ(callMain("bump_mouse", QJsonObject{{u"dx"_s, 1}, {u"dy"_s, -2}}, 2), QJsonValue(false));
  QVariant bumped;
  context->hostMessenger().setMethodCallHandler(kHostChannelName, [&](MethodCall call) -> QCoro::Task<QVariant> {
    bumped = call.arguments;
    co_return QVariant(true);
  });
  EXPECT_EQ(callMain("bump_mouse", QJsonObject{{u"dx"_s, 1}, {u"dy"_s, -2}}, 2), QJsonValue(true));
  EXPECT_TRUE(bumped.isValid());
  // An unknown method is logged too, and answered with nothing.
  EXPECT_TRUE(callMain("no_such_method", u"x"_s, 4).isUndefined());
  EXPECT_EQ(logLinesWith("[Main] call "),
            std::vector<std::string>(
                {R"([Main] call connect with args {"connToken":"***","id":"42","password":"***"} from window 5)",
                 "[Main] call main_window_on_top with args  from window 2",
                 "[Main] call no_such_method with args x from window 4"}));
  EXPECT_TRUE(isChattyMethod(u"bump_mouse"_s));
  EXPECT_FALSE(isChattyMethod(u"show"_s));
  for (const char* secret : {"hunter2", "tok-secret"}) EXPECT_TRUE(logLinesWith(secret).empty()) << secret;
}

TEST_F(MainWindowMethodsTest, MoveTabRequestsThatDoNotParseAreLoggedAndIgnored) {
  callMain("move_tab_to_new_window", u"x,123,sid,RemoteDesktop"_s);
  callMain("move_tab_to_new_window", u"3,123,sid,Sideways"_s);
  callMain("move_tab_to_new_window", u"3,123"_s);
  callMain("move_tab_to_new_window", u"nope"_s);
  EXPECT_TRUE(sessions.empty());
  EXPECT_EQ(logLinesWith("Failed to parse window id 'x,123,sid,RemoteDesktop': ").size(), 1u);
  EXPECT_EQ(logLinesWith("Failed to parse window type '3,123,sid,Sideways': ").size(), 1u);
  EXPECT_EQ(logLinesWith("Failed to parse window type '3,123': ").size(), 1u);
  EXPECT_EQ(logLinesWith("Failed to parse window id 'nope': ").size(), 1u);
  EXPECT_EQ(logLinesWith("Failed to parse window type 'nope': ").size(), 1u);

  // Broken monitor requests are answered with an error and open nothing either.
  for (QString bad : {u"not json"_s, uR"({"window_id":"3","peer_id":"1","display":0,"display_count":1,"window_type":1})"_s,
                      uR"({"peer_id":"1"})"_s, uR"({"window_id":3,"peer_id":"1","display":0.5,"display_count":1,"window_type":1})"_s}) {
    EXPECT_FALSE(callError("open_monitor_session", bad).empty()) << bad.toStdString();
  }
  EXPECT_TRUE(sessions.empty());
}

TEST_F(MainWindowMethodsTest, AnswersTheMethodsTheTableGivesIt) {
  for (const QString& method : window_methods::methodsAnsweredBy(WindowType::Main)) {
    EXPECT_TRUE(context->windowMethods().handles(method)) << method.toStdString();
  }
}

TEST_F(MainWindowMethodsTest, ScreensAreMappedByTheirSides) {
  const QJsonObject map = screenToMap({QRectF(10, 20, 100, 50), QRectF(10, 45, 100, 25), 1.5});
  EXPECT_EQ(map.value(u"frame"_s).toObject().value(u"r"_s).toDouble(), 110.0);
  EXPECT_EQ(map.value(u"visibleFrame"_s).toObject().value(u"t"_s).toDouble(), 45.0);
  EXPECT_EQ(map.value(u"scaleFactor"_s).toDouble(), 1.5);
}

TEST_F(MainWindowMethodsTest, RebuildAndRefreshRunTheirHooks) {
  callMain("rebuild", QJsonValue());
  callMain("refresh_current_user", u""_s);
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(refreshes, 1);
}

TEST(MainWindowCallParsingTest, ScreenRectNeedsAllFourSides) {
  const auto parsed = window_methods::OpenMonitorSession::decode(
      uR"({"window_id":1,"peer_id":"p","display":0,"display_count":1,"window_type":1,"screen_rect":{"l":10,"t":20,"r":30}})"_s);
  EXPECT_FALSE(parsed.screenRect);
  const auto withRect = window_methods::OpenMonitorSession::decode(
      uR"({"window_id":1,"peer_id":"p","display":0,"display_count":1,"window_type":1,"screen_rect":{"l":10,"t":20,"r":30,"b":60}})"_s);
  ASSERT_TRUE(withRect.screenRect);
  EXPECT_EQ(*withRect.screenRect, QRectF(10, 20, 20, 40));
}

}  // namespace
}  // namespace marovane::ui::testing
