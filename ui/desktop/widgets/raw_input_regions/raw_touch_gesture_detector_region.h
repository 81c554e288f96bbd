#pragma once

#include <QPointF>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "desktop/widgets/raw_input_regions/gesture_recognizer.h"

namespace marovane::ui {

class FFI;
class FfiModel;
class InputModel;

// The touch state of one region, with the handlers that drive the remote mouse from touches. On
// a desktop a touch is the pointer itself: a tap is a click where the finger is. Mouse and
// trackpad input is left to the pointer region: every handler stops unless the last gesture came
// from a touch-based device.
class RawTouchGestureDetectorRegionState {
 public:
  RawTouchGestureDetectorRegionState(std::weak_ptr<FFI> ffi, bool isCamera);

  // The recognizer table, one recognizer per row in table order; the recognizers are made on the
  // first call and kept, the handlers installed again on every call.
  const std::vector<std::shared_ptr<GestureRecognizer>>& makeGestures();
  std::shared_ptr<GestureRecognizer> recognizer(const QString& madeAs) const;

  void onLongPressDown(const GestureDetails& details);
  void onDoubleTapDown(const GestureDetails& details);
  void onHoldDragStart(const GestureDetails& details);
  void onHoldDragUpdate(const GestureDetails& details);
  void onHoldDragEnd(const GestureDetails& details);
  void onDoubleFinerTapDown(const GestureDetails& details);
  void onDoubleFinerTap(const GestureDetails& details);
  // None for an Android peer: three-finger drags do nothing there.
  GestureHandler onThreeFingerVerticalDragUpdate();

  // Two-finger scales send no scale messages for a camera.
  bool isCamera() const { return isCamera_; }
  bool isNotTouchBasedDevice() const { return !lastDeviceKind || !isTouchBased(*lastDeviceKind); }
  std::optional<PointerDeviceKind> lastDeviceKind;
  std::optional<QPointF> lastTapDownPosition;
  std::optional<QPointF> longPressPosition;
  std::int64_t longPressTimeMs = 0;
  double threeFingerScrollAccumulator = 0;
  std::optional<QPointF> doubleFinerTapPosition;

 private:
  // Records the kind of details that carry one; true when the handler goes on.
  bool touchGoesOn(const GestureDetails& details);
  bool isPeerAndroid() const;

  std::weak_ptr<FFI> ffi_;
  bool isCamera_;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
};

// Recognises touch gestures around the pointer region and turns them into mouse actions of the
// session. It draws nothing; its child fills it.
class RawTouchGestureDetectorRegion : public QWidget {
  Q_OBJECT
 public:
  RawTouchGestureDetectorRegion(std::weak_ptr<FFI> ffi, bool isCamera, QWidget* parent = nullptr);

  RawTouchGestureDetectorRegionState& state() { return state_; }
  void setChild(QWidget* child);
  // Installs the handlers again, as on every rebuild of the region.
  void rebuild() { state_.makeGestures(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  RawTouchGestureDetectorRegionState state_;
  QWidget* child_ = nullptr;
};

}  // namespace marovane::ui
