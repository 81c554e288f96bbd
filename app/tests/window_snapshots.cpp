// Renders the main window to <dir>/main.png, presses the settings button and renders it again to
// <dir>/settings.png, then ends. Given launch arguments after <dir> (such as a link), starts with
// them instead and renders the screen and every shown window once start-up has settled.
// `<dir> --menu <tooltip> ARGS...` opens that toolbar button's menu of the first remote window once
// its toolbar shows, `<dir> --tab-menu ARGS...` the first tab's menu of the first remote or terminal
// window; both save launch_menu.png and print the entries. `--type TEXT` types TEXT (with \r, \n,
// \t and \e) into the first sub-window once its terminal has opened and renders 2 s later; every
// shown terminal's screen rows are printed as "terminal: ROW".

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <optional>

#include "desktop/screen/desktop_tab_page.h"
#include "desktop/widgets/tabbar/action_icon.h"
#include "host_channel.h"
#include "launch_menus.h"
#include "launch_terminal.h"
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
  std::optional<QString> typed;
  while (!launchArgs.isEmpty()) {
    if (launchArgs.front() == QStringLiteral("--tab-menu")) {
      menu.tabMenu = true;
      launchArgs.removeFirst();
    } else if (launchArgs.size() >= 2 && launchArgs.front() == QStringLiteral("--menu")) {
      menu.toolbarTooltip = launchArgs.at(1);
      launchArgs.remove(0, 2);
    } else if (launchArgs.size() >= 2 && launchArgs.front() == QStringLiteral("--type")) {
      typed = unescapeTypedText(launchArgs.at(1));
      launchArgs.remove(0, 2);
    } else {
      break;
    }
  }
  marovane::ui::UiWindow* window = marovane.start(launchArgs);
  if (menu.tabMenu || !menu.toolbarTooltip.isEmpty()) {
    openLaunchMenu(&marovane, menu, [](int code) { QCoreApplication::exit(code); });
    return app.exec();
  }
  if (!launchArgs.isEmpty()) {
    auto render = [&dir, &marovane](int exitCode) {
      QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QStringLiteral("/launch_screen.png"));
      int n = 0;
      for (QWidget* shown : QApplication::topLevelWidgets()) {
        if (!shown->isVisible()) continue;
        shown->grab().save(dir + QStringLiteral("/launch_window_%1.png").arg(++n));
        qInfo("shown: %s", qPrintable(shown->windowTitle()));
      }
      printTerminalRows(&marovane);
      QCoreApplication::exit(exitCode);
    };
    if (typed) {
      typeIntoFirstTerminal(&marovane, *typed, [render](int typedCode) {
        QTimer::singleShot(2000, [render, typedCode] { render(typedCode); });
      });
    } else {
      QTimer::singleShot(2000, [render] { render(0); });
    }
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
