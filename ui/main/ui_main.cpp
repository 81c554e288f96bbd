#include "main/ui_main.h"

#include <QCoreApplication>

#include "log/log.h"
#include "common/url_links/secret_masking.h"
#include "main/launch_form.h"
#include "utils/multi_window_manager/in_process_multi_window_host.h"

namespace marovane::ui {

UiWindow* uiMain(const QStringList& args, UiHost host, QObject* parent) {
  auto log = vqx::log::get("App::main_window");
  // Launch arguments can carry a password or a connection token: they are logged masked.
  log->info("launch args: [{}]", maskedCommandArgs(args).join(QStringLiteral(", ")).toStdString());
  LaunchForm form = parseLaunchForm(args);
  if (form.kind == LaunchForm::Kind::none) {
    if (!form.error.isEmpty()) log->error("{}", form.error.toStdString());
    return nullptr;
  }
  auto* window = new UiWindow(std::move(form), args, std::move(host), parent);
  window->start();
  return window;
}

}  // namespace marovane::ui

namespace {

// What a process without a host of its own gives its windows: one multi-window plug-in, whose
// sub-windows start through the same entry.
marovane::ui::UiHost standaloneHost(std::shared_ptr<marovane::ui::MultiWindowPlugin> windows) {
  marovane::ui::UiHost host;
  host.exitProcess = [](int code) { QCoreApplication::exit(code); };
  host.multiWindowPlugin = std::move(windows);
  return host;
}

}  // namespace

extern "C" int marovane_ui_main(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
  QObject* parent = QCoreApplication::instance();
  auto self = std::make_shared<std::weak_ptr<marovane::ui::InProcessMultiWindowHost>>();
  auto windows = std::make_shared<marovane::ui::InProcessMultiWindowHost>(
      [self, parent](int windowId, const QString& argumentsJson) {
        const QStringList subArgs{QStringLiteral("multi_window"), QString::number(windowId), argumentsJson};
        marovane::ui::uiMain(subArgs, standaloneHost(self->lock()), parent);
      });
  *self = windows;
  return marovane::ui::uiMain(args, standaloneHost(windows), parent) != nullptr ? 0 : 1;
}
