#pragma once

#include <QPointF>
#include <chrono>
#include <functional>
#include <memory>

namespace marovane::ui {

class CanvasModel;

// Where the pointer is for edge scrolling: outside the view; entered but not yet well inside
// (nothing scrolls, so entering across the band does not jerk the image); pushing scrolls.
enum class EdgeScrollState { inactive, armed, active };

// A ticker that calls its callback once per drawn frame with the time since it started.
class FrameTicker {
 public:
  virtual ~FrameTicker() = default;
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual bool isTicking() const = 0;
};

// The remote page, which ticks with its frames (every 16 ms). The ticker it makes is owned by the
// canvas model and may outlive the page, so it must not need the page to stop or be destroyed.
class FrameTickerProvider {
 public:
  virtual ~FrameTickerProvider() = default;
  virtual std::unique_ptr<FrameTicker> createTicker(std::function<void(std::chrono::milliseconds elapsed)> onTick) = 0;
};

// Edge scrolling when the local pointer cannot be moved back: the image scrolls on every frame by
// a tenth of the pointer's overshoot into the band (at 60 frames a second).
class EdgeScrollFallbackState {
 public:
  EdgeScrollFallbackState(CanvasModel& canvas, FrameTickerProvider& provider);

  // Starts the ticker unless it runs; its first tick only takes the time.
  void start();
  void stop();
  void emitTick(std::chrono::milliseconds elapsed);
  bool isTicking() const { return ticker_->isTicking(); }

  // The latest overshoot of the pointer into the band, in logical pixels.
  QPointF velocity;

 private:
  CanvasModel& canvas_;
  std::unique_ptr<FrameTicker> ticker_;
  std::chrono::milliseconds lastElapsed_{0};
  bool firstTick_ = true;
};

}  // namespace marovane::ui
