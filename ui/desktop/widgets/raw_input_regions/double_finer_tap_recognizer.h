#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>

#include "desktop/widgets/raw_input_regions/gesture_recognizer.h"
#include "desktop/widgets/raw_input_regions/tap_tracker.h"

namespace marovane::ui {

// Two fingers that tap together: the first finger's down opens the gesture for 300 ms, each
// further finger's down is reported, and when the time is up with exactly two fingers lifted the
// two-finger tap is. A finger that moves beyond the slop drops out.
class DoubleFinerTapGestureRecognizer : public GestureRecognizer {
 public:
  explicit DoubleFinerTapGestureRecognizer(GestureEnvironment& environment);
  ~DoubleFinerTapGestureRecognizer() override;

  GestureCallback onDoubleFinerTapDown;
  GestureCallback onDoubleFinerTap;

  bool isPointerAllowed(const GesturePointerEvent& down) const override;
  void addAllowedPointer(const GesturePointerEvent& down) override;
  void acceptGesture(int /*pointer*/) override {}
  void rejectGesture(int pointer) override;
  void dispose() override { reset(); }

 private:
  void trackTap(const GesturePointerEvent& down);
  void handleEvent(const GesturePointerEvent& event);
  void timeoutCheck();
  void resolveTap();
  void reject(int pointer);
  void reset();

  GestureTimer firstTapDownTimer_;
  std::optional<GesturePointerEvent> firstPointerDownEvent_;
  bool isFirstTapDown_ = false;
  std::set<int> upPointers_;
  TapTrackers trackers_;
};

}  // namespace marovane::ui
