#include "desktop/widgets/raw_input_regions/gesture_recognizer.h"

#include <QLineF>
#include <exception>

#include "log/log.h"

namespace marovane::ui {

void GestureTimer::start(std::chrono::milliseconds delay, std::function<void()> fire) {
  timer_.start(delay, [this, fire = std::move(fire)] {
    fire();
    environment_.arena.drainMicrotasks();
  });
}

void GestureRecognizer::addPointer(const GesturePointerEvent& down) {
  pointerToKind_[down.pointer] = down.kind;
  if (isPointerAllowed(down)) {
    addAllowedPointer(down);
  } else {
    handleNonAllowedPointer(down);
  }
}

bool GestureRecognizer::isPointerAllowed(const GesturePointerEvent& /*down*/) const { return true; }

std::optional<PointerDeviceKind> GestureRecognizer::kindForPointer(int pointer) const {
  auto it = pointerToKind_.find(pointer);
  if (it == pointerToKind_.end()) return std::nullopt;
  return it->second;
}

void GestureRecognizer::invokeCallback(const char* name, const std::function<void()>& callback) {
  if (!callback) return;
  try {
    callback();
  } catch (const std::exception& error) {
    vqx::log::get("App::gestures")->error("Error caught by the gesture {} handler: {}", name, error.what());
  } catch (...) {
    vqx::log::get("App::gestures")->error("Error caught by the gesture {} handler", name);
  }
}

OneSequenceGestureRecognizer::~OneSequenceGestureRecognizer() {
  for (int pointer : tracked_) environment_.router.removeRoute(pointer, this);
}

void OneSequenceGestureRecognizer::handleNonAllowedPointer(const GesturePointerEvent& /*down*/) {
  resolve(GestureDisposition::rejected);
}

void OneSequenceGestureRecognizer::dispose() {
  resolve(GestureDisposition::rejected);
  for (int pointer : tracked_) environment_.router.removeRoute(pointer, this);
  tracked_.clear();
}

void OneSequenceGestureRecognizer::startTrackingPointer(int pointer) {
  environment_.router.addRoute(pointer, this, [this](const GesturePointerEvent& event) { handleEvent(event); });
  tracked_.insert(pointer);
  entries_.insert_or_assign(pointer, environment_.arena.add(pointer, this));
}

void OneSequenceGestureRecognizer::stopTrackingPointer(int pointer) {
  if (!tracked_.contains(pointer)) return;
  environment_.router.removeRoute(pointer, this);
  tracked_.erase(pointer);
  if (tracked_.empty()) didStopTrackingLastPointer(pointer);
}

void OneSequenceGestureRecognizer::stopTrackingIfPointerNoLongerDown(const GesturePointerEvent& event) {
  if (event.type == GesturePointerType::up || event.type == GesturePointerType::cancel) stopTrackingPointer(event.pointer);
}

void OneSequenceGestureRecognizer::resolve(GestureDisposition disposition) {
  std::map<int, GestureArenaEntry> entries;
  entries.swap(entries_);
  for (const auto& [pointer, entry] : entries) entry.resolve(disposition);
}

void OneSequenceGestureRecognizer::resolvePointer(int pointer, GestureDisposition disposition) {
  auto it = entries_.find(pointer);
  if (it == entries_.end()) return;
  const GestureArenaEntry entry = it->second;
  entries_.erase(it);
  entry.resolve(disposition);
}

PrimaryPointerGestureRecognizer::PrimaryPointerGestureRecognizer(GestureEnvironment& environment,
                                                                 std::optional<std::chrono::milliseconds> deadline,
                                                                 std::optional<double> preAcceptSlop,
                                                                 std::optional<double> postAcceptSlop)
    : OneSequenceGestureRecognizer(environment),
      deadline_(deadline),
      preAcceptSlop_(preAcceptSlop),
      postAcceptSlop_(postAcceptSlop),
      timer_(environment) {}

void PrimaryPointerGestureRecognizer::addAllowedPointer(const GesturePointerEvent& down) {
  OneSequenceGestureRecognizer::addAllowedPointer(down);
  if (state_ != State::ready) return;
  state_ = State::possible;
  primaryPointer_ = down.pointer;
  initialGlobalPosition_ = down.position;
  if (deadline_) timer_.start(*deadline_, [this] { didExceedDeadline(); });
}

void PrimaryPointerGestureRecognizer::handleNonAllowedPointer(const GesturePointerEvent& down) {
  if (!gestureAccepted_) OneSequenceGestureRecognizer::handleNonAllowedPointer(down);
}

void PrimaryPointerGestureRecognizer::handleEvent(const GesturePointerEvent& event) {
  if (state_ == State::possible && primaryPointer_ == event.pointer) {
    const double distance = QLineF(event.position, initialGlobalPosition_).length();
    const bool pastPreAccept = !gestureAccepted_ && preAcceptSlop_ && distance > *preAcceptSlop_;
    const bool pastPostAccept = gestureAccepted_ && postAcceptSlop_ && distance > *postAcceptSlop_;
    if (event.type == GesturePointerType::move && (pastPreAccept || pastPostAccept)) {
      resolve(GestureDisposition::rejected);
      stopTrackingPointer(*primaryPointer_);
    } else {
      handlePrimaryPointer(event);
    }
  }
  stopTrackingIfPointerNoLongerDown(event);
}

void PrimaryPointerGestureRecognizer::acceptGesture(int pointer) {
  if (primaryPointer_ != pointer) return;
  timer_.cancel();
  gestureAccepted_ = true;
}

void PrimaryPointerGestureRecognizer::rejectGesture(int pointer) {
  if (primaryPointer_ != pointer || state_ != State::possible) return;
  timer_.cancel();
  state_ = State::defunct;
}

void PrimaryPointerGestureRecognizer::didStopTrackingLastPointer(int /*pointer*/) {
  timer_.cancel();
  state_ = State::ready;
  gestureAccepted_ = false;
}

}  // namespace marovane::ui
