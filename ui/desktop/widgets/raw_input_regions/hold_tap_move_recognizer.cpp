#include "desktop/widgets/raw_input_regions/hold_tap_move_recognizer.h"

#include <QLineF>
#include <exception>
#include <vector>

#include "log/log.h"

namespace marovane::ui {

using namespace gesture_constants;

namespace {

constexpr std::chrono::milliseconds kFirstTapUpWait{300};
constexpr std::chrono::milliseconds kSecondTapHold{300};

}  // namespace

HoldTapMoveGestureRecognizer::HoldTapMoveGestureRecognizer(GestureEnvironment& environment)
    : GestureRecognizer(environment), firstTapUpTimer_(environment), secondTapDownTimer_(environment) {}

HoldTapMoveGestureRecognizer::~HoldTapMoveGestureRecognizer() {
  trackers_.stopTrackingAll(environment_.router, this);
  if (firstTap_) firstTap_->stopTrackingPointer(environment_.router, this);
}

bool HoldTapMoveGestureRecognizer::isPointerAllowed(const GesturePointerEvent& down) const {
  if (!firstTap_ && (down.buttons != pointer_buttons::left || (!onHoldDragStart && !onHoldDragUpdate && !onHoldDragEnd))) {
    return false;
  }
  return GestureRecognizer::isPointerAllowed(down);
}

void HoldTapMoveGestureRecognizer::addAllowedPointer(const GesturePointerEvent& down) {
  if (firstTap_) {
    if (!firstTap_->isWithinGlobalTolerance(down, kDoubleTapSlop)) return;  // too far from the tap
    if (!firstTap_->hasElapsedMinTime() || !firstTap_->hasSameButton(down)) reset();
  }
  trackTap(down);
}

void HoldTapMoveGestureRecognizer::trackTap(const GesturePointerEvent& down) {
  firstTapUpTimer_.cancel();
  secondTapDownTimer_.cancel();
  auto tracker = std::make_unique<TapTracker>(down, environment_.arena.add(down.pointer, this), kDoubleTapMinTime,
                                              environment_.clock);
  TapTracker* tracked = trackers_.add(std::move(tracker));
  lastPointerDownEvent_ = down;
  tracked->startTrackingPointer(environment_.router, this, [this](const GesturePointerEvent& event) { handleEvent(event); });
}

void HoldTapMoveGestureRecognizer::handleEvent(const GesturePointerEvent& event) {
  TapTracker* tracker = trackers_.find(event.pointer);
  if (tracker == nullptr) return;
  switch (event.type) {
    case GesturePointerType::up:
      if (!firstTap_ && secondTap_ == nullptr) {
        registerFirstTap(tracker);
      } else if (firstTap_ && secondTap_ == nullptr) {
        reject(tracker);
      } else if (secondTap_ != nullptr && secondTap_->pointer() == event.pointer && onHoldDragEnd) {
        const GestureDetails end;
        invokeCallback("onHoldDragEnd", [&] { onHoldDragEnd(end); });
        secondTap_ = nullptr;
        isStart_ = false;
      }
      break;
    case GesturePointerType::down:
      if (firstTap_ && secondTap_ == nullptr) registerSecondTap(tracker);
      break;
    case GesturePointerType::move:
      // Moves within the slop of the down are no moves, also once the drag has begun.
      if (tracker->isWithinGlobalTolerance(event, kTouchSlop)) break;
      if (secondTap_ != nullptr && secondTap_->pointer() == event.pointer) {
        if (!isStart_) resolveHold();
        if (onHoldDragUpdate) {
          GestureDetails update;
          update.globalPosition = event.position;
          update.localPosition = event.localPosition;
          update.delta = event.delta;
          invokeCallback("onHoldDragUpdate", [&] { onHoldDragUpdate(update); });
        }
      }
      break;
    case GesturePointerType::cancel:
      reject(tracker);
      break;
  }
}

void HoldTapMoveGestureRecognizer::registerFirstTap(TapTracker* tracker) {
  if (!firstTapUpTimer_.isActive()) firstTapUpTimer_.start(kFirstTapUpWait, [this] { reset(); });
  environment_.arena.hold(tracker->pointer(), this);
  tracker->stopTrackingPointer(environment_.router, this);
  firstTap_ = trackers_.take(tracker->pointer());
}

void HoldTapMoveGestureRecognizer::registerSecondTap(TapTracker* tracker) {
  if (firstTap_) {
    firstTapUpTimer_.cancel();
    firstTap_->stopTrackingPointer(environment_.router, this);
    // The first tap is forgotten here, and so is this recognizer's hold on its arena.
    const int first = firstTap_->pointer();
    firstTap_.reset();
    environment_.arena.release(first, this);
  }
  if (!secondTapDownTimer_.isActive()) secondTapDownTimer_.start(kSecondTapHold, [this] { resolveHold(); });
  environment_.arena.hold(tracker->pointer(), this);
  secondTap_ = tracker;
}

void HoldTapMoveGestureRecognizer::resolveHold() {
  secondTapDownTimer_.cancel();
  if (firstTap_) firstTap_->entry().resolve(GestureDisposition::accepted);
  if (secondTap_ != nullptr) secondTap_->entry().resolve(GestureDisposition::accepted);
  isStart_ = true;
  if (onHoldDragStart) {
    GestureDetails start;
    if (lastPointerDownEvent_) start.kind = kindForPointer(lastPointerDownEvent_->pointer);
    invokeCallback("onHoldDragStart", [&] { onHoldDragStart(start); });
  }
}

void HoldTapMoveGestureRecognizer::rejectGesture(int pointer) {
  if (TapTracker* tracker = trackers_.find(pointer)) {
    reject(tracker);
  } else if (firstTap_ && firstTap_->pointer() == pointer) {
    reject(firstTap_.get());
  }
}

void HoldTapMoveGestureRecognizer::reject(TapTracker* tracker) {
  try {
    isStart_ = false;
    // Kept alive to the end here, whichever holder it came from.
    const std::unique_ptr<TapTracker> kept = trackers_.takeIf(tracker);
    if (tracker == secondTap_) secondTap_ = nullptr;
    tracker->entry().resolve(GestureDisposition::rejected);
    tracker->stopTrackingPointer(environment_.router, this);
    reset();
  } catch (const std::exception& error) {
    vqx::log::get("App::gestures")->debug("Failed to _reject:{}", error.what());
  }
}

void HoldTapMoveGestureRecognizer::reset() {
  isStart_ = false;
  firstTapUpTimer_.cancel();
  secondTapDownTimer_.cancel();
  if (firstTap_) {
    std::unique_ptr<TapTracker> first = std::move(firstTap_);
    reject(first.get());
    environment_.arena.release(first->pointer(), this);
  }
  firstTap_.reset();
  secondTap_ = nullptr;
  for (int pointer : trackers_.pointers()) {
    if (TapTracker* tracker = trackers_.find(pointer)) reject(tracker);
  }
}

}  // namespace marovane::ui
