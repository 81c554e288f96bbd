// Trackpad pans, pinches and the fling on a test clock; touch pans, the mobile buttons and keys.

#include <gtest/gtest.h>

#include "input_test_support.h"
#include "libmarovane_test_controls.h"

namespace marovane::ui::testing {
namespace {

using bridge::runLogged;
using namespace std::chrono_literals;

class TrackpadTouchTest : public InputTest {
 protected:
  static PointerEvent pan(PointerEventKind kind, QPointF delta = {}, double scale = 1.0) {
    PointerEvent event;
    event.kind = kind;
    event.device = PointerDeviceKind::trackpad;
    event.panDelta = delta;
    event.scale = scale;
    return event;
  }
  void update(QPointF delta, double scale = 1.0) { input().onPointerPanZoomUpdate(pan(PointerEventKind::panZoomUpdate, delta, scale)); }
};

TEST_F(TrackpadTouchTest, AFlingAfterAMacPanSends81StepsOf30Ms) {
  usePeer({{"flow", "none"}});
  startWithPeer("Mac OS");
  input().onPointerPanZoomStart(pan(PointerEventKind::panZoomStart));
  update(QPointF(12, 0));
  input().onPointerPanZoomEnd(pan(PointerEventKind::panZoomEnd));
  EXPECT_EQ(sent("session_send_mouse"), std::vector<Json>{Json::parse(R"({"type":"trackpad","x":"12","y":"0"})")});
  EXPECT_EQ(sent("session_send_pointer"), std::vector<Json>{Json::parse(R"({"k":"touch","v":{"t":"scale","v":0}})")});
  EXPECT_TRUE(input().flingRunning());
  clock.advance(29ms);
  EXPECT_TRUE(sent("session_send_mouse").empty());
  clock.advance(1ms);
  EXPECT_EQ(sent("session_send_mouse"), std::vector<Json>{Json::parse(R"({"type":"trackpad","x":"11","y":"0"})")});
  for (int step = 0; step < 100; ++step) clock.advance(30ms);
  EXPECT_EQ(sent("session_send_mouse").size(), 80u);
  EXPECT_FALSE(input().flingRunning());
}

TEST_F(TrackpadTouchTest, AHoverStopsAFlingAtItsNextStepAndANewGestureAtOnce) {
  usePeer({{"flow", "none"}});
  startWithPeer("Mac OS");
  input().onPointerPanZoomStart(pan(PointerEventKind::panZoomStart));
  update(QPointF(12, 0));
  input().onPointerPanZoomEnd(pan(PointerEventKind::panZoomEnd));
  clock.advance(30ms);
  input().onPointHoverImage(mouse(PointerEventKind::hover, at(5, 5)));
  sent("session_send_mouse");
  clock.advance(30ms);
  EXPECT_TRUE(sent("session_send_mouse").empty());
  EXPECT_FALSE(input().flingRunning());

  update(QPointF(12, 0));
  input().onPointerPanZoomEnd(pan(PointerEventKind::panZoomEnd));
  sent("session_send_mouse");
  input().waitLastFlingDone();  // returns at once, the fling stopped and its timer cancelled
  EXPECT_FALSE(input().flingRunning());
  clock.advance(30ms);
  EXPECT_TRUE(sent("session_send_mouse").empty());
}

TEST_F(TrackpadTouchTest, ALinuxPeerGetsWholeUnitsOfItsRemainder) {
  usePeer({{"flow", "none"}});
  startWithPeer("Linux");
  std::vector<int> sentOn;
  for (int i = 1; i <= 10; ++i) {
    update(QPointF(10, 0));
    const std::vector<Json> messages = sent("session_send_mouse");
    if (!messages.empty()) {
      EXPECT_EQ(messages, std::vector<Json>{Json::parse(R"({"type":"trackpad","x":"1","y":"0"})")});
      sentOn.push_back(i);
    }
  }
  EXPECT_EQ(sentOn, (std::vector<int>{2, 4, 6, 7, 9}));
}

TEST_F(TrackpadTouchTest, AxisFilterNudgeAndWindowsFactor) {
  struct Case {
    const char* platform;
    QPointF delta;
    const char* expected;
  };
  const Case cases[] = {
      {"Mac OS", {0.1, 0.15}, R"({"type":"trackpad","x":"0","y":"1"})"},
      {"Mac OS", {1.0, 1.5}, R"({"type":"trackpad","x":"1","y":"1"})"},
      {"Mac OS", {1.0, 1.6}, R"({"type":"trackpad","x":"0","y":"1"})"},
      {"Windows", {2, 0}, R"({"type":"trackpad","x":"5","y":"0"})"},
  };
  usePeer({{"flow", "none"}});
  startWithPeer("Mac OS");
  for (const Case& c : cases) {
    ffi->ffiModel().pi().platform = QString::fromLatin1(c.platform);
    update(c.delta);
    EXPECT_EQ(sent("session_send_mouse"), std::vector<Json>{Json::parse(c.expected)}) << c.platform;
  }
  // The Windows threshold is 5: a gesture ending on (5, 0) starts no fling.
  input().onPointerPanZoomEnd(pan(PointerEventKind::panZoomEnd));
  EXPECT_FALSE(input().flingRunning());
}

TEST_F(TrackpadTouchTest, APinchSendsScaleStepsAndZeroAtTheEnd) {
  usePeer({{"flow", "none"}});
  startWithPeer("Mac OS");
  input().onPointerPanZoomStart(pan(PointerEventKind::panZoomStart));
  update(QPointF(30, 0), 1.25);
  input().onPointerPanZoomEnd(pan(PointerEventKind::panZoomEnd));
  EXPECT_TRUE(sent("session_send_mouse").empty());
  EXPECT_EQ(sent("session_send_pointer"), (std::vector<Json>{Json::parse(R"({"k":"touch","v":{"t":"scale","v":250}})"),
                                                             Json::parse(R"({"k":"touch","v":{"t":"scale","v":0}})")}));
}

TEST_F(TrackpadTouchTest, TheSpeedComesFromTheSessionsOptionWithinItsBounds) {
  usePeer({{"flow", "none"}});
  startWithPeer("Mac OS");
  for (const auto& [stored, speed] : std::vector<std::pair<const char*, int>>{{"250", 250}, {"5", 100}, {"2000", 100}}) {
    runLogged(ffi->bridge().sessionPeerOption(ffi->sessionId(), QStringLiteral("trackpad-speed"), QString::fromLatin1(stored)),
              "session_peer_option");
    deliverReplies();
    input().updateTrackpadSpeed();
    ASSERT_TRUE(pumpUntil([&] { return input().trackpadSpeed() == speed; })) << stored;
  }
}

TEST_F(TrackpadTouchTest, TouchPansAreExactNumbersWithModifiersBeside) {
  usePeer({{"flow", "none"}});
  startWithPeer("Android");
  input().handlePointerEvent(QStringLiteral("pan_update"), QPointF(3.7, -2.2));
  input().alt = true;
  input().handlePointerEvent(QStringLiteral("pan_start"), at(40.6, 30.2));
  const std::vector<Json> messages = sent("session_send_pointer");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].dump(), R"({"k":"touch","v":{"t":"pan_update","v":{"x":3,"y":-2}}})");
  EXPECT_EQ(messages[1].dump(), R"({"k":"touch","v":{"t":"pan_start","v":{"x":40,"y":30}},"alt":"true"})");
}

TEST_F(TrackpadTouchTest, MobileButtonsAndHardwareKeys) {
  usePeer({{"flow", "none"}});
  startWithPeer("Android", "1.3.7");
  runLogged(input().onMobileBack(), "back");
  EXPECT_EQ(sent("session_send_mouse"), (std::vector<Json>{Json::parse(R"({"type":"down","buttons":"right"})"),
                                                           Json::parse(R"({"type":"up","buttons":"right"})")}));
  ffi->ffiModel().pi().version = QStringLiteral("1.3.8");
  runLogged(input().onMobileBack(), "back");
  EXPECT_EQ(sent("session_send_mouse").front()["buttons"], "back");

  runLogged(input().onMobileApps(), "apps");
  EXPECT_EQ(sent("session_send_mouse"), std::vector<Json>{Json::parse(R"({"type":"down","buttons":"wheel"})")});
  clock.advance(499ms);
  EXPECT_TRUE(sent("session_send_mouse").empty());
  clock.advance(1ms);
  EXPECT_EQ(sent("session_send_mouse"), std::vector<Json>{Json::parse(R"({"type":"up","buttons":"wheel"})")});

  runLogged(input().onMobilePower(), "power");
  clock.advance(100ms);
  deliverReplies();
  const std::vector<Json> keys = callsOf("session_handle_ui_key_event");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0]["usbHid"], 102);
  EXPECT_EQ(keys[0]["downOrUp"], true);
  EXPECT_EQ(keys[1]["downOrUp"], false);

  // A peer that withdrew control gets no key and no touch-scroll wheel.
  post({{"name", "permission"}, {"keyboard", "false"}});
  runLogged(input().onMobilePower(), "power");
  runLogged(input().onMobileVolumeUp(), "volume up");
  runLogged(input().scroll(1), "scroll");
  clock.advance(100ms);
  deliverReplies();
  EXPECT_EQ(callsOf("session_handle_ui_key_event").size(), 2u);
  EXPECT_TRUE(sent("session_send_mouse").empty());
}

}  // namespace
}  // namespace marovane::ui::testing
