#pragma once

#include <QString>

#include "desktop/widgets/raw_input_regions/scale_recognizer.h"

namespace marovane::ui {

// What a multi-finger touch gesture is taken for.
enum class GestureState { none, oneFingerPan, twoFingerScale, threeFingerVerticalDrag };
// "GestureState." and the value's name.
QString gestureStateText(GestureState state);

// A scale gesture told apart by its number of fingers: one finger pans, two scale, three drag
// vertically. From no gesture the first kind starts at once; a change of finger count takes
// effect only after 200 ms without steps (at once for two fingers unless coming from three), and
// until then the steps go to the kind before. The kind returns to none 200 ms after the end.
class CustomTouchGestureRecognizer : public ScaleGestureRecognizer {
 public:
  static constexpr std::chrono::milliseconds kDebounce{200};

  explicit CustomTouchGestureRecognizer(GestureEnvironment& environment);

  GestureCallback onOneFingerPanStart;
  GestureCallback onOneFingerPanUpdate;
  GestureCallback onOneFingerPanEnd;
  std::function<void()> onOneFingerPanCancel;
  GestureCallback onTwoFingerScaleStart;
  GestureCallback onTwoFingerScaleUpdate;
  GestureCallback onTwoFingerScaleEnd;
  GestureCallback onThreeFingerVerticalDragUpdate;

  void rejectGesture(int pointer) override;
  GestureState state() const { return state_; }

 private:
  void init();
  void onScaleUpdate(const GestureDetails& update);
  void onScaleEnd(const GestureDetails& end);
  void onOneFingerStartDebounce(const GestureDetails& update);
  void onTwoFingerStartDebounce(const GestureDetails& update);

  GestureState state_ = GestureState::none;
  GestureTimer debounce_;
};

}  // namespace marovane::ui
