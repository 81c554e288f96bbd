#include "desktop/widgets/raw_input_regions/raw_pointer_mouse_region.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>

#include "models/input_model/input_model.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

namespace {

QPointF windowOriginOf(const QWidget& widget) {
  const QWidget* top = widget.window();
  return top == &widget ? QPointF() : QPointF(widget.mapTo(top, QPoint(0, 0)));
}

}  // namespace

RawPointerMouseRegion::RawPointerMouseRegion(std::weak_ptr<FFI> ffi, PointerRegionHandlers handlers, QWidget* parent)
    : QWidget(parent), ffi_(std::move(ffi)), handlers_(std::move(handlers)) {
  setObjectName(QStringLiteral("RawPointerMouseRegion"));
  setMouseTracking(true);
  setAttribute(Qt::WA_NoSystemBackground);
  if (auto owner = ffi_.lock()) connect(&owner->ffiModel(), &FfiModel::changed, this, [this] { applyCursor(); });
  applyCursor();
}

void RawPointerMouseRegion::setRegionCursor(std::optional<QCursor> cursor) {
  cursor_ = std::move(cursor);
  applyCursor();
}

void RawPointerMouseRegion::applyCursor() {
  auto owner = ffi_.lock();
  const bool viewOnly = owner && owner->ffiModel().viewOnly();
  if (viewOnly || !cursor_) {
    unsetCursor();
  } else {
    setCursor(*cursor_);
  }
}

QPointF RawPointerMouseRegion::windowOrigin() const {
  return handlers_.originInWindow ? handlers_.originInWindow() : windowOriginOf(*this);
}

void RawPointerMouseRegion::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  if (handlers_.onEnter) handlers_.onEnter();
}

void RawPointerMouseRegion::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (handlers_.onExit) handlers_.onExit();
}

void RawPointerMouseRegion::dispatch(const PointerEvent& event) {
  auto owner = ffi_.lock();
  if (!owner) return;
  InputModel& input = owner->inputModel();
  switch (event.kind) {
    case PointerEventKind::hover:
      input.onPointHoverImage(event);
      break;
    case PointerEventKind::down:
      if (handlers_.onPointerDown) handlers_.onPointerDown(event);
      input.onPointDownImage(event);
      break;
    case PointerEventKind::move:
      input.onPointMoveImage(event);
      break;
    case PointerEventKind::up:
      input.onPointUpImage(event);
      break;
    case PointerEventKind::scroll:
      input.onPointerSignalImage(event);
      break;
    case PointerEventKind::panZoomStart:
      input.onPointerPanZoomStart(event);
      break;
    case PointerEventKind::panZoomUpdate:
      input.onPointerPanZoomUpdate(event);
      break;
    case PointerEventKind::panZoomEnd:
      input.onPointerPanZoomEnd(event);
      break;
  }
}

void RawPointerMouseRegion::mousePressEvent(QMouseEvent* event) {
  dispatch(pointerEventOf(*event, PointerEventKind::down, windowOrigin()));
  event->accept();
}

void RawPointerMouseRegion::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is a press like the first.
  mousePressEvent(event);
}

void RawPointerMouseRegion::mouseMoveEvent(QMouseEvent* event) {
  const PointerEventKind kind = event->buttons() == Qt::NoButton ? PointerEventKind::hover : PointerEventKind::move;
  dispatch(pointerEventOf(*event, kind, windowOrigin()));
  event->accept();
}

void RawPointerMouseRegion::mouseReleaseEvent(QMouseEvent* event) {
  dispatch(pointerEventOf(*event, PointerEventKind::up, windowOrigin()));
  event->accept();
}

void RawPointerMouseRegion::wheelEvent(QWheelEvent* event) {
  if (std::optional<PointerEvent> pointer = panZoom_.fromWheel(*event, windowOrigin())) dispatch(*pointer);
  event->accept();
}

bool RawPointerMouseRegion::event(QEvent* event) {
  if (event->type() == QEvent::NativeGesture) {
    const auto* gesture = static_cast<QNativeGestureEvent*>(event);
    if (std::optional<PointerEvent> pointer = panZoom_.fromNativeGesture(*gesture, windowOrigin())) {
      dispatch(*pointer);
      event->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

QPointF CameraRawPointerMouseRegion::windowOrigin() const {
  return handlers_.originInWindow ? handlers_.originInWindow() : windowOriginOf(*this);
}

CameraRawPointerMouseRegion::CameraRawPointerMouseRegion(std::weak_ptr<FFI> ffi, PointerRegionHandlers handlers,
                                                         QWidget* parent)
    : QWidget(parent), ffi_(std::move(ffi)), handlers_(std::move(handlers)) {
  setObjectName(QStringLiteral("CameraRawPointerMouseRegion"));
  setMouseTracking(true);
  setAttribute(Qt::WA_NoSystemBackground);
}

void CameraRawPointerMouseRegion::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  if (handlers_.onEnter) handlers_.onEnter();
}

void CameraRawPointerMouseRegion::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (handlers_.onExit) handlers_.onExit();
}

void CameraRawPointerMouseRegion::mousePressEvent(QMouseEvent* event) {
  if (handlers_.onPointerDown) {
    handlers_.onPointerDown(pointerEventOf(*event, PointerEventKind::down, windowOrigin()));
  }
  event->accept();
}

void CameraRawPointerMouseRegion::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  // Drags are not listened to; only hovers reach the model.
  if (event->buttons() != Qt::NoButton) return;
  auto owner = ffi_.lock();
  if (!owner) return;
  const QPointF position = event->position() + windowOrigin();
  owner->inputModel().handlePointerDevicePos(QStringLiteral("mouse"), true, QString(), position.x(),
                                             std::max(0.0, position.y()));
}

}  // namespace marovane::ui
