// A whole session moved from one remote-desktop window to another in the same process: the taking
// window joins the running session and takes its state over, the giving window lets go of its tab
// without ending the session.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QUuid>

#include "common/window_context/window_context.h"
#include "desktop/pages/remote_tab_page/connection_tab_page.h"
#include "desktop/pages/remote_page/remote_page.h"
#include "libmarovane_test_controls.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "models/state_global/state_global.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "shell_test_support.h"
#include "testing/fake_multi_window.h"
#include "utils/multi_window_manager/window_method_router.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace Qt::Literals::StringLiterals;

class SessionHandoverTest : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    for (int id : {1, 2}) {
      windows->add(id);
      contexts.push_back(startedWindow(clock.clock(), windows, [id](WindowContext& w) { w.setCurrentWindowId(id); }));
      ASSERT_TRUE(contexts.back());
      WindowMethodRouter* router = &contexts.back()->windowMethods();
      windows->setMethodHandler(id, [router](WindowMethodCall call) { return router->dispatch(std::move(call)); });
    }
  }
  void TearDown() override {
    pages.clear();
    contexts.clear();
    StandinTest::TearDown();
  }

  SessionTabPageHooks hooks() {
    SessionTabPageHooks hooks;
    hooks.windowOnTop = [](int) -> QCoro::Task<void> { co_return; };
    hooks.closeConfirmDialog = []() -> QCoro::Task<bool> { co_return true; };
    hooks.reload = [] {};
    return hooks;
  }
  ConnectionTabPage& openPage(int window, const QString& arguments) {
    pages.push_back(std::make_unique<ConnectionTabPage>(*contexts.at(window - 1),
                                                        QJsonDocument::fromJson(arguments.toUtf8()).object(), hooks()));
    return *pages.back();
  }
  static RemotePage* sessionPage(ConnectionTabPage& page, const QString& peerId) {
    return qobject_cast<RemotePage*>(page.controller().widget(peerId));
  }
  static void post(const QString& sessionId, const Json& event) {
    mvtest_post_session_event(sessionId.toUtf8().constData(), event.dump().c_str());
    deliverReplies();
  }
  static std::vector<Json> callsSince(std::size_t mark, const std::string& operation) {
    std::vector<Json> found;
    const Json calls = journal();
    for (std::size_t i = mark; i < calls.size(); ++i) {
      if (calls[i]["op"] == operation) found.push_back(calls[i]["args"]);
    }
    return found;
  }
  static std::vector<std::string> opsSince(std::size_t mark) {
    std::vector<std::string> ops = journalOps();
    return {ops.begin() + static_cast<std::ptrdiff_t>(std::min(mark, ops.size())), ops.end()};
  }

  ManualClock clock;
  std::shared_ptr<FakeMultiWindowPlugin> windows = std::make_shared<FakeMultiWindowPlugin>();
  std::vector<std::unique_ptr<WindowContext>> contexts;
  std::vector<std::unique_ptr<ConnectionTabPage>> pages;
};

TEST_F(SessionHandoverTest, AWholeMovedSessionJoinsWithoutAnAddAndTheGivingTabGoesWithoutClosingIt) {
  ConnectionTabPage& source = openPage(1, u"{\"id\":\"123\"}"_s);
  RemotePage* given = sessionPage(source, u"123"_s);
  ASSERT_NE(given, nullptr);
  const QString sessionId = given->sessionIdText();
  post(sessionId, {{"name", "peer_info"},
                   {"version", "1.4.8"},
                   {"platform", "Windows"},
                   {"current_display", "0"},
                   {"displays", R"([{"x":0,"y":0,"width":1280,"height":720,"cursor_embedded":0}])"},
                   {"features", R"({"privacy_mode":false})"}});
  post(sessionId, {{"name", "permission"}, {"keyboard", "false"}});
  ASSERT_TRUE(pumpUntil([&] { return given->ffi()->ffiModel().pi().isSet(); }));

  const std::size_t mark = journalOps().size();
  ConnectionTabPage& taker =
      openPage(2, QStringLiteral(R"({"id":"123","tab_window_id":1,"session_id":"%1"})").arg(sessionId));
  RemotePage* taken = sessionPage(taker, u"123"_s);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->sessionIdText(), sessionId);

  // The first item on the new stream starts the take-over.
  post(sessionId, {{"name", "cursor_position"}, {"x", "10"}, {"y", "20"}});
  ASSERT_TRUE(pumpUntil([&] { return taken->ffi()->ffiModel().pi().isSet() && source.controller().length() == 0; }));

  const auto asked = windows->callsOf(u"get_cached_session_data"_s);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked.front().target, 1);
  EXPECT_EQ(Json::parse(asked.front().arguments.toString().toStdString()), Json({{"id", "123"}, {"close", true}}));
  EXPECT_EQ(taken->ffi()->ffiModel().pi().platform, u"Windows"_s);
  EXPECT_FALSE(taken->ffi()->ffiModel().keyboard());

  ASSERT_TRUE(pumpUntil([&] {
    const auto ops = opsSince(mark);
    return std::count(ops.begin(), ops.end(), "session_request_new_display_init_msgs") == 1;
  }));
  const std::vector<std::string> ops = opsSince(mark);
  auto count = [&](const char* op) { return std::count(ops.begin(), ops.end(), op); };
  EXPECT_EQ(count("session_add_sync"), 0);
  EXPECT_EQ(count("session_add_existed_sync"), 0);
  EXPECT_EQ(count("session_start"), 1);
  EXPECT_EQ(count("session_refresh"), 1);
  EXPECT_EQ(count("session_close"), 0);
}

TEST_F(SessionHandoverTest, AMovedDisplayJoinsTheSameSessionAndTheGivingWindowReleasesItsInputOnce) {
  // With the core's own input source every release of the input reaches the core.
  bridge::MarovaneImpl& impl = contexts[0]->platformFFI().ffiBind();
  bridge::runLogged(contexts[0]->stateGlobal().setInputSource(impl, {}, u"Input source 1"_s), "main_set_input_source");
  ASSERT_TRUE(pumpUntil([&] { return contexts[0]->stateGlobal().getInputSource(impl) == u"Input source 1"_s; }));
  ConnectionTabPage& source = openPage(1, u"{\"id\":\"123\"}"_s);
  RemotePage* given = sessionPage(source, u"123"_s);
  ASSERT_NE(given, nullptr);
  const QString sessionId = given->sessionIdText();
  post(sessionId, {{"name", "peer_info"},
                   {"version", "1.4.8"},
                   {"platform", "Windows"},
                   {"current_display", "0"},
                   {"displays", R"([{"x":0,"y":0,"width":1280,"height":720,"cursor_embedded":0}])"}});
  ASSERT_TRUE(pumpUntil([&] { return given->ffi()->ffiModel().pi().isSet(); }));

  const std::size_t mark = journalOps().size();
  ConnectionTabPage& taker = openPage(
      2, QStringLiteral(R"({"id":"123","tab_window_id":1,"session_id":"%1","display":0,"displays":[0]})").arg(sessionId));
  RemotePage* taken = sessionPage(taker, u"123"_s);
  ASSERT_NE(taken, nullptr);
  const auto joined = callsSince(mark, "session_add_existed_sync");
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(QString::fromStdString(joined.front()["sessionId"].get<std::string>()), sessionId);
  // Meanwhile both windows hold the peer's session under its ID.
  EXPECT_EQ(contexts[0]->registry().find<FFI>(u"123"_s), given->ffi());
  EXPECT_EQ(contexts[1]->registry().find<FFI>(u"123"_s), taken->ffi());

  // The giving window lets go of its tab for good.
  WindowMethodCall ask{u"get_cached_session_data"_s, QJsonValue(u"{\"id\":\"123\",\"close\":true}"_s), 2};
  auto answer = settle(contexts[0]->windowMethods().dispatch(std::move(ask)));
  ASSERT_TRUE(pumpUntil([&] { return answer->done; }));
  EXPECT_TRUE(answer->value->isString());
  EXPECT_EQ(source.controller().length(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  deliverReplies();
  EXPECT_TRUE(callsSince(mark, "session_close").empty());
  int released = 0;
  for (const Json& call : callsSince(mark, "session_enter_or_leave")) released += call["enter"] == false ? 1 : 0;
  EXPECT_EQ(released, 1);
  EXPECT_EQ(contexts[1]->registry().find<FFI>(u"123"_s), taken->ffi());

  // The hand-over was for that page only: a later session of the peer here closes as usual.
  WindowMethodCall again{u"new_remote_desktop"_s, QJsonValue(u"{\"id\":\"123\"}"_s), 0};
  auto reopened = settle(contexts[0]->windowMethods().dispatch(std::move(again)));
  ASSERT_TRUE(pumpUntil([&] { return reopened->done; }));
  RemotePage* later = sessionPage(source, u"123"_s);
  ASSERT_NE(later, nullptr);
  const QString laterId = later->sessionIdText();
  source.controller().closeBy(u"123"_s);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(pumpUntil([&] { return !callsSince(mark, "session_close").empty(); }));
  EXPECT_EQ(callsSince(mark, "session_close").front()["sessionId"], laterId.toStdString());
}

TEST_F(SessionHandoverTest, ASessionGivenUpButUnreadableIsClosedInTheTakingWindow) {
  // The giving window lets go of the session but answers what cannot be read.
  windows->setMethodHandler(1, [](WindowMethodCall) -> QCoro::Task<QJsonValue> { co_return QJsonValue(u"{broken"_s); });
  const QString sessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
  ConnectionTabPage& taker =
      openPage(2, QStringLiteral(R"({"id":"123","tab_window_id":1,"session_id":"%1"})").arg(sessionId));
  ASSERT_EQ(taker.controller().length(), 1);
  post(sessionId, {{"name", "cursor_position"}, {"x", "10"}, {"y", "20"}});
  ASSERT_TRUE(pumpUntil([&] { return taker.controller().length() == 0; }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(pumpUntil([&] { return !callsSince(0, "session_close").empty(); }));
  EXPECT_EQ(callsSince(0, "session_close").front()["sessionId"], sessionId.toStdString());
}

}  // namespace
}  // namespace marovane::ui::testing
