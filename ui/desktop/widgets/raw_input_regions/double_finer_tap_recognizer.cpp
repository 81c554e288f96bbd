#include "desktop/widgets/raw_input_regions/double_finer_tap_recognizer.h"

#include <vector>

#include "log/log.h"

namespace marovane::ui {

using namespace gesture_constants;

namespace {

constexpr std::chrono::milliseconds kTwoFingerWindow{300};

auto logger() { return vqx::log::get("App::gestures"); }

}  // namespace

DoubleFinerTapGestureRecognizer::DoubleFinerTapGestureRecognizer(GestureEnvironment& environment)
    : GestureRecognizer(environment), firstTapDownTimer_(environment) {}

DoubleFinerTapGestureRecognizer::~DoubleFinerTapGestureRecognizer() {
  trackers_.stopTrackingAll(environment_.router, this);
}

bool DoubleFinerTapGestureRecognizer::isPointerAllowed(const GesturePointerEvent& down) const {
  if (down.buttons != pointer_buttons::left || (!onDoubleFinerTapDown && !onDoubleFinerTap)) return false;
  return GestureRecognizer::isPointerAllowed(down);
}

void DoubleFinerTapGestureRecognizer::addAllowedPointer(const GesturePointerEvent& down) {
  logger()->debug("addAllowedPointer");
  if (!isFirstTapDown_) {
    isFirstTapDown_ = true;
    firstPointerDownEvent_ = down;
    if (!firstTapDownTimer_.isActive()) firstTapDownTimer_.start(kTwoFingerWindow, [this] { timeoutCheck(); });
  } else if (onDoubleFinerTapDown) {
    GestureDetails details;
    details.kind = kindForPointer(down.pointer);
    details.globalPosition = down.position;
    details.localPosition = down.localPosition;
    invokeCallback("onDoubleFinerTapDown", [&] { onDoubleFinerTapDown(details); });
  }
  trackTap(down);
}

void DoubleFinerTapGestureRecognizer::trackTap(const GesturePointerEvent& down) {
  auto tracker = std::make_unique<TapTracker>(down, environment_.arena.add(down.pointer, this), kDoubleTapMinTime,
                                              environment_.clock);
  TapTracker* tracked = trackers_.add(std::move(tracker));
  tracked->startTrackingPointer(environment_.router, this, [this](const GesturePointerEvent& event) { handleEvent(event); });
  environment_.arena.hold(down.pointer, this);
}

void DoubleFinerTapGestureRecognizer::handleEvent(const GesturePointerEvent& event) {
  TapTracker* tracker = trackers_.find(event.pointer);
  if (tracker == nullptr) return;
  switch (event.type) {
    case GesturePointerType::up:
      logger()->debug("PointerUpEvent");
      upPointers_.insert(event.pointer);
      break;
    case GesturePointerType::move:
      if (!tracker->isWithinGlobalTolerance(event, kTouchSlop)) reject(event.pointer);
      break;
    case GesturePointerType::cancel:
      reject(event.pointer);
      break;
    case GesturePointerType::down:
      break;
  }
}

void DoubleFinerTapGestureRecognizer::timeoutCheck() {
  isFirstTapDown_ = false;
  if (upPointers_.size() == 2) {
    resolveTap();
  } else {
    reset();
  }
  upPointers_.clear();
}

void DoubleFinerTapGestureRecognizer::resolveTap() {
  if (onDoubleFinerTap) {
    GestureDetails details;
    if (firstPointerDownEvent_) details.kind = kindForPointer(firstPointerDownEvent_->pointer);
    invokeCallback("onDoubleFinerTap", [&] { onDoubleFinerTap(details); });
  }
  std::vector<GestureArenaEntry> entries;
  for (int pointer : trackers_.pointers()) entries.push_back(trackers_.find(pointer)->entry());
  for (const GestureArenaEntry& entry : entries) entry.resolve(GestureDisposition::accepted);
  reset();
}

void DoubleFinerTapGestureRecognizer::rejectGesture(int pointer) {
  if (trackers_.find(pointer) != nullptr) reject(pointer);
}

void DoubleFinerTapGestureRecognizer::reject(int pointer) {
  const std::unique_ptr<TapTracker> tracker = trackers_.take(pointer);
  if (!tracker) return;
  tracker->entry().resolve(GestureDisposition::rejected);
  tracker->stopTrackingPointer(environment_.router, this);
}

void DoubleFinerTapGestureRecognizer::reset() {
  firstTapDownTimer_.cancel();
  for (int pointer : trackers_.pointers()) reject(pointer);
}

}  // namespace marovane::ui
