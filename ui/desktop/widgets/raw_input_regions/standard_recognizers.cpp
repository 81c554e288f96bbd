#include "desktop/widgets/raw_input_regions/standard_recognizers.h"

#include <vector>

namespace marovane::ui {

using namespace gesture_constants;

namespace {

GestureDetails detailsOf(const GesturePointerEvent& event, std::optional<PointerDeviceKind> kind) {
  GestureDetails details;
  details.kind = kind;
  details.globalPosition = event.position;
  details.localPosition = event.localPosition;
  details.pointerCount = 1;
  return details;
}

}  // namespace

TapGestureRecognizer::TapGestureRecognizer(GestureEnvironment& environment)
    : PrimaryPointerGestureRecognizer(environment, kPressTimeout, kTouchSlop, kTouchSlop) {}

bool TapGestureRecognizer::isPointerAllowed(const GesturePointerEvent& down) const {
  if (down.buttons != pointer_buttons::left) return false;
  if (!onTapDown && !onTapUp && !onTap && !onTapCancel) return false;
  return PrimaryPointerGestureRecognizer::isPointerAllowed(down);
}

void TapGestureRecognizer::addAllowedPointer(const GesturePointerEvent& down) {
  if (state() == State::ready) {
    // A gesture that ended without a decision is forgotten.
    if (down_ && up_) reset();
    down_ = down;
  }
  if (down_) PrimaryPointerGestureRecognizer::addAllowedPointer(down);
}

void TapGestureRecognizer::handlePrimaryPointer(const GesturePointerEvent& event) {
  if (event.type == GesturePointerType::up) {
    up_ = event;
    checkUp();
  } else if (event.type == GesturePointerType::cancel) {
    resolve(GestureDisposition::rejected);
    if (sentTapDown_) checkCancel();
    reset();
  } else if (down_ && event.buttons != down_->buttons) {
    resolve(GestureDisposition::rejected);
    if (primaryPointer()) stopTrackingPointer(*primaryPointer());
  }
}

void TapGestureRecognizer::resolve(GestureDisposition disposition) {
  if (wonArenaForPrimaryPointer_ && disposition == GestureDisposition::rejected) {
    checkCancel();
    reset();
  }
  PrimaryPointerGestureRecognizer::resolve(disposition);
}

void TapGestureRecognizer::acceptGesture(int pointer) {
  PrimaryPointerGestureRecognizer::acceptGesture(pointer);
  if (primaryPointer() != pointer) return;
  checkDown();
  wonArenaForPrimaryPointer_ = true;
  checkUp();
}

void TapGestureRecognizer::rejectGesture(int pointer) {
  PrimaryPointerGestureRecognizer::rejectGesture(pointer);
  if (primaryPointer() != pointer) return;
  if (sentTapDown_) checkCancel();
  reset();
}

void TapGestureRecognizer::checkDown() {
  if (sentTapDown_ || !down_) return;
  const GestureDetails details = detailsOf(*down_, kindForPointer(down_->pointer));
  invokeCallback("onTapDown", [&] {
    if (onTapDown) onTapDown(details);
  });
  sentTapDown_ = true;
}

void TapGestureRecognizer::checkUp() {
  if (!wonArenaForPrimaryPointer_ || !up_ || !down_) return;
  const GestureDetails details = detailsOf(*up_, up_->kind);
  invokeCallback("onTapUp", [&] {
    if (onTapUp) onTapUp(details);
  });
  invokeCallback("onTap", onTap);
  reset();
}

void TapGestureRecognizer::checkCancel() { invokeCallback("onTapCancel", onTapCancel); }

void TapGestureRecognizer::reset() {
  sentTapDown_ = false;
  wonArenaForPrimaryPointer_ = false;
  up_.reset();
  down_.reset();
}

DoubleTapGestureRecognizer::DoubleTapGestureRecognizer(GestureEnvironment& environment)
    : GestureRecognizer(environment), doubleTapTimer_(environment) {}

DoubleTapGestureRecognizer::~DoubleTapGestureRecognizer() {
  trackers_.stopTrackingAll(environment_.router, this);
  if (firstTap_) firstTap_->stopTrackingPointer(environment_.router, this);
}

bool DoubleTapGestureRecognizer::isPointerAllowed(const GesturePointerEvent& down) const {
  if (!firstTap_ && (down.buttons != pointer_buttons::left || (!onDoubleTap && !onDoubleTapDown))) return false;
  return GestureRecognizer::isPointerAllowed(down);
}

void DoubleTapGestureRecognizer::addAllowedPointer(const GesturePointerEvent& down) {
  if (firstTap_) {
    if (!firstTap_->isWithinGlobalTolerance(down, kDoubleTapSlop)) return;  // too far for a second tap
    if (!firstTap_->hasElapsedMinTime() || !firstTap_->hasSameButton(down)) {
      // A touch screen that saw one touch twice, or another button: this down starts anew.
      reset();
      trackTap(down);
      return;
    }
    if (onDoubleTapDown) {
      const GestureDetails details = detailsOf(down, kindForPointer(down.pointer));
      invokeCallback("onDoubleTapDown", [&] { onDoubleTapDown(details); });
    }
  }
  trackTap(down);
}

void DoubleTapGestureRecognizer::trackTap(const GesturePointerEvent& down) {
  doubleTapTimer_.cancel();
  auto tracker = std::make_unique<TapTracker>(down, environment_.arena.add(down.pointer, this), kDoubleTapMinTime,
                                              environment_.clock);
  TapTracker* tracked = trackers_.add(std::move(tracker));
  tracked->startTrackingPointer(environment_.router, this, [this](const GesturePointerEvent& event) { handleEvent(event); });
}

void DoubleTapGestureRecognizer::handleEvent(const GesturePointerEvent& event) {
  TapTracker* tracker = trackers_.find(event.pointer);
  if (tracker == nullptr) return;
  if (event.type == GesturePointerType::up) {
    if (!firstTap_) {
      registerFirstTap(tracker);
    } else {
      registerSecondTap(tracker);
    }
  } else if (event.type == GesturePointerType::move) {
    if (!tracker->isWithinGlobalTolerance(event, kTouchSlop)) reject(tracker);
  } else if (event.type == GesturePointerType::cancel) {
    reject(tracker);
  }
}

void DoubleTapGestureRecognizer::rejectGesture(int pointer) {
  if (TapTracker* tracker = trackers_.find(pointer)) {
    reject(tracker);
  } else if (firstTap_ && firstTap_->pointer() == pointer) {
    reject(firstTap_.get());
  }
}

void DoubleTapGestureRecognizer::reject(TapTracker* tracker) {
  // Kept alive to the end here, whichever holder it came from.
  const std::unique_ptr<TapTracker> kept = trackers_.takeIf(tracker);
  tracker->entry().resolve(GestureDisposition::rejected);
  tracker->stopTrackingPointer(environment_.router, this);
  if (!firstTap_) return;
  if (tracker == firstTap_.get()) {
    reset();
  } else if (trackers_.empty()) {
    reset();
  }
}

void DoubleTapGestureRecognizer::reset() {
  doubleTapTimer_.cancel();
  if (firstTap_) {
    std::unique_ptr<TapTracker> first = std::move(firstTap_);
    reject(first.get());
    environment_.arena.release(first->pointer(), this);
  }
  clearTrackers();
}

void DoubleTapGestureRecognizer::registerFirstTap(TapTracker* tracker) {
  if (!doubleTapTimer_.isActive()) doubleTapTimer_.start(kDoubleTapTimeout, [this] { reset(); });
  environment_.arena.hold(tracker->pointer(), this);
  tracker->stopTrackingPointer(environment_.router, this);
  std::unique_ptr<TapTracker> first = trackers_.take(tracker->pointer());
  clearTrackers();
  firstTap_ = std::move(first);
}

void DoubleTapGestureRecognizer::registerSecondTap(TapTracker* tracker) {
  firstTap_->entry().resolve(GestureDisposition::accepted);
  tracker->entry().resolve(GestureDisposition::accepted);
  tracker->stopTrackingPointer(environment_.router, this);
  const std::unique_ptr<TapTracker> second = trackers_.take(tracker->pointer());
  invokeCallback("onDoubleTap", onDoubleTap);
  reset();
}

void DoubleTapGestureRecognizer::clearTrackers() {
  for (int pointer : trackers_.pointers()) {
    if (TapTracker* tracker = trackers_.find(pointer)) reject(tracker);
  }
}

LongPressGestureRecognizer::LongPressGestureRecognizer(GestureEnvironment& environment,
                                                       std::chrono::milliseconds duration)
    : PrimaryPointerGestureRecognizer(environment, duration, kTouchSlop, std::nullopt) {}

bool LongPressGestureRecognizer::isPointerAllowed(const GesturePointerEvent& down) const {
  if (down.buttons != pointer_buttons::left) return false;
  if (!onLongPressDown && !onLongPress && !onLongPressMoveUpdate && !onLongPressUp && !onLongPressCancel) return false;
  return PrimaryPointerGestureRecognizer::isPointerAllowed(down);
}

void LongPressGestureRecognizer::didExceedDeadline() {
  // The time is up: this is a long press, whoever else wanted the pointer.
  resolve(GestureDisposition::accepted);
  longPressAccepted_ = true;
  if (primaryPointer()) PrimaryPointerGestureRecognizer::acceptGesture(*primaryPointer());
  invokeCallback("onLongPress", onLongPress);
}

void LongPressGestureRecognizer::handlePrimaryPointer(const GesturePointerEvent& event) {
  switch (event.type) {
    case GesturePointerType::up:
      if (longPressAccepted_) {
        invokeCallback("onLongPressUp", onLongPressUp);
      } else {
        resolve(GestureDisposition::rejected);
      }
      reset();
      break;
    case GesturePointerType::cancel:
      checkLongPressCancel();
      reset();
      break;
    case GesturePointerType::down: {
      initialButtons_ = event.buttons;
      const GestureDetails details = detailsOf(event, kindForPointer(event.pointer));
      invokeCallback("onLongPressDown", [&] {
        if (onLongPressDown) onLongPressDown(details);
      });
      break;
    }
    case GesturePointerType::move:
      if (event.buttons != initialButtons_ && !longPressAccepted_) {
        resolve(GestureDisposition::rejected);
        if (primaryPointer()) stopTrackingPointer(*primaryPointer());
      } else if (longPressAccepted_) {
        const GestureDetails details = detailsOf(event, event.kind);
        invokeCallback("onLongPressMoveUpdate", [&] {
          if (onLongPressMoveUpdate) onLongPressMoveUpdate(details);
        });
      }
      break;
  }
}

void LongPressGestureRecognizer::resolve(GestureDisposition disposition) {
  if (disposition == GestureDisposition::rejected) {
    if (longPressAccepted_) {
      reset();
    } else {
      checkLongPressCancel();
    }
  }
  PrimaryPointerGestureRecognizer::resolve(disposition);
}

void LongPressGestureRecognizer::checkLongPressCancel() {
  if (state() == State::possible) invokeCallback("onLongPressCancel", onLongPressCancel);
}

void LongPressGestureRecognizer::reset() {
  longPressAccepted_ = false;
  initialButtons_.reset();
}

}  // namespace marovane::ui
