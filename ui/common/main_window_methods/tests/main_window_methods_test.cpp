// The main window's answers to its sub-windows: what each method asks of the window registry,
// the requests that do not parse, and log lines that never show a secret.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "common/main_window_methods/main_window_call_parsing.h"
#include "common/main_window_methods/main_window_methods.h"
#include "utils/multi_window_manager/window_method_router.h"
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

  int reloads = 0;
  int refreshes = 0;
};

TEST_F(MainWindowMethodsTest, RegistryMethodsReachTheManager) {
  EXPECT_TRUE(callMain("main_window_on_top", u""_s).isUndefined());
  callMain("show", QJsonObject{{u"id"_s, 3}});
  callMain("hide", QJsonObject{{u"id"_s, 3}});
  callMain("show", QJsonObject{{u"id"_s, u"x"_s}});  // no integer id: ignored
  callMain("move_tab_to_new_window", u"3,123456789,6f1c2a9e-0000-4000-8000-000000000001,ViewCamera"_s);
  callMain("open_monitor_session",
           uR"({"window_id":3,"peer_id":"1","display":-1,"display_count":2,"window_type":1,)"
           uR"("screen_rect":{"l":0,"t":0,"r":1920,"b":1080}})"_s);
  callMain("open_monitor_session", uR"({"window_id":3,"peer_id":"1","display":0,"display_count":2,"window_type":3})"_s);

  std::vector<QString> methods;
  for (const auto& request : requests->requests) methods.push_back(request.method);
  EXPECT_EQ(methods, (std::vector<QString>{u"windowOnTop"_s, u"registerActiveWindow"_s, u"unregisterActiveWindow"_s,
                                           u"moveTabToNewWindow"_s, u"openMonitorSession"_s, u"openMonitorSession"_s}));
  EXPECT_TRUE(requests->requests[0].args[u"windowId"_s].isNull());
  EXPECT_EQ(requests->requests[1].args[u"windowId"_s], 3);
  EXPECT_EQ(requests->requests[3].args, (QJsonObject{{u"windowId"_s, 3},
                                                     {u"peerId"_s, u"123456789"_s},
                                                     {u"sessionId"_s, u"6f1c2a9e-0000-4000-8000-000000000001"_s},
                                                     {u"type"_s, u"ViewCamera"_s}}));
  EXPECT_EQ(requests->requests[4].args,
            (QJsonObject{{u"tabWindowId"_s, 3},
                         {u"peerId"_s, u"1"_s},
                         {u"display"_s, -1},
                         {u"displayCount"_s, 2},
                         {u"windowTypeIndex"_s, 1},
                         {u"screenRect"_s, QJsonObject{{u"l"_s, 0}, {u"t"_s, 0}, {u"r"_s, 1920}, {u"b"_s, 1080}}}}));
  EXPECT_FALSE(requests->requests[5].args.contains(u"screenRect"_s));
  EXPECT_EQ(requests->requests[5].args[u"windowTypeIndex"_s], 3);
}

TEST_F(MainWindowMethodsTest, AnswersScreensAndCoordinates) {
  EXPECT_EQ(callMain("get_screen_list", u""_s).toString(),
            uR"([{"frame":{"l":0.0,"t":0.0,"r":1440.0,"b":900.0},"visibleFrame":{"l":0.0,"t":25.0,"r":1440.0,"b":900.0},)"
            uR"("scaleFactor":2.0}])"_s);
  requests->coords = {uR"({"windowRect":[0,0,10,10]})"_s};
  EXPECT_EQ(callMain("remote_window_coords", u"4"_s).toString(), uR"(["{\"windowRect\":[0,0,10,10]}"])"_s);
  EXPECT_EQ(requests->requests.back().args[u"windowId"_s], 4);
  EXPECT_TRUE(callMain("remote_window_coords", u"four"_s).isNull());
  EXPECT_EQ(requests->requests.size(), 1u);
}

TEST_F(MainWindowMethodsTest, ConnectOpensTheSessionWithTheSentValues) {
  const QJsonObject sent{{u"id"_s, u"123456789"_s},   {u"isFileTransfer"_s, false}, {u"isViewCamera"_s, false},
                         {u"isTerminal"_s, true},       {u"isTcpTunneling"_s, false}, {u"isRDP"_s, false},
                         {u"password"_s, u"hunter2"_s}, {u"isSharedPassword"_s, true}, {u"forceRelay"_s, true},
                         {u"connToken"_s, u"tok-secret"_s}};
  callMain("connect", sent);
  ASSERT_EQ(requests->requests.size(), 1u);
  EXPECT_EQ(requests->requests[0].method, u"newTerminal"_s);
  EXPECT_EQ(requests->requests[0].args, (QJsonObject{{u"id"_s, u"123456789"_s},
                                                     {u"forceRelay"_s, true},
                                                     {u"loginMethod"_s, u""_s},
                                                     {u"password"_s, u"hunter2"_s},
                                                     {u"isSharedPassword"_s, true},
                                                     {u"connToken"_s, u"tok-secret"_s}}));
  // A request without a peer opens nothing.
  callMain("connect", QJsonObject{{u"password"_s, u"hunter2"_s}});
  EXPECT_EQ(requests->requests.size(), 1u);
}

TEST_F(MainWindowMethodsTest, CallsAreLoggedWithSecretsMasked) {
  callMain("connect", QJsonObject{{u"id"_s, u"42"_s}, {u"password"_s, u"hunter2"_s}, {u"connToken"_s, u"tok-secret"_s}},
           5);
  callMain("main_window_on_top", u""_s, 2);
  QVariant bumped;
  context->hostMessenger().setMethodCallHandler(kHostChannelName, [&](MethodCall call) -> QCoro::Task<QVariant> {
    bumped = call.arguments;
    co_return QVariant(true);
  });
  EXPECT_EQ(callMain("bump_mouse", QJsonObject{{u"dx"_s, 1}, {u"dy"_s, -2}}, 2), QJsonValue(true));
  EXPECT_TRUE(bumped.isValid());
  EXPECT_EQ(logLinesWith("[Main] call "),
            std::vector<std::string>(
                {R"([Main] call connect with args {"connToken":"***","id":"42","password":"***"} from window 5)",
                 "[Main] call main_window_on_top with args  from window 2"}));
  for (const char* secret : {"hunter2", "tok-secret"}) EXPECT_TRUE(logLinesWith(secret).empty()) << secret;
}

TEST_F(MainWindowMethodsTest, MoveTabRequestsThatDoNotParseAreLoggedAndIgnored) {
  callMain("move_tab_to_new_window", u"x,123,sid,RemoteDesktop"_s);
  callMain("move_tab_to_new_window", u"3,123,sid,Sideways"_s);
  callMain("move_tab_to_new_window", u"3,123"_s);
  callMain("move_tab_to_new_window", u"nope"_s);
  EXPECT_TRUE(requests->requests.empty());
  EXPECT_EQ(logLinesWith("Failed to parse window id 'x,123,sid,RemoteDesktop': ").size(), 1u);
  EXPECT_EQ(logLinesWith("Failed to parse window type '3,123,sid,Sideways': ").size(), 1u);
  EXPECT_EQ(logLinesWith("Failed to parse window type '3,123': ").size(), 1u);
  EXPECT_EQ(logLinesWith("Failed to parse window id 'nope': ").size(), 1u);
  EXPECT_EQ(logLinesWith("Failed to parse window type 'nope': ").size(), 1u);

  // Broken monitor requests open nothing either.
  for (QString bad : {u"not json"_s, uR"({"window_id":"3","peer_id":"1","display":0,"display_count":1,"window_type":1})"_s,
                      uR"({"peer_id":"1"})"_s, uR"({"window_id":3,"peer_id":"1","display":0.5,"display_count":1,"window_type":1})"_s}) {
    callMain("open_monitor_session", bad);
  }
  EXPECT_TRUE(requests->requests.empty());
}

TEST_F(MainWindowMethodsTest, RebuildAndRefreshRunTheirHooks) {
  callMain("rebuild", QJsonValue());
  callMain("refresh_current_user", u""_s);
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(refreshes, 1);
}

TEST(MainWindowCallParsingTest, ScreenRectNeedsAllFourSides) {
  const auto parsed = parseOpenMonitorRequest(
      uR"({"window_id":1,"peer_id":"p","display":0,"display_count":1,"window_type":1,"screen_rect":{"l":10,"t":20,"r":30}})"_s);
  ASSERT_TRUE(parsed);
  EXPECT_FALSE(parsed->screenRect);
  const auto withRect = parseOpenMonitorRequest(
      uR"({"window_id":1,"peer_id":"p","display":0,"display_count":1,"window_type":1,"screen_rect":{"l":10,"t":20,"r":30,"b":60}})"_s);
  ASSERT_TRUE(withRect && withRect->screenRect);
  EXPECT_EQ(*withRect->screenRect, QRectF(10, 20, 20, 40));
}

}  // namespace
}  // namespace marovane::ui::testing
