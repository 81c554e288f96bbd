// Trackpad pans and pinches, and the fling that carries a pan on after the fingers lift.

#include <cmath>

#include "base/clock_timer.h"
#include "models/input_model/input_model.h"
#include "models/input_model/pointer_event_to_core.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

namespace {

constexpr std::chrono::milliseconds kFlingStep{30};
constexpr double kLinuxFactor = 0.06;
constexpr double kWindowsFactor = 2.5;

}  // namespace

void InputModel::sendTrackpad(long long x, long long y) {
  auto owner = ffi();
  if (!owner) return;
  const nlohmann::ordered_json message{{"type", "trackpad"}, {"x", std::to_string(x)}, {"y", std::to_string(y)}};
  sendMouseMessage(*owner, message);
}

void InputModel::sendTouchScale(int value) {
  auto owner = ffi();
  if (!owner) return;
  sendPointerMessage(*owner, PointerEventToCore::scale(value).toJson());
}

void InputModel::onPointerPanZoomStart(const PointerEvent& event) {
  lastScale_ = 1.0;
  stopFling_ = true;
  if (isViewOnly() || isCamera()) return;
  if (peerPlatform() == QStringLiteral("Android")) handlePointerEvent(QStringLiteral("pan_start"), event.position);
}

void InputModel::onPointerPanZoomUpdate(const PointerEvent& event) {
  if (isViewOnly() || isCamera()) return;
  const QString platform = peerPlatform().value_or(QString());
  const bool android = platform == QLatin1String("Android");
  if (!android) {
    const int n = static_cast<int>((event.scale - lastScale_) * 1000);
    lastScale_ = event.scale;
    if (n != 0) {
      sendTouchScale(n);
      return;
    }
  }
  QPointF delta = event.panDelta * trackpadSpeedFactor_;
  if (platform == QLatin1String("Windows")) delta *= kWindowsFactor;
  // One axis clearly dominating keeps only that axis.
  const double a = std::abs(delta.x());
  const double b = std::abs(delta.y());
  if (!(a < 0.2 && b < 0.2)) {
    if (b >= 1.6 * a) {
      delta.setX(0);
    } else if (a >= 1.6 * b) {
      delta.setY(0);
    }
  }
  lastTrackpadDelta_ = delta;
  long long x = 0;
  long long y = 0;
  if (platform == QLatin1String("Linux")) {
    linuxRemainder_ += delta * kLinuxFactor;
    x = static_cast<long long>(linuxRemainder_.x());
    y = static_cast<long long>(linuxRemainder_.y());
    linuxRemainder_ -= QPointF(static_cast<double>(x), static_cast<double>(y));
  } else {
    x = static_cast<long long>(delta.x());
    y = static_cast<long long>(delta.y());
    // A slow pan still moves by one on its stronger axis.
    if (x == 0 && y == 0) {
      const bool horizontal = std::abs(delta.x()) > std::abs(delta.y());
      const double value = horizontal ? delta.x() : delta.y();
      const long long step = value > 0.1 ? 1 : (value < -0.1 ? -1 : 0);
      (horizontal ? x : y) = step;
    }
  }
  if (x == 0 && y == 0) return;
  if (android) {
    handlePointerEvent(QStringLiteral("pan_update"), QPointF(static_cast<double>(x), static_cast<double>(y)));
  } else {
    sendTrackpad(x, y);
  }
}

void InputModel::onPointerPanZoomEnd(const PointerEvent& event) {
  if (isCamera()) return;
  const QString platform = peerPlatform().value_or(QString());
  if (platform == QLatin1String("Android")) {
    handlePointerEvent(QStringLiteral("pan_end"), event.position);
    return;
  }
  sendTouchScale(0);
  waitLastFlingDone();
  stopFling_ = false;
  double threshold = 2 * trackpadSpeedFactor_;
  if (platform == QLatin1String("Windows")) threshold *= kWindowsFactor;
  if (std::abs(lastTrackpadDelta_.x()) > threshold || std::abs(lastTrackpadDelta_.y()) > threshold) {
    flingRunning_ = true;
    scheduleFling(lastTrackpadDelta_.x(), lastTrackpadDelta_.y());
  }
  lastTrackpadDelta_ = QPointF();
}

void InputModel::scheduleFling(double vx, double vy) {
  if (isCamera()) return;
  if ((vx != 0 || vy != 0) && !stopFling_) {
    flingTimer().start(kFlingStep, [this, vx, vy] { flingStep(vx, vy); });
  } else {
    flingRunning_ = false;
  }
}

void InputModel::flingStep(double vx, double vy) {
  if (stopFling_) {
    flingRunning_ = false;
    return;
  }
  vx *= 0.97;
  vy *= 0.97;
  long long x = 0;
  long long y = 0;
  if (peerPlatform() == QStringLiteral("Linux")) {
    x = static_cast<long long>(vx * kLinuxFactor);
    y = static_cast<long long>(vy * kLinuxFactor);
  } else {
    x = static_cast<long long>(vx);
    y = static_cast<long long>(vy);
  }
  if (x == 0 && y == 0) {
    flingRunning_ = false;
    return;
  }
  sendTrackpad(x, y);
  scheduleFling(vx, vy);
}

void InputModel::waitLastFlingDone() {
  // The step runs on this same thread, so waiting for it could never see it finish: stop it now.
  if (!flingRunning_) return;
  stopFling_ = true;
  if (flingTimer_) flingTimer_->cancel();
  flingRunning_ = false;
}

}  // namespace marovane::ui
