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

// The platform plug-ins that a window asks: the platform-paths and the device-information
// plug-in at start-up, the URL-launching plug-in whenever a page opens an address. Each of the
// first two may throw when the platform cannot answer.
class PlatformPlugins {
 public:
  virtual ~PlatformPlugins() = default;
  // The user's documents directory.
  virtual QString documentsDirectory() = 0;
  virtual DeviceInfo deviceInfo() = 0;
  // Opens the address with the system's handler for its scheme (a web page in the browser, a
  // pane of the system's settings); false when nothing opened it. Never throws.
  virtual bool launchUrl(const QString& url) = 0;
};

// The plug-ins of the platform this build runs on.
std::shared_ptr<PlatformPlugins> makeSystemPlatformPlugins();

}  // namespace marovane::ui
