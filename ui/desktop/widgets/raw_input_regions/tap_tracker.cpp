#include "desktop/widgets/raw_input_regions/tap_tracker.h"

#include <QLineF>

namespace marovane::ui {

CountdownZoned::CountdownZoned(const UiClock& clock, std::chrono::milliseconds duration) : timer_(clock) {
  timer_.start(duration, [timeout = timeout_] { *timeout = true; });
}

TapTracker::TapTracker(const GesturePointerEvent& down, GestureArenaEntry entry, std::chrono::milliseconds minTime,
                       const UiClock& clock)
    : pointer_(down.pointer),
      entry_(entry),
      initialGlobalPosition_(down.position),
      initialButtons_(down.buttons),
      countdown_(clock, minTime) {}

void TapTracker::startTrackingPointer(PointerRouter& router, const void* owner, PointerRouter::Route route) {
  if (tracking_) return;
  tracking_ = true;
  router.addRoute(pointer_, owner, std::move(route));
}

void TapTracker::stopTrackingPointer(PointerRouter& router, const void* owner) {
  if (!tracking_) return;
  tracking_ = false;
  router.removeRoute(pointer_, owner);
}

bool TapTracker::isWithinGlobalTolerance(const GesturePointerEvent& event, double tolerance) const {
  return QLineF(event.position, initialGlobalPosition_).length() <= tolerance;
}

TapTracker* TapTrackers::add(std::unique_ptr<TapTracker> tracker) {
  TapTracker* added = tracker.get();
  trackers_[tracker->pointer()] = std::move(tracker);
  return added;
}

TapTracker* TapTrackers::find(int pointer) const {
  auto it = trackers_.find(pointer);
  return it == trackers_.end() ? nullptr : it->second.get();
}

std::unique_ptr<TapTracker> TapTrackers::take(int pointer) {
  auto it = trackers_.find(pointer);
  if (it == trackers_.end()) return nullptr;
  std::unique_ptr<TapTracker> taken = std::move(it->second);
  trackers_.erase(it);
  return taken;
}

std::unique_ptr<TapTracker> TapTrackers::takeIf(const TapTracker* tracker) {
  return find(tracker->pointer()) == tracker ? take(tracker->pointer()) : nullptr;
}

std::vector<int> TapTrackers::pointers() const {
  std::vector<int> pointers;
  for (const auto& [pointer, tracker] : trackers_) pointers.push_back(pointer);
  return pointers;
}

void TapTrackers::stopTrackingAll(PointerRouter& router, const void* owner) {
  for (const auto& [pointer, tracker] : trackers_) tracker->stopTrackingPointer(router, owner);
}

}  // namespace marovane::ui
