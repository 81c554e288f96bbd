#pragma once

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "base/observable_values.h"
#include "generated_bridge/session_id.h"
#include "models/canvas_model/canvas_window.h"
#include "models/canvas_model/edge_scroll.h"
#include "models/canvas_model/scroll_controller.h"
#include "models/canvas_model/view_style.h"
#include "models/remote_window_coords/remote_window_coords.h"

namespace marovane::ui {

class FFI;
class WindowContext;

// The view transform of one session: where the peer's image lies in the canvas area (the window
// minus its borders and tab bar) and at what scale (logical pixels per peer pixel). It follows
// the session's view style, centres the image, moves it with the pointer when it is larger than
// the window (auto scroll), keeps the scroll fractions of the page's scroll views, and scrolls
// when the pointer pushes against an edge (edge scroll). `changed` asks the pages to redraw.
class CanvasModel : public QObject {
  Q_OBJECT
 public:
  CanvasModel(WindowContext& context, std::weak_ptr<FFI> parent, bridge::SessionId sessionId);
  ~CanvasModel() override;

  void setId(const QString& peerId) { id_ = peerId; }
  const QString& id() const { return id_; }
  const bridge::SessionId& sessionId() const { return sessionId_; }
  // Tests and pages that are not the window's outermost view give their own.
  void setWindowSource(CanvasWindowSource source) { window_ = std::move(source); }

  double x() const { return x_; }
  double y() const { return y_; }
  double scale() const { return scale_; }
  double devicePixelRatio() const { return devicePixelRatio_; }
  QSizeF size() const { return size_; }
  double scrollX() const { return scrollX_; }
  double scrollY() const { return scrollY_; }
  ScrollStyle scrollStyle() const { return scrollStyle_; }
  int edgeScrollEdgeThickness() const { return edgeScrollEdgeThickness_; }
  EdgeScrollState edgeScrollState() const { return edgeScrollState_; }
  EdgeScrollFallbackState* edgeScrollFallback() const { return edgeScrollFallback_.get(); }
  const ViewStyle& viewStyle() const { return viewStyle_; }

  // The window's edges around the canvas area.
  double leftToEdge() const;
  double rightToEdge() const;
  double topToEdge() const;
  double bottomToEdge() const;
  // The canvas area; `updateSize` also keeps it.
  QSizeF getSize() const;
  QSizeF updateSize();
  // The shown displays' size in peer pixels; 1080 x 720 before they are known.
  int getDisplayWidth() const;
  int getDisplayHeight() const;

  // Recomputes the scale and centres the image when the view style, the canvas, the displays or
  // the pixel ratio changed ("custom" always).
  QCoro::Task<void> updateViewStyle(bool refreshMousePos = true);
  QCoro::Task<void> updateScrollStyle();
  // In the scroll-bar and edge styles, with "original" or "custom": the fractions restart at 0
  // and are read again from the scroll views after `delay`. `viewStyle` none reads it.
  void tryUpdateScrollStyle(std::chrono::milliseconds delay, std::optional<QString> viewStyle = std::nullopt);

  void updateScrollPercent();
  // A value that is not finite counts as 0.
  void setScrollPercent(double x, double y);
  // (current offsets, maximum offsets) of the two scroll views.
  std::pair<QPointF, QPointF> getScrollInfo() const;
  void pushScrollPositionToUI(double x, double y);

  // Centres the displays' image in the canvas area.
  void resetOffset();
  // Auto scroll: the pointer's fraction across the canvas becomes the same fraction across the
  // image. Canvas coordinates.
  void moveDesktopMouse(double px, double py);
  void update(double x, double y, double scale);

  // Edge scroll for a pointer move at canvas coordinates.
  QCoro::Task<void> edgeScrollMouse(double px, double py);
  void performEdgeScroll(QPointF delta);
  QCoro::Task<void> initializeEdgeScrollEdgeThickness();
  void updateEdgeScrollEdgeThickness(int thickness);
  // The remote page ticks the fallback.
  void initializeEdgeScrollFallback(FrameTickerProvider& page);
  // The pointer entered the view.
  void rearmEdgeScroll() { edgeScrollState_ = EdgeScrollState::armed; }
  // The pointer left it.
  void disableEdgeScroll();
  void cancelEdgeScroll();

  // The local pointer moved over this window: the peer's cursor is no longer the one that moved.
  void updateLocalCursor();
  void activateLocalCursor();
  bool cursorEmbedded() const;
  // No tools panel covers the view here.
  double getAdjustY() const { return 0; }

  // The scroll views of the page's frame view.
  ScrollController horizontal;
  ScrollController vertical;
  // The centred image sticks out of the canvas area.
  ObservableFlag isScrollable{false, this};

  // On the session's close: position, scale and view style start again.
  void clear();

 Q_SIGNALS:
  void changed();

 private:
  void resetCanvasOffset(int displayWidth, int displayHeight);
  void resetScroll() { setScrollPercent(0, 0); }
  QCoro::Task<void> updateScrollStyleLater(std::chrono::milliseconds delay, std::optional<QString> viewStyle);
  QCoro::Task<bool> bumpMouse(int dx, int dy);

  WindowContext& context_;
  std::weak_ptr<FFI> parent_;
  bridge::SessionId sessionId_;
  CanvasWindowSource window_;
  QString id_;
  double x_ = 0;
  double y_ = 0;
  double scale_ = 1.0;
  double devicePixelRatio_ = 1.0;
  QSizeF size_{0, 0};
  double scrollX_ = 0;
  double scrollY_ = 0;
  ScrollStyle scrollStyle_ = ScrollStyle::scrollauto;
  int edgeScrollEdgeThickness_ = 100;
  EdgeScrollState edgeScrollState_ = EdgeScrollState::inactive;
  std::unique_ptr<EdgeScrollFallbackState> edgeScrollFallback_;
  bool canBumpMouse_ = true;
  ViewStyle viewStyle_;
};

// The canvas as another window sees it.
CanvasCoords canvasCoordsOf(const CanvasModel& canvas);

}  // namespace marovane::ui
