#pragma once

#include <map>
#include <optional>
#include <vector>

#include "desktop/widgets/raw_input_regions/gesture_recognizer.h"

namespace marovane::ui {

// Pointers that move together: their focal point (the mean of their positions) and span (their
// mean distance from it). It claims the gesture once the span changed by more than 18 or the
// focal point moved more than 36 since the pointers last changed, then reports every step with
// the pointer count, the focal point, its step and the scale (span over the span at the start).
// A pointer that goes down or lifts ends the steps so far and starts them anew with the next move.
class ScaleGestureRecognizer : public OneSequenceGestureRecognizer {
 public:
  explicit ScaleGestureRecognizer(GestureEnvironment& environment) : OneSequenceGestureRecognizer(environment) {}

  GestureCallback onStart;
  GestureCallback onUpdate;
  GestureCallback onEnd;

  void addAllowedPointer(const GesturePointerEvent& down) override;
  void acceptGesture(int pointer) override;
  void rejectGesture(int pointer) override;

 protected:
  void handleEvent(const GesturePointerEvent& event) override;
  void didStopTrackingLastPointer(int pointer) override;

 private:
  enum class State { ready, possible, accepted, started };

  void update();
  // The pointers changed: the steps restart from here. False when that ended a started gesture.
  bool reconfigure();
  void advanceStateMachine(bool shouldStartIfAccepted, const GesturePointerEvent& event);
  void dispatchOnStart();
  int pointerCount() const { return static_cast<int>(globalPositions_.size()); }
  double scaleFactor() const { return initialSpan_ > 0 ? currentSpan_ / initialSpan_ : 1.0; }

  State state_ = State::ready;
  std::map<int, QPointF> globalPositions_;
  std::map<int, QPointF> localPositions_;
  std::optional<QPointF> currentFocalPoint_;
  QPointF initialFocalPoint_;
  QPointF localFocalPoint_;
  QPointF delta_;
  double initialSpan_ = 0;
  double currentSpan_ = 0;
  std::optional<PointerDeviceKind> kind_;
};

}  // namespace marovane::ui
