#include <stdexcept>

#include <QDesktopServices>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>

#include "log/log.h"

#include "models/platform_model/platform_plugins.h"

namespace marovane::ui {

namespace {

class LinuxPlatformPlugins final : public PlatformPlugins {
 public:
  QString documentsDirectory() override {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty()) throw std::runtime_error("the platform has no documents directory");
    return dir;
  }

  DeviceInfo deviceInfo() override {
    return DeviceInfo{QSysInfo::machineHostName(), QString::fromUtf8(QSysInfo::machineUniqueId())};
  }

  // Web pages, mail and files have their handlers here; the macOS schemes (the panes of System
  // Settings) have none on this system, so they are logged instead of handed to a desktop that
  // would only report an unknown scheme.
  bool launchUrl(const QString& url) override {
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    const bool handled = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                         scheme == QLatin1String("mailto") || scheme == QLatin1String("file");
    if (!handled) {
      vqx::log::get("App::platform")->info("no handler on this system for {}", url.toStdString());
      return false;
    }
    return QDesktopServices::openUrl(address);
  }
};

}  // namespace

std::shared_ptr<PlatformPlugins> makeSystemPlatformPlugins() { return std::make_shared<LinuxPlatformPlugins>(); }

}  // namespace marovane::ui
