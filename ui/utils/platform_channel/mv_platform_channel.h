#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include "utils/platform_channel/host_messenger.h"

namespace marovane::ui {

// The host channel that the app executable answers in every window.
inline const QString kHostChannelName = QStringLiteral("org.marovane.marovane/host");

// The native appearance of a window; its member name is sent as the theme name.
enum class SystemWindowTheme { light, dark };
QString themeName(SystemWindowTheme theme);

// The window's way to the host methods that concern whole windows and the process. One per
// window, held by the window's context.
class MvPlatformChannel {
 public:
  explicit MvPlatformChannel(HostMessenger& messenger);

  // Gives the native window the light or dark appearance.
  QCoro::Task<void> changeSystemWindowTheme(SystemWindowTheme theme);
  // Moves the pointer by (dx, dy) screen points; true when the host moved it, false when it
  // gave no answer.
  QCoro::Task<bool> bumpMouse(int dx, int dy);
  // Ends the process; the host accepts repeated calls.
  QCoro::Task<void> terminate();

 private:
  MethodChannel channel_;
};

}  // namespace marovane::ui
