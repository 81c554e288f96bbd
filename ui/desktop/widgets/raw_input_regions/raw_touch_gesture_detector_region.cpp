#include "desktop/widgets/raw_input_regions/raw_touch_gesture_detector_region.h"

#include <QResizeEvent>

#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "models/cursor_model/cursor_model.h"
#include "models/input_model/input_model.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

using bridge::runLogged;

namespace {

// Table rows: what each recognizer is made as.
const QString kTap = QStringLiteral("tap");
const QString kDoubleTap = QStringLiteral("double tap");
const QString kLongPress = QStringLiteral("long press");
const QString kHoldTapMove = QStringLiteral("HoldTapMoveGestureRecognizer");
const QString kDoubleFinerTap = QStringLiteral("DoubleFinerTapGestureRecognizer");
const QString kCustomTouch = QStringLiteral("CustomTouchGestureRecognizer");

}  // namespace

RawTouchGestureDetectorRegionState::RawTouchGestureDetectorRegionState(std::weak_ptr<FFI> ffi, bool isCamera)
    : ffi_(std::move(ffi)), isCamera_(isCamera) {}

const std::vector<std::shared_ptr<GestureRecognizer>>& RawTouchGestureDetectorRegionState::makeGestures() {
  if (recognizers_.empty()) {
    for (const QString& row : {kTap, kDoubleTap, kLongPress, kHoldTapMove, kDoubleFinerTap, kCustomTouch}) {
      recognizers_.push_back(std::make_shared<GestureRecognizer>(row));
    }
  }
  auto bind = [this](void (RawTouchGestureDetectorRegionState::*handler)(const GestureDetails&)) -> GestureHandler {
    return [this, handler](const GestureDetails& details) { (this->*handler)(details); };
  };
  using S = RawTouchGestureDetectorRegionState;
  // The tap, long-press, one-finger pan and two-finger scale handlers of the session page come
  // with the touch work; their rows carry only this region's handlers so far.
  recognizer(kTap)->install({});
  recognizer(kDoubleTap)->install({{QStringLiteral("onDoubleTapDown"), bind(&S::onDoubleTapDown)}});
  recognizer(kLongPress)->install({{QStringLiteral("onLongPressDown"), bind(&S::onLongPressDown)}});
  recognizer(kHoldTapMove)->install({{QStringLiteral("onHoldDragStart"), bind(&S::onHoldDragStart)},
                                     {QStringLiteral("onHoldDragUpdate"), bind(&S::onHoldDragUpdate)},
                                     {QStringLiteral("onHoldDragEnd"), bind(&S::onHoldDragEnd)}});
  recognizer(kDoubleFinerTap)->install({{QStringLiteral("onDoubleFinerTapDown"), bind(&S::onDoubleFinerTapDown)},
                                        {QStringLiteral("onDoubleFinerTap"), bind(&S::onDoubleFinerTap)}});
  std::map<QString, GestureHandler> custom;
  if (GestureHandler threeFinger = onThreeFingerVerticalDragUpdate()) {
    custom.emplace(QStringLiteral("onThreeFingerVerticalDragUpdate"), std::move(threeFinger));
  }
  recognizer(kCustomTouch)->install(std::move(custom));
  return recognizers_;
}

std::shared_ptr<GestureRecognizer> RawTouchGestureDetectorRegionState::recognizer(const QString& madeAs) const {
  for (const auto& entry : recognizers_) {
    if (entry->madeAs() == madeAs) return entry;
  }
  return nullptr;
}

bool RawTouchGestureDetectorRegionState::touchGoesOn(const GestureDetails& details) {
  if (details.kind) lastDeviceKind = details.kind;
  return !isNotTouchBasedDevice();
}

bool RawTouchGestureDetectorRegionState::isPeerAndroid() const {
  auto ffi = ffi_.lock();
  return ffi && ffi->ffiModel().pi().platform == QLatin1String("Android");
}

void RawTouchGestureDetectorRegionState::onLongPressDown(const GestureDetails& details) {
  if (!touchGoesOn(details)) return;
  lastTapDownPosition = details.localPosition;
  longPressPosition = details.localPosition;
  auto ffi = ffi_.lock();
  if (!ffi || !ffi->cursorModel().isInRemoteRect(details.localPosition)) return;
  longPressTimeMs = ffi->context().clock().nowMs();
  if (!isPeerAndroid()) return;
  // An Android peer holds the left button from the start of the long press.
  auto press = [](std::weak_ptr<FFI> weak, QPointF at) -> QCoro::Task<void> {
    auto owner = weak.lock();
    if (!owner) co_return;
    CursorModel& cursor = owner->cursorModel();
    owner.reset();
    co_await cursor.move(at.x(), at.y());
    owner = weak.lock();
    if (!owner) co_return;
    InputModel& input = owner->inputModel();
    owner.reset();
    co_await input.tapDown(MouseButtons::left);
  };
  runLogged(press(ffi_, details.localPosition), "onLongPressDown");
}

void RawTouchGestureDetectorRegionState::onDoubleTapDown(const GestureDetails& details) {
  if (!touchGoesOn(details)) return;
  lastTapDownPosition = details.localPosition;
  auto ffi = ffi_.lock();
  if (!ffi) return;
  runLogged(ffi->cursorModel().move(details.localPosition.x(), details.localPosition.y()), "onDoubleTapDown");
}

void RawTouchGestureDetectorRegionState::onHoldDragStart(const GestureDetails& details) { touchGoesOn(details); }

void RawTouchGestureDetectorRegionState::onHoldDragUpdate(const GestureDetails& /*details*/) {}

void RawTouchGestureDetectorRegionState::onHoldDragEnd(const GestureDetails& /*details*/) {}

void RawTouchGestureDetectorRegionState::onDoubleFinerTapDown(const GestureDetails& details) {
  if (!touchGoesOn(details)) return;
  doubleFinerTapPosition = details.localPosition;
}

void RawTouchGestureDetectorRegionState::onDoubleFinerTap(const GestureDetails& details) {
  if (!touchGoesOn(details)) return;
  auto ffi = ffi_.lock();
  if (!ffi || !doubleFinerTapPosition || !ffi->cursorModel().isInRemoteRect(*doubleFinerTapPosition)) return;
  // A right click at the remote pointer's current place.
  runLogged(ffi->inputModel().tap(MouseButtons::right), "onDoubleFinerTap");
}

GestureHandler RawTouchGestureDetectorRegionState::onThreeFingerVerticalDragUpdate() {
  if (isPeerAndroid()) return nullptr;
  return [this](const GestureDetails& details) {
    if (!touchGoesOn(details)) return;
    threeFingerScrollAccumulator += details.delta.y() / 4;
    int step = 0;
    if (threeFingerScrollAccumulator > 1) {
      step = 1;
    } else if (threeFingerScrollAccumulator < -1) {
      step = -1;
    }
    if (step == 0) return;
    threeFingerScrollAccumulator = 0;
    if (auto ffi = ffi_.lock()) runLogged(ffi->inputModel().scroll(step), "scroll");
  };
}

RawTouchGestureDetectorRegion::RawTouchGestureDetectorRegion(std::weak_ptr<FFI> ffi, bool isCamera, QWidget* parent)
    : QWidget(parent), state_(std::move(ffi), isCamera) {
  setObjectName(QStringLiteral("RawTouchGestureDetectorRegion"));
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  state_.makeGestures();
}

void RawTouchGestureDetectorRegion::setChild(QWidget* child) {
  child_ = child;
  child_->setParent(this);
  child_->setGeometry(rect());
  child_->show();
}

void RawTouchGestureDetectorRegion::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (child_ != nullptr) child_->setGeometry(rect());
}

}  // namespace marovane::ui
