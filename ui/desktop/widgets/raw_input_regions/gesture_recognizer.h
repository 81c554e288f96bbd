#pragma once

#include <QPointF>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "base/clock_timer.h"
#include "desktop/widgets/raw_input_regions/gesture_arena.h"
#include "desktop/widgets/raw_input_regions/gesture_pointer_event.h"
#include "desktop/widgets/raw_input_regions/pointer_router.h"

namespace marovane::ui {

// What a gesture reports to its handlers: the pointer's kind when the gesture knows it, where it
// is, and for drags, pans and scales the step since the last update, the scale since the start
// and the number of pointers.
struct GestureDetails {
  std::optional<PointerDeviceKind> kind;
  QPointF localPosition;
  QPointF globalPosition;
  QPointF delta;
  double scale = 1.0;
  int pointerCount = 0;
};

using GestureCallback = std::function<void(const GestureDetails&)>;

// Distances in logical pixels and times of the standard recognizers.
namespace gesture_constants {
inline constexpr double kTouchSlop = 18;
inline constexpr double kPanSlop = 2 * kTouchSlop;
inline constexpr double kScaleSlop = kTouchSlop;
inline constexpr double kDoubleTapSlop = 100;
inline constexpr std::chrono::milliseconds kPressTimeout{100};
inline constexpr std::chrono::milliseconds kDoubleTapTimeout{300};
inline constexpr std::chrono::milliseconds kDoubleTapMinTime{40};
inline constexpr std::chrono::milliseconds kLongPressTimeout{500};
}  // namespace gesture_constants

// The gesture machinery of one touch region: the arena, the router and the window's clock.
struct GestureEnvironment {
  explicit GestureEnvironment(UiClock clock) : clock(std::move(clock)) {}
  GestureArena arena;
  PointerRouter router;
  UiClock clock;
};

// A timer of a recognizer on the window's clock; what its step scheduled for afterwards in the
// arena runs right after it, as after an event.
class GestureTimer {
 public:
  explicit GestureTimer(GestureEnvironment& environment) : environment_(environment), timer_(environment.clock) {}
  void start(std::chrono::milliseconds delay, std::function<void()> fire);
  void cancel() { timer_.cancel(); }
  bool isActive() const { return timer_.isActive(); }

 private:
  GestureEnvironment& environment_;
  ClockTimer timer_;
};

// The base of every recognizer: it is offered each pointer that goes down in its region, keeps
// the kind of each, and takes it on when it allows it.
class GestureRecognizer : public GestureArenaMember {
 public:
  explicit GestureRecognizer(GestureEnvironment& environment) : environment_(environment) {}
  ~GestureRecognizer() override = default;
  GestureRecognizer(const GestureRecognizer&) = delete;
  GestureRecognizer& operator=(const GestureRecognizer&) = delete;

  void addPointer(const GesturePointerEvent& down);
  virtual bool isPointerAllowed(const GesturePointerEvent& down) const;
  virtual void addAllowedPointer(const GesturePointerEvent& down) = 0;
  virtual void handleNonAllowedPointer(const GesturePointerEvent& /*down*/) {}
  virtual void dispose() {}
  std::optional<PointerDeviceKind> kindForPointer(int pointer) const;

 protected:
  // A handler's failure is logged and goes no further.
  static void invokeCallback(const char* name, const std::function<void()>& callback);
  GestureEnvironment& environment_;

 private:
  std::map<int, PointerDeviceKind> pointerToKind_;
};

// A recognizer that follows the pointers it took on as one sequence: their routes and arena
// entries, until the last of them lifts.
class OneSequenceGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  ~OneSequenceGestureRecognizer() override;

  void addAllowedPointer(const GesturePointerEvent& down) override { startTrackingPointer(down.pointer); }
  void handleNonAllowedPointer(const GesturePointerEvent& down) override;
  void acceptGesture(int /*pointer*/) override {}
  void rejectGesture(int /*pointer*/) override {}
  void dispose() override;

 protected:
  virtual void handleEvent(const GesturePointerEvent& event) = 0;
  virtual void didStopTrackingLastPointer(int pointer) = 0;
  void startTrackingPointer(int pointer);
  void stopTrackingPointer(int pointer);
  void stopTrackingIfPointerNoLongerDown(const GesturePointerEvent& event);
  // Claims or gives up the arenas of every pointer followed.
  virtual void resolve(GestureDisposition disposition);
  void resolvePointer(int pointer, GestureDisposition disposition);
  bool isTracking(int pointer) const { return tracked_.contains(pointer); }

 private:
  std::map<int, GestureArenaEntry> entries_;
  std::set<int> tracked_;
};

// A recognizer of one primary pointer, optionally with a deadline: it gives up when that pointer
// moves farther than its slop before (or, with a post-accept slop, after) it won.
class PrimaryPointerGestureRecognizer : public OneSequenceGestureRecognizer {
 public:
  enum class State { ready, possible, defunct };

  PrimaryPointerGestureRecognizer(GestureEnvironment& environment, std::optional<std::chrono::milliseconds> deadline,
                                  std::optional<double> preAcceptSlop, std::optional<double> postAcceptSlop);

  void addAllowedPointer(const GesturePointerEvent& down) override;
  void handleNonAllowedPointer(const GesturePointerEvent& down) override;
  void acceptGesture(int pointer) override;
  void rejectGesture(int pointer) override;
  State state() const { return state_; }

 protected:
  void handleEvent(const GesturePointerEvent& event) override;
  void didStopTrackingLastPointer(int pointer) override;
  virtual void handlePrimaryPointer(const GesturePointerEvent& event) = 0;
  virtual void didExceedDeadline() {}
  std::optional<int> primaryPointer() const { return primaryPointer_; }

 private:
  std::optional<std::chrono::milliseconds> deadline_;
  std::optional<double> preAcceptSlop_;
  std::optional<double> postAcceptSlop_;
  State state_ = State::ready;
  std::optional<int> primaryPointer_;
  QPointF initialGlobalPosition_;
  bool gestureAccepted_ = false;
  GestureTimer timer_;
};

}  // namespace marovane::ui
