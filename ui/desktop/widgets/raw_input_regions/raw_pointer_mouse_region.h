#pragma once

#include <QCursor>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "models/input_model/pointer_event.h"
#include "models/input_model/qt_pointer_event.h"

namespace marovane::ui {

class FFI;

// The handlers a page gives a pointer region.
struct PointerRegionHandlers {
  std::function<void()> onEnter;
  std::function<void()> onExit;
  // Called first on a pointer down.
  std::function<void(const PointerEvent&)> onPointerDown;
  // Where the region's origin lies in the window's coordinates, as the canvas counts them; the
  // region's place in its top-level widget when not given.
  std::function<QPointF()> originInWindow;
};

// Passes the mouse and trackpad events over a remote-desktop image to the session's input model.
// It draws nothing: the image behind it shows through. It sets no cursor of its own in a
// view-only session, nor without a cursor given; the views around it choose then.
class RawPointerMouseRegion : public QWidget {
  Q_OBJECT
 public:
  RawPointerMouseRegion(std::weak_ptr<FFI> ffi, PointerRegionHandlers handlers, QWidget* parent = nullptr);

  void setRegionCursor(std::optional<QCursor> cursor);

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QPointF windowOrigin() const;
  void applyCursor();
  void dispatch(const PointerEvent& event);

  std::weak_ptr<FFI> ffi_;
  PointerRegionHandlers handlers_;
  std::optional<QCursor> cursor_;
  PanZoomTracker panZoom_;
};

// The reduced pointer region of a camera image: hover only, with y raised to 0, and the down
// handler; no cursor of its own.
class CameraRawPointerMouseRegion : public QWidget {
  Q_OBJECT
 public:
  CameraRawPointerMouseRegion(std::weak_ptr<FFI> ffi, PointerRegionHandlers handlers, QWidget* parent = nullptr);

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QPointF windowOrigin() const;

  std::weak_ptr<FFI> ffi_;
  PointerRegionHandlers handlers_;
};

}  // namespace marovane::ui
