#pragma once

#include <QPointF>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "base/clock_timer.h"
#include "desktop/widgets/raw_input_regions/gesture_arena.h"
#include "desktop/widgets/raw_input_regions/gesture_pointer_event.h"
#include "desktop/widgets/raw_input_regions/pointer_router.h"

namespace marovane::ui {

// A countdown on the window's clock: timed out once its duration has passed.
class CountdownZoned {
 public:
  CountdownZoned(const UiClock& clock, std::chrono::milliseconds duration);
  bool timeout() const { return *timeout_; }

 private:
  std::shared_ptr<bool> timeout_ = std::make_shared<bool>(false);
  ClockTimer timer_;
};

// One pointer a tap recognizer follows: where and with which buttons it went down, its arena
// entry, and whether the least time between two taps has passed since.
class TapTracker {
 public:
  TapTracker(const GesturePointerEvent& down, GestureArenaEntry entry, std::chrono::milliseconds minTime,
             const UiClock& clock);

  int pointer() const { return pointer_; }
  const GestureArenaEntry& entry() const { return entry_; }
  QPointF initialGlobalPosition() const { return initialGlobalPosition_; }
  int initialButtons() const { return initialButtons_; }

  void startTrackingPointer(PointerRouter& router, const void* owner, PointerRouter::Route route);
  void stopTrackingPointer(PointerRouter& router, const void* owner);
  bool isWithinGlobalTolerance(const GesturePointerEvent& event, double tolerance) const;
  bool hasElapsedMinTime() const { return countdown_.timeout(); }
  bool hasSameButton(const GesturePointerEvent& event) const { return event.buttons == initialButtons_; }

 private:
  int pointer_;
  GestureArenaEntry entry_;
  QPointF initialGlobalPosition_;
  int initialButtons_;
  CountdownZoned countdown_;
  bool tracking_ = false;
};

// The trackers a recognizer follows, by pointer.
class TapTrackers {
 public:
  TapTracker* add(std::unique_ptr<TapTracker> tracker);
  TapTracker* find(int pointer) const;
  std::unique_ptr<TapTracker> take(int pointer);
  // Takes the tracker out when it is this one, so that it lives to the end of the caller's step.
  std::unique_ptr<TapTracker> takeIf(const TapTracker* tracker);
  // The pointers followed now, for steps that change the set as they go.
  std::vector<int> pointers() const;
  bool empty() const { return trackers_.empty(); }
  void stopTrackingAll(PointerRouter& router, const void* owner);

 private:
  std::map<int, std::unique_ptr<TapTracker>> trackers_;
};

}  // namespace marovane::ui
