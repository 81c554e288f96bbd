// The touch region's handlers: what each recognised gesture sends to the remote side.

#include <cmath>

#include "common/window_context/window_context.h"
#include "desktop/widgets/raw_input_regions/raw_touch_gesture_detector_region.h"
#include "generated_bridge/bridge_result.h"
#include "models/cursor_model/cursor_model.h"
#include "models/input_model/input_model.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

using bridge::runLogged;

namespace {

// A drag that starts this soon after a long press goes down starts where the long press did.
constexpr std::int64_t kLongPressPanWindowMs = 500;

const QString kAndroid = QStringLiteral("Android");

// The steps of a gesture's calls, each on the session while it lives; the session is not kept
// alive across a wait.
QCoro::Task<bool> moveCursor(std::weak_ptr<FFI> weak, QPointF at) {
  auto ffi = weak.lock();
  if (!ffi) co_return false;
  QCoro::Task<bool> moving = ffi->cursorModel().move(at.x(), at.y());
  ffi.reset();
  co_return co_await std::move(moving);
}

QCoro::Task<void> sendButton(std::weak_ptr<FFI> weak, const char* type, MouseButtons button) {
  auto ffi = weak.lock();
  if (!ffi) co_return;
  QCoro::Task<void> sending = ffi->inputModel().sendMouse(QString::fromLatin1(type), button);
  ffi.reset();
  co_await std::move(sending);
}

// A left button-down that the gesture leaves held: its own end lets it go, else the gesture's
// end does (see releaseHeldLeftButton). A down whose gesture ended while it was on its way has
// nothing left to end it, and is let go at once.
QCoro::Task<void> pressLeft(std::weak_ptr<FFI> weak, std::shared_ptr<HeldLeftButton> held) {
  held->down = true;
  co_await sendButton(weak, "down", MouseButtons::left);
  if (!held->touching && held->down) {
    held->down = false;
    co_await sendButton(weak, "up", MouseButtons::left);
  }
}

// Any left button-up lets go of what a gesture held.
QCoro::Task<void> releaseLeft(std::weak_ptr<FFI> weak, std::shared_ptr<HeldLeftButton> held) {
  held->down = false;
  co_await sendButton(weak, "up", MouseButtons::left);
}

QCoro::Task<void> click(std::weak_ptr<FFI> weak, MouseButtons button) {
  auto ffi = weak.lock();
  if (!ffi) co_return;
  QCoro::Task<void> clicking = ffi->inputModel().tap(button);
  ffi.reset();
  co_await std::move(clicking);
}

}  // namespace

bool RawTouchGestureDetectorRegionState::touchGoesOn(const GestureDetails& details) {
  if (details.kind) lastDeviceKind = details.kind;
  return !isNotTouchBasedDevice();
}

bool RawTouchGestureDetectorRegionState::isPeerAndroid() const {
  auto ffi = ffi_.lock();
  return ffi && ffi->ffiModel().pi().platform == kAndroid;
}

void RawTouchGestureDetectorRegionState::onTapDown(const GestureDetails& details) {
  lastTapDownGlobalPosition = details.globalPosition;
  if (!touchGoesOn(details)) return;
  lastTapDownPosition = details.localPosition;
  lastTapDownDetails = details;
}

void RawTouchGestureDetectorRegionState::onTapUp(const GestureDetails& details) {
  const std::optional<GestureDetails> down = std::exchange(lastTapDownDetails, std::nullopt);
  if (!touchGoesOn(details)) return;
  // The down and its up go together: a click holds nothing once it is sent.
  auto clickAt = [](std::weak_ptr<FFI> weak, std::shared_ptr<HeldLeftButton> held, QPointF at,
                    bool withDown) -> QCoro::Task<void> {
    if (!co_await moveCursor(weak, at)) co_return;
    if (withDown) co_await sendButton(weak, "down", MouseButtons::left);
    co_await releaseLeft(weak, held);
  };
  runLogged(clickAt(ffi_, heldLeft_, details.localPosition, down.has_value() && !touchPanStarted), "onTapUp");
}

void RawTouchGestureDetectorRegionState::onDoubleTapDown(const GestureDetails& details) {
  if (!touchGoesOn(details)) return;
  lastTapDownPosition = details.localPosition;
  auto ffi = ffi_.lock();
  if (!ffi) return;
  runLogged(ffi->cursorModel().move(details.localPosition.x(), details.localPosition.y()), "onDoubleTapDown");
}

void RawTouchGestureDetectorRegionState::onDoubleTap() {
  if (isNotTouchBasedDevice()) return;
  auto ffi = ffi_.lock();
  if (!ffi || !lastTapDownPosition || !ffi->cursorModel().isInRemoteRect(*lastTapDownPosition)) return;
  auto doubleClick = [](std::weak_ptr<FFI> weak) -> QCoro::Task<void> {
    co_await click(weak, MouseButtons::left);
    co_await click(weak, MouseButtons::left);
  };
  runLogged(doubleClick(ffi_), "onDoubleTap");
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
  auto press = [](std::weak_ptr<FFI> weak, std::shared_ptr<HeldLeftButton> held, QPointF at) -> QCoro::Task<void> {
    co_await moveCursor(weak, at);
    co_await pressLeft(weak, held);
  };
  runLogged(press(ffi_, heldLeft_, details.localPosition), "onLongPressDown");
}

void RawTouchGestureDetectorRegionState::onLongPress() {
  if (isNotTouchBasedDevice() || isPeerAndroid()) return;
  auto rightClick = [](std::weak_ptr<FFI> weak, QPointF at) -> QCoro::Task<void> {
    if (!co_await moveCursor(weak, at)) co_return;
    co_await click(weak, MouseButtons::right);
  };
  runLogged(rightClick(ffi_, longPressPosition), "onLongPress");
}

void RawTouchGestureDetectorRegionState::onLongPressUp() {
  if (isNotTouchBasedDevice()) return;
  runLogged(releaseLeft(ffi_, heldLeft_), "onLongPressUp");
}

void RawTouchGestureDetectorRegionState::onLongPressMoveUpdate(const GestureDetails& details) {
  if (!isPeerAndroid() || !touchGoesOn(details)) return;
  auto ffi = ffi_.lock();
  if (!ffi || !ffi->cursorModel().isInRemoteRect(details.localPosition)) return;
  runLogged(moveCursor(ffi_, details.localPosition), "onLongPressMoveUpdate");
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
  runLogged(click(ffi_, MouseButtons::right), "onDoubleFinerTap");
}

void RawTouchGestureDetectorRegionState::onOneFingerPanStart(const GestureDetails& details) {
  const std::optional<GestureDetails> down = std::exchange(lastTapDownDetails, std::nullopt);
  if (!touchGoesOn(details)) return;
  auto ffi = ffi_.lock();
  if (!ffi) return;
  const QPointF at = details.localPosition;
  const bool inside = !ffi->cursorModel().shouldBlock(at.x(), at.y()) && ffi->cursorModel().isInRemoteRect(at);
  // Set at once: the pan's updates come before the start's calls are over.
  if (inside) touchPanStarted = true;
  const bool fromLongPress = inside && ffi->context().clock().nowMs() - longPressTimeMs < kLongPressPanWindowMs;
  auto start = [](std::weak_ptr<FFI> weak, std::shared_ptr<HeldLeftButton> held, std::optional<QPointF> tapDown,
                  bool inside, bool fromLongPress, QPointF longPress, QPointF at) -> QCoro::Task<void> {
    if (tapDown) co_await moveCursor(weak, *tapDown);
    if (!inside) co_return;
    auto ffi = weak.lock();
    if (!ffi) co_return;
    ffi->cursorModel().trySetRemoteWindowCoords();
    const bool relative = ffi->inputModel().relativeMouseMode();
    ffi.reset();
    if (fromLongPress) co_await moveCursor(weak, longPress);
    if (!relative) co_await pressLeft(weak, held);
    co_await moveCursor(weak, at);
  };
  const std::optional<QPointF> tapDown = down ? std::optional<QPointF>(down->localPosition) : std::nullopt;
  runLogged(start(ffi_, heldLeft_, tapDown, inside, fromLongPress, longPressPosition, at), "onOneFingerPanStart");
}

void RawTouchGestureDetectorRegionState::onOneFingerPanUpdate(const GestureDetails& details) {
  if (!touchGoesOn(details) || !touchPanStarted) return;
  auto ffi = ffi_.lock();
  if (!ffi || ffi->cursorModel().shouldBlock(details.localPosition.x(), details.localPosition.y())) return;
  if (ffi->inputModel().relativeMouseMode()) {
    runLogged(ffi->inputModel().sendMobileRelativeMouseMove(details.delta.x(), details.delta.y()), "relative move");
  } else {
    runLogged(ffi->cursorModel().updatePan(details.delta, details.localPosition, true), "updatePan");
  }
}

void RawTouchGestureDetectorRegionState::onOneFingerPanEnd(const GestureDetails& details) {
  touchPanStarted = false;
  if (!touchGoesOn(details)) return;
  auto ffi = ffi_.lock();
  if (!ffi) return;
  ffi->cursorModel().clearRemoteWindowCoords();
  if (!ffi->inputModel().relativeMouseMode()) runLogged(releaseLeft(ffi_, heldLeft_), "onOneFingerPanEnd");
}

void RawTouchGestureDetectorRegionState::onOneFingerPanCancel() { touchPanStarted = false; }

void RawTouchGestureDetectorRegionState::onTwoFingerScaleStart(const GestureDetails& /*details*/) {
  lastTapDownDetails.reset();
  // Each pinch counts from its own start: the last one's scale would turn the first step of this
  // one into a jump back.
  lastScale = 1.0;
}

void RawTouchGestureDetectorRegionState::onTwoFingerScaleUpdate(const GestureDetails& details) {
  if (!touchGoesOn(details)) return;
  const int change = static_cast<int>(std::trunc((details.scale - lastScale) * 1000));
  lastScale = details.scale;
  if (change == 0 || isCamera_) return;
  if (auto ffi = ffi_.lock()) ffi->inputModel().sendTouchScale(change);
}

void RawTouchGestureDetectorRegionState::onTwoFingerScaleEnd(const GestureDetails& details) {
  if (!touchGoesOn(details) || isCamera_) return;
  auto ffi = ffi_.lock();
  if (!ffi) return;
  ffi->inputModel().sendTouchScale(0);
  runLogged(releaseLeft(ffi_, heldLeft_), "onTwoFingerScaleEnd");
}

void RawTouchGestureDetectorRegionState::releaseHeldLeftButton() {
  if (heldLeft_->down) runLogged(releaseLeft(ffi_, heldLeft_), "release held button");
}

GestureCallback RawTouchGestureDetectorRegionState::onThreeFingerVerticalDragUpdate() {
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

}  // namespace marovane::ui
