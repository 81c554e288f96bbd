// The touch region's own recognizers on the window's test clock, driven by Qt touch sequences:
// the hold-tap-move and two-finger tap tables; the arena that decides between recognizers; and
// the pointer ids and kinds of touch points.

#include <gtest/gtest.h>

#include "desktop/widgets/raw_input_regions/double_finer_tap_recognizer.h"
#include "desktop/widgets/raw_input_regions/gesture_arena.h"
#include "desktop/widgets/raw_input_regions/hold_tap_move_recognizer.h"
#include "desktop/widgets/raw_input_regions/raw_touch_gesture_detector_region.h"
#include "session_test_support.h"
#include "touch_fingers.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;
using Reports = std::vector<std::string>;

// One step of a script: a finger goes down, moves or lifts, or time passes.
struct Step {
  enum Kind { press, move, release, wait } kind;
  int finger = 0;
  QPointF at;
  int ms = 0;
};
Step down(int finger, double x, double y) { return {Step::press, finger, {x, y}}; }
Step to(int finger, double x, double y) { return {Step::move, finger, {x, y}}; }
Step up(int finger) { return {Step::release, finger, {}}; }
Step after(int ms) { return {Step::wait, 0, {}, ms}; }

struct Case {
  const char* name;
  std::vector<Step> script;
  Reports reports;
};

class GestureRecognizersTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    startSession();
  }
  // Plays the script on a new region whose recognizers `install` gave reporting handlers.
  Reports play(const std::vector<Step>& script, const std::function<void(RawTouchGestureDetectorRegionState&)>& install) {
    RawTouchGestureDetectorRegion region(ffi, false);
    region.resize(800, 600);
    install(region.state());
    TouchFingers fingers(region, clock);
    for (const Step& step : script) {
      switch (step.kind) {
        case Step::press:
          fingers.press(step.finger, step.at);
          break;
        case Step::move:
          fingers.move(step.finger, step.at);
          break;
        case Step::release:
          fingers.release(step.finger);
          break;
        case Step::wait:
          fingers.wait(step.ms);
          break;
      }
    }
    fingers.wait(1000);
    return std::exchange(reports, {});
  }
  GestureCallback report(const char* what) {
    return [this, what](const GestureDetails&) { reports.push_back(what); };
  }

  Reports reports;
};

TEST_F(GestureRecognizersTest, HoldTapMoveTable) {
  auto install = [this](RawTouchGestureDetectorRegionState& state) {
    HoldTapMoveGestureRecognizer& hold = state.holdTapMove();
    hold.onHoldDragStart = report("start");
    hold.onHoldDragUpdate = report("update");
    hold.onHoldDragEnd = report("end");
  };
  const Case cases[] = {
      {"a second touch 150 away is no second tap",
       {down(1, 100, 100), after(50), up(1), after(50), down(2, 250, 100), after(400), up(2)},
       {}},
      {"one 50 away but 20 ms after the first down starts anew",
       {down(1, 100, 100), after(10), up(1), after(10), down(2, 150, 100), after(400), up(2)},
       {}},
      {"a second touch that rests 300 ms holds, and its lift ends the drag",
       {down(1, 100, 100), after(50), up(1), after(50), down(2, 110, 100), after(300), up(2)},
       {"start", "end"}},
      {"a second touch that moves 30 starts at once with that move",
       {down(1, 100, 100), after(50), up(1), after(50), down(2, 110, 100), after(16), to(2, 140, 100)},
       {"start", "update"}},
      {"moves back within the slop of its down report nothing",
       {down(1, 100, 100), after(50), up(1), after(50), down(2, 110, 100), after(16), to(2, 140, 100),
        to(2, 120, 100), to(2, 100, 100), up(2)},
       {"start", "update", "end"}},
      {"a third touch stops the second one's wait (a long press takes them at 500 ms)",
       {down(1, 100, 100), after(50), up(1), after(50), down(2, 110, 100), after(100), down(3, 400, 400),
        after(250)},
       {}},
      {"a first touch that slides before it lifts still is the first tap (30: short of a pan)",
       {down(1, 100, 100), to(1, 130, 100), after(50), up(1), after(50), down(2, 130, 100), after(300)},
       {"start"}},
      {"no second touch within 300 ms of the lift",
       {down(1, 100, 100), after(50), up(1), after(301), down(2, 110, 100), after(400), up(2)},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(play(c.script, install), c.reports);
  }
}

// The hold-tap-move recognizer alone in its arena, with no pan beside it to take a sliding
// touch: a first touch that slides before it lifts, even 50 (beyond the slop), still is the
// first tap, and a second touch near where it went down then holds.
TEST_F(GestureRecognizersTest, AloneTheHoldTapMoveRecognizerKeepsAFirstTouchThatSlid) {
  for (const double slide : {0.0, 30.0, 50.0}) {
    SCOPED_TRACE("slides " + std::to_string(int(slide)));
    GestureEnvironment environment(clock.clock());
    HoldTapMoveGestureRecognizer hold(environment);
    hold.onHoldDragStart = report("start");
    hold.onHoldDragUpdate = report("update");
    hold.onHoldDragEnd = report("end");
    // As the touch region hands each event to its recognizers and their arena.
    const auto deliver = [&](GesturePointerType type, int pointer, QPointF at) {
      GesturePointerEvent event;
      event.type = type;
      event.pointer = pointer;
      event.buttons = type == GesturePointerType::down || type == GesturePointerType::move ? pointer_buttons::left : 0;
      event.position = event.localPosition = at;
      if (type == GesturePointerType::down) hold.addPointer(event);
      environment.router.route(event);
      if (type == GesturePointerType::down) environment.arena.close(pointer);
      if (type == GesturePointerType::up) environment.arena.sweep(pointer);
      environment.arena.drainMicrotasks();
    };
    deliver(GesturePointerType::down, 1, {100, 100});
    if (slide > 0) deliver(GesturePointerType::move, 1, {100 + slide, 100});
    clock.advance(std::chrono::milliseconds(50));
    deliver(GesturePointerType::up, 1, {100 + slide, 100});
    clock.advance(std::chrono::milliseconds(50));
    deliver(GesturePointerType::down, 2, {110, 100});
    clock.advance(std::chrono::milliseconds(300));
    deliver(GesturePointerType::up, 2, {110, 100});
    EXPECT_EQ(std::exchange(reports, {}), (Reports{"start", "end"}));
    hold.dispose();
  }
}

TEST_F(GestureRecognizersTest, TwoFingerTapTable) {
  auto install = [this](RawTouchGestureDetectorRegionState& state) {
    DoubleFinerTapGestureRecognizer& twoFingers = state.doubleFinerTap();
    twoFingers.onDoubleFinerTapDown = report("down");
    twoFingers.onDoubleFinerTap = report("tap");
  };
  const Case cases[] = {
      {"two fingers tap together",
       {down(1, 100, 100), after(16), down(2, 200, 100), after(50), up(1), up(2), after(300)},
       {"down", "tap"}},
      {"three fingers all lift within the window",
       {down(1, 100, 100), down(2, 200, 100), down(3, 300, 100), after(50), up(1), up(2), up(3)},
       {"down", "down"}},
      {"three fingers of which two lifted when the window closes",
       {down(1, 100, 100), down(2, 200, 100), down(3, 300, 100), after(50), up(1), up(2), after(300), up(3)},
       {"down", "down", "tap"}},
      {"one finger slides 20",
       {down(1, 100, 100), down(2, 200, 100), after(16), to(2, 220, 100), after(16), up(1), up(2)},
       {"down"}},
      {"the second finger lifts after the decision",
       {down(1, 100, 100), down(2, 200, 100), after(50), up(1), after(260), up(2)},
       {"down"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(play(c.script, install), c.reports);
  }
}

// A member that records what the arena told it.
struct Member : GestureArenaMember {
  std::vector<std::string>* log;
  std::string name;
  Member(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
  void acceptGesture(int) override { log->push_back(name + " won"); }
  void rejectGesture(int) override { log->push_back(name + " lost"); }
};

TEST(GestureArenaTest, TheLastMemberWinsAfterTheEventAndASweepWaitsForEveryHold) {
  std::vector<std::string> log;
  Member a(&log, "a"), b(&log, "b"), c(&log, "c");
  GestureArena arena;

  // All but one give up: the last wins once the current event is over.
  arena.add(1, &a);
  const GestureArenaEntry bEntry = arena.add(1, &b);
  arena.close(1);
  bEntry.resolve(GestureDisposition::rejected);
  EXPECT_EQ(log, (std::vector<std::string>{"b lost"}));
  arena.drainMicrotasks();
  EXPECT_EQ(log, (std::vector<std::string>{"b lost", "a won"}));
  EXPECT_FALSE(arena.hasArena(1));

  // The sweep of a lifted pointer gives the arena to its first member, once no member holds it:
  // one holder's release leaves the other's hold, a holder that loses takes its hold along.
  log.clear();
  arena.add(2, &a);
  arena.add(2, &b);
  const GestureArenaEntry cEntry = arena.add(2, &c);
  arena.close(2);
  arena.hold(2, &b);
  arena.hold(2, &c);
  arena.sweep(2);
  arena.release(2, &b);
  EXPECT_TRUE(log.empty());
  cEntry.resolve(GestureDisposition::rejected);
  EXPECT_EQ(log, (std::vector<std::string>{"c lost", "a won", "b lost"}));

  // A claim in a closed arena wins it at once.
  log.clear();
  arena.add(3, &a);
  const GestureArenaEntry claim = arena.add(3, &b);
  arena.close(3);
  claim.resolve(GestureDisposition::accepted);
  EXPECT_EQ(log, (std::vector<std::string>{"a lost", "b won"}));
}

TEST(TouchPointerIds, PointsGetIdsNeverUsedTwiceAndTheirDevicesKind) {
  QWidget region;
  region.resize(100, 100);
  TouchPointerIds ids;
  QPointingDevice screen(u"screen"_s, 1, QInputDevice::DeviceType::TouchScreen,
                         QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0);
  auto step = [&](QEvent::Type type, QEventPoint::State state, QPointF at) {
    QTouchEvent event(type, &screen, Qt::NoModifier, {QEventPoint(0, state, at, at)});
    return ids.translate(event, region);
  };
  const auto first = step(QEvent::TouchBegin, QEventPoint::State::Pressed, {10, 10});
  const auto moved = step(QEvent::TouchUpdate, QEventPoint::State::Updated, {13, 14});
  step(QEvent::TouchEnd, QEventPoint::State::Released, {13, 14});
  const auto second = step(QEvent::TouchBegin, QEventPoint::State::Pressed, {10, 10});
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(first[0].pointer, second[0].pointer) << "Qt gave both the id 0";
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].delta, QPointF(3, 4));
  EXPECT_EQ(moved[0].buttons, 1);

  struct Kind {
    QInputDevice::DeviceType type;
    QPointingDevice::PointerType pointer;
    PointerDeviceKind kind;
  };
  for (const Kind& k : {Kind{QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger,
                             PointerDeviceKind::touch},
                        Kind{QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
                             PointerDeviceKind::stylus},
                        Kind{QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Eraser,
                             PointerDeviceKind::invertedStylus},
                        Kind{QInputDevice::DeviceType::TouchPad, QPointingDevice::PointerType::Finger,
                             PointerDeviceKind::trackpad}}) {
    QPointingDevice device(u"device"_s, 2, k.type, k.pointer, QInputDevice::Capability::Position, 10, 0);
    EXPECT_EQ(pointerDeviceKindOf(&device), k.kind);
  }
}

}  // namespace
}  // namespace marovane::ui::testing
