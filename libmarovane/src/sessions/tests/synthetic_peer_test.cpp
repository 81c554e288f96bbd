// The synthetic peer behind each session stream: the opening events, the cursor and the frames
// of the default flow, and the configured flow and events on a clock the test drives.

#include <chrono>
#include <map>

#include <gtest/gtest.h>

#include "generated_bridge/marovane_exports.h"
#include "libmarovane_test_controls.h"
#include "session_test_core.h"

namespace marovane::standin::testing {
namespace {

class SyntheticPeerTest : public SessionCoreTest {
 protected:
  // The session event names of the stream's items; other items as their tag ("rgba 0", "cursor 1").
  std::vector<std::string> itemNames(std::int64_t port, std::vector<Json>* events = nullptr) {
    std::vector<std::string> names;
    for (const Json& item : takeItems(port)) {
      if (item[0] == 0) {
        const Json event = Json::parse(item[1].get<std::string>());
        names.push_back(event["name"]);
        if (events) events->push_back(event);
      } else if (item[0] == 1) {
        names.push_back("rgba " + item[1].dump());
      } else {
        names.push_back("cursor " + item[1].get<std::string>());
      }
    }
    return names;
  }

  // The BGRA pixel at x, y of the in-flight frame of a display.
  std::vector<int> pixel(const TestSession& s, std::int32_t display, int width, int x, int y) {
    const std::uint8_t* p = session_get_rgba(s.text.c_str(), display) + (std::size_t(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }

  const TestSession a = session(1);
};

const std::vector<int> kRed{0, 0, 255, 255}, kGreen{0, 255, 0, 255}, kBlue{255, 0, 0, 255}, kWhite{255, 255, 255, 255},
    kBlack{0, 0, 0, 255}, kYellow{0, 255, 255, 255}, kCyan{255, 255, 0, 255}, kMagenta{255, 0, 255, 255};

TEST_F(SyntheticPeerTest, AStartedStreamMeetsThePeerInOrderAndFramesComeOnlyWhenSteppedWithoutAFrameRate) {
  const std::int64_t port = start(a, "111");
  std::vector<Json> events;
  EXPECT_EQ(itemNames(port, &events),
            (std::vector<std::string>{"connection_ready", "peer_info", "permission", "cursor 1"}));
  EXPECT_EQ(events[0], Json::parse(R"({"name":"connection_ready","secure":"true","direct":"true","stream_type":""})"));
  const Json& info = events[1];
  for (const auto& [member, value] : info.items()) EXPECT_TRUE(value.is_string()) << member;
  EXPECT_EQ(info["version"], "1.4.8");
  EXPECT_EQ(info["platform"], "Windows");
  EXPECT_EQ(info["current_display"], "0");
  EXPECT_EQ(Json::parse(info["displays"].get<std::string>())[0]["width"], 1280);
  EXPECT_EQ(Json::parse(info["resolutions"].get<std::string>())["resolutions"][0],
            Json::parse(R"({"width":1280,"height":720})"));
  EXPECT_EQ(Json::parse(info["features"].get<std::string>()), Json::parse(R"({"privacy_mode":false})"));
  EXPECT_EQ(events[2]["keyboard"], "true");

  // Half a second later the peer moves its mouse once; fps 0 makes no frame by itself.
  mvtest_advance_clock(499);
  EXPECT_TRUE(itemNames(port).empty());
  mvtest_advance_clock(4501);
  events.clear();
  EXPECT_EQ(itemNames(port, &events), std::vector<std::string>{"cursor_position"});
  EXPECT_EQ(events[0], Json::parse(R"({"name":"cursor_position","x":"960","y":"180"})"));
  ASSERT_EQ(mvtest_step_peer(a.text.c_str()), 1);
  EXPECT_EQ(itemNames(port), std::vector<std::string>{"rgba 0"});
  // Quadrants in BGRA, the black square at the top-left corner in the first frame.
  EXPECT_EQ(pixel(a, 0, 1280, 100, 100), kRed);
  EXPECT_EQ(pixel(a, 0, 1280, 1000, 100), kGreen);
  EXPECT_EQ(pixel(a, 0, 1280, 100, 600), kBlue);
  EXPECT_EQ(pixel(a, 0, 1280, 1000, 600), kWhite);
  EXPECT_EQ(pixel(a, 0, 1280, 2, 2), kBlack);
  EXPECT_EQ(pixel(a, 0, 1280, 30, 26), kRed);
  nextRgba(a, 0);
  ASSERT_EQ(mvtest_step_peer(a.text.c_str()), 1);
  EXPECT_EQ(pixel(a, 0, 1280, 2, 2), kRed) << "the square moved";
  EXPECT_EQ(pixel(a, 0, 1280, 30, 26), kBlack);
}

TEST_F(SyntheticPeerTest, TheCursorIsAMagentaSquareThatCanBeFetchedAndSentAgain) {
  const std::int64_t port = start(a, "111");
  const std::vector<Json> items = takeItems(port);
  ASSERT_EQ(items.size(), 4u);
  const Json& cursor = items[3];
  EXPECT_EQ(cursor.size(), 7u);
  EXPECT_EQ(Json::array({cursor[0], cursor[1], cursor[2], cursor[3], cursor[4], cursor[5]}),
            Json::parse(R"([3, "1", 0, 0, 16, 16])"));
  std::vector<std::uint8_t> magenta;
  for (int i = 0; i < 16 * 16; ++i) magenta.insert(magenta.end(), {255, 0, 255, 255});
  EXPECT_EQ(cursor[6]["bytes"], Json(magenta));

  const std::int64_t fetch = newPort();
  wire_session_get_cursor_shape(fetch, a.wire(), wireText("1"));
  const Json shape = asyncAnswer(fetch);
  EXPECT_EQ(Json::array({shape[0], shape[1], shape[2], shape[3]}), Json::parse("[0, 0, 16, 16]"));
  EXPECT_EQ(shape[4]["bytes"], Json(magenta));
  wire_session_get_cursor_shape(fetch, a.wire(), wireText("2"));
  EXPECT_EQ(asyncAnswer(fetch), nullptr);

  wire_session_request_new_display_init_msgs(fetch, a.wire(), 0);
  asyncAnswer(fetch);
  EXPECT_EQ(itemNames(port), (std::vector<std::string>{"cursor 1", "cursor_position"}));
}

TEST_F(SyntheticPeerTest, TheShapeCacheKeepsTheNewestShapesOfEachSessionAndAnswersNoneForAnEvictedOne) {
  configure(R"({"peer": {"flow": "none"}})");
  const TestSession b = session(2);
  start(a, "111");
  start(b, "222");
  mvtest_set_cursor_shape_limit(2);
  const std::vector<std::uint8_t> pixel{1, 2, 3, 4}, two{1, 2, 3};  // the second as sent, too short
  ASSERT_EQ(mvtest_post_cursor(a.text.c_str(), "x", 0, 0, 1, 1, pixel.data(), 4), 1);
  ASSERT_EQ(mvtest_post_cursor(a.text.c_str(), "y", 1, 0, 1, 1, two.data(), 3), 1);
  ASSERT_EQ(mvtest_post_cursor(a.text.c_str(), "x", 0, 1, 1, 1, pixel.data(), 4), 1) << "sent again: the newest";
  ASSERT_EQ(mvtest_post_cursor(a.text.c_str(), "z", 0, 0, 1, 1, pixel.data(), 4), 1);
  const std::int64_t fetch = newPort();
  auto shapeOf = [&](const TestSession& s, const std::string& id) {
    wire_session_get_cursor_shape(fetch, s.wire(), wireText(id));
    return asyncAnswer(fetch);
  };
  EXPECT_EQ(shapeOf(a, "y"), nullptr) << "evicted";
  const Json x = shapeOf(a, "x");
  EXPECT_EQ(Json::array({x[0], x[1], x[2], x[3]}), Json::parse("[0, 1, 1, 1]"));
  EXPECT_EQ(x[4]["bytes"], Json(pixel));
  EXPECT_NE(shapeOf(a, "z"), nullptr);
  EXPECT_EQ(shapeOf(b, "x"), nullptr) << "each session keeps its own";

  wire_session_close(fetch, a.wire());
  asyncAnswer(fetch);
  EXPECT_EQ(shapeOf(a, "z"), nullptr) << "gone with the session";
}

TEST_F(SyntheticPeerTest, FramesFollowTheShownDisplaysAndTheirSizes) {
  configure(R"({"peer": {"fps": 0, "displays": [
      {"x": 0, "y": 0, "width": 1280, "height": 720, "cursor_embedded": 0},
      {"x": 1280, "y": 0, "width": 64, "height": 32, "cursor_embedded": 0}]}})");
  const std::int64_t port = startWithDisplays(a, "111", {1});
  takeItems(port);
  ASSERT_EQ(mvtest_step_peer(a.text.c_str()), 1);
  EXPECT_EQ(itemNames(port), std::vector<std::string>{"rgba 1"});
  EXPECT_EQ(rgbaSize(a, 1), 64u * 32 * 4);
  EXPECT_EQ(pixel(a, 1, 64, 63, 31), kWhite);
  nextRgba(a, 1);

  const std::int64_t call = newPort();
  wire_session_switch_display(call, true, a.wire(), wireInts({0, 1}));
  asyncAnswer(call);
  EXPECT_EQ(mvtest_step_peer(a.text.c_str()), 2);
  EXPECT_EQ(itemNames(port), (std::vector<std::string>{"rgba 0", "rgba 1"}));
  EXPECT_EQ(rgbaSize(a, 0), 1280u * 720 * 4);
}

// A stamped frame carries the moment it was handed over in its first 8 bytes and the picture
// after them; an unstamped one is the picture there too (the corner of the black square).
TEST_F(SyntheticPeerTest, AStampedFrameCarriesTheMomentThePeerHandedItOver) {
  auto nowNs = [] {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                           std::chrono::steady_clock::now().time_since_epoch())
                                           .count());
  };
  std::map<bool, std::vector<std::uint8_t>> corners;  // the first 16 bytes, by stamp
  for (const bool stamp : {true, false}) {
    SCOPED_TRACE(stamp ? "stamped" : "not stamped");
    configure(stamp ? R"({"peer": {"fps": 0, "stamp": true}})" : R"({"peer": {"fps": 0}})");
    const std::int64_t port = start(a, "111");
    takeItems(port);
    const std::uint64_t before = nowNs();
    ASSERT_EQ(mvtest_step_peer(a.text.c_str()), 1);
    const std::uint64_t after = nowNs();
    ASSERT_EQ(itemNames(port), std::vector<std::string>{"rgba 0"});
    const std::uint8_t* bytes = session_get_rgba(a.text.c_str(), 0);
    corners[stamp].assign(bytes, bytes + 16);
    std::uint64_t stamped = 0;
    for (int i = 7; i >= 0; --i) stamped = stamped << 8 | bytes[i];
    if (stamp) {
      EXPECT_GE(stamped, before);
      EXPECT_LE(stamped, after);
    }
  }
  EXPECT_EQ(std::vector<std::uint8_t>(corners[false].begin(), corners[false].begin() + 8),
            (std::vector<std::uint8_t>{0, 0, 0, 255, 0, 0, 0, 255}));
  EXPECT_EQ(std::vector<std::uint8_t>(corners[true].begin() + 8, corners[true].end()),
            std::vector<std::uint8_t>(corners[false].begin() + 8, corners[false].end()));
}

TEST_F(SyntheticPeerTest, ACameraSessionMeetsTheCamerasWithBarsAndNoCursorWhileAScreenSessionKeepsTheQuadrants) {
  configure(R"({"peer": {"fps": 0, "cameras": [{"width": 90, "height": 60}, {"width": 30, "height": 20}]}})");
  addSession(a, "111", false, true);
  const TestSession screen = session(2);
  addSession(screen, "111");
  const std::int64_t port = start(a, "111");
  const std::int64_t screenPort = start(screen, "111");
  std::vector<Json> events;
  EXPECT_EQ(itemNames(port, &events), (std::vector<std::string>{"connection_ready", "peer_info", "permission"}));
  const Json displays = Json::parse(events[1]["displays"].get<std::string>());
  ASSERT_EQ(displays.size(), 2u);
  EXPECT_EQ(Json::array({displays[0]["x"], displays[0]["width"], displays[0]["height"], displays[1]["x"]}),
            Json::parse("[0, 90, 60, 90]"));
  EXPECT_EQ(itemNames(screenPort).back(), "cursor 1");
  mvtest_advance_clock(1000);
  EXPECT_TRUE(itemNames(port).empty()) << "a camera moves no cursor";
  EXPECT_EQ(itemNames(screenPort), std::vector<std::string>{"cursor_position"});

  ASSERT_EQ(mvtest_step_peer(a.text.c_str()), 1);
  EXPECT_EQ(rgbaSize(a, 0), 90u * 60 * 4);
  // A third of the width each, the black square at the top-left corner of the first frame.
  EXPECT_EQ(pixel(a, 0, 90, 2, 2), kBlack);
  EXPECT_EQ(pixel(a, 0, 90, 10, 50), kYellow);
  EXPECT_EQ(pixel(a, 0, 90, 45, 50), kCyan);
  EXPECT_EQ(pixel(a, 0, 90, 80, 50), kMagenta);
  ASSERT_EQ(mvtest_step_peer(screen.text.c_str()), 1);
  EXPECT_EQ(pixel(screen, 0, 1280, 1000, 600), kWhite);
}

TEST_F(SyntheticPeerTest, AFrameRateMakesFramesOnTheClockWhileTheSlotIsFree) {
  configure(R"({"peer": {"fps": 10}})");
  const std::int64_t port = start(a, "111");
  EXPECT_EQ(itemNames(port).back(), "rgba 0") << "the first frame right after the opening events";
  mvtest_advance_clock(300);
  mvtest_wait_idle();
  EXPECT_TRUE(itemNames(port).empty()) << "the slot is in flight";
  nextRgba(a, 0);
  mvtest_advance_clock(100);
  EXPECT_EQ(itemNames(port), std::vector<std::string>{"rgba 0"});
}

// Thirty frames a second are thirty, not the 30.3 of a period rounded down to 33 ms; and every
// frame after the first is drawn into the buffer of the one the UI gave back.
TEST_F(SyntheticPeerTest, AFrameRateHoldsOverTimeAndFramesReuseTheirBuffer) {
  configure(R"({"peer": {"fps": 30}})");
  const std::int64_t port = start(a, "111");
  int frames = 0;
  const std::uint8_t* first = nullptr;
  bool reused = true;
  for (int ms = 0; ms <= 30'000; ms += 5) {
    if (ms > 0) mvtest_advance_clock(5);
    mvtest_wait_idle();
    for (const std::string& name : itemNames(port)) {
      if (name != "rgba 0") continue;
      ++frames;
      const std::uint8_t* bytes = session_get_rgba(a.text.c_str(), 0);
      if (first == nullptr) first = bytes;
      reused = reused && bytes == first;
      nextRgba(a, 0);
    }
  }
  EXPECT_EQ(frames, 901) << "frames at 0, 33, 66, 100 ... 30000 ms";
  EXPECT_TRUE(reused);
}

TEST_F(SyntheticPeerTest, ConfiguredEventsComeOnTimeAfterEachStartAndReconnect) {
  configure(R"({"peer": {"fps": 30, "flow": "none", "events": [
      {"after_ms": 200, "event": {"name": "msgbox", "type": "error"}},
      {"after_ms": 0, "event": {"name": "toast", "text": "hi"}},
      {"after_ms": 100, "event": {"name": "permission", "keyboard": "false"}}]}})");
  const std::int64_t port = start(a, "111");
  EXPECT_EQ(itemNames(port), std::vector<std::string>{"toast"}) << "no opening events and no frames";
  mvtest_advance_clock(99);
  EXPECT_TRUE(itemNames(port).empty());
  mvtest_advance_clock(1);
  EXPECT_EQ(itemNames(port), std::vector<std::string>{"permission"});
  mvtest_advance_clock(50);
  const std::int64_t call = newPort();
  wire_session_reconnect(call, a.wire(), false);
  asyncAnswer(call);
  EXPECT_EQ(itemNames(port), std::vector<std::string>{"toast"});
  mvtest_advance_clock(60);
  EXPECT_TRUE(itemNames(port).empty()) << "the first start's msgbox was dropped by the reconnect";
  mvtest_advance_clock(40);
  EXPECT_EQ(itemNames(port), std::vector<std::string>{"permission"});
  mvtest_advance_clock(1000);
  EXPECT_EQ(itemNames(port), std::vector<std::string>{"msgbox"});
  wire_session_refresh(call, a.wire(), 0);
  asyncAnswer(call);
  EXPECT_TRUE(itemNames(port).empty()) << "not even on a refresh";
  EXPECT_EQ(mvtest_step_peer(a.text.c_str()), 1) << "a test still steps one";
}

}  // namespace
}  // namespace marovane::standin::testing
