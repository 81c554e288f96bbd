#include "relative_mouse.h"

#include <cmath>

#include "host_channel.h"
#include "host_platform.h"
#include "log/log.h"

namespace marovane::app {

namespace {
constexpr int kReassociateRetryMs = 50;
auto logger() { return vqx::log::get("Marovane::host"); }
}  // namespace

bool RelativeMouseState::enable(HostChannel& channel) {
  if (enabled_) {
    deltaChannel_ = &channel;
    return true;
  }
  if (int error = platform_.associateMouseAndCursor(false); error != 0) {
    logger()->error("[Marovane] Failed to dissociate mouse from cursor position: {}", error);
    return false;
  }
  deltaChannel_ = &channel;
  accumulatedX_ = 0;
  accumulatedY_ = 0;
  monitorInstalled_ = platform_.installMouseMonitor([this](double dx, double dy) { onMouseMoved(dx, dy); });
  if (monitorInstalled_) {
    enabled_ = true;
    return true;
  }
  logger()->error("[Marovane] Failed to create event monitor for relative mouse mode");
  platform_.associateMouseAndCursor(true);
  deltaChannel_.clear();
  return false;
}

void RelativeMouseState::disable() {
  if (!enabled_) return;
  enabled_ = false;
  if (monitorInstalled_) {
    platform_.removeMouseMonitor();
    monitorInstalled_ = false;
  }
  deltaChannel_.clear();
  accumulatedX_ = 0;
  accumulatedY_ = 0;
  if (int error = platform_.associateMouseAndCursor(true); error != 0) {
    logger()->error("[Marovane] Failed to re-associate mouse with cursor position: {}, scheduling retry...", error);
    HostPlatform* platform = &platform_;
    platform_.later(kReassociateRetryMs, [platform] {
      if (int again = platform->associateMouseAndCursor(true); again != 0) {
        logger()->error("[Marovane] Retry failed to re-associate mouse: {}. Cursor may remain locked.", again);
      }
    });
  }
}

void RelativeMouseState::onMouseMoved(double dx, double dy) {
  if (!enabled_) return;
  if (dx == 0 && dy == 0) return;
  accumulatedX_ += dx;
  accumulatedY_ += dy;
  const auto ix = static_cast<std::int64_t>(std::trunc(accumulatedX_));
  const auto iy = static_cast<std::int64_t>(std::trunc(accumulatedY_));
  if (ix == 0 && iy == 0) return;
  accumulatedX_ -= double(ix);
  accumulatedY_ -= double(iy);
  if (deltaChannel_) deltaChannel_->sendMouseDelta(ix, iy);
}

}  // namespace marovane::app
