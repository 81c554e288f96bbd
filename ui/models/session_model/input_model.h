#pragma once

#include <memory>

#include <QSizeF>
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
  // The pointer or the keyboard focus entered (true) or left (false) the remote image: the core
  // takes the keyboard itself unless the UI forwards every key ("Input source 2").
  void enterOrLeave(bool enter);
  // The size of the view that shows the remote image.
  void updateImageWidgetSize(QSizeF size) { imageWidgetSize_ = size; }
  QSizeF imageWidgetSize() const { return imageWidgetSize_; }
  // Window focus while relative mouse mode is on.
  void onWindowFocus() {}
  void onWindowBlur() {}
  // A move to a peer position that the caller computed (touch gestures, the remote cursor): sent
  // truncated to whole pixels, only with the keyboard permission and never in a camera view.
  void moveMouse(double x, double y);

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
  QSizeF imageWidgetSize_;
  bool relativeMouseMode_ = false;
};

}  // namespace marovane::ui
