// The camera window's tab page over the stand-in core: its window methods as the journal sees
// them, a tab handed to another window, the selection, the right press and what its bar holds.

#include <gtest/gtest.h>

#include <QMouseEvent>

#include "common/shared_state/connection_type.h"
#include "common/shared_state/remote_count_state.h"
#include "common/shared_state/state_if_present.h"
#include "desktop/pages/session_page/session_page_window_state.h"
#include "desktop/pages/view_camera_page/view_camera_page.h"
#include "desktop/pages/view_camera_tab_page/view_camera_tab_page.h"
#include "desktop/screen/relative_mouse_mode_hint.h"
#include "desktop/screen/tests/tab_page_fixture.h"
#include "desktop/widgets/tabbar/action_icon.h"
#include "desktop/widgets/tabbar/desktop_tab.h"
#include "desktop/widgets/tabbar/tab_item.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "libmarovane_test_controls.h"
#include "models/peer_info/peer_info.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "models/state_global/state_global.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace Qt::Literals::StringLiterals;

ViewCameraPage* pageOf(ViewCameraTabPage& tabs, const QString& peerId) {
  return qobject_cast<ViewCameraPage*>(tabs.controller().widget(peerId));
}

std::vector<bool> enterOrLeaveOf(const QString& sessionId) {
  std::vector<bool> entered;
  for (const Json& call : journalCalls("session_enter_or_leave")) {
    if (QString::fromStdString(call["sessionId"].get<std::string>()) == sessionId) entered.push_back(call["enter"]);
  }
  return entered;
}

TEST_F(TabPageTest, CameraWindowMethodsAddTabsAndHandOneOverWithoutClosingItsSession) {
  // The core, not the UI, takes the keys: a session hears the pointer leave.
  bridge::MarovaneImpl& impl = context->platformFFI().ffiBind();
  bridge::runLogged(context->stateGlobal().setInputSource(impl, {}, u"Input source 1"_s), "main_set_input_source");
  ASSERT_TRUE(pumpUntil([&] { return context->stateGlobal().getInputSource(impl) == u"Input source 1"_s; }));
  ViewCameraTabPage page(*context, json(R"({"windowId":5})"), hooks());
  call("new_view_camera", jsonText(R"({"id":"A","connToken":"tok-a"})"));
  call("new_view_camera", jsonText(R"({"id":"B","switch_uuid":"sw-b"})"));
  ASSERT_EQ(page.controller().length(), 2);
  const std::vector<Json> added = callsOf("session_add_sync");
  ASSERT_EQ(added.size(), 2u);
  for (const Json& session : added) EXPECT_EQ(session["isViewCamera"], true);
  EXPECT_EQ(added[0]["connToken"], "tok-a");
  EXPECT_TRUE(added[1]["connToken"].is_null()) << "a switch-sides token is no connection token";
  EXPECT_EQ(added[1]["switchUuid"], "");
  EXPECT_EQ(call("get_remote_list").toString(), u"A,B"_s);
  EXPECT_EQ(RemoteCountState::find(context->registry()).value(), 2);

  const QString sidA = pageOf(page, u"A"_s)->sessionIdText();
  const QString sidB = pageOf(page, u"B"_s)->sessionIdText();
  EXPECT_EQ(call("get_session_id_list").toString(), u"A,"_s + sidA + u";B,"_s + sidB);
  const QString cached = pageOf(page, u"B"_s)->ffi()->ffiModel().cachedPeerData().toString();
  EXPECT_EQ(call("get_cached_session_data", jsonText(R"({"id":"B","close":true})")).toString(), cached);
  EXPECT_EQ(page.tabKeys(), QStringList{u"A"_s});
  // The camera pages' own record says so; the remote pages' stays as it was.
  EXPECT_EQ(sessionPageWindowState(*context, SessionPageKind::viewCamera).closeSessionOnDispose.count(u"B"_s), 1u);
  EXPECT_TRUE(sessionPageWindowState(*context, SessionPageKind::remoteDesktop).closeSessionOnDispose.empty());
  disposeClosedPages();
  EXPECT_TRUE(callsOf("session_close").empty());
  EXPECT_TRUE(enterOrLeaveOf(sidB).empty()) << "the moved tab's pointer stays with the new window";
  EXPECT_TRUE(sessionPageWindowState(*context, SessionPageKind::viewCamera).closeSessionOnDispose.empty());

  page.controller().closeBy(u"A"_s);
  disposeClosedPages();
  ASSERT_TRUE(pumpUntil([] { return !callsOf("session_close").empty(); }));
  deliverReplies();
  const std::vector<Json> closed = callsOf("session_close");
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(QString::fromStdString(closed.front()["sessionId"].get<std::string>()), sidA);
  EXPECT_EQ(enterOrLeaveOf(sidA), std::vector<bool>{false});
  EXPECT_EQ(RemoteCountState::find(context->registry()).value(), 0);
}

TEST_F(TabPageTest, CameraCallsAreLoggedMaskedAndABadSessionIdAddsNoTab) {
  vqx::config::testing::LogCapture logs({"App::screen"});
  ViewCameraTabPage page(*context, json(R"({"windowId":5})"), hooks());
  EXPECT_THROW(call("new_view_camera", jsonText(R"({"id":"A","session_id":"zz","connToken":"tok-9"})")),
               std::exception);
  EXPECT_EQ(page.controller().length(), 0);
  EXPECT_EQ(raised, std::vector<int>{kWindowId}) << "placed and raised all the same";
  std::vector<std::string> lines;
  for (const std::string& line : logs.texts()) {
    if (line.find("[View Camera Page] call new_view_camera with args ") == 0) lines.push_back(line);
    EXPECT_EQ(line.find("tok-9"), std::string::npos) << line;
  }
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines.front().find("\"connToken\":\"***\""), std::string::npos) << lines.front();
}

TEST_F(TabPageTest, SelectingACameraTabMakesItCurrentAndTitlesTheWindow) {
  ViewCameraTabPage page(*context, json(R"({"id":"123","windowId":5})"), hooks());
  ASSERT_TRUE(pumpUntil([] { return !callsOf("set_cur_session_id").empty(); }));
  EXPECT_EQ(QString::fromStdString(callsOf("set_cur_session_id").back()["sessionId"].get<std::string>()),
            pageOf(page, u"123"_s)->sessionIdText());
  EXPECT_EQ(window->title, u"123 - View Camera - Marovane"_s);

  // Its bar ends with the "New Connection" button alone.
  EXPECT_EQ(page.findChildren<RelativeMouseModeHint*>().size(), 0);
  EXPECT_NE(page.findChild<ActionIcon*>(u"addButton"_s), nullptr);

  // A removed tab leaves the window's relative-mouse-mode record alone.
  context->stateGlobal().setRelativeMouseMode(u"123"_s, true);
  page.controller().closeBy(u"123"_s);
  EXPECT_TRUE(context->stateGlobal().relativeMouseModes().contains(u"123"_s));
  EXPECT_EQ(findIfPresent<ConnectionTypeState>(context->registry(), u"123"_s), nullptr);
}

TEST_F(TabPageTest, ARightPressOnACameraTabOpensItsMenuOnceThePeerAnswered) {
  ViewCameraTabPage page(*context, json(R"({"id":"123","windowId":5})"), hooks());
  std::vector<QString> opened;
  page.setTabMenuBuilder([&](const QString& peerId, QPoint) { opened.push_back(peerId); });
  TabItem* item = page.tab().tabItems().front();
  auto press = [&] {
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(item, &event);
  };
  press();
  EXPECT_TRUE(opened.empty());
  ASSERT_TRUE(pumpUntil([&] { return pageOf(page, u"123"_s)->ffi()->ffiModel().pi().isSet(); }));
  press();
  EXPECT_EQ(opened, std::vector<QString>{u"123"_s});
}

}  // namespace
}  // namespace marovane::ui::testing
