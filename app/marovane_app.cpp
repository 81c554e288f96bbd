#include "marovane_app.h"

#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

#include "common/window_context/window_context.h"
#include "host_platform.h"
#include "libmarovane_entry.h"
#include "log/log.h"
#include "main/later_launch.h"
#include "main/ui_main.h"
#include "main/ui_window.h"
#include "utils/multi_window_manager/in_process_multi_window_host.h"
#include "utils/multi_window_manager/marovane_multi_window_manager.h"
#include "utils/multi_window_manager/multi_window_tasks.h"
#include "relative_mouse.h"

namespace marovane::app {

MarovaneApp::MarovaneApp(CoreMain coreMain, HostPlatform& platform, FullscreenWorkAreas& workAreas, QObject* parent)
    : QObject(parent),
      coreReopen([] { return handle_applicationShouldOpenUntitledFile(); }),
      coreMain_(std::move(coreMain)),
      platform_(platform),
      workAreas_(workAreas),
      relativeMouse_(std::make_unique<RelativeMouseState>(platform)),
      // A new sub-window's UI starts with its id and arguments, as the plug-in does it.
      multiWindowHost_(std::make_shared<marovane::ui::InProcessMultiWindowHost>(
          [this](int windowId, const QString& argumentsJson) { openSubWindow(windowId, argumentsJson); })) {}

MarovaneApp::~MarovaneApp() = default;

bool MarovaneApp::applicationShouldOpenUntitledFile() {
  if (launched_ && coreReopen) coreReopen();
  return true;
}

void MarovaneApp::quit() {
  if (quitting_) return;
  quitting_ = true;
  // An ordered quit has told it already.
  if (!quittingInOrder_) Q_EMIT quitBegan();
  QTimer::singleShot(0, this, [this] { takeWindowsDown(); });
}

namespace {

QCoro::Task<void> quitThroughMainWindow(QPointer<marovane::ui::UiWindow> main, QPointer<MarovaneApp> app) {
  try {
    if (main) co_await marovane::ui::quitAllWindows(main->context());
  } catch (const std::exception& error) {
    vqx::log::get("App::main_window")->error("the ordered quit failed: {}", error.what());
  }
  // Whatever became of the windows' part, the process ends.
  if (app) app->quit();
}

}  // namespace

void MarovaneApp::quitInOrder() {
  if (quitting_ || quittingInOrder_) return;
  quittingInOrder_ = true;
  // A launch taken from now on would only be dropped; one that finds nobody listening waits
  // for the place and starts the next app.
  Q_EMIT quitBegan();
  marovane::ui::UiWindow* main = mainWindow();
  // Only the main window knows the other windows; a window of another form, or one still
  // starting, goes down with the app's own quit.
  if (main == nullptr || !main->started()) {
    quit();
    return;
  }
  marovane::ui::runDetached(quitThroughMainWindow(QPointer<marovane::ui::UiWindow>(main), QPointer<MarovaneApp>(this)),
                            "the ordered quit");
}

marovane::ui::UiWindow* MarovaneApp::mainWindow() const {
  for (marovane::ui::UiWindow* window : windows()) {
    if (window->form().kind == marovane::ui::LaunchForm::Kind::main) return window;
  }
  return nullptr;
}

void MarovaneApp::openLaterLaunch(const QStringList& args) {
  marovane::ui::UiWindow* main = mainWindow();
  if (quitting_ || quittingInOrder_ || main == nullptr) return;
  if (main->started()) {
    marovane::ui::openLaterLaunch(main->context(), args);
    return;
  }
  // A launch that arrives while the first one starts waits for its main window.
  QPointer<marovane::ui::UiWindow> window(main);
  connect(
      main, &marovane::ui::UiWindow::startUpFinished, this,
      [this, window, args] {
        if (window && window->started() && !quitting_ && !quittingInOrder_) {
          marovane::ui::openLaterLaunch(window->context(), args);
        }
      },
      Qt::SingleShotConnection);
}

std::vector<marovane::ui::UiWindow*> MarovaneApp::windows() const {
  const QList<marovane::ui::UiWindow*> found = findChildren<marovane::ui::UiWindow*>(Qt::FindDirectChildrenOnly);
  return {found.begin(), found.end()};
}

void MarovaneApp::takeWindowsDown() {
  const std::vector<marovane::ui::UiWindow*> going = windows();
  if (going.empty()) return endTheProcess();
  for (marovane::ui::UiWindow* window : going) window->goDownToSessions();
  // The process ends once every window's sessions have ended with the core (each within its limit).
  auto waiting = std::make_shared<std::size_t>(going.size());
  QPointer<MarovaneApp> self(this);
  for (marovane::ui::UiWindow* window : going) {
    window->whenSessionsEnded([self, waiting] {
      if (--*waiting == 0 && self) self->endTheProcess();
    });
  }
}

void MarovaneApp::endTheProcess() {
  for (marovane::ui::UiWindow* window : windows()) delete window;
  platform_.terminate();
}

marovane::ui::UiWindow* MarovaneApp::start(const QStringList& args) {
  // The core starts first, once, before any window of the UI exists.
  if (!coreStarted_) {
    coreStarted_ = true;
    if (coreMain_) coreMain_();
  }
  return launch(args);
}

marovane::ui::UiWindow* MarovaneApp::openSubWindow(int windowId, const QString& argumentsJson) {
  return launch({QStringLiteral("multi_window"), QString::number(windowId), argumentsJson});
}

marovane::ui::UiWindow* MarovaneApp::launch(const QStringList& args) {
  marovane::ui::UiHost host;
  const bool isMainWindow = args.isEmpty() || args.first() != QLatin1String("multi_window");
  host.onWindowCreated = [this, isMainWindow](marovane::ui::UiWindow& window) { equip(window, isMainWindow); };
  host.exitProcess = [this](int) { platform_.terminate(); };
  host.multiWindowPlugin = multiWindowHost_;
  if (customiseUiHost) customiseUiHost(host);
  return marovane::ui::uiMain(args, std::move(host), this);
}

void MarovaneApp::equip(marovane::ui::UiWindow& window, bool isMainWindow) {
  auto& entry = equipped_[&window];
  auto* channel = new HostChannel(HostServices{platform_, *relativeMouse_, workAreas_, [this] { quit(); }}, window.widget(),
                                  window.context().uiMessenger(), &window);
  channel->serve(window.context().hostMessenger());
  entry.second = channel;
  if (isMainWindow) {
    registerGeneratedPlugins(entry.first);
  } else {
    registerSubWindowPlugins(entry.first);
  }
  connect(&window, &QObject::destroyed, this, [this, key = &window] { equipped_.erase(key); });
}

const PluginRegistry* MarovaneApp::plugins(marovane::ui::UiWindow* window) const {
  auto it = equipped_.find(window);
  return it == equipped_.end() ? nullptr : &it->second.first;
}

HostChannel* MarovaneApp::hostChannel(marovane::ui::UiWindow* window) const {
  auto it = equipped_.find(window);
  return it == equipped_.end() ? nullptr : it->second.second;
}

}  // namespace marovane::app
