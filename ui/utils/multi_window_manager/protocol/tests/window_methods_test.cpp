// The generated methods between windows: the records' JSON forms with their exact key order, the
// arguments a method refuses and why, and typed calls that meet typed handlers through the
// window's router.

#include <gtest/gtest.h>

#include <QJsonObject>

#include "testing/fake_multi_window.h"
#include "testing/task_outcome.h"
#include "utils/multi_window_manager/window_method_router.h"
#include "window_methods/window_methods.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;
using marovane::testing::settle;
namespace methods = window_methods;

SessionRequest everyMember() {
  SessionRequest request;
  request.type = 1;
  request.id = u"123"_s;
  request.password = u"pw"_s;
  request.forceRelay = true;
  request.switchUuid = u"u-1"_s;
  request.isRDP = false;
  request.isSharedPassword = true;
  request.connToken = u"tok"_s;
  request.loginMethod = u"oidc"_s;
  request.tabWindowId = 2;
  request.sessionId = u"6f1c2a9e-0000-4000-8000-000000000001"_s;
  request.display = -1;
  request.displays = std::vector<int>{0, 1};
  request.screenRect = QRectF(QPointF(0, 0), QPointF(1920, 1080));
  request.terminalId = 7;
  return request;
}

TEST(WindowMethodRecordsTest, SessionRequestWritesEveryMemberInTableOrderAndReadsItBack) {
  const SessionRequest request = everyMember();
  const QString text = methods::NewRemoteDesktop::encode(request).toString();
  EXPECT_EQ(text, uR"({"type":1,"id":"123","password":"pw","forceRelay":true,"switch_uuid":"u-1","isRDP":false,)"
                  uR"("isSharedPassword":true,"connToken":"tok","loginMethod":"oidc","tab_window_id":2,)"
                  uR"("session_id":"6f1c2a9e-0000-4000-8000-000000000001","display":-1,"displays":[0,1],)"
                  uR"("screen_rect":{"l":0.0,"t":0.0,"r":1920.0,"b":1080.0},"terminalId":7})"_s);
  EXPECT_EQ(methods::NewRemoteDesktop::decode(text), request);
  // A receiver may be handed the object instead of its text.
  EXPECT_EQ(methods::NewRemoteDesktop::decode(request.toJsonObject()), request);
}

TEST(WindowMethodRecordsTest, UnsetNullAndValueStayApart) {
  SessionRequest unset;
  unset.id = u"1"_s;
  SessionRequest null = unset;
  null.password = nullptr;
  null.connToken = Nullable<QString>::orNull(std::nullopt);
  SessionRequest value = unset;
  value.password = u""_s;
  value.connToken = Nullable<QString>::orUnset(u"t"_s);
  EXPECT_EQ(unset.toJsonText(), uR"({"id":"1"})"_s);
  EXPECT_EQ(null.toJsonText(), uR"({"id":"1","password":null,"connToken":null})"_s);
  EXPECT_EQ(value.toJsonText(), uR"({"id":"1","password":"","connToken":"t"})"_s);
  for (const SessionRequest& request : {unset, null, value}) {
    EXPECT_EQ(SessionRequest::fromJson(request.toJsonObject()), request) << request.toJsonText().toStdString();
  }

  // "or_null" members are written either way; "defaulted" ones read as empty when missing.
  ConnectRequest connect;
  connect.id = u"9"_s;
  EXPECT_EQ(connect.toJsonText(),
            uR"({"id":"9","isFileTransfer":false,"isViewCamera":false,"isTerminal":false,"isTcpTunneling":false,)"
            uR"("isRDP":false,"password":null,"isSharedPassword":null,"forceRelay":false,"connToken":null,)"
            uR"("loginMethod":""})"_s);
  EXPECT_EQ(ConnectRequest::fromJson(QJsonObject{{u"id"_s, u"9"_s}}), connect);
}

TEST(WindowMethodRecordsTest, OptionalMembersOfAnotherTypeReadAsUnset) {
  const SessionRequest read = methods::NewTerminal::decode(
      uR"({"id":"5","password":7,"forceRelay":"yes","display":1.5,"displays":[2,"x",3.5,4],"screen_rect":{"l":1}})"_s);
  EXPECT_FALSE(read.password.isSet());
  EXPECT_FALSE(read.forceRelay);
  EXPECT_FALSE(read.display);
  EXPECT_EQ(read.displays, (std::vector<int>{2, 4}));
  EXPECT_FALSE(read.screenRect);
}

TEST(WindowMethodRecordsTest, RefusedArgumentsSayWhy) {
  struct Case {
    std::function<void()> decode;
    QString what;
  };
  const std::vector<Case> cases = {
      {[] { methods::NewRemoteDesktop::decode(u"not json"_s); },
       u"new_remote_desktop: the arguments are not a JSON object"_s},
      {[] { methods::NewViewCamera::decode(QJsonValue(3)); }, u"new_view_camera: the arguments are not a JSON object"_s},
      {[] { methods::NewFileTransfer::decode(uR"({"id":7})"_s); }, uR"(new_file_transfer: "id" must be text)"_s},
      {[] { methods::OpenMonitorSession::decode(uR"({"window_id":3.5,"peer_id":"1"})"_s); },
       uR"(open_monitor_session: "window_id" must be a whole number)"_s},
      // An object is sent as the object, never as its text.
      {[] { methods::Show::decode(uR"({"id":1})"_s); }, u"show: the arguments are not a JSON object"_s},
      {[] { methods::ActiveSession::decode(QJsonValue(true)); }, u"active_session: the arguments are not text"_s},
      {[] { methods::MoveTabToNewWindow::decode(u"nope"_s); },
       u"move_tab_to_new_window: Failed to parse window id 'nope': not an integer: 'nope'; "
       u"Failed to parse window type 'nope': expected 4 fields, got 1"_s},
  };
  for (const Case& c : cases) {
    try {
      c.decode();
      ADD_FAILURE() << "taken: " << c.what.toStdString();
    } catch (const WindowMethodArgumentError& error) {
      EXPECT_EQ(QString::fromStdString(error.what()), c.what);
    }
  }
  try {
    methods::RestoreTerminalSessions::decode(u"{"_s);
  } catch (const WindowMethodArgumentError& error) {
    EXPECT_TRUE(error.jsonError().has_value()) << "the reader's complaint is kept for the log";
  }
}

TEST(WindowMethodRecordsTest, MoveTabTextRoundTrips) {
  const MoveTabRequest move{3, u"123"_s, u"sid"_s, WindowType::ViewCamera};
  EXPECT_EQ(methods::MoveTabToNewWindow::encode(move), QJsonValue(u"3,123,sid,ViewCamera"_s));
  EXPECT_EQ(methods::MoveTabToNewWindow::decode(u"3,123,sid,ViewCamera"_s), move);
}

// Two windows in one fake window system: 1 calls 2.
class WindowMethodCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plugin.add(1);
    plugin.add(2);
    plugin.setMethodHandler(2, [this](WindowMethodCall call) { return router.dispatch(std::move(call)); });
  }
  template <typename T>
  T result(QCoro::Task<T> task) {
    auto outcome = settle(std::move(task));
    EXPECT_TRUE(outcome->done);
    if (outcome->error) std::rethrow_exception(outcome->error);
    return *outcome->value;
  }

  FakeMultiWindowPlugin plugin;
  WindowMethodRouter router;
};

TEST_F(WindowMethodCallTest, TypedCallsMeetTypedHandlers) {
  std::vector<SessionRequest> received;
  router.answer<methods::NewRemoteDesktop>([&](SessionRequest request) -> QCoro::Task<void> {
    received.push_back(std::move(request));
    co_return;
  });
  router.answer<methods::ActiveSession>([](QString peer) -> QCoro::Task<bool> { co_return peer == u"123"_s; });
  router.answer<methods::GetRemoteList>([]() -> QCoro::Task<QString> { co_return u"123,456"_s; });

  settle(methods::newRemoteDesktop(plugin, 1, 2, everyMember()));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], everyMember());
  EXPECT_EQ(plugin.calls.at(0).method, u"new_remote_desktop"_s);
  EXPECT_EQ(plugin.calls.at(0).arguments, QJsonValue(everyMember().toJsonText()));
  EXPECT_TRUE(result(methods::activeSession(plugin, 1, 2, u"123"_s)));
  EXPECT_FALSE(result(methods::activeSession(plugin, 1, 2, u"999"_s)));
  EXPECT_EQ(result(methods::getRemoteList(plugin, 1, 2)), u"123,456"_s);
  EXPECT_EQ(plugin.calls.back().arguments, QJsonValue(QJsonValue::Null));

  // The wire replies: null for a new session, and nothing for a method nobody registered.
  EXPECT_TRUE(result(router.dispatch({u"new_remote_desktop"_s, uR"({"id":"1"})"_s, 1})).isNull());
  EXPECT_TRUE(result(router.dispatch({u"new_remote_desktp"_s, uR"({"id":"1"})"_s, 1})).isUndefined());
  EXPECT_EQ(received.size(), 2u);
}

TEST_F(WindowMethodCallTest, BadArgumentsGoToTheirHandlerOrBackToTheCaller) {
  router.answer<methods::NewFileTransfer>([](SessionRequest) -> QCoro::Task<void> { co_return; });
  router.answer<methods::ActiveSession>([](QString) -> QCoro::Task<bool> { co_return true; },
                                        [](const WindowMethodArgumentError&) { return false; });
  EXPECT_THROW(result(router.dispatch({u"new_file_transfer"_s, uR"({"id":7})"_s, 1})), WindowMethodArgumentError);
  EXPECT_EQ(result(router.dispatch({u"active_session"_s, QJsonValue(7), 1})), QJsonValue(false));
}

TEST_F(WindowMethodCallTest, AReplyOfAnotherTypeEndsTheCall) {
  plugin.setMethodHandler(2, [](WindowMethodCall) -> QCoro::Task<QJsonValue> { co_return QJsonValue(1); });
  try {
    result(methods::activeSession(plugin, 1, 2, u"123"_s));
    ADD_FAILURE() << "a number was taken for a bool";
  } catch (const MultiWindowError& error) {
    EXPECT_STREQ(error.what(), "window 2 answered active_session with a value that is not a bool");
  }
}

TEST(WindowMethodTableTest, EachKindAnswersItsMethods) {
  EXPECT_EQ(methods::methodsAnsweredBy(WindowType::Terminal),
            (std::vector<QString>{u"new_terminal"_s, u"restore_terminal_sessions"_s, u"active_session"_s,
                                  u"onDestroy"_s, u"rebuild"_s}));
  EXPECT_EQ(methods::methodsAnsweredBy(WindowType::Main).size(), 11u);
  EXPECT_TRUE(methods::methodsAnsweredBy(WindowType::Unknown).empty());
}

}  // namespace
}  // namespace marovane::ui::testing
