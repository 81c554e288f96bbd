#include "desktop/widgets/raw_input_regions/raw_touch_gesture_detector_region.h"

#include <QPointingDevice>
#include <QResizeEvent>
#include <QTouchEvent>

#include "common/window_context/window_context.h"
#include "desktop/widgets/raw_input_regions/custom_touch_gesture_recognizer.h"
#include "desktop/widgets/raw_input_regions/double_finer_tap_recognizer.h"
#include "desktop/widgets/raw_input_regions/hold_tap_move_recognizer.h"
#include "desktop/widgets/raw_input_regions/standard_recognizers.h"
#include "models/session_model/ffi.h"
#include "models/session_model/ffi_model.h"

namespace marovane::ui {

namespace {

UiClock clockOf(const std::weak_ptr<FFI>& ffi) {
  if (auto owner = ffi.lock()) return owner->context().clock();
  return UiClock::system();
}

}  // namespace

RawTouchGestureDetectorRegionState::RawTouchGestureDetectorRegionState(std::weak_ptr<FFI> ffi, bool isCamera)
    : ffi_(std::move(ffi)), isCamera_(isCamera), environment_(std::make_unique<GestureEnvironment>(clockOf(ffi_))) {}

RawTouchGestureDetectorRegionState::~RawTouchGestureDetectorRegionState() {
  // The recognizers let go of their pointers while the arena and the router are still there.
  for (GestureRecognizer* recognizer : recognizers_) recognizer->dispose();
  customTouch_.reset();
  doubleFinerTap_.reset();
  holdTapMove_.reset();
  longPress_.reset();
  doubleTap_.reset();
  tap_.reset();
}

const std::vector<GestureRecognizer*>& RawTouchGestureDetectorRegionState::makeGestures() {
  GestureEnvironment& environment = *environment_;
  if (recognizers_.empty()) {
    tap_ = std::make_unique<TapGestureRecognizer>(environment);
    doubleTap_ = std::make_unique<DoubleTapGestureRecognizer>(environment);
    longPress_ = std::make_unique<LongPressGestureRecognizer>(environment);
    holdTapMove_ = std::make_unique<HoldTapMoveGestureRecognizer>(environment);
    doubleFinerTap_ = std::make_unique<DoubleFinerTapGestureRecognizer>(environment);
    customTouch_ = std::make_unique<CustomTouchGestureRecognizer>(environment);
    recognizers_ = {tap_.get(), doubleTap_.get(), longPress_.get(), holdTapMove_.get(), doubleFinerTap_.get(),
                    customTouch_.get()};
  }
  using S = RawTouchGestureDetectorRegionState;
  auto bind = [this](void (S::*handler)(const GestureDetails&)) -> GestureCallback {
    return [this, handler](const GestureDetails& details) { (this->*handler)(details); };
  };
  auto bindPlain = [this](void (S::*handler)()) -> std::function<void()> {
    return [this, handler] { (this->*handler)(); };
  };
  tap_->onTapDown = bind(&S::onTapDown);
  tap_->onTapUp = bind(&S::onTapUp);
  tap_->onTap = bindPlain(&S::onTap);
  doubleTap_->onDoubleTapDown = bind(&S::onDoubleTapDown);
  doubleTap_->onDoubleTap = bindPlain(&S::onDoubleTap);
  longPress_->onLongPressDown = bind(&S::onLongPressDown);
  longPress_->onLongPress = bindPlain(&S::onLongPress);
  longPress_->onLongPressUp = bindPlain(&S::onLongPressUp);
  longPress_->onLongPressMoveUpdate = bind(&S::onLongPressMoveUpdate);
  holdTapMove_->onHoldDragStart = bind(&S::onHoldDragStart);
  holdTapMove_->onHoldDragUpdate = bind(&S::onHoldDragUpdate);
  holdTapMove_->onHoldDragEnd = bind(&S::onHoldDragEnd);
  doubleFinerTap_->onDoubleFinerTapDown = bind(&S::onDoubleFinerTapDown);
  doubleFinerTap_->onDoubleFinerTap = bind(&S::onDoubleFinerTap);
  customTouch_->onOneFingerPanStart = bind(&S::onOneFingerPanStart);
  customTouch_->onOneFingerPanUpdate = bind(&S::onOneFingerPanUpdate);
  customTouch_->onOneFingerPanEnd = bind(&S::onOneFingerPanEnd);
  customTouch_->onOneFingerPanCancel = bindPlain(&S::onOneFingerPanCancel);
  customTouch_->onTwoFingerScaleStart = bind(&S::onTwoFingerScaleStart);
  customTouch_->onTwoFingerScaleUpdate = bind(&S::onTwoFingerScaleUpdate);
  customTouch_->onTwoFingerScaleEnd = bind(&S::onTwoFingerScaleEnd);
  choosePeerHandlers();
  return recognizers_;
}

void RawTouchGestureDetectorRegionState::choosePeerHandlers() {
  if (customTouch_) customTouch_->onThreeFingerVerticalDragUpdate = onThreeFingerVerticalDragUpdate();
}

void RawTouchGestureDetectorRegionState::handlePointerEvent(const GesturePointerEvent& event) {
  GestureEnvironment& environment = *environment_;
  const bool lifted = event.type == GesturePointerType::up || event.type == GesturePointerType::cancel;
  if (event.type == GesturePointerType::down) {
    fingers_.insert(event.pointer);
    heldLeft_->touching = true;
    for (GestureRecognizer* recognizer : recognizers_) recognizer->addPointer(event);
  }
  environment.router.route(event);
  if (event.type == GesturePointerType::down) {
    environment.arena.close(event.pointer);
  } else if (lifted) {
    environment.arena.sweep(event.pointer);
  }
  environment.arena.drainMicrotasks();
  if (lifted && fingers_.erase(event.pointer) > 0 && fingers_.empty()) {
    heldLeft_->touching = false;
    releaseHeldLeftButton();
  }
}

PointerDeviceKind pointerDeviceKindOf(const QPointingDevice* device) {
  if (device == nullptr) return PointerDeviceKind::unknown;
  switch (device->type()) {
    case QInputDevice::DeviceType::TouchScreen:
      return PointerDeviceKind::touch;
    case QInputDevice::DeviceType::Stylus:
    case QInputDevice::DeviceType::Airbrush:
    case QInputDevice::DeviceType::Puck:
      return device->pointerType() == QPointingDevice::PointerType::Eraser ? PointerDeviceKind::invertedStylus
                                                                           : PointerDeviceKind::stylus;
    case QInputDevice::DeviceType::TouchPad:
      return PointerDeviceKind::trackpad;
    case QInputDevice::DeviceType::Mouse:
      return PointerDeviceKind::mouse;
    default:
      return PointerDeviceKind::unknown;
  }
}

std::vector<GesturePointerEvent> TouchPointerIds::translate(const QTouchEvent& event, const QWidget& region) {
  std::vector<GesturePointerEvent> out;
  const PointerDeviceKind kind = pointerDeviceKindOf(event.pointingDevice());
  auto make = [&](GesturePointerType type, int pointer, const QEventPoint& point, QPointF local, QPointF delta) {
    GesturePointerEvent step;
    step.type = type;
    step.pointer = pointer;
    step.kind = kind;
    step.buttons = pointer_buttons::left;
    step.position = point.globalPosition();
    step.localPosition = local;
    step.delta = delta;
    out.push_back(step);
  };
  if (event.type() == QEvent::TouchCancel) {
    for (const auto& [qtId, active] : active_) {
      GesturePointerEvent step;
      step.type = GesturePointerType::cancel;
      step.pointer = active.pointer;
      step.kind = kind;
      step.localPosition = active.local;
      step.position = region.mapToGlobal(active.local);
      out.push_back(step);
    }
    active_.clear();
    return out;
  }
  for (const QEventPoint& point : event.points()) {
    const QPointF local = region.mapFromGlobal(point.globalPosition());
    auto it = active_.find(point.id());
    switch (point.state()) {
      case QEventPoint::State::Pressed: {
        // A press of an id still held (its release went missing) ends the old pointer first.
        if (it != active_.end()) make(GesturePointerType::cancel, it->second.pointer, point, it->second.local, {});
        const int pointer = next_++;
        active_[point.id()] = {pointer, local};
        make(GesturePointerType::down, pointer, point, local, {});
        break;
      }
      case QEventPoint::State::Updated:
        if (it == active_.end() || it->second.local == local) break;
        make(GesturePointerType::move, it->second.pointer, point, local, local - it->second.local);
        it->second.local = local;
        break;
      case QEventPoint::State::Released:
        if (it == active_.end()) break;
        make(GesturePointerType::up, it->second.pointer, point, local, {});
        active_.erase(it);
        break;
      case QEventPoint::State::Stationary:
      case QEventPoint::State::Unknown:
        break;
    }
  }
  return out;
}

RawTouchGestureDetectorRegion::RawTouchGestureDetectorRegion(std::weak_ptr<FFI> ffi, bool isCamera, QWidget* parent)
    : QWidget(parent), state_(std::move(ffi), isCamera) {
  setObjectName(QStringLiteral("RawTouchGestureDetectorRegion"));
  setAttribute(Qt::WA_NoSystemBackground);
  // Touches come here as touches: Qt makes no mouse events of touches the region took.
  setAttribute(Qt::WA_AcceptTouchEvents);
  setMouseTracking(true);
  state_.makeGestures();
  // Some handlers depend on the peer's platform, which the region may be built before: they are
  // chosen again whenever the session's peer info changes.
  if (auto owner = state_.ffi().lock()) {
    connect(&owner->ffiModel(), &FfiModel::changed, this, [this] { state_.choosePeerHandlers(); });
  }
}

void RawTouchGestureDetectorRegion::setChild(QWidget* child) {
  child_ = child;
  child_->setParent(this);
  child_->setGeometry(rect());
  child_->show();
}

bool RawTouchGestureDetectorRegion::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
      auto* touch = static_cast<QTouchEvent*>(event);
      for (const GesturePointerEvent& step : ids_.translate(*touch, *this)) state_.handlePointerEvent(step);
      event->accept();
      return true;
    }
    default:
      return QWidget::event(event);
  }
}

void RawTouchGestureDetectorRegion::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (child_ != nullptr) child_->setGeometry(rect());
}

}  // namespace marovane::ui
