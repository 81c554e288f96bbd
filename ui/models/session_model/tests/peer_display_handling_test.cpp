// Which displays a session shows as the peer reports and changes them: the unplugged display,
// the restore of the user's choice after a reconnection, the sizes told to the core, and events
// whose texts do not read.

#include <gtest/gtest.h>

#include "common/shared_state/peer_states.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "session_test_support.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace Qt::Literals::StringLiterals;

Json displayObject(int x, int width, int height) {
  return {{"x", x}, {"y", 0}, {"width", width}, {"height", height}, {"cursor_embedded", 0}};
}

Json displaysOf(int count) {
  Json list = Json::array();
  for (int i = 0; i < count; ++i) list.push_back(displayObject(i * 1920, 1920, 1080));
  return list;
}

Json peerInfo(int displayCount, int currentDisplay, const char* platform = "Windows") {
  return {{"name", "peer_info"},
          {"version", "1.4.8"},
          {"username", "user"},
          {"hostname", "host"},
          {"platform", platform},
          {"sas_enabled", "false"},
          {"current_display", std::to_string(currentDisplay)},
          {"displays", displaysOf(displayCount).dump()},
          {"features", R"({"privacy_mode":true})"},
          {"resolutions", R"({"resolutions":[{"width":1280,"height":720},{"width":1920,"height":1080}]})"},
          {"platform_additions", R"({"is_wayland":false})"}};
}

class PeerDisplayTest : public SessionTest {
 protected:
  // The display lists the session asked the core to show, in order.
  static std::vector<Json> switches() {
    std::vector<Json> lists;
    for (const Json& call : callsOf("session_switch_display")) lists.push_back(call["value"]);
    return lists;
  }
  void settleHandlers() { ASSERT_TRUE(pumpUntil([&] { return ffi->ffiModel().pi().isSet(); })); }
};

TEST_F(PeerDisplayTest, PeerInfoFillsThePeerAndTheCachedDataWithoutResolutions) {
  startSession();
  post(peerInfo(2, 1));
  settleHandlers();
  const PeerInfo& pi = ffi->ffiModel().pi();
  EXPECT_EQ(pi.platform, u"Windows"_s);
  EXPECT_EQ(pi.currentDisplay, 1);
  EXPECT_EQ(pi.primaryDisplay, 1);
  EXPECT_EQ(pi.displaysCount(), 2);
  EXPECT_TRUE(pi.features.privacyMode);
  ASSERT_EQ(pi.resolutions.size(), 2u);
  EXPECT_EQ(pi.resolutions.front().width, 1920);
  EXPECT_EQ(CurrentDisplayState::find(context->registry(), u"123"_s).value(), 1);
  const Json& cached = ffi->ffiModel().cachedPeerData().peerInfo;
  EXPECT_FALSE(cached.contains("resolutions"));
  EXPECT_EQ(cached["platform"], "Windows");
  // One shown display: one size, under its own index.
  ASSERT_TRUE(pumpUntil([] { return !callsOf("session_set_size").empty(); }));
  const Json size = callsOf("session_set_size").front();
  EXPECT_EQ(size["display"], 1);
  EXPECT_EQ(size["width"], 1920);
  EXPECT_EQ(size["height"], 1080);
}

TEST_F(PeerDisplayTest, ADisplaysTextThatDoesNotReadKeepsTheDisplaysKnown) {
  struct Case {
    const char* name;
    std::optional<std::string> displays;
    int count;
  };
  const Case cases[] = {
      {"not JSON", "[{", 2},
      {"not a list", "{}", 2},
      {"an element that is no display", "[1]", 2},
      {"absent", std::nullopt, 2},
      {"a readable list", displaysOf(3).dump(), 3},
      {"a readable empty list", "[]", 0},
  };
  startSession();
  int handled = 0;
  QObject::connect(&ffi->ffiModel(), &FfiModel::changed, [&] { ++handled; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    post(peerInfo(2, 0));
    ASSERT_TRUE(pumpUntil([&] { return ffi->ffiModel().pi().displaysCount() == 2; }));
    Json event = peerInfo(2, 0);
    if (c.displays) {
      event["displays"] = *c.displays;
    } else {
      event.erase("displays");
    }
    const int before = handled;
    post(event);
    ASSERT_TRUE(pumpUntil([&] { return handled > before; }));
    EXPECT_EQ(ffi->ffiModel().pi().displaysCount(), c.count);
  }
}

TEST_F(PeerDisplayTest, AMovedDisplayStaysWhereItWentWhenAnUpdateBringsNoDisplays) {
  startSession();
  post(peerInfo(2, 1));
  settleHandlers();
  const std::string listed = ffi->ffiModel().cachedPeerData().peerInfo["displays"].get<std::string>();
  // Display 1 moves to (3000, 200).
  post({{"name", "switch_display"}, {"display", "1"}, {"x", "3000"}, {"y", "200"}, {"width", "1920"},
        {"height", "1080"}, {"cursor_embedded", "0"}});
  deliverReplies();
  const PeerInfo& pi = ffi->ffiModel().pi();
  ASSERT_EQ(pi.displaysCount(), 2);
  ASSERT_EQ(pi.displays()[1].x, 3000);
  // An update of the peer without "displays" changes no display.
  int handled = 0;
  QObject::connect(&ffi->ffiModel(), &FfiModel::changed, [&] { ++handled; });
  post({{"name", "sync_peer_info"}});
  ASSERT_TRUE(pumpUntil([&] { return handled > 0; }));
  ASSERT_EQ(pi.displaysCount(), 2);
  EXPECT_EQ(pi.displays()[1].x, 3000);
  EXPECT_EQ(pi.displays()[1].y, 200);
  EXPECT_EQ(pi.currentDisplay, 1);
  EXPECT_EQ(ffi->ffiModel().cachedPeerData().peerInfo["displays"], listed);
  EXPECT_TRUE(ffi->dialogManager().tags().isEmpty()) << "no display was unplugged";
}

TEST_F(PeerDisplayTest, AnUnpluggedDisplayGivesWayToThePrimaryOne) {
  startSession();
  post(peerInfo(4, 1));
  settleHandlers();
  post({{"name", "follow_current_display"}, {"display_idx", "3"}});
  EXPECT_EQ(ffi->ffiModel().pi().currentDisplay, 3);

  post({{"name", "sync_peer_info"}, {"displays", displaysOf(2).dump()}});
  const QStringList tags = ffi->dialogManager().tags();
  EXPECT_TRUE(std::any_of(tags.begin(), tags.end(), [](const QString& tag) { return tag.contains(u"display_is_plugged_out_msg"_s); }));
  ASSERT_FALSE(switches().empty());
  EXPECT_EQ(switches().back(), Json::array({1}));  // the primary display
  EXPECT_EQ(ffi->ffiModel().cachedPeerData().peerInfo["displays"], displaysOf(2).dump());

  // No displays at all.
  post({{"name", "sync_peer_info"}, {"displays", "[]"}});
  const QStringList after = ffi->dialogManager().tags();
  EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const QString& tag) { return tag.contains(u"No Displays"_s); }));
}

TEST_F(PeerDisplayTest, TheChosenDisplayIsRestoredAfterTheReconnectionAt1500Ms) {
  startSession();
  post(peerInfo(2, 0));
  settleHandlers();
  ffi->recordChosenDisplay(1);
  ffi->ffiModel().pi().currentDisplay = 1;

  // The connection came back showing display 0.
  post(peerInfo(2, 0));
  ASSERT_TRUE(pumpUntil([&] { return ffi->ffiModel().pendingMonitorRestoreDisplay() == 1; }));
  EXPECT_EQ(ffi->ffiModel().pi().currentDisplay, 0);
  const std::size_t before = switches().size();
  clock.advance(std::chrono::milliseconds(1499));
  deliverReplies();
  EXPECT_EQ(switches().size(), before);
  clock.advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(pumpUntil([&] { return switches().size() == before + 1; }));
  EXPECT_EQ(switches().back(), Json::array({1}));
  EXPECT_EQ(ffi->ffiModel().pi().currentDisplay, 1);
  EXPECT_FALSE(ffi->ffiModel().pendingMonitorRestoreDisplay().has_value());
}

TEST_F(PeerDisplayTest, SwitchDisplayOutsideTheListIsDroppedAndBadNumbersDoNotThrow) {
  startSession();
  post(peerInfo(2, 0));
  settleHandlers();
  const std::vector<Display> before = ffi->ffiModel().pi().displays();
  for (const char* display : {"7", "-3", "x", ""}) {
    post({{"name", "switch_display"}, {"display", display}, {"x", "0"}, {"y", "0"}, {"width", "800"}, {"height", "600"}});
  }
  EXPECT_EQ(ffi->ffiModel().pi().displays(), before);

  post({{"name", "switch_display"}, {"display", "0"}, {"x", "nan?"}, {"y", "10"}, {"width", "wide"}, {"height", "600"},
        {"cursor_embedded", "1"}, {"original_width", "?"}});
  const Display& switched = ffi->ffiModel().pi().displays().at(0);
  EXPECT_EQ(switched.x, 0.0);
  EXPECT_EQ(switched.y, 10.0);
  EXPECT_EQ(switched.width, 1080);
  EXPECT_EQ(switched.height, 600);
  EXPECT_TRUE(switched.cursorEmbedded);
  EXPECT_EQ(switched.originalWidth, -1);
}

TEST_F(PeerDisplayTest, ALinuxPeersRectangleIsInItsScaledPixels) {
  startSession();
  Json event = peerInfo(1, 0, "Linux");
  event["displays"] = Json::array({{{"x", 0}, {"y", 0}, {"width", 3840}, {"height", 2160}, {"scaled_width", 1920}}}).dump();
  post(event);
  settleHandlers();
  ASSERT_TRUE(pumpUntil([&] { return ffi->ffiModel().rect().has_value(); }));
  EXPECT_EQ(ffi->ffiModel().rect()->width(), 1920);
  // The core is told the peer's own pixels.
  ASSERT_TRUE(pumpUntil([] { return !callsOf("session_set_size").empty(); }));
  EXPECT_EQ(callsOf("session_set_size").front()["width"], 3840);
}

}  // namespace
}  // namespace marovane::ui::testing

namespace marovane::ui::testing {
namespace {

TEST_F(PeerDisplayTest, WithAllMyDisplaysOnEachFurtherDisplayOpensOnItsOwnScreen) {
  for (int i = 0; i < 2; ++i) queueAnswer("session_get_use_all_my_displays_for_the_remote_session", "Y");
  queueAnswer("main_get_displays",
              R"([{"x":0,"y":0,"w":1920,"h":1080},{"x":1920,"y":0,"w":1920,"h":1080}])");
  startSession();
  post(peerInfo(3, 2));
  ASSERT_TRUE(pumpUntil([&] { return windows->callsOf(u"open_monitor_session"_s).size() == 1; }));
  EXPECT_EQ(ffi->ffiModel().pi().currentDisplay, 0);
  EXPECT_EQ(switches().front(), Json::array({0}));
  // Two screens: display 1 goes to the second one; display 2 has no screen of its own.
  const auto opened = windows->callsOf(u"open_monitor_session"_s);
  EXPECT_EQ(opened.front().target, 0);
  const Json request = Json::parse(opened.front().arguments.toString().toStdString());
  EXPECT_EQ(request["display"], 1);
  EXPECT_EQ(request["display_count"], 3);
  EXPECT_EQ(request["screen_rect"], Json({{"l", 1920.0}, {"t", 0.0}, {"r", 3840.0}, {"b", 1080.0}}));
  // Spreading the displays is the user's choice: no restore of an earlier one.
  EXPECT_FALSE(ffi->ffiModel().pendingMonitorRestoreDisplay().has_value());
}

}  // namespace
}  // namespace marovane::ui::testing
