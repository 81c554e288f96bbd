#include "desktop/widgets/raw_input_regions/scale_recognizer.h"

#include <QLineF>
#include <cmath>

namespace marovane::ui {

using namespace gesture_constants;

namespace {

double scaleSlop(PointerDeviceKind kind) { return kind == PointerDeviceKind::mouse ? 1.0 : kScaleSlop; }
double panSlop(PointerDeviceKind kind) { return kind == PointerDeviceKind::mouse ? 2.0 : kPanSlop; }

QPointF meanOf(const std::map<int, QPointF>& positions) {
  QPointF sum;
  for (const auto& [pointer, position] : positions) sum += position;
  return positions.empty() ? QPointF() : sum / static_cast<double>(positions.size());
}

}  // namespace

void ScaleGestureRecognizer::addAllowedPointer(const GesturePointerEvent& down) {
  OneSequenceGestureRecognizer::addAllowedPointer(down);
  if (state_ != State::ready) return;
  state_ = State::possible;
  initialSpan_ = 0;
  currentSpan_ = 0;
  currentFocalPoint_.reset();
  globalPositions_.clear();
  localPositions_.clear();
}

void ScaleGestureRecognizer::handleEvent(const GesturePointerEvent& event) {
  bool didChangeConfiguration = false;
  bool shouldStartIfAccepted = false;
  kind_ = event.kind;
  switch (event.type) {
    case GesturePointerType::move:
      globalPositions_[event.pointer] = event.position;
      localPositions_[event.pointer] = event.localPosition;
      shouldStartIfAccepted = true;
      break;
    case GesturePointerType::down:
      globalPositions_[event.pointer] = event.position;
      localPositions_[event.pointer] = event.localPosition;
      didChangeConfiguration = true;
      shouldStartIfAccepted = true;
      break;
    case GesturePointerType::up:
    case GesturePointerType::cancel:
      globalPositions_.erase(event.pointer);
      localPositions_.erase(event.pointer);
      didChangeConfiguration = true;
      break;
  }
  update();
  if (!didChangeConfiguration || reconfigure()) advanceStateMachine(shouldStartIfAccepted, event);
  stopTrackingIfPointerNoLongerDown(event);
}

void ScaleGestureRecognizer::update() {
  const bool first = !currentFocalPoint_.has_value();
  currentFocalPoint_ = meanOf(globalPositions_);
  const QPointF previousLocal = localFocalPoint_;
  localFocalPoint_ = meanOf(localPositions_);
  delta_ = first ? QPointF() : localFocalPoint_ - previousLocal;
  double deviation = 0;
  for (const auto& [pointer, position] : globalPositions_) deviation += QLineF(*currentFocalPoint_, position).length();
  currentSpan_ = globalPositions_.empty() ? 0 : deviation / static_cast<double>(globalPositions_.size());
}

bool ScaleGestureRecognizer::reconfigure() {
  initialFocalPoint_ = *currentFocalPoint_;
  initialSpan_ = currentSpan_;
  if (state_ != State::started) return true;
  GestureDetails end;
  end.kind = kind_;
  end.pointerCount = pointerCount();
  invokeCallback("onEnd", [&] {
    if (onEnd) onEnd(end);
  });
  state_ = State::accepted;
  return false;
}

void ScaleGestureRecognizer::advanceStateMachine(bool shouldStartIfAccepted, const GesturePointerEvent& event) {
  if (state_ == State::ready) state_ = State::possible;
  if (state_ == State::possible) {
    const double spanDelta = std::abs(currentSpan_ - initialSpan_);
    const double focalPointDelta = QLineF(*currentFocalPoint_, initialFocalPoint_).length();
    if (spanDelta > scaleSlop(event.kind) || focalPointDelta > panSlop(event.kind)) resolve(GestureDisposition::accepted);
  } else if (state_ == State::accepted || state_ == State::started) {
    resolve(GestureDisposition::accepted);
  }
  if (state_ == State::accepted && shouldStartIfAccepted) {
    state_ = State::started;
    dispatchOnStart();
  }
  if (state_ == State::started && onUpdate) {
    GestureDetails details;
    details.kind = kind_;
    details.globalPosition = *currentFocalPoint_;
    details.localPosition = localFocalPoint_;
    details.delta = delta_;
    details.scale = scaleFactor();
    details.pointerCount = pointerCount();
    invokeCallback("onUpdate", [&] { onUpdate(details); });
  }
}

void ScaleGestureRecognizer::dispatchOnStart() {
  if (!onStart) return;
  GestureDetails details;
  details.kind = kind_;
  details.globalPosition = currentFocalPoint_.value_or(QPointF());
  details.localPosition = localFocalPoint_;
  details.pointerCount = pointerCount();
  invokeCallback("onStart", [&] { onStart(details); });
}

void ScaleGestureRecognizer::acceptGesture(int /*pointer*/) {
  if (state_ != State::possible) return;
  state_ = State::started;
  dispatchOnStart();
}

void ScaleGestureRecognizer::rejectGesture(int pointer) {
  globalPositions_.erase(pointer);
  localPositions_.erase(pointer);
  stopTrackingPointer(pointer);
}

void ScaleGestureRecognizer::didStopTrackingLastPointer(int /*pointer*/) {
  if (state_ == State::possible) resolve(GestureDisposition::rejected);
  state_ = State::ready;
}

}  // namespace marovane::ui
