#include "models/canvas_model/canvas_model.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_errors.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/session_model/ffi.h"
#include "models/state_global/state_global.h"
#include "utils/scale/scale.h"
#include "window_methods/window_methods.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::canvas"); }

constexpr int kMainWindowId = 0;

// Halves away from zero, and never less than one pixel for a non-zero move.
int bumpOf(double overshoot) {
  const double back = -overshoot;
  const double sign = back > 0 ? 1.0 : (back < 0 ? -1.0 : 0.0);
  return static_cast<int>(std::round(back + 0.5 * sign));
}

double finiteOrZero(double value) { return std::isfinite(value) ? value : 0.0; }

// The part of the whole extent that lies before the viewport.
double fractionOf(const ScrollController& scroll) {
  if (!scroll.isAttached()) return 0;
  const double before = std::max(scroll.offset() - scroll.minOffset(), 0.0);
  const double after = std::max(scroll.maxOffset() - scroll.offset(), 0.0);
  return before / (before + scroll.viewportExtent() + after);
}

}  // namespace

CanvasModel::CanvasModel(WindowContext& context, std::weak_ptr<FFI> parent, bridge::SessionId sessionId)
    : context_(context), parent_(std::move(parent)), sessionId_(std::move(sessionId)), window_(canvasWindowOf(context)) {}

CanvasModel::~CanvasModel() = default;

double CanvasModel::leftToEdge() const { return context_.stateGlobal().windowBorderWidth(); }
double CanvasModel::rightToEdge() const { return context_.stateGlobal().windowBorderWidth(); }
double CanvasModel::bottomToEdge() const { return context_.stateGlobal().windowBorderWidth(); }
double CanvasModel::topToEdge() const {
  return context_.stateGlobal().tabBarHeight() + context_.stateGlobal().windowBorderWidth();
}

QSizeF CanvasModel::getSize() const {
  const QSizeF window = window_().size;
  return QSizeF(std::max(window.width() - leftToEdge() - rightToEdge(), 0.0),
                std::max(window.height() - topToEdge() - bottomToEdge(), 0.0));
}

QSizeF CanvasModel::updateSize() {
  size_ = getSize();
  return size_;
}

int CanvasModel::getDisplayWidth() const {
  auto ffi = parent_.lock();
  if (!ffi || !ffi->ffiModel().rect()) return 1080;
  return static_cast<int>(ffi->ffiModel().rect()->width());
}

int CanvasModel::getDisplayHeight() const {
  auto ffi = parent_.lock();
  if (!ffi || !ffi->ffiModel().rect()) return 720;
  return static_cast<int>(ffi->ffiModel().rect()->height());
}

QCoro::Task<void> CanvasModel::updateViewStyle(bool refreshMousePos) {
  std::weak_ptr<FFI> weak = parent_;
  auto ffi = weak.lock();
  if (!ffi) co_return;
  QCoro::Task<std::optional<QString>> reading = bridge::awaitOrLog(
      ffi->bridge().sessionGetViewStyle(sessionId_), std::optional<QString>(), "session_get_view_style");
  ffi.reset();
  const std::optional<QString> style = co_await std::move(reading);
  if (!style || weak.expired()) co_return;

  updateSize();
  const int displayWidth = getDisplayWidth();
  const int displayHeight = getDisplayHeight();
  const ViewStyle next{*style, size_.width(), size_.height(), displayWidth, displayHeight};
  const double ratio = window_().devicePixelRatio;
  const bool custom = *style == QLatin1String("custom");
  if (next == viewStyle_ && ratio == devicePixelRatio_ && !custom) co_return;
  if (*style != viewStyle_.style) resetScroll();

  viewStyle_ = next;
  scale_ = next.scale();
  if (custom) {
    ffi = weak.lock();
    if (!ffi) co_return;
    try {
      QCoro::Task<double> customScale = getSessionCustomScale(ffi->bridge(), sessionId_);
      ffi.reset();
      scale_ = co_await std::move(customScale);
    } catch (...) {
      logger()->error("Error in getSessionCustomScale: {}", bridge::errorText(std::current_exception()));
      scale_ = 1.0;
    }
    if (weak.expired()) co_return;
  }
  devicePixelRatio_ = ratio;
  if (*style == QLatin1String("original")) {
    scale_ = 1.0 / ratio;
  } else if (custom && scale_ != 0) {
    // 100 % is one peer pixel per physical pixel, as "original" is.
    scale_ /= ratio;
  }
  resetCanvasOffset(displayWidth, displayHeight);
  isScrollable.set(x_ < 0 || y_ < 0);
  Q_EMIT changed();
  if (refreshMousePos) {
    if (auto owner = weak.lock()) owner->inputModel().refreshMousePos();
  }
  tryUpdateScrollStyle(std::chrono::milliseconds(0), *style);
}

QCoro::Task<void> CanvasModel::updateScrollStyle() {
  std::weak_ptr<FFI> weak = parent_;
  auto ffi = weak.lock();
  if (!ffi) co_return;
  QCoro::Task<std::optional<QString>> reading = bridge::awaitOrLog(
      ffi->bridge().sessionGetScrollStyle(sessionId_), std::optional<QString>(), "session_get_scroll_style");
  ffi.reset();
  const std::optional<QString> text = co_await std::move(reading);
  if (weak.expired()) co_return;
  scrollStyle_ = text ? scroll_style::fromString(*text) : ScrollStyle::scrollauto;
  if (scrollStyle_ != ScrollStyle::scrollauto) updateScrollPercent();
  Q_EMIT changed();
}

void CanvasModel::tryUpdateScrollStyle(std::chrono::milliseconds delay, std::optional<QString> viewStyle) {
  if (scrollStyle_ == ScrollStyle::scrollauto) return;
  bridge::runLogged(updateScrollStyleLater(delay, std::move(viewStyle)), "tryUpdateScrollStyle");
}

QCoro::Task<void> CanvasModel::updateScrollStyleLater(std::chrono::milliseconds delay, std::optional<QString> viewStyle) {
  std::weak_ptr<FFI> weak = parent_;
  if (!viewStyle) {
    auto ffi = weak.lock();
    if (!ffi) co_return;
    QCoro::Task<std::optional<QString>> reading = bridge::awaitOrLog(
        ffi->bridge().sessionGetViewStyle(sessionId_), std::optional<QString>(), "session_get_view_style");
    ffi.reset();
    viewStyle = co_await std::move(reading);
    if (weak.expired()) co_return;
  }
  if (!viewStyle || (*viewStyle != QLatin1String("original") && *viewStyle != QLatin1String("custom"))) co_return;
  resetScroll();
  // The scroll views know their new extents once the page has been laid out again.
  context_.clock().later(delay, [weak, this] {
    if (!weak.expired()) updateScrollPercent();
  });
}

void CanvasModel::updateScrollPercent() { setScrollPercent(fractionOf(horizontal), fractionOf(vertical)); }

void CanvasModel::setScrollPercent(double x, double y) {
  scrollX_ = finiteOrZero(x);
  scrollY_ = finiteOrZero(y);
}

std::pair<QPointF, QPointF> CanvasModel::getScrollInfo() const {
  return {QPointF(horizontal.offset(), vertical.offset()), QPointF(horizontal.maxOffset(), vertical.maxOffset())};
}

void CanvasModel::pushScrollPositionToUI(double x, double y) {
  horizontal.jumpTo(x);
  vertical.jumpTo(y);
}

void CanvasModel::resetCanvasOffset(int displayWidth, int displayHeight) {
  x_ = (size_.width() - displayWidth * scale_) / 2;
  y_ = (size_.height() - displayHeight * scale_) / 2;
}

void CanvasModel::resetOffset() {
  resetCanvasOffset(getDisplayWidth(), getDisplayHeight());
  Q_EMIT changed();
}

void CanvasModel::moveDesktopMouse(double px, double py) {
  if (size_.width() == 0 || size_.height() == 0) return;
  const int displayWidth = getDisplayWidth();
  const int displayHeight = getDisplayHeight();
  // The image sticks out along an axis: place it so that the pointer's fraction across the
  // canvas is its fraction across the image.
  auto follow = [](double pointer, double extent, int display, double scale, double at) {
    if (display * scale <= extent) return 0.0;
    return std::trunc(pointer - pointer / extent * display * scale - at);
  };
  const double dx = follow(px, size_.width(), displayWidth, scale_, x_);
  const double dy = follow(py, size_.height(), displayHeight, scale_, y_);
  if (!std::isfinite(dx) || !std::isfinite(dy)) {
    logger()->error("(x,y) ({},{}), (_x,_y) ({},{}), _scale {}, display size ({},{}), size Size({}, {}), , not finite",
                    px, py, x_, y_, scale_, displayWidth, displayHeight, size_.width(), size_.height());
    return;
  }
  x_ += dx;
  y_ += dy;
  if (dx != 0 || dy != 0) Q_EMIT changed();
}

void CanvasModel::update(double x, double y, double scale) {
  x_ = x;
  y_ = y;
  scale_ = scale;
  Q_EMIT changed();
}

QCoro::Task<void> CanvasModel::edgeScrollMouse(double px, double py) {
  if (edgeScrollState_ == EdgeScrollState::inactive) co_return;
  if (size_.width() == 0 || size_.height() == 0) co_return;
  if (!horizontal.isAttached() && !vertical.isAttached()) co_return;
  const double band = edgeScrollEdgeThickness_;
  const double width = size_.width();
  const double height = size_.height();
  if (edgeScrollState_ == EdgeScrollState::armed) {
    const bool inside = px >= band && px < width - band && py >= band && py < height - band;
    if (!inside) co_return;
    edgeScrollState_ = EdgeScrollState::active;
  }
  auto overshoot = [band](double pointer, double extent) {
    if (pointer < band) return pointer - band;
    if (pointer >= extent - band) return pointer - (extent - band);
    return 0.0;
  };
  const auto [offset, maximum] = getScrollInfo();
  auto clamped = [](double delta, double at, double max) { return std::clamp(at + delta, 0.0, std::max(max, 0.0)) - at; };
  const QPointF delta(clamped(overshoot(px, width), offset.x(), maximum.x()),
                      clamped(overshoot(py, height), offset.y(), maximum.y()));
  if (delta.isNull()) {
    cancelEdgeScroll();
    co_return;
  }
  if (canBumpMouse_) {
    std::weak_ptr<FFI> weak = parent_;
    QCoro::Task<bool> bumping = bumpMouse(bumpOf(delta.x()), bumpOf(delta.y()));
    const bool bumped = co_await std::move(bumping);
    if (weak.expired()) co_return;
    if (bumped) {
      performEdgeScroll(delta);
      co_return;
    }
  }
  // The pointer cannot be moved back here: the page's frames scroll instead.
  canBumpMouse_ = false;
  if (edgeScrollFallback_) {
    edgeScrollFallback_->velocity = delta;
    edgeScrollFallback_->start();
  }
}

QCoro::Task<bool> CanvasModel::bumpMouse(int dx, int dy) {
  try {
    QCoro::Task<bool> asking = window_methods::bumpMouse(context_.multiWindowPlugin(), context_.currentWindowId().value_or(0),
                                                         kMainWindowId, MouseBump{dx, dy});
    co_return co_await std::move(asking);
  } catch (const std::exception& error) {
    logger()->warn("bump_mouse: {}", error.what());
  }
  co_return false;
}

void CanvasModel::performEdgeScroll(QPointF delta) {
  const auto [offset, maximum] = getScrollInfo();
  const QPointF next(std::clamp(offset.x() + delta.x(), 0.0, std::max(maximum.x(), 0.0)),
                     std::clamp(offset.y() + delta.y(), 0.0, std::max(maximum.y(), 0.0)));
  pushScrollPositionToUI(next.x(), next.y());
  updateScrollPercent();
  Q_EMIT changed();
}

QCoro::Task<void> CanvasModel::initializeEdgeScrollEdgeThickness() {
  std::weak_ptr<FFI> weak = parent_;
  auto ffi = weak.lock();
  if (!ffi) co_return;
  QCoro::Task<std::optional<std::int32_t>> reading =
      bridge::awaitOrLog(ffi->bridge().sessionGetEdgeScrollEdgeThickness(sessionId_), std::optional<std::int32_t>(),
                         "session_get_edge_scroll_edge_thickness");
  ffi.reset();
  const std::optional<std::int32_t> thickness = co_await std::move(reading);
  if (thickness && !weak.expired()) edgeScrollEdgeThickness_ = *thickness;
}

void CanvasModel::updateEdgeScrollEdgeThickness(int thickness) {
  edgeScrollEdgeThickness_ = thickness;
  Q_EMIT changed();
}

void CanvasModel::initializeEdgeScrollFallback(FrameTickerProvider& page) {
  edgeScrollFallback_ = std::make_unique<EdgeScrollFallbackState>(*this, page);
}

void CanvasModel::disableEdgeScroll() {
  edgeScrollState_ = EdgeScrollState::inactive;
  cancelEdgeScroll();
}

void CanvasModel::cancelEdgeScroll() {
  if (edgeScrollFallback_) edgeScrollFallback_->stop();
}

void CanvasModel::updateLocalCursor() {
  auto ffi = parent_.lock();
  if (!ffi || ffi->ffiModel().viewOnly() || !ffi->ffiModel().keyboard()) return;
  setIfPresent<RemoteCursorMovedState>(context_.registry(), id_, false);
}

void CanvasModel::activateLocalCursor() { setIfPresent<RemoteCursorMovedState>(context_.registry(), id_, false); }

bool CanvasModel::cursorEmbedded() const {
  auto ffi = parent_.lock();
  return ffi && ffi->ffiModel().pi().cursorEmbedded();
}

void CanvasModel::clear() {
  x_ = 0;
  y_ = 0;
  scale_ = 1.0;
  viewStyle_ = ViewStyle{};
}

CanvasCoords canvasCoordsOf(const CanvasModel& canvas) {
  return CanvasCoords{canvas.x(),       canvas.y(),           canvas.scale(), canvas.scrollX(),
                      canvas.scrollY(), canvas.scrollStyle(), canvas.size()};
}

}  // namespace marovane::ui
