#include "desktop/widgets/raw_input_regions/custom_touch_gesture_recognizer.h"

#include "log/log.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::gestures"); }

GestureDetails dragOf(const GestureDetails& update) {
  GestureDetails drag;
  drag.kind = update.kind;
  drag.globalPosition = update.globalPosition;
  drag.localPosition = update.localPosition;
  drag.delta = update.delta;
  drag.pointerCount = update.pointerCount;
  return drag;
}

}  // namespace

QString gestureStateText(GestureState state) {
  switch (state) {
    case GestureState::none:
      return QStringLiteral("GestureState.none");
    case GestureState::oneFingerPan:
      return QStringLiteral("GestureState.oneFingerPan");
    case GestureState::twoFingerScale:
      return QStringLiteral("GestureState.twoFingerScale");
    case GestureState::threeFingerVerticalDrag:
      return QStringLiteral("GestureState.threeFingerVerticalDrag");
  }
  return {};
}

CustomTouchGestureRecognizer::CustomTouchGestureRecognizer(GestureEnvironment& environment)
    : ScaleGestureRecognizer(environment), debounce_(environment) {
  init();
}

void CustomTouchGestureRecognizer::init() {
  logger()->debug("CustomTouchGestureRecognizer init");
  onUpdate = [this](const GestureDetails& update) { onScaleUpdate(update); };
  onEnd = [this](const GestureDetails& end) { onScaleEnd(end); };
}

void CustomTouchGestureRecognizer::onScaleUpdate(const GestureDetails& update) {
  debounce_.cancel();
  if (update.pointerCount == 1 && state_ != GestureState::oneFingerPan) {
    onOneFingerStartDebounce(update);
  } else if (update.pointerCount == 2 && state_ != GestureState::twoFingerScale) {
    onTwoFingerStartDebounce(update);
  } else if (update.pointerCount == 3 && state_ != GestureState::threeFingerVerticalDrag) {
    state_ = GestureState::threeFingerVerticalDrag;
    logger()->debug("start threeFingerScale");
  }
  switch (state_) {
    case GestureState::none:
      break;
    case GestureState::oneFingerPan:
      if (onOneFingerPanUpdate) onOneFingerPanUpdate(dragOf(update));
      break;
    case GestureState::twoFingerScale:
      if (onTwoFingerScaleUpdate) onTwoFingerScaleUpdate(update);
      break;
    case GestureState::threeFingerVerticalDrag:
      if (onThreeFingerVerticalDragUpdate) onThreeFingerVerticalDragUpdate(dragOf(update));
      break;
  }
}

void CustomTouchGestureRecognizer::onOneFingerStartDebounce(const GestureDetails& update) {
  auto start = [this, drag = dragOf(update)](const char* line) {
    state_ = GestureState::oneFingerPan;
    if (onOneFingerPanStart) onOneFingerPanStart(drag);
    logger()->debug("{}", line);
  };
  if (state_ == GestureState::none) {
    start("start oneFingerPan");
  } else {
    debounce_.start(kDebounce, [start] { start("debounce start oneFingerPan"); });
  }
}

void CustomTouchGestureRecognizer::onTwoFingerStartDebounce(const GestureDetails& update) {
  auto start = [this, focal = dragOf(update)](const char* line) {
    state_ = GestureState::twoFingerScale;
    if (onTwoFingerScaleStart) onTwoFingerScaleStart(focal);
    logger()->debug("{}", line);
  };
  if (state_ == GestureState::threeFingerVerticalDrag) {
    debounce_.start(kDebounce, [start] { start("debounce start twoFingerScale"); });
  } else {
    start("start twoFingerScale");
  }
}

void CustomTouchGestureRecognizer::onScaleEnd(const GestureDetails& end) {
  logger()->debug("ScaleGestureRecognizer onEnd");
  debounce_.cancel();
  switch (state_) {
    case GestureState::twoFingerScale:
      logger()->debug("TwoFingerState.scale onEnd");
      if (onTwoFingerScaleEnd) onTwoFingerScaleEnd(end);
      break;
    case GestureState::oneFingerPan:
      logger()->debug("OneFingerState.pan onEnd");
      if (onOneFingerPanEnd) onOneFingerPanEnd(end);
      break;
    case GestureState::threeFingerVerticalDrag:
      logger()->debug("ThreeFingerState.vertical onEnd");
      break;
    case GestureState::none:
      break;
  }
  debounce_.start(kDebounce, [this] { state_ = GestureState::none; });
}

void CustomTouchGestureRecognizer::rejectGesture(int pointer) {
  ScaleGestureRecognizer::rejectGesture(pointer);
  if (state_ == GestureState::oneFingerPan && onOneFingerPanCancel) onOneFingerPanCancel();
  state_ = GestureState::none;
}

}  // namespace marovane::ui
