#pragma once

#include <QPointer>
#include <cstdint>

namespace marovane::app {

class HostChannel;
class HostPlatform;

// Native relative mouse mode of the process: on, the mouse is detached from the cursor and
// whole-point movements go to the window that enabled the mode last. One per process, owned
// by the app; used on the main thread only.
class RelativeMouseState {
 public:
  explicit RelativeMouseState(HostPlatform& platform) : platform_(platform) {}

  bool enabled() const { return enabled_; }
  HostChannel* deltaChannel() const { return deltaChannel_.data(); }
  double accumulatedDeltaX() const { return accumulatedX_; }
  double accumulatedDeltaY() const { return accumulatedY_; }

  // True when the mode is on; a window enabling it while it is on takes over the deltas.
  bool enable(HostChannel& channel);
  void disable();
  // One mouse event's movement: adds it and sends the whole points.
  void onMouseMoved(double dx, double dy);

 private:
  HostPlatform& platform_;
  bool enabled_ = false;
  bool monitorInstalled_ = false;
  QPointer<HostChannel> deltaChannel_;
  double accumulatedX_ = 0;
  double accumulatedY_ = 0;
};

}  // namespace marovane::app
