#include "update_steps.h"

#include <QApplication>
#include <QDesktopServices>
#include <QWidget>

#include "common/orlena_permissions/orlena_permissions.h"
#include "desktop/widgets/update_progress/update_flow.h"
#include "desktop/widgets/update_progress/update_progress.h"
#include "generated_bridge/bridge_result.h"
#include "models/platform_model/platform_plugins.h"

namespace update_steps {

namespace {

// The schemes pages open; every one of them is printed while the tool runs.
const char* const kSchemes[] = {"http", "https", "file", "mailto", "x-apple.systempreferences"};

class PrintingPlugins final : public marovane::ui::PlatformPlugins {
 public:
  PrintingPlugins(std::shared_ptr<marovane::ui::PlatformPlugins> system, Print print)
      : system_(std::move(system)), print_(std::move(print)) {}
  QString documentsDirectory() override { return system_->documentsDirectory(); }
  marovane::ui::DeviceInfo deviceInfo() override { return system_->deviceInfo(); }
  bool launchUrl(const QString& url) override {
    print_(QStringLiteral("url: ") + url);
    return true;
  }

 private:
  std::shared_ptr<marovane::ui::PlatformPlugins> system_;
  Print print_;
};

}  // namespace

void startUpdate(marovane::ui::WindowContext& main, const QString& downloadUrl) {
  marovane::bridge::runLogged(marovane::ui::handleUpdate(main, downloadUrl), "handleUpdate");
}

void showPermissions(marovane::ui::WindowContext& main) {
  marovane::bridge::runLogged(marovane::ui::showOrlenaPermissions(main), "showOrlenaPermissions");
}

bool downloadStarted() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    for (auto* progress : window->findChildren<marovane::ui::UpdateProgress*>()) {
      if (progress->polling()) return true;
    }
  }
  return false;
}

std::shared_ptr<marovane::ui::PlatformPlugins> printingPlugins(Print print) {
  return std::make_shared<PrintingPlugins>(marovane::ui::makeSystemPlatformPlugins(), std::move(print));
}

UrlPrinter::UrlPrinter(Print print, QObject* parent) : QObject(parent), print_(std::move(print)) {
  for (const char* scheme : kSchemes) QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
}

UrlPrinter::~UrlPrinter() {
  for (const char* scheme : kSchemes) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void UrlPrinter::open(const QUrl& url) { print_(QStringLiteral("url: ") + url.toString()); }

}  // namespace update_steps
