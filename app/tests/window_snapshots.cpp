// Renders the main window to <dir>/main.png, presses the settings button and renders it again to
// <dir>/settings.png, then ends.

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "desktop/screen/desktop_tab_page.h"
#include "desktop/widgets/tabbar/action_icon.h"
#include "host_channel.h"
#include "libmarovane_entry.h"
#include "main_window/top_level_window.h"
#include "main_window/ui_window.h"
#include "marovane_app.h"
#include "qt_host_platform.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  marovane::app::FullscreenWorkAreas workAreas;
  marovane::app::QtHostPlatform platform(workAreas);
  marovane::app::MarovaneApp marovane([] { marovane_core_main(); }, platform, workAreas);
  marovane::ui::UiWindow* window = marovane.start({});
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
