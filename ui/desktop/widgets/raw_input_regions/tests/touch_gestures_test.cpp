// Touch gestures on the remote image over the stand-in core, driven by Qt touch sequences on the
// window's test clock: what taps, long presses, drags, pinches and three-finger drags send.

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <memory>

#include "desktop/widgets/raw_input_regions/raw_touch_gesture_detector_region.h"
#include "models/input_model/input_model.h"
#include "models/relative_mouse_model/relative_mouse_model.h"
#include "models/session_model/ffi.h"
#include "session_test_support.h"
#include "touch_fingers.h"
#include "utils/platform_channel/mv_platform_channel.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace Qt::Literals::StringLiterals;
using Lines = std::vector<std::string>;

// A mouse or touch message of the core as a short line: "move 100,100", "down left", "up
// right", "wheel 1", "relative 3,0", "scale 120".
std::string lineOf(const Json& message) {
  if (message.contains("k")) return "scale " + message["v"]["v"].dump();
  const std::string type = message.value("type", "");
  if (type.empty()) return "move " + message["x"].get<std::string>() + "," + message["y"].get<std::string>();
  if (type == "wheel") return "wheel " + message["y"].get<std::string>();
  if (type == "move_relative") return "relative " + message["x"].get<std::string>() + "," + message["y"].get<std::string>();
  return type + " " + message.value("buttons", "");
}

// The left button is down on the peer after these messages: the last left message was a down.
bool leftHeld(const Lines& lines) {
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (*it == "down left") return true;
    if (*it == "up left") return false;
  }
  return false;
}

bool hasButton(const Lines& lines) {
  for (const std::string& line : lines) {
    if (line.rfind("down", 0) == 0 || line.rfind("up", 0) == 0) return true;
  }
  return false;
}

class TouchGesturesTest : public SessionTest {
 protected:
  // A peer's 1920 x 1080 display shown unscaled at the corner of the view (800 x 600: all of
  // the view is display). The region is built once the peer info is in, or with
  // `regionFirst` before it, as a page builds it at its start.
  void startWithPeer(const std::string& platform, bool camera = false, QSizeF view = QSizeF(800, 600),
                     bool regionFirst = false) {
    region.reset();
    startSession();
    if (!regionFirst) showUnscaledDisplay(view, platform);
    region = std::make_unique<RawTouchGestureDetectorRegion>(ffi, camera);
    region->resize(800, 600);
    fingers = std::make_unique<TouchFingers>(*region, clock);
    if (regionFirst) showUnscaledDisplay(view, platform);
    sent();
  }
  // The messages sent since the last call, in the order the core got them.
  Lines sent() {
    deliverReplies();
    Lines lines;
    for (const Json& call : journal()) {
      const std::string op = call["op"];
      if (op != "session_send_mouse" && op != "session_send_pointer") continue;
      lines.push_back(lineOf(Json::parse(call["args"]["msg"].get<std::string>())));
    }
    Lines fresh(lines.begin() + std::ptrdiff_t(std::min(seen_, lines.size())), lines.end());
    seen_ = lines.size();
    return fresh;
  }
  void tap(QPointF at) {
    fingers->press(1, at);
    fingers->wait(50);
    fingers->release(1);
  }
  // One finger from `from` by `steps` steps of `by`, 16 ms apart.
  void drag(QPointF from, QPointF by, int steps, bool lift = true) {
    fingers->press(1, from);
    for (int i = 1; i <= steps; ++i) {
      fingers->wait(16);
      fingers->move(1, from + by * i);
    }
    if (lift) fingers->release(1);
  }
  // Two fingers 100 apart around `centre` spread to `factor` times that.
  void pinch(QPointF centre, double factor, int steps = 10) {
    const QPointF half(50, 0);
    fingers->press(1, centre - half);
    fingers->press(2, centre + half);
    for (int i = 1; i <= steps; ++i) {
      fingers->wait(16);
      const QPointF spread = half * (1 + (factor - 1) * i / steps);
      fingers->move(1, centre - spread);
      fingers->move(2, centre + spread);
    }
    fingers->release(1);
    fingers->release(2);
  }

  // Two fingers put down together, 60 apart, and lifted 50 ms later.
  void twoFingerTap() {
    fingers->press(1, {100, 100});
    fingers->press(2, {160, 100});
    fingers->wait(50);
    fingers->release(1);
    fingers->release(2);
  }
  // Three fingers side by side at (300..500, 200), held.
  void pressThreeFingers() {
    for (int finger = 1; finger <= 3; ++finger) fingers->press(finger, {200.0 + 100 * finger, 200});
  }
  // Every held finger 8 px down at a time, ten times, 16 ms apart.
  void slideHeldFingersDown() {
    for (int i = 0; i < 10; ++i) {
      fingers->wait(16);
      fingers->moveAll({0, 8});
    }
  }

  std::unique_ptr<RawTouchGestureDetectorRegion> region;
  std::unique_ptr<TouchFingers> fingers;

 private:
  std::size_t seen_ = 0;
};

TEST_F(TouchGesturesTest, TapsLongPressesAndTwoFingerTapsClickAsAMouseWould) {
  struct Case {
    const char* name;
    const char* platform;
    std::function<void()> gesture;
    Lines lines;
    QSizeF view = QSizeF(800, 600);
  };
  const Case cases[] = {
      {"a tap clicks where the finger is", "Windows", [this] { tap({100, 100}); },
       {"move 100,100", "down left", "up left"}},
      {"a tap beside the display sends nothing", "Windows", [this] { tap({2000, 100}); }, {},
       QSizeF(2400, 1200)},
      {"a double tap double-clicks", "Windows",
       [this] {
         tap({100, 100});
         fingers->wait(100);
         tap({104, 100});
       },
       {"move 104,100", "down left", "up left", "down left", "up left"}},
      {"a long press right-clicks and lifts the left button", "Windows",
       [this] {
         fingers->press(1, {100, 100});
         fingers->wait(700);
         fingers->release(1);
       },
       {"move 100,100", "down right", "up right", "up left"}},
      {"on an Android peer the left button goes down at the press", "Android",
       [this] {
         fingers->press(1, {100, 100});
         fingers->wait(700);
         fingers->release(1);
       },
       {"move 100,100", "down left", "up left"}},
      {"two fingers tapping together right-click", "Windows", [this] { twoFingerTap(); }, {"down right", "up right"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWithPeer(c.platform, false, c.view);
    c.gesture();
    fingers->wait(1000);
    EXPECT_EQ(sent(), c.lines);
  }
}

TEST_F(TouchGesturesTest, TouchesFromTheWindowSystemReachTheRegionAndNeverBecomeMouseEvents) {
  startWithPeer("Windows");
  // The pointer region inside the touch region counts the mouse presses Qt would make of them.
  struct MousePresses : QWidget {
    int presses = 0;
    void mousePressEvent(QMouseEvent*) override { ++presses; }
  };
  auto* inner = new MousePresses;
  region->setChild(inner);
  region->show();
  // The caller owns a device it creates.
  const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
  QPointingDevice* screen = device.get();
  QTest::touchEvent(region.get(), screen).press(0, QPoint(100, 100), region.get());
  fingers->wait(50);
  QTest::touchEvent(region.get(), screen).release(0, QPoint(100, 100), region.get());
  fingers->wait(1000);
  EXPECT_EQ(sent(), (Lines{"move 100,100", "down left", "up left"}));
  EXPECT_EQ(inner->presses, 0);
}

TEST_F(TouchGesturesTest, AMouseReachesNoTouchHandler) {
  startWithPeer("Windows");
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, QPointF(100, 100), QPointF(100, 100), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(region.get(), &event);
  }
  fingers->wait(1000);
  EXPECT_TRUE(sent().empty());
  EXPECT_FALSE(region->state().lastDeviceKind.has_value());
}

TEST_F(TouchGesturesTest, AOneFingerDragDragsWithTheLeftButtonFromTheLongPressPointWhenItFollowsClosely) {
  struct Case {
    int startAfterMs;
    bool fromLongPressPoint;
  };
  for (const Case& c : {Case{400, true}, Case{600, false}}) {
    SCOPED_TRACE(c.startAfterMs);
    startWithPeer("Windows");
    // A slide past the slops at once (no tap, no long press), the drag proper later.
    fingers->press(1, {100, 100});
    fingers->wait(16);
    fingers->move(1, {120, 100});
    fingers->wait(c.startAfterMs - 16);
    fingers->move(1, {160, 100});
    fingers->wait(16);
    fingers->move(1, {200, 100});
    fingers->release(1);
    fingers->wait(300);
    const Lines lines = sent();
    ASSERT_GE(lines.size(), 3u);
    if (c.fromLongPressPoint) {
      EXPECT_EQ(lines[0], "move 100,100");
      EXPECT_EQ(lines[1], "down left");
    } else {
      EXPECT_EQ(lines[0], "down left");
    }
    EXPECT_EQ(lines.back(), "up left");
  }
}

TEST_F(TouchGesturesTest, InRelativeModeADragSendsRelativeMovesWithoutAnyButton) {
  context->hostMessenger().setMethodCallHandler(kHostChannelName, [](MethodCall) -> QCoro::Task<QVariant> { co_return true; });
  startWithPeer("Windows");
  InputModel& input = ffi->inputModel();
  input.updateImageWidgetSize(QSizeF(800, 600));
  ASSERT_TRUE(input.setRelativeMouseMode(true));
  ASSERT_TRUE(pumpUntil([&] { return input.relativeMouseMode(); }));
  sent();
  drag({100, 100}, {20, 0}, 6);
  fingers->wait(300);
  const Lines lines = sent();
  EXPECT_FALSE(hasButton(lines));
  // The start puts the pointer where the drag began; every step after it is a relative move.
  auto firstRelative = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("relative", 0) == 0; });
  ASSERT_NE(firstRelative, lines.end());
  for (auto it = firstRelative; it != lines.end(); ++it) EXPECT_EQ(it->rfind("relative ", 0), 0u) << *it;
}

TEST_F(TouchGesturesTest, APinchScalesTheRemoteSideButNotACamera) {
  startWithPeer("Windows");
  pinch({400, 300}, 1.5);
  fingers->wait(300);
  Lines lines = sent();
  ASSERT_GE(lines.size(), 3u);
  for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
    EXPECT_EQ(lines[i].rfind("scale ", 0), 0u) << lines[i];
    EXPECT_NE(lines[i], "scale 0");
  }
  EXPECT_EQ(lines[lines.size() - 2], "scale 0");
  EXPECT_EQ(lines.back(), "up left");

  // A second pinch counts from its own start, not from where the first one ended (1.5, which
  // would make its first step a shrink).
  pinch({400, 300}, 1.4);
  fingers->wait(300);
  lines = sent();
  ASSERT_FALSE(lines.empty());
  EXPECT_GT(std::stoi(lines.front().substr(6)), 0) << lines.front();

  startWithPeer("Windows", true);
  pinch({400, 300}, 1.5);
  fingers->wait(300);
  EXPECT_TRUE(sent().empty());
}

TEST_F(TouchGesturesTest, ThreeFingersScrollAndBecomeAPinchOnlyAfter200MsWithoutSteps) {
  startWithPeer("Windows");
  pressThreeFingers();
  slideHeldFingersDown();
  Lines lines = sent();
  EXPECT_GE(std::count(lines.begin(), lines.end(), "wheel 1"), 2);
  EXPECT_FALSE(hasButton(lines));

  // Two fingers left, spreading at once: still the three-finger drag.
  fingers->release(3);
  for (int i = 1; i <= 5; ++i) {
    fingers->wait(16);
    fingers->move(1, {300.0 - 10 * i, 280});
    fingers->move(2, {400.0 + 10 * i, 280});
  }
  lines = sent();
  EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("scale", 0) == 0; }));
  fingers->wait(200);
  for (int i = 6; i <= 10; ++i) {
    fingers->wait(16);
    fingers->move(1, {300.0 - 10 * i, 280});
    fingers->move(2, {400.0 + 10 * i, 280});
  }
  lines = sent();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("scale", 0) == 0; }));
}

TEST_F(TouchGesturesTest, ThreeFingersScrollByThePeersPlatformEvenWhenTheRegionCameFirst) {
  struct Case {
    const char* platform;
    bool regionFirst;
    bool scrolls;
  };
  const Case cases[] = {{"Android", true, false}, {"Android", false, false}, {"Windows", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.platform) + (c.regionFirst ? ", region first" : ""));
    startWithPeer(c.platform, false, QSizeF(800, 600), c.regionFirst);
    pressThreeFingers();
    slideHeldFingersDown();
    for (int finger = 1; finger <= 3; ++finger) fingers->release(finger);
    fingers->wait(300);
    const Lines lines = sent();
    const auto wheels =
        std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("wheel", 0) == 0; });
    EXPECT_EQ(wheels > 0, c.scrolls);
  }
}

// However a gesture ends (its own end, a change of finger count, the window system taking the
// fingers away), the left button it pressed on the peer is up again afterwards.
TEST_F(TouchGesturesTest, NoGestureLeavesTheLeftButtonDown) {
  struct Case {
    const char* name;
    const char* platform;
    std::function<void()> gesture;
  };
  const Case cases[] = {
      {"three fingers on an Android peer", "Android",
       [this] {
         pressThreeFingers();
         slideHeldFingersDown();
         for (int finger = 1; finger <= 3; ++finger) fingers->release(finger);
       }},
      {"a drag that two more fingers join", "Windows",
       [this] {
         drag({100, 100}, {20, 0}, 5, false);
         fingers->press(2, {300, 100});
         fingers->press(3, {400, 100});
         slideHeldFingersDown();
         for (int finger = 1; finger <= 3; ++finger) fingers->release(finger);
       }},
      {"a drag the window system cancels", "Windows",
       [this] {
         drag({100, 100}, {20, 0}, 5, false);
         fingers->cancel();
       }},
      {"two fingers tapping on an Android peer", "Android", [this] { twoFingerTap(); }},
      {"a drag on an Android peer", "Android", [this] { drag({100, 100}, {20, 0}, 6); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWithPeer(c.platform);
    c.gesture();
    fingers->wait(1000);
    const Lines lines = sent();
    EXPECT_FALSE(leftHeld(lines)) << ::testing::PrintToString(lines);
  }
}

}  // namespace
}  // namespace marovane::ui::testing
