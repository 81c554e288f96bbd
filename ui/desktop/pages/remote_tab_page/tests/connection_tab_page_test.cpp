// The remote-desktop window's tab page over the stand-in core: the window methods as the journal
// sees them, the tabs' connection icon and tooltip, the right press, the end-of-connection note
// and the loop that closes an emptied window.

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPointingDevice>
#include <QTemporaryDir>

#include "common/shared_state/connection_type.h"
#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "desktop/pages/remote_page/remote_page.h"
#include "desktop/pages/remote_tab_page/connection_icon.h"
#include "desktop/pages/remote_tab_page/connection_tab_decoration.h"
#include "desktop/pages/remote_tab_page/connection_tab_page.h"
#include "desktop/screen/tests/tab_page_fixture.h"
#include "desktop/widgets/tabbar/desktop_tab.h"
#include "dialog_test_support.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "desktop/widgets/tabbar/tab_item.h"
#include "libmarovane_test_controls.h"
#include "models/peer_info/peer_info.h"
#include "models/session_model/ffi.h"
#include "models/state_global/state_global.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace Qt::Literals::StringLiterals;

RemotePage* pageOf(RemoteSessionTabPage& tabs, const QString& peerId) {
  return qobject_cast<RemotePage*>(tabs.controller().widget(peerId));
}

TEST_F(TabPageTest, WindowMethodsKeepOneTabPerPeerAndHandOverWithoutClosing) {
  ConnectionTabPage page(*context, json(R"({"windowId":5})"), hooks());
  EXPECT_EQ(page.controller().length(), 0);
  EXPECT_TRUE(call("remote_window_coords").isNull());  // no tab: nothing to tell

  for (const char* peer : {R"({"id":"A"})", R"({"id":"B"})", R"({"id":"A"})"}) call("new_remote_desktop", jsonText(peer));
  EXPECT_EQ(page.controller().length(), 2);
  EXPECT_EQ(callsOf("session_add_sync").size(), 2u);
  EXPECT_EQ(call("get_remote_list").toString(), u"A,B"_s);
  const QString sidA = pageOf(page, u"A"_s)->sessionIdText();
  const QString sidB = pageOf(page, u"B"_s)->sessionIdText();
  EXPECT_EQ(call("get_session_id_list").toString(), u"A,"_s + sidA + u";B,"_s + sidB);

  EXPECT_TRUE(call("get_cached_session_data", jsonText(R"({"id":"C","close":true})")).isNull());
  const QString cached = pageOf(page, u"B"_s)->ffi()->ffiModel().cachedPeerData().toString();
  const QJsonValue given = call("get_cached_session_data", jsonText(R"({"id":"B","close":true})"));
  EXPECT_EQ(given.toString(), cached);
  EXPECT_EQ(page.tabKeys(), QStringList{u"A"_s});
  disposeClosedPages();
  EXPECT_TRUE(callsOf("session_close").empty());

  page.controller().closeBy(u"A"_s);
  disposeClosedPages();
  ASSERT_TRUE(pumpUntil([] { return !callsOf("session_close").empty(); }));
  deliverReplies();
  const std::vector<Json> closed = callsOf("session_close");
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(QString::fromStdString(closed.front()["sessionId"].get<std::string>()), sidA);
}

TEST_F(TabPageTest, EveryCallIsLoggedWithItsArgumentsAndTheirSecretsMasked) {
  vqx::config::testing::LogCapture logs({"App::screen"});
  ConnectionTabPage page(*context, json(R"({"windowId":5})"), hooks());
  call("new_remote_desktop", jsonText(R"({"id":"A","password":"hunter2","connToken":"tok-9"})"));
  std::vector<std::string> lines;
  for (const std::string& line : logs.texts()) {
    if (line.find("[Remote Page] call new_remote_desktop with args ") == 0) lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines.front().find("\"password\":\"***\""), std::string::npos) << lines.front();
  EXPECT_NE(lines.front().find("\"connToken\":\"***\""), std::string::npos) << lines.front();
  EXPECT_EQ(lines.front().find("hunter2"), std::string::npos);
  EXPECT_EQ(lines.front().find("tok-9"), std::string::npos);
  EXPECT_NE(lines.front().find(" from window 0"), std::string::npos) << lines.front();
}

TEST_F(TabPageTest, ASessionIdIsTakenInLowerCaseAndABadOneAddsNoTab) {
  ConnectionTabPage bad(*context, json(R"({"id":"A","session_id":"not-a-uuid","windowId":5})"), hooks());
  EXPECT_EQ(bad.controller().length(), 0);
  // A window in full screen leaves it for the request, and is raised even when the request fails.
  context->stateGlobal().setFullscreen(true, false);
  EXPECT_THROW(call("new_remote_desktop", jsonText(R"({"id":"B","session_id":"zz"})")), std::exception);
  EXPECT_EQ(bad.controller().length(), 0);
  EXPECT_EQ(raised, std::vector<int>{kWindowId});
  EXPECT_EQ(window->fullScreenRequests, std::vector<bool>{false});
  EXPECT_FALSE(context->stateGlobal().isFullscreen());

  const QString upper = u"6FFD0942-F864-45BD-91EA-109067AB6E17"_s;
  call("new_remote_desktop", QJsonValue(QStringLiteral(R"({"id":"C","session_id":"%1"})").arg(upper)));
  ASSERT_NE(pageOf(bad, u"C"_s), nullptr);
  EXPECT_EQ(pageOf(bad, u"C"_s)->sessionIdText(), upper.toLower());
}

TEST(ConnectionIcon, AssetsAndFingerprintLines) {
  struct Case {
    const char* secure;
    const char* direct;
    const char* asset;
  };
  for (const Case& c : {Case{"secure", "", "assets/secure.svg"}, Case{"secure", "_relay", "assets/secure_relay.svg"},
                        Case{"insecure", "", "assets/insecure.svg"},
                        Case{"insecure", "_relay", "assets/insecure_relay.svg"}}) {
    const QString asset = connectionIconAsset(QString::fromUtf8(c.secure), QString::fromUtf8(c.direct));
    EXPECT_EQ(asset, QString::fromUtf8(c.asset));
    EXPECT_FALSE(connectionIcon(asset, 18).isNull()) << c.asset;
  }
  EXPECT_TRUE(connectionIcon(u"assets/other.svg"_s, 18).isNull());

  const QString forty = QString(40, u'a');
  struct Line {
    QString fingerprint;
    QString shown;
  };
  for (const Line& line : {Line{QString(), u"N/A"_s}, Line{forty, forty}, Line{forty + u"b"_s, forty + u"\nb"_s},
                           Line{forty + u"bcd"_s, forty + u"\nbcd"_s}}) {
    EXPECT_EQ(fingerprintText(line.fingerprint), line.shown) << line.fingerprint.toStdString();
  }
}

TEST_F(TabPageTest, TheTabShowsItsConnectionOnceKnownWithTheFingerprintInTheTooltip) {
  ConnectionTabPage page(*context, json(R"({"id":"123","windowId":5})"), hooks());
  ASSERT_EQ(page.tab().tabItems().size(), 1);
  TabItem* item = page.tab().tabItems().front();
  auto* icon = qobject_cast<ConnectionTabDecoration*>(item->decoration());
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->asset().isEmpty());
  EXPECT_EQ(icon->sizeHint().width(), 0);

  ConnectionType* type = findIfPresent<ConnectionTypeState>(context->registry(), u"123"_s);
  ASSERT_NE(type, nullptr);
  const QString fingerprint = QString(40, u'f') + u"9"_s;
  setIfPresent<FingerprintState>(context->registry(), u"123"_s, fingerprint);
  type->setSecure(true);
  type->setDirect(false);
  type->setStreamType(u"TCP"_s);
  EXPECT_EQ(icon->asset(), u"assets/secure_relay.svg"_s);
  EXPECT_EQ(icon->sizeHint().width(), ConnectionTabDecoration::kIconSize + ConnectionTabDecoration::kPadding);
  EXPECT_TRUE(icon->toolTip().endsWith(u"Fingerprint:\n"_s + QString(40, u'f') + u"\n9"_s))
      << icon->toolTip().toStdString();

  // Unread chat messages show after the label until the tab is selected again.
  auto* badge = qobject_cast<UnreadChatTabBadge*>(item->trailing());
  ASSERT_NE(badge, nullptr);
  const int bare = item->sizeHint().width();
  setIfPresent<UnreadChatCountState>(context->registry(), u"123"_s, 3);
  EXPECT_EQ(badge->count(), 3);
  EXPECT_EQ(item->sizeHint().width(), bare + UnreadChatTabBadge::kMargin + UnreadChatTabBadge::kSize);
  page.controller().onSelected(u"123"_s);
  EXPECT_EQ(badge->count(), 0);
}

TEST_F(TabPageTest, OnlyAMouseSecondaryPressOnAnAnsweredSessionOpensTheTabMenu) {
  ConnectionTabPage page(*context, json(R"({"id":"123","windowId":5})"), hooks());
  std::vector<QString> opened;
  page.setTabMenuBuilder([&](const QString& peerId, QPoint) { opened.push_back(peerId); });
  TabItem* item = page.tab().tabItems().front();
  QPointingDevice touch(u"touch"_s, 42, QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger,
                        QInputDevice::Capability::Position, 1, 0);
  auto press = [&](Qt::MouseButton button, const QPointingDevice* device) {
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), button, button, Qt::NoModifier,
                      device != nullptr ? device : QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(item, &event);
  };
  press(Qt::RightButton, nullptr);
  EXPECT_TRUE(opened.empty());  // the peer has not answered yet

  RemotePage* session = pageOf(page, u"123"_s);
  ASSERT_TRUE(pumpUntil([&] { return session->ffi()->ffiModel().pi().isSet(); }));
  struct Case {
    Qt::MouseButton button;
    const QPointingDevice* device;
    bool opens;
  };
  for (const Case& c : {Case{Qt::MiddleButton, nullptr, false}, Case{Qt::RightButton, &touch, false},
                        Case{Qt::RightButton, nullptr, true}}) {
    opened.clear();
    press(c.button, c.device);
    EXPECT_EQ(opened, c.opens ? std::vector<QString>{u"123"_s} : std::vector<QString>{});
  }
}

TEST_F(TabPageTest, ACancelledEndOfConnectionNoteKeepsTheTab) {
  QTemporaryDir config;
  useStandinPeer(config.path(), {{"flow", "none"}, {"audit_server", "http://127.0.0.1:9"}});
  for (bool cancelled : {true, false}) {
    SCOPED_TRACE(cancelled);
    ConnectionTabPage page(*context, json(R"({"id":"123","windowId":5})"), hooks());
    auto* remote = qobject_cast<RemotePage*>(page.controller().widget(u"123"_s));
    ASSERT_NE(remote, nullptr);
    askForNoteAtEnd(context->platformFFI().ffiBind(), remote->ffi()->sessionId());
    const QWidget& overlay = *remote->ffi()->dialogManager().overlay();
    const QString answer = cancelled ? u"Cancel"_s : u"OK"_s;
    auto closing = settle(page.onWindowCloseButton());
    ASSERT_TRUE(pumpUntil([&] { return pressDialogButton(overlay, answer); })) << "the note is asked";
    ASSERT_TRUE(pumpUntil([&] { return closing->done; }));
    EXPECT_EQ(closing->value.value_or(false), !cancelled);
    EXPECT_EQ(page.controller().length(), cancelled ? 1 : 0);
    if (cancelled) {
      page.controller().state().tabs.front().onCloseButton();
      ASSERT_TRUE(pumpUntil([&] { return pressDialogButton(overlay, answer); })) << "the tab's button asks too";
      deliverReplies();
      EXPECT_EQ(page.controller().length(), 1);
    }
  }
  qunsetenv("MAROVANE_STANDIN_CONFIG");
}

TEST_F(TabPageTest, TheCloseLoopAsksEvery100MsUntilTheWindowHidesAtMost20Times) {
  struct Case {
    const char* name;
    int hideAfterCloses;  // 0: never
    bool tabComesBack;
    int closes;
  };
  const Case cases[] = {{"hidden at once", 1, false, 1},
                        {"hidden on the third", 3, false, 3},
                        {"never hidden", 0, false, RemoteSessionTabPage::kCloseLoopPasses},
                        {"a new session arrives", 0, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window->visible = true;
    window->closeCount = 0;
    ConnectionTabPage page(*context, json(R"({"id":"123","windowId":5})"), hooks());
    page.controller().closeBy(u"123"_s);
    EXPECT_EQ(window->closeCount, 1);
    if (c.tabComesBack) call("new_remote_desktop", jsonText(R"({"id":"456"})"));
    for (int pass = 1; pass < 25; ++pass) {
      if (c.hideAfterCloses != 0 && window->closeCount >= c.hideAfterCloses) window->visible = false;
      clock.advance(std::chrono::milliseconds(99));
      const int before = window->closeCount;
      clock.advance(std::chrono::milliseconds(1));
      EXPECT_LE(window->closeCount - before, 1);
    }
    EXPECT_EQ(window->closeCount, c.closes);
  }
}

}  // namespace
}  // namespace marovane::ui::testing

#include <QHBoxLayout>
#include <QToolButton>

#include "desktop/pages/view_camera_tab_page/view_camera_tab_page.h"

namespace marovane::ui::testing {
namespace {

TEST_F(TabPageTest, TheBarEndsWithTheRelativeMouseHintThenTheNewConnectionButton) {
  struct Case {
    const char* name;
    bool camera;
  };
  for (const Case c : {Case{"remote desktop", false}, Case{"camera", true}}) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<SessionTabPage> page;
    if (c.camera) {
      page = std::make_unique<ViewCameraTabPage>(*context, json(R"({"id":"123","windowId":5})"), hooks());
    } else {
      page = std::make_unique<ConnectionTabPage>(*context, json(R"({"id":"123","windowId":5})"), hooks());
    }
    auto* tail = page->findChild<QWidget*>(u"sessionTabBarTail"_s);
    ASSERT_NE(tail, nullptr);
    auto* add = tail->findChild<QToolButton*>(u"addButton"_s);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->toolTip(), u"New Connection"_s);
    auto* hint = tail->findChild<QWidget*>(u"relativeMouseModeHint"_s);
    ASSERT_EQ(hint != nullptr, !c.camera) << "a camera has no relative mouse mode";
    if (hint != nullptr) {
      EXPECT_LT(tail->layout()->indexOf(hint), tail->layout()->indexOf(add));
    }

    // The button brings the main window forward, where a new connection is made.
    const std::size_t before = windows->callsOf(u"main_window_on_top"_s).size();
    add->click();
    ASSERT_TRUE(pumpUntil([&] { return windows->callsOf(u"main_window_on_top"_s).size() == before + 1; }));
    EXPECT_EQ(windows->callsOf(u"main_window_on_top"_s).back().target, 0);
  }
}

}  // namespace
}  // namespace marovane::ui::testing
