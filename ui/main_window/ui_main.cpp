#include "main_window/ui_main.h"

#include <QCoreApplication>

#include "log/log.h"
#include "main_window/launch_form.h"

namespace marovane::ui {

UiWindow* uiMain(const QStringList& args, UiHost host, QObject* parent) {
  auto log = vqx::log::get("App::main_window");
  log->info("launch args: [{}]", args.join(QStringLiteral(", ")).toStdString());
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

extern "C" int marovane_ui_main(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
  marovane::ui::UiHost host;
  host.exitProcess = [](int code) { QCoreApplication::exit(code); };
  return marovane::ui::uiMain(args, std::move(host), QCoreApplication::instance()) != nullptr ? 0 : 1;
}
