// Renders the main window to <dir>/main.png, presses the settings button and renders it again to
// <dir>/settings.png, then ends. Given launch arguments after <dir> (such as a link), starts with
// them instead and renders the screen and every shown window once start-up has settled.
// `<dir> --menu <tooltip> ARGS...` opens that toolbar button's menu of the first remote window once
// its toolbar shows, `<dir> --tab-menu ARGS...` its first tab's menu; both save launch_menu.png and
// print the entries. `<dir> --file-panes [--send NAME] ARGS...` lists (and sends from) the panes
// of the first file-transfer page once they show (file_panes.h).

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <optional>

#include "desktop/screen/desktop_tab_page.h"
#include "desktop/widgets/tabbar/action_icon.h"
#include "host_channel.h"
#include "file_panes.h"
#include "launch_menus.h"
#include "libmarovane_entry.h"
#include "main/ui_window.h"
#include "marovane_app.h"
#include "qt_host_platform.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  marovane::app::FullscreenWorkAreas workAreas;
  marovane::app::QtHostPlatform platform(workAreas);
  marovane::app::MarovaneApp marovane([] { marovane_core_main(); }, platform, workAreas);
  QStringList launchArgs = QCoreApplication::arguments().mid(2);
  LaunchMenuRequest menu{dir, {}, false};
  std::optional<FilePanesRequest> panes;
  while (!launchArgs.isEmpty() && (launchArgs.front() == QStringLiteral("--file-panes") ||
                                   (launchArgs.size() >= 2 && launchArgs.front() == QStringLiteral("--send")))) {
    if (!panes) panes = FilePanesRequest{dir, {}};
    if (launchArgs.front() == QStringLiteral("--send")) {
      panes->send = launchArgs.at(1);
      launchArgs.removeFirst();
    }
    launchArgs.removeFirst();
  }
  if (panes) {
    marovane.start(launchArgs);
    showFilePanes(&marovane, *panes, [](int code) { QCoreApplication::exit(code); });
    return app.exec();
  }
  if (!launchArgs.isEmpty() && launchArgs.front() == QStringLiteral("--tab-menu")) {
    menu.tabMenu = true;
    launchArgs.removeFirst();
  } else if (launchArgs.size() >= 2 && launchArgs.front() == QStringLiteral("--menu")) {
    menu.toolbarTooltip = launchArgs.at(1);
    launchArgs.remove(0, 2);
  }
  marovane::ui::UiWindow* window = marovane.start(launchArgs);
  if (menu.tabMenu || !menu.toolbarTooltip.isEmpty()) {
    openLaunchMenu(&marovane, menu, [](int code) { QCoreApplication::exit(code); });
    return app.exec();
  }
  if (!launchArgs.isEmpty()) {
    QTimer::singleShot(2000, [&] {
      saveScreenAndWindows(dir);
      QCoreApplication::exit(0);
    });
    return app.exec();
  }
  auto grab = [window](const QString& path) {
    QWidget* widget = window->widget();
    QGuiApplication::primaryScreen()->grabWindow(0).save(path + QStringLiteral("_screen.png"));
    widget->grab().save(path + QStringLiteral(".png"));
  };
  QTimer::singleShot(1500, [&] {
    grab(dir + QStringLiteral("/main"));
    if (auto* page = window->widget()->findChild<marovane::ui::DesktopTabPage*>()) page->settingsButton()->click();
    QTimer::singleShot(800, [&] {
      grab(dir + QStringLiteral("/settings"));
      QCoreApplication::exit(0);
    });
  });
  return app.exec();
}
