#pragma once

#include <QStringList>
#include <optional>
#include <stdexcept>

#include "models/platform_model/platform_plugins.h"

namespace marovane::ui {

// Plug-ins with fixed answers for tests; an unset answer makes the call fail.
class FakePlatformPlugins final : public PlatformPlugins {
 public:
  std::optional<QString> documents = QStringLiteral("/home/tester/Documents");
  std::optional<DeviceInfo> device = DeviceInfo{QStringLiteral("tester-mac"), QStringLiteral("guid-1234")};

  QString documentsDirectory() override {
    if (!documents) throw std::runtime_error("documents directory unavailable");
    return *documents;
  }
  DeviceInfo deviceInfo() override {
    if (!device) throw std::runtime_error("device information unavailable");
    return *device;
  }
  // Every address a page asked to open, none of them opened.
  QStringList launchedUrls;
  bool launchUrl(const QString& url) override {
    launchedUrls << url;
    return true;
  }
};

}  // namespace marovane::ui
