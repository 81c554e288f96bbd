#include <stdexcept>

#include <QStandardPaths>
#include <QSysInfo>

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
};

}  // namespace

std::shared_ptr<PlatformPlugins> makeSystemPlatformPlugins() { return std::make_shared<LinuxPlatformPlugins>(); }

}  // namespace marovane::ui
