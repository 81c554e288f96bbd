// The cursor's position: the visible part of the peer's screen, mapping local points into it,
// touch moves and pans, the shown display's origin and the peer's own mouse.

#include <algorithm>

#include <QTimer>

#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "models/cursor_model/cursor_model.h"
#include "models/input_model/input_model.h"
#include "models/input_model/pointer_mapping.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

namespace {

// Edges included, unlike QRectF::contains for an empty rectangle.
bool within(double value, double low, double high) { return low <= value && value <= high; }
bool holds(const QRectF& rect, QPointF p) {
  return within(p.x(), rect.left(), rect.right()) && within(p.y(), rect.top(), rect.bottom());
}

// Moves the point into the rectangle when it lies within its span on at least one axis; none
// when it lies outside on both.
std::optional<QPointF> slideInto(const QRectF& rect, QPointF p) {
  const bool inX = within(p.x(), rect.left(), rect.right());
  const bool inY = within(p.y(), rect.top(), rect.bottom());
  if (!inX && !inY) return std::nullopt;
  return QPointF(std::clamp(p.x(), rect.left(), rect.right()), std::clamp(p.y(), rect.top(), rect.bottom()));
}

// What the cursor reads of the session's view: the image's offset and scale in the canvas, the
// canvas area in logical pixels, the image's vertical adjustment and the pixel ratio.
struct CanvasPlace {
  double x = 0;
  double y = 0;
  double scale = 1;
  QSizeF size;
  double adjustY = 0;
  double devicePixelRatio = 1;
};

CanvasPlace canvasOf(const std::shared_ptr<FFI>& ffi) {
  if (!ffi) return {};
  CanvasModel& canvas = ffi->canvasModel();
  return {canvas.x(), canvas.y(), canvas.scale(), canvas.size(), canvas.getAdjustY(), canvas.devicePixelRatio()};
}

}  // namespace

double CursorModel::scale() const { return canvasOf(parent_.lock()).scale; }

double CursorModel::devicePixelRatio() const { return canvasOf(parent_.lock()).devicePixelRatio; }

QRectF CursorModel::getVisibleRect() const {
  const CanvasPlace canvas = canvasOf(parent_.lock());
  return QRectF(displayOriginX_ - canvas.x / canvas.scale, displayOriginY_ - canvas.y / canvas.scale,
                canvas.size.width() / canvas.scale, canvas.size.height() / canvas.scale);
}

std::optional<QPointF> CursorModel::getRemotePosInRect(QPointF local) const {
  auto ffi = parent_.lock();
  const CanvasPlace canvas = canvasOf(ffi);
  const double adjustY = canvas.adjustY;
  const QPointF remote((local.x() - canvas.x) / canvas.scale + displayOriginX_,
                       (local.y() - canvas.y - adjustY) / canvas.scale + displayOriginY_);
  if (!holds(getVisibleRect(), remote)) return std::nullopt;
  if (ffi) {
    const std::optional<QRectF>& display = ffi->ffiModel().rect();
    if (display && !holds(*display, remote)) return std::nullopt;
  }
  return remote;
}

bool CursorModel::shouldBlock(double x, double y) const {
  if (blockAll_) return true;
  const QPointF p(x, y);
  if (std::any_of(blockedRects_.begin(), blockedRects_.end(), [&](const QRectF& rect) { return holds(rect, p); })) {
    return true;
  }
  auto ffi = parent_.lock();
  return ffi && ffi->ffiModel().touchMode() && toolsRect_ && holds(*toolsRect_, p);
}

QCoro::Task<bool> CursorModel::move(double x, double y) {
  if (shouldBlock(x, y)) {
    moveBlocked_ = true;
    co_return false;
  }
  moveBlocked_ = false;
  const std::optional<QPointF> remote = getRemotePosInRect(QPointF(x, y));
  if (!remote) co_return false;
  x_ = remote->x();
  y_ = remote->y();
  notify();
  sendMove(x_, y_);
  co_return true;
}

QCoro::Task<void> CursorModel::updatePan(QPointF delta, QPointF localPosition, bool) {
  auto ffi = parent_.lock();
  if (!ffi) co_return;
  if (!remoteWindowCoords_.empty() && currentWindowFrame_) {
    // A pan that left this window moves the cursor of the remote window it is over now.
    const double dpr = canvasOf(ffi).devicePixelRatio > 0 ? canvasOf(ffi).devicePixelRatio : 1.0;
    const QPointF p = localPosition;
    const bool inside = p.x() >= 0 && p.x() <= currentWindowFrame_->width() / dpr && p.y() >= 0 &&
                        p.y() <= currentWindowFrame_->height() / dpr;
    if (!inside) {
      if (const RemoteWindowCoords* other = findRemoteCoords(remoteWindowCoords_, p.x(), p.y())) {
        sendMove((p.x() - other->relativeOffset.x() / dpr) / other->canvas.scale + other->cursor.offsetX,
                 (p.y() - other->relativeOffset.y() / dpr) / other->canvas.scale + other->cursor.offsetY);
        notify();
        co_return;
      }
    }
  }
  const std::optional<QRectF> display = ffi->ffiModel().rect();
  if (!display) co_return;
  const double s = canvasOf(ffi).scale;
  const std::optional<QPointF> onDisplay = slideInto(*display, QPointF(x_ + delta.x() / s, y_ + delta.y() / s));
  if (!onDisplay) co_return;
  const std::optional<QPointF> visible = slideInto(getVisibleRect(), *onDisplay);
  if (!visible) co_return;
  x_ = visible->x();
  y_ = visible->y();
  sendMove(x_, y_);
  notify();
}

void CursorModel::trySetRemoteWindowCoords() {
  std::weak_ptr<FFI> weak = parent_;
  QTimer::singleShot(0, this, [this, weak] {
    auto fill = [](CursorModel* self, std::weak_ptr<FFI> weak) -> QCoro::Task<void> {
      auto ffi = weak.lock();
      if (!ffi) co_return;
      WindowContext& context = ffi->context();
      ffi.reset();
      std::vector<RemoteWindowCoords> coords;
      std::optional<QRectF> frame = co_await InputModel::fillRemoteCoordsAndGetCurFrame(context, coords);
      if (weak.expired()) co_return;
      self->setRemoteWindowCoords(std::move(coords), frame);
    };
    bridge::runLogged(fill(this, weak), "remote window coordinates");
  });
}

void CursorModel::setRemoteWindowCoords(std::vector<RemoteWindowCoords> coords, std::optional<QRectF> frame) {
  remoteWindowCoords_ = std::move(coords);
  currentWindowFrame_ = frame;
}

void CursorModel::clearRemoteWindowCoords() {
  currentWindowFrame_.reset();
  remoteWindowCoords_.clear();
}

void CursorModel::moveLocal() {
  const CanvasPlace canvas = canvasOf(parent_.lock());
  x_ = -canvas.x / canvas.scale + displayOriginX_;
  y_ = -canvas.y / canvas.scale + displayOriginY_;
  notify();
}

void CursorModel::updateDisplayOrigin(double x, double y, bool updateCursorPos) {
  displayOriginX_ = x;
  displayOriginY_ = y;
  if (updateCursorPos) {
    x_ = x + 1;
    y_ = y + 1;
    sendMove(x, y);
  }
  // The canvas centres the display whose origin this is.
  if (auto ffi = parent_.lock()) ffi->canvasModel().resetOffset();
  notify();
}

QCoro::Task<void> CursorModel::updateCursorPosition(SessionEvent event, QString peerId) {
  if (!isConnIn2Secs()) {
    gotMouseControl_ = false;
    lastPeerMouse_ = nowMs();
  }
  bool xOk = false;
  bool yOk = false;
  const double px = eventTextOr(event, "x").toDouble(&xOk);
  const double py = eventTextOr(event, "y").toDouble(&yOk);
  if (xOk) x_ = px;
  if (yOk) y_ = py;
  if (auto ffi = parent_.lock()) setIfPresent<RemoteCursorMovedState>(ffi->context().registry(), peerId, true);
  notify();
  co_return;
}

bool CursorModel::isConnIn2Secs() {
  const std::int64_t now = nowMs();
  if (!firstUpdateMouseTime_) {
    firstUpdateMouseTime_ = now;
    return true;
  }
  return (now - *firstUpdateMouseTime_) / 1000 < 2;
}

bool CursorModel::isPeerControlProtected() const { return nowMs() - lastPeerMouse_ < 1000; }

std::int64_t CursorModel::nowMs() const {
  auto ffi = parent_.lock();
  return ffi ? ffi->context().clock().nowMs() : 0;
}

void CursorModel::sendMove(double x, double y) {
  if (auto ffi = parent_.lock()) ffi->inputModel().moveMouse(x, y);
}

}  // namespace marovane::ui
