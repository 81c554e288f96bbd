#pragma once

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QVariant>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <qcoro/qcorotask.h>

#include "utils/platform_channel/host_messenger.h"

namespace marovane::app {

class HostPlatform;
class RelativeMouseState;

// The visible-frame size of the screen on which each window last entered full screen. Entries
// go with their windows.
class FullscreenWorkAreas {
 public:
  void record(QWidget* window, QSizeF visibleFrameSize);
  std::optional<QSizeF> sizeFor(QWidget* window) const;

 private:
  std::map<QWidget*, std::pair<QPointer<QWidget>, QSizeF>> sizes_;
};

// What every window's host channel shares: the system layer, the relative-mouse state and the
// full-screen work areas. One per process, owned by the app.
struct HostServices {
  HostPlatform& platform;
  RelativeMouseState& relativeMouse;
  FullscreenWorkAreas& workAreas;
  // The app's quit, which takes its windows down before the process ends; without one,
  // "terminate" ends the process at once.
  std::function<void()> quit{};
};

// The app's side of one window's host channel "org.marovane.marovane/host": answers the UI's
// calls and sends it "onMouseDelta". One per UI window.
class HostChannel : public QObject {
  Q_OBJECT
 public:
  // `window` is the widget of the window that owns the channel; `uiMessenger` is where the
  // window's UI receives calls from the host.
  HostChannel(HostServices services, QWidget* window, marovane::ui::HostMessenger& uiMessenger,
              QObject* parent = nullptr);

  // Serves the channel on the window's messenger.
  void serve(marovane::ui::HostMessenger& hostMessenger);
  QCoro::Task<QVariant> handle(marovane::ui::MethodCall call);
  // Fire and forget: no answer is awaited.
  void sendMouseDelta(std::int64_t dx, std::int64_t dy);

 private:
  QVariant bumpMouse(const QVariant& arguments);

  HostServices services_;
  QPointer<QWidget> window_;
  marovane::ui::HostMessenger& uiMessenger_;
};

}  // namespace marovane::app
