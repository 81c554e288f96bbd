#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

namespace marovane::ui {

class FFI;

// The session's keyboard, mouse, trackpad and touch input. Encoding the input builds on this;
// here is what the session's life drives.
class InputModel {
 public:
  explicit InputModel(std::weak_ptr<FFI> parent) : parent_(std::move(parent)) {}

  // Reads the session's trackpad speed from the core (not awaited by the session's start).
  void updateTrackpadSpeed();
  int trackpadSpeed() const { return trackpadSpeed_; }
  // Rereads the session's keyboard mode.
  QCoro::Task<void> updateKeyboardMode();
  // Lets go of every held modifier.
  void resetModifiers();

  bool relativeMouseMode() const { return relativeMouseMode_; }
  // Leaves relative mouse mode, releasing the keys it holds.
  void exitRelativeMouseMode();
  void setRelativeMouseMode(bool on) { relativeMouseMode_ = on; }
  // The pointer-lock centre after the shown displays changed.
  void updatePointerLockCenter() {}
  // Sends the pointer's position again after the canvas moved under it.
  void refreshMousePos() {}

 private:
  std::weak_ptr<FFI> parent_;
  int trackpadSpeed_ = 100;
  bool relativeMouseMode_ = false;
};

}  // namespace marovane::ui
