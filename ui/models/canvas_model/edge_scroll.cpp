#include "models/canvas_model/edge_scroll.h"

#include "models/canvas_model/canvas_model.h"

namespace marovane::ui {

namespace {

constexpr double kFrameMs = 1000.0 / 60;
constexpr double kShareOfVelocityPerFrame = 0.1;

}  // namespace

EdgeScrollFallbackState::EdgeScrollFallbackState(CanvasModel& canvas, FrameTickerProvider& provider)
    : canvas_(canvas), ticker_(provider.createTicker([this](std::chrono::milliseconds elapsed) { emitTick(elapsed); })) {}

void EdgeScrollFallbackState::start() {
  if (ticker_->isTicking()) return;
  firstTick_ = true;
  ticker_->start();
}

void EdgeScrollFallbackState::stop() { ticker_->stop(); }

void EdgeScrollFallbackState::emitTick(std::chrono::milliseconds elapsed) {
  if (firstTick_) {
    lastElapsed_ = elapsed;
    firstTick_ = false;
    return;
  }
  const double sinceLast = static_cast<double>((elapsed - lastElapsed_).count());
  canvas_.performEdgeScroll(velocity * (sinceLast * kShareOfVelocityPerFrame / kFrameMs));
  lastElapsed_ = elapsed;
}

}  // namespace marovane::ui
