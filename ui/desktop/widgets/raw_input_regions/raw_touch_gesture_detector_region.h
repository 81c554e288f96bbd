#pragma once

#include <QPointF>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "desktop/widgets/raw_input_regions/gesture_recognizer.h"

class QPointingDevice;
class QTouchEvent;

namespace marovane::ui {

class CustomTouchGestureRecognizer;
class DoubleFinerTapGestureRecognizer;
class DoubleTapGestureRecognizer;
class FFI;
class HoldTapMoveGestureRecognizer;
class LongPressGestureRecognizer;
class TapGestureRecognizer;

// The touch state of one region, with the handlers that drive the remote mouse from touches. On
// a desktop a touch is the pointer itself: a tap clicks where the finger is, a double tap double
// clicks, a long press right-clicks, a one-finger drag drags with the left button, a pinch
// scales and three fingers scroll. Mouse and trackpad input is left to the pointer region: every
// handler stops unless the last gesture came from a touch-based device. The handlers await the
// cursor's moves and the input calls of one gesture in order.
// Whether the last left-button message the region's gestures sent was a down, and whether a
// finger is on the region; shared with the gestures' calls still under way.
struct HeldLeftButton {
  bool down = false;
  bool touching = false;
};

class RawTouchGestureDetectorRegionState {
 public:
  RawTouchGestureDetectorRegionState(std::weak_ptr<FFI> ffi, bool isCamera);
  ~RawTouchGestureDetectorRegionState();
  RawTouchGestureDetectorRegionState(const RawTouchGestureDetectorRegionState&) = delete;
  RawTouchGestureDetectorRegionState& operator=(const RawTouchGestureDetectorRegionState&) = delete;

  // The recognizer table, one recognizer per row in table order (tap, double tap, long press,
  // hold-tap-move, two-finger tap, custom touch); made on the first call and kept, their handlers
  // installed again on every call.
  const std::vector<GestureRecognizer*>& makeGestures();
  // The handlers that depend on the peer's platform (none for three fingers on an Android peer),
  // chosen again when the peer info comes, which may be after the region was built.
  void choosePeerHandlers();
  // One step of one pointer: a down is offered to every recognizer, then the event goes to the
  // routes of its pointer and the pointer's arena closes (down) or is swept (up, cancel). Once
  // the last finger has gone, a left button that a gesture still holds is let go.
  void handlePointerEvent(const GesturePointerEvent& event);

  TapGestureRecognizer& tap() const { return *tap_; }
  DoubleTapGestureRecognizer& doubleTap() const { return *doubleTap_; }
  LongPressGestureRecognizer& longPress() const { return *longPress_; }
  HoldTapMoveGestureRecognizer& holdTapMove() const { return *holdTapMove_; }
  DoubleFinerTapGestureRecognizer& doubleFinerTap() const { return *doubleFinerTap_; }
  CustomTouchGestureRecognizer& customTouch() const { return *customTouch_; }
  GestureEnvironment& environment() { return *environment_; }

  void onTapDown(const GestureDetails& details);
  void onTapUp(const GestureDetails& details);
  void onTap() {}
  void onDoubleTapDown(const GestureDetails& details);
  void onDoubleTap();
  void onLongPressDown(const GestureDetails& details);
  void onLongPress();
  void onLongPressUp();
  void onLongPressMoveUpdate(const GestureDetails& details);
  void onHoldDragStart(const GestureDetails& details);
  void onHoldDragUpdate(const GestureDetails& details);
  void onHoldDragEnd(const GestureDetails& details);
  void onDoubleFinerTapDown(const GestureDetails& details);
  void onDoubleFinerTap(const GestureDetails& details);
  void onOneFingerPanStart(const GestureDetails& details);
  void onOneFingerPanUpdate(const GestureDetails& details);
  void onOneFingerPanEnd(const GestureDetails& details);
  void onOneFingerPanCancel();
  void onTwoFingerScaleStart(const GestureDetails& details);
  void onTwoFingerScaleUpdate(const GestureDetails& details);
  void onTwoFingerScaleEnd(const GestureDetails& details);
  // None for an Android peer: three-finger drags do nothing there.
  GestureCallback onThreeFingerVerticalDragUpdate();

  // Two-finger scales send no scale messages for a camera.
  bool isCamera() const { return isCamera_; }
  const std::weak_ptr<FFI>& ffi() const { return ffi_; }
  bool isNotTouchBasedDevice() const { return !lastDeviceKind || !isTouchBased(*lastDeviceKind); }
  std::optional<PointerDeviceKind> lastDeviceKind;
  std::optional<GestureDetails> lastTapDownDetails;
  std::optional<QPointF> lastTapDownGlobalPosition;
  std::optional<QPointF> lastTapDownPosition;
  QPointF longPressPosition;
  std::int64_t longPressTimeMs = 0;
  bool touchPanStarted = false;
  double lastScale = 1.0;
  double threeFingerScrollAccumulator = 0;
  std::optional<QPointF> doubleFinerTapPosition;

 private:
  // Records the kind of details that carry one; true when the handler goes on.
  bool touchGoesOn(const GestureDetails& details);
  // A gesture that ended another way than its own end (a change of finger count, a rejection, a
  // long press that was not one) leaves no button down on the peer.
  void releaseHeldLeftButton();
  bool isPeerAndroid() const;

  std::weak_ptr<FFI> ffi_;
  bool isCamera_;
  std::unique_ptr<GestureEnvironment> environment_;
  std::unique_ptr<TapGestureRecognizer> tap_;
  std::unique_ptr<DoubleTapGestureRecognizer> doubleTap_;
  std::unique_ptr<LongPressGestureRecognizer> longPress_;
  std::unique_ptr<HoldTapMoveGestureRecognizer> holdTapMove_;
  std::unique_ptr<DoubleFinerTapGestureRecognizer> doubleFinerTap_;
  std::unique_ptr<CustomTouchGestureRecognizer> customTouch_;
  std::vector<GestureRecognizer*> recognizers_;
  std::shared_ptr<HeldLeftButton> heldLeft_ = std::make_shared<HeldLeftButton>();
  std::set<int> fingers_;
};

// The kind of pointer a Qt pointing device is: a touch screen's fingers are touches, a stylus's
// tip a stylus and its eraser an inverted stylus.
PointerDeviceKind pointerDeviceKindOf(const QPointingDevice* device);

// Gives the points of Qt's touch events pointer ids that are never used twice (Qt reuses its
// point ids) and turns them into the recognizers' pointer events, positions local to `region`.
class TouchPointerIds {
 public:
  std::vector<GesturePointerEvent> translate(const QTouchEvent& event, const QWidget& region);

 private:
  struct Active {
    int pointer;
    QPointF local;
  };
  std::map<int, Active> active_;
  int next_ = 1;
};

// Recognises touch gestures around the pointer region and turns them into mouse actions of the
// session. It takes Qt's touch events itself, so touches never reach the pointer region as
// mouse events. It draws nothing; its child fills it.
class RawTouchGestureDetectorRegion : public QWidget {
  Q_OBJECT
 public:
  RawTouchGestureDetectorRegion(std::weak_ptr<FFI> ffi, bool isCamera, QWidget* parent = nullptr);

  RawTouchGestureDetectorRegionState& state() { return state_; }
  void setChild(QWidget* child);
  // Installs the handlers again, as on every rebuild of the region.
  void rebuild() { state_.makeGestures(); }

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  RawTouchGestureDetectorRegionState state_;
  TouchPointerIds ids_;
  QWidget* child_ = nullptr;
};

}  // namespace marovane::ui
