#include "models/input_model/qt_pointer_event.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWheelEvent>

namespace marovane::ui {

namespace {

// Qt's wheel angle is positive away from the user (scrolling up); the pointer event's delta is
// positive down.
QPointF scrollDeltaOf(const QWheelEvent& event) {
  const QPoint angle = event.angleDelta();
  return {-static_cast<double>(angle.x()), -static_cast<double>(angle.y())};
}

PointerEvent base(const QSinglePointEvent& event, PointerEventKind kind, QPointF windowOrigin) {
  PointerEvent pointer;
  pointer.kind = kind;
  pointer.device = deviceKindOf(event.pointingDevice());
  pointer.buttons = static_cast<int>(event.buttons().toInt()) & 0x1f;
  pointer.localPosition = event.position();
  pointer.position = event.position() + windowOrigin;
  return pointer;
}

}  // namespace

PointerDeviceKind deviceKindOf(const QPointingDevice* device) {
  if (device == nullptr) return PointerDeviceKind::mouse;
  switch (device->type()) {
    case QInputDevice::DeviceType::Mouse:
      return PointerDeviceKind::mouse;
    case QInputDevice::DeviceType::TouchScreen:
      return PointerDeviceKind::touch;
    case QInputDevice::DeviceType::TouchPad:
      return PointerDeviceKind::trackpad;
    case QInputDevice::DeviceType::Stylus:
    case QInputDevice::DeviceType::Airbrush:
      return device->pointerType() == QPointingDevice::PointerType::Eraser ? PointerDeviceKind::invertedStylus
                                                                          : PointerDeviceKind::stylus;
    default:
      return PointerDeviceKind::unknown;
  }
}

PointerEvent pointerEventOf(const QMouseEvent& event, PointerEventKind kind, QPointF windowOrigin) {
  PointerEvent pointer = base(event, kind, windowOrigin);
  // A pointer is down from its first button to its last: a press while another button is held,
  // or a release that leaves one held, is a move whose bits changed.
  const int held = pointer.buttons;
  const int changed = static_cast<int>(event.button()) & 0x1f;
  if (kind == PointerEventKind::down && (held & ~changed) != 0) pointer.kind = PointerEventKind::move;
  if (kind == PointerEventKind::up && held != 0) pointer.kind = PointerEventKind::move;
  // Synthesised from touch by the platform: the finger's kind, not the mouse's.
  if (event.source() == Qt::MouseEventSynthesizedBySystem) pointer.device = PointerDeviceKind::touch;
  return pointer;
}

std::optional<PointerEvent> PanZoomTracker::fromWheel(const QWheelEvent& event, QPointF windowOrigin) {
  const Qt::ScrollPhase phase = event.phase();
  if (phase == Qt::NoScrollPhase) {
    PointerEvent pointer = base(event, PointerEventKind::scroll, windowOrigin);
    pointer.scrollDelta = scrollDeltaOf(event);
    return pointer;
  }
  switch (phase) {
    case Qt::ScrollBegin: {
      scale_ = 1.0;
      PointerEvent pointer = base(event, PointerEventKind::panZoomStart, windowOrigin);
      pointer.device = PointerDeviceKind::trackpad;
      return pointer;
    }
    case Qt::ScrollUpdate: {
      PointerEvent pointer = base(event, PointerEventKind::panZoomUpdate, windowOrigin);
      pointer.device = PointerDeviceKind::trackpad;
      pointer.panDelta = QPointF(event.pixelDelta());
      pointer.scale = scale_;
      return pointer;
    }
    case Qt::ScrollEnd: {
      PointerEvent pointer = base(event, PointerEventKind::panZoomEnd, windowOrigin);
      pointer.device = PointerDeviceKind::trackpad;
      return pointer;
    }
    default:
      return std::nullopt;
  }
}

std::optional<PointerEvent> PanZoomTracker::fromNativeGesture(const QNativeGestureEvent& event, QPointF windowOrigin) {
  PointerEvent pointer = base(event, PointerEventKind::panZoomUpdate, windowOrigin);
  pointer.device = PointerDeviceKind::trackpad;
  switch (event.gestureType()) {
    case Qt::BeginNativeGesture:
      scale_ = 1.0;
      pointer.kind = PointerEventKind::panZoomStart;
      return pointer;
    case Qt::ZoomNativeGesture:
      scale_ *= 1.0 + event.value();
      pointer.scale = scale_;
      return pointer;
    case Qt::EndNativeGesture:
      pointer.kind = PointerEventKind::panZoomEnd;
      return pointer;
    default:
      return std::nullopt;
  }
}

}  // namespace marovane::ui
