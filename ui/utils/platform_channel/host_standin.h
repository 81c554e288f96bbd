#pragma once

#include <functional>
#include <optional>

#include "utils/platform_channel/host_messenger.h"
#include "utils/platform_channel/mv_platform_channel.h"

namespace marovane::ui {

// Answers a window's host channel inside the UI process until the app executable serves it:
// "setWindowTheme", "bumpMouse" and "terminate". Other methods are not implemented.
class HostStandIn {
 public:
  // What the host does to the system.
  struct Effects {
    // Moves the pointer; false when no screen is available.
    std::function<bool(int dx, int dy)> movePointer;
    std::function<void(SystemWindowTheme)> setAppearance;
    std::function<void()> terminate;
  };
  // Qt's pointer and application object; the appearance is only noted.
  static Effects systemEffects();

  explicit HostStandIn(Effects effects = systemEffects());

  // Serves the host channel of the window's messenger; the stand-in must outlive that use.
  void serve(HostMessenger& messenger);

  // The appearance last set; light until a theme arrives.
  SystemWindowTheme appearance() const { return appearance_; }

 private:
  QCoro::Task<QVariant> handle(MethodCall call);

  Effects effects_;
  SystemWindowTheme appearance_ = SystemWindowTheme::light;
};

}  // namespace marovane::ui
