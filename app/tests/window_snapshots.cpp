// Renders windows of the app to PNG files for a look by eye (under a display server):
//   marovane_window_snapshots DIR [STEPS...] [LAUNCH ARGUMENTS...]
// Without either it renders the main window to DIR/main.png, presses the settings button and
// renders it again to DIR/settings.png. Otherwise it starts with the launch arguments (such as a
// link), waits for start-up to settle, runs the steps in order (see snapshot_steps.h: --wait,
// --click, --right-click, --input, --key, --texts, --controls, --menu, --tab-menu, --touch,
// --dialog, --type, --set-password, --file-panes, --send, --add-tunnel, --login, --login-with,
// --account-models, --ab-call, --ab-start, --peer-tab, --cards, --card-menu, --update,
// --permissions, --shot, --front, --frame, --move, --close, --type-terminal, --contrast, --theme,
// --x-input; --trace names each step as it starts), each followed by 500 ms, and saves every
// shown window as DIR/launch_window_N.png, the main window also as DIR/main.png, prints each
// shown terminal's rows as "terminal: ROW" and each shown tunnel row as "tunnel: CELLS" (each
// toast shown while the steps run as "toast: TEXT", each address the app asks to open as
// "url: URL", not opened), and with --hold SECONDS keeps running that long before it exits. A
// step that finds no control ends the run with exit code 3.

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "control_walk.h"
#include "desktop/screen/desktop_tab_page.h"
#include "desktop/widgets/tabbar/action_icon.h"
#include "launch_terminal.h"
#include "libmarovane_entry.h"
#include "main/ui_window.h"
#include "marovane_app.h"
#include "port_forward_steps.h"
#include "qt_host_platform.h"
#include "snapshot_steps.h"
#include "step_driver.h"
#include "update_steps.h"
#include "window_pictures.h"

namespace {

constexpr int kSettleMs = 1500;
constexpr int kExitUsage = 2;

void printLine(const QString& line) {
  std::fputs(qPrintable(line + u'\n'), stdout);
  std::fflush(stdout);
}

void saveShownWindows(QObject* app, const QString& dir, QWidget* mainWindow, bool withScreen) {
  if (withScreen) {
    window_pictures::save(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), QStringLiteral("the screen"),
                          dir + QStringLiteral("/launch_screen.png"));
  }
  window_pictures::saveShown(dir, QStringLiteral("launch_window"));
  for (QWidget* shown : shownWindows()) printLine(QStringLiteral("shown: %1").arg(shown->windowTitle()));
  if (mainWindow != nullptr && mainWindow->isVisible()) window_pictures::saveDrawing(mainWindow, dir + QStringLiteral("/main.png"));
  for (const QString& row : terminalRows(app)) printLine(row);
  for (const QString& row : tunnelRows(app)) printLine(row);
}

// The first look: the main window, then its settings tab.
void snapshotMainAndSettings(marovane::app::MarovaneApp& marovane, marovane::ui::UiWindow* window, const QString& dir) {
  auto grab = [window](const QString& path) {
    QWidget* widget = window->widget();
    QGuiApplication::primaryScreen()->grabWindow(0).save(path + QStringLiteral("_screen.png"));
    widget->grab().save(path + QStringLiteral(".png"));
  };
  QTimer::singleShot(kSettleMs, [&marovane, window, dir, grab] {
    grab(dir + QStringLiteral("/main"));
    if (auto* page = window->widget()->findChild<marovane::ui::DesktopTabPage*>()) page->settingsButton()->click();
    QTimer::singleShot(800, [&marovane, dir, grab] {
      grab(dir + QStringLiteral("/settings"));
      marovane.quit();
    });
  });
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  const ParsedSnapshotArguments parsed = parseSnapshotArguments(QCoreApplication::arguments().mid(2));
  if (!parsed.arguments) {
    std::fprintf(stderr, "error: %s\n", qPrintable(parsed.error));
    return kExitUsage;
  }
  const SnapshotArguments& arguments = *parsed.arguments;

  marovane::app::FullscreenWorkAreas workAreas;
  marovane::app::QtHostPlatform platform(workAreas);
  marovane::app::MarovaneApp marovane([] { marovane_core_main(); }, platform, workAreas);
  // Nothing the app asks to open leaves the tool: it prints the address instead.
  marovane.customiseUiHost = [](marovane::ui::UiHost& host) {
    host.plugins = [] { return update_steps::printingPlugins(printLine); };
  };
  update_steps::UrlPrinter urlPrinter(printLine);
  marovane::ui::UiWindow* window = marovane.start(arguments.launchArguments);
  if (arguments.steps.empty() && arguments.launchArguments.isEmpty()) {
    snapshotMainAndSettings(marovane, window, dir);
    return app.exec();
  }

  const bool launched = !arguments.launchArguments.isEmpty();
  StepDriver::Options options;
  options.dir = dir;
  options.print = printLine;
  options.mainContext = [window]() -> marovane::ui::WindowContext* { return window != nullptr ? &window->context() : nullptr; };
  options.mainWindow = [window]() -> QWidget* { return window != nullptr ? window->widget() : nullptr; };
  options.trace = arguments.trace;
  // With launch arguments --type goes to the first sub-window's terminal, else to the remote-ID field.
  options.typeIntoTerminal = launched;
  int holdMs = 0;
  bool peerTab = false;
  for (const SnapshotStep& step : arguments.steps) {
    if (step.kind == SnapshotStep::Kind::Hold) holdMs = step.argument.toInt() * 1000;
    if (step.kind == SnapshotStep::Kind::PeerTab) peerTab = true;
  }
  StepDriver* driver = nullptr;
  options.done = [&marovane, &driver, dir, window, launched, holdMs, peerTab](int exitCode) {
    if (exitCode != 0) {
      QCoreApplication::exit(exitCode);
      return;
    }
    driver->traceStep(QStringLiteral("save the shown windows"));
    saveShownWindows(&marovane, dir, window != nullptr ? window->widget() : nullptr, launched);
    // With a peer tab chosen, the main window after the steps is also its tab's picture.
    if (peerTab && window != nullptr && window->widget()->isVisible()) {
      window->widget()->grab().save(dir + QStringLiteral("/peers.png"));
    }
    // The app goes on running meanwhile: its windows, sessions and tunnels stay usable. The run
    // ends through the app's own quit, as a user's does.
    QTimer::singleShot(holdMs, &marovane, [&marovane, &driver] {
      driver->traceStep(QStringLiteral("quit"));
      marovane.quit();
    });
  };
  driver = new StepDriver(&marovane, arguments.steps, std::move(options), &marovane);
  whenSettled(&marovane, kSettleMs, [driver, window, launched] {
    // The steps act on the main window as on the window in front, with the focus, as a user's
    // would; a launch brings its own window forward instead.
    if (!launched && window != nullptr && window->widget()->isVisible()) {
      window->widget()->raise();
      window->widget()->activateWindow();
    }
    driver->start();
  });
  return app.exec();
}
