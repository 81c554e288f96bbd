#pragma once

#include <map>
#include <memory>
#include <optional>

#include "desktop/widgets/raw_input_regions/gesture_recognizer.h"
#include "desktop/widgets/raw_input_regions/tap_tracker.h"

namespace marovane::ui {

// A tap: down and up of one pointer within the touch slop. The down is reported after the press
// timeout (100 ms) or when the tap wins its arena, whichever comes first; the up and the tap once
// it has won.
class TapGestureRecognizer : public PrimaryPointerGestureRecognizer {
 public:
  explicit TapGestureRecognizer(GestureEnvironment& environment);

  GestureCallback onTapDown;
  GestureCallback onTapUp;
  std::function<void()> onTap;
  std::function<void()> onTapCancel;

  bool isPointerAllowed(const GesturePointerEvent& down) const override;
  void addAllowedPointer(const GesturePointerEvent& down) override;
  void acceptGesture(int pointer) override;
  void rejectGesture(int pointer) override;

 protected:
  void handlePrimaryPointer(const GesturePointerEvent& event) override;
  void didExceedDeadline() override { checkDown(); }
  void resolve(GestureDisposition disposition) override;

 private:
  void checkDown();
  void checkUp();
  void checkCancel();
  void reset();

  std::optional<GesturePointerEvent> down_;
  std::optional<GesturePointerEvent> up_;
  bool sentTapDown_ = false;
  bool wonArenaForPrimaryPointer_ = false;
};

// Two taps of the primary button: the second goes down within 300 ms of the first's lift, at
// least 40 ms after the first went down and within 100 of it. A second down too soon starts over
// with it as the first.
class DoubleTapGestureRecognizer : public GestureRecognizer {
 public:
  explicit DoubleTapGestureRecognizer(GestureEnvironment& environment);
  ~DoubleTapGestureRecognizer() override;

  GestureCallback onDoubleTapDown;
  std::function<void()> onDoubleTap;

  bool isPointerAllowed(const GesturePointerEvent& down) const override;
  void addAllowedPointer(const GesturePointerEvent& down) override;
  void acceptGesture(int /*pointer*/) override {}
  void rejectGesture(int pointer) override;
  void dispose() override { reset(); }

 private:
  void trackTap(const GesturePointerEvent& down);
  void handleEvent(const GesturePointerEvent& event);
  void reject(TapTracker* tracker);
  void reset();
  void registerFirstTap(TapTracker* tracker);
  void registerSecondTap(TapTracker* tracker);
  void clearTrackers();

  std::unique_ptr<TapTracker> firstTap_;
  TapTrackers trackers_;
  GestureTimer doubleTapTimer_;
};

// A pointer held for 500 ms within the touch slop: it reports the down at once, the long press
// when it wins, the moves after that, and the up.
class LongPressGestureRecognizer : public PrimaryPointerGestureRecognizer {
 public:
  explicit LongPressGestureRecognizer(GestureEnvironment& environment,
                                      std::chrono::milliseconds duration = gesture_constants::kLongPressTimeout);

  GestureCallback onLongPressDown;
  std::function<void()> onLongPress;
  GestureCallback onLongPressMoveUpdate;
  std::function<void()> onLongPressUp;
  std::function<void()> onLongPressCancel;

  bool isPointerAllowed(const GesturePointerEvent& down) const override;
  // Winning the arena says nothing here: it may not be a long press at all.
  void acceptGesture(int /*pointer*/) override {}

 protected:
  void handlePrimaryPointer(const GesturePointerEvent& event) override;
  void didExceedDeadline() override;
  void resolve(GestureDisposition disposition) override;

 private:
  void checkLongPressCancel();
  void reset();

  bool longPressAccepted_ = false;
  std::optional<int> initialButtons_;
};

}  // namespace marovane::ui
