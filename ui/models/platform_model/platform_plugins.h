#pragma once

#include <memory>

#include <QString>

namespace marovane::ui {

// What the device-information plug-in reports about this machine.
struct DeviceInfo {
  QString computerName;
  // "" when the platform gives none.
  QString systemGuid;
};

// The platform plug-ins that a window's start-up asks: the platform-paths and the
// device-information plug-in. Each call may throw when the platform cannot answer.
class PlatformPlugins {
 public:
  virtual ~PlatformPlugins() = default;
  // The user's documents directory.
  virtual QString documentsDirectory() = 0;
  virtual DeviceInfo deviceInfo() = 0;
};

// The plug-ins of the platform this build runs on.
std::shared_ptr<PlatformPlugins> makeSystemPlatformPlugins();

}  // namespace marovane::ui
