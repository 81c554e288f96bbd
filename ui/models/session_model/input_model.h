#pragma once

#include <functional>
#include <memory>

#include <QMetaObject>
#include <QSizeF>
#include <qcoro/qcorotask.h>

class QKeyEvent;

namespace marovane::ui {

class FFI;
class RelativeMouseModel;

// The session's keyboard, mouse, trackpad and touch input. Encoding the input builds on this;
// here is what the session's life drives.
class InputModel {
 public:
  explicit InputModel(std::weak_ptr<FFI> parent);
  ~InputModel();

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
  void updateImageWidgetSize(QSizeF size);
  QSizeF imageWidgetSize() const { return imageWidgetSize_; }
  // Window focus while relative mouse mode is on.
  void onWindowFocus();
  void onWindowBlur();
  // A move to a peer position that the caller computed (touch gestures, the remote cursor): sent
  // truncated to whole pixels, only with the keyboard permission and never in a camera view.
  void moveMouse(double x, double y);

  // Relative mouse mode: the pointer sends movements instead of positions.
  RelativeMouseModel& relativeMouse() { return *relativeMouse_; }
  bool relativeMouseMode() const;
  bool isRelativeMouseModeSupported() const;
  // Whether the request was accepted (an enable completes once the host detached the mouse).
  bool setRelativeMouseMode(bool on);
  void toggleRelativeMouseMode();
  // The core asks to leave the mode: the modifiers it may hold are released at the peer first.
  void exitRelativeMouseModeWithKeyRelease();
  // The session ends: the mode goes off for good and the peer leaves the window's map.
  void disposeRelativeMouseMode();
  // The page's cancel of its pending lock-centre update, run whenever the mode goes off.
  void setPointerLockCenterCancel(std::function<void()> cancel);
  // Where the cursor is warped to, after the window or the shown displays changed.
  void updatePointerLockCenter();
  // The pointer is over the remote image (set by enterOrLeave, used by relative mouse mode).
  bool pointerInsideImage() const { return pointerInsideImage_; }
  // Sends the pointer's position again after the canvas moved under it.
  void refreshMousePos() {}

 private:
  std::weak_ptr<FFI> parent_;
  int trackpadSpeed_ = 100;
  QSizeF imageWidgetSize_;
  bool pointerInsideImage_ = false;
  std::unique_ptr<RelativeMouseModel> relativeMouse_;
  std::function<void()> cancelPointerLockCenter_;
  QMetaObject::Connection relativeModeWatch_;
};

}  // namespace marovane::ui
