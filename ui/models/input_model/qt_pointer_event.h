#pragma once

#include <optional>

#include "models/input_model/pointer_event.h"

class QMouseEvent;
class QNativeGestureEvent;
class QPointingDevice;
class QWheelEvent;

namespace marovane::ui {

// Qt's events as pointer events. `windowOrigin` is where the receiving region lies in its window.
PointerDeviceKind deviceKindOf(const QPointingDevice* device);
PointerEvent pointerEventOf(const QMouseEvent& event, PointerEventKind kind, QPointF windowOrigin);

// A pinch or a trackpad scroll turned into pan-zoom phases. One per region: it keeps the scale of
// the running gesture, which Qt reports as steps.
class PanZoomTracker {
 public:
  // A trackpad scroll (pixel deltas with phases) becomes a pan-zoom event, a plain wheel a
  // scroll; momentum phases give none (the model runs its own fling).
  std::optional<PointerEvent> fromWheel(const QWheelEvent& event, QPointF windowOrigin);
  // Pinch begin, zoom steps and end; other gestures give none.
  std::optional<PointerEvent> fromNativeGesture(const QNativeGestureEvent& event, QPointF windowOrigin);

 private:
  double scale_ = 1.0;
};

}  // namespace marovane::ui
