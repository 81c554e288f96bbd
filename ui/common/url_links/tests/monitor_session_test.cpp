// Another display of a connected peer: in the same tab (the displays sent to the core, the
// session's models updated), in a new tab or window (the request to the main window), and the
// refresh of the shown displays.

#include <gtest/gtest.h>

#include <QJsonValue>
#include <map>

#include "common/url_links/monitor_session.h"
#include "generated_bridge/marovane_impl.h"
#include "testing/fake_platform_plugins.h"
#include "models/platform_model/platform_ffi.h"
#include "models/state_global/state_global.h"
#include "window_links_fixture.h"
#include "window_methods/window_methods.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;

class FakeDisplaySwitch final : public SessionDisplaySwitch {
 public:
  bridge::SessionId id = QUuid(u"6f1c2a9e-0000-4000-8000-000000000001"_s);
  QStringList events;

  bridge::SessionId sessionId() const override { return id; }
  QString peerId() const override { return u"123456789"_s; }
  void recordChosenDisplay(int index) override { events << u"chosen %1"_s.arg(index); }
  void clearCurrentImage() override { events << u"clear image"_s; }
  void switchToNewDisplay(int index, bool updateCursorPos) override {
    events << u"switch %1 %2"_s.arg(index).arg(updateCursorPos);
  }
};

class MonitorSessionTest : public WindowLinksTest {
 protected:
  bridge::MarovaneImpl& core() { return context->platformFFI().ffiBind(); }
  FakeDisplaySwitch session;
};

TEST_F(MonitorSessionTest, AllDisplaysInTheSameTabSendsEveryIndex) {
  openMonitorInTheSameTab(core(), -1, session, PeerDisplays{0, 3});
  deliverReplies();
  const auto switches = calls("session_switch_display");
  ASSERT_EQ(switches.size(), 1u);
  EXPECT_EQ(switches[0]["value"], (nlohmann::ordered_json{0, 1, 2}));
  EXPECT_EQ(switches[0]["isDesktop"], true);
  EXPECT_EQ(switches[0]["sessionId"], "6f1c2a9e-0000-4000-8000-000000000001");
  EXPECT_EQ(session.events, QStringList({u"chosen -1"_s, u"switch -1 1"_s}));
}

TEST_F(MonitorSessionTest, OneDisplayAfterAllClearsThePictureOfTheOldLayout) {
  openMonitorInTheSameTab(core(), 1, session, PeerDisplays{-1, 3}, false, false);
  deliverReplies();
  EXPECT_EQ(calls("session_switch_display").at(0)["value"], (nlohmann::ordered_json{1}));
  EXPECT_EQ(session.events, QStringList({u"clear image"_s, u"switch 1 0"_s}));

  session.events.clear();
  openMonitorInTheSameTab(core(), 2, session, PeerDisplays{1, 3});
  EXPECT_EQ(session.events, QStringList({u"chosen 2"_s, u"switch 2 1"_s}));
}

TEST_F(MonitorSessionTest, NewTabOrWindowAsksTheMainWindowWithKeysInOrder) {
  EXPECT_EQ((OpenMonitorRequest{3, u"123"_s, -1, 2, 1, std::nullopt}.toJsonText()),
            uR"({"window_id":3,"peer_id":"123","display":-1,"display_count":2,"window_type":1})"_s);

  FakeMultiWindowPlugin* plugin = windows.get();
  context->setCurrentWindowId(4);
  context->stateGlobal().windowId = 4;
  context->setCurrentWindowType(WindowType::ViewCamera);
  openMonitorInNewTabOrWindow(*context, 1, u"777"_s, PeerDisplays{0, 2}, QRectF(QPointF(0, 0), QPointF(1920, 1080)));
  deliverReplies();
  ASSERT_EQ(plugin->calls.size(), 1u);
  EXPECT_EQ(plugin->calls[0].from, 4);
  EXPECT_EQ(plugin->calls[0].target, 0);
  EXPECT_EQ(plugin->calls[0].method, u"open_monitor_session"_s);
  EXPECT_EQ(plugin->calls[0].arguments.toString(),
            uR"({"window_id":4,"peer_id":"777","display":1,"display_count":2,"window_type":3,)"
            uR"("screen_rect":{"l":0.0,"t":0.0,"r":1920.0,"b":1080.0}})"_s);

  // A window without a kind asks as a remote desktop.
  context->setCurrentWindowType(std::nullopt);
  openMonitorInNewTabOrWindow(*context, 0, u"777"_s, PeerDisplays{0, 2});
  deliverReplies();
  ASSERT_EQ(plugin->calls.size(), 2u);
  EXPECT_TRUE(plugin->calls[1].arguments.toString().contains(u"\"window_type\":1}"_s));
}

TEST_F(MonitorSessionTest, RefreshAsksForEachShownDisplayInTurn) {
  run(sessionRefreshVideo(core(), session.id, PeerDisplays{-1, 3}));
  run(sessionRefreshVideo(core(), session.id, PeerDisplays{2, 3}));
  std::vector<int> displays;
  for (const auto& call : calls("session_refresh")) displays.push_back(call["display"].get<int>());
  EXPECT_EQ(displays, (std::vector<int>{0, 1, 2, 2}));
}

}  // namespace
}  // namespace marovane::ui::testing
