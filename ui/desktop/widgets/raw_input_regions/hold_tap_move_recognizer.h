#pragma once

#include <map>
#include <memory>
#include <optional>

#include "desktop/widgets/raw_input_regions/gesture_recognizer.h"
#include "desktop/widgets/raw_input_regions/tap_tracker.h"

namespace marovane::ui {

// A tap, then a second touch near it that stays down and may move: the hold starts when the
// second touch has rested 300 ms or moves beyond the slop, and is reported as a drag (start,
// updates while it moves beyond the slop, end when it lifts).
class HoldTapMoveGestureRecognizer : public GestureRecognizer {
 public:
  explicit HoldTapMoveGestureRecognizer(GestureEnvironment& environment);
  ~HoldTapMoveGestureRecognizer() override;

  GestureCallback onHoldDragStart;
  GestureCallback onHoldDragUpdate;
  GestureCallback onHoldDragEnd;

  bool isPointerAllowed(const GesturePointerEvent& down) const override;
  void addAllowedPointer(const GesturePointerEvent& down) override;
  void acceptGesture(int /*pointer*/) override {}
  void rejectGesture(int pointer) override;
  void dispose() override { reset(); }

  bool started() const { return isStart_; }

 private:
  void trackTap(const GesturePointerEvent& down);
  void handleEvent(const GesturePointerEvent& event);
  void registerFirstTap(TapTracker* tracker);
  void registerSecondTap(TapTracker* tracker);
  void resolveHold();
  void reject(TapTracker* tracker);
  void reset();

  bool isStart_ = false;
  GestureTimer firstTapUpTimer_;
  GestureTimer secondTapDownTimer_;
  std::unique_ptr<TapTracker> firstTap_;
  // The second touch's tracker stays among the trackers; this points at it.
  TapTracker* secondTap_ = nullptr;
  std::optional<GesturePointerEvent> lastPointerDownEvent_;
  TapTrackers trackers_;
};

}  // namespace marovane::ui
