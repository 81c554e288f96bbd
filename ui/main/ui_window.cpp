#include "main/ui_window.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QVBoxLayout>
#include <chrono>
#include <utility>

#include "base/guarded_call.h"
#include "common/options/option_helpers.h"
#include "common/refresh_wrapper/refresh_wrapper.h"
#include "common/refresh_wrapper/window_reload.h"
#include "common/translate/translate.h"
#include "common/widgets/login/login_services.h"
#include "common/widgets/window_dialog_services.h"
#include "common/url_links/uri_link_handling.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "common/window_env/widget_frame_host.h"
#include "common/window_env/window_geometry.h"
#include "common/window_env/window_env.h"
#include "common/window_env/window_positions.h"
#include "common/window_env/window_titles.h"
#include "consts/option_keys.h"
#include "desktop/screen/desktop_tab_page.h"
#include "desktop/pages/install_page/install_page.h"
#include "desktop/pages/server_page/desktop_server_page.h"
#include "desktop/screen/window_screens.h"
#include "desktop/widgets/tabbar/close_confirm_dialog.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "main/shift_key_listener.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"
#include "models/global_models/global_models.h"
#include "models/platform_model/platform_ffi.h"
#include "models/state_global/state_global.h"
#include "orlena_theme/my_theme.h"
#include "utils/multi_window_manager/in_process_multi_window_host.h"
#include "utils/multi_window_manager/marovane_multi_window_manager.h"
#include "utils/multi_window_manager/window_method_router.h"
#include "utils/platform_channel/mv_platform_channel.h"

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::logIfFailed;
using bridge::runLogged;
using bridge::valueOrLog;

namespace {

using namespace std::chrono_literals;

const QSize kCmWindowSize(300, 490);
const QSize kInstallWindowSize(800, 600);
constexpr auto kUpdateCheckDelay = 1s;
// A window closed for good waits this long at most for its sessions to end with the core.
constexpr std::chrono::milliseconds kSessionEndLimit{3000};
constexpr std::chrono::milliseconds kSessionEndPoll{20};

auto logger() { return vqx::log::get("App::main_window"); }

std::optional<QString> textArgument(const QJsonObject& arguments, const char* key) {
  const QJsonValue value = arguments.value(QLatin1String(key));
  if (!value.isString()) return std::nullopt;
  return value.toString();
}

std::optional<int> intArgument(const QJsonObject& arguments, const char* key) {
  const QJsonValue value = arguments.value(QLatin1String(key));
  if (!value.isDouble()) return std::nullopt;
  return value.toInt();
}

// The connection-manager window's steps, run from its models; each does nothing once the window
// is gone.
QCoro::Task<void> showCmStep(QPointer<UiWindow> window) {
  if (window) co_await window->showCmWindow();
}

QCoro::Task<void> hideCmStep(QPointer<UiWindow> window) {
  if (window) co_await window->hideCmWindow();
}

QCoro::Task<void> bringCmToFront(QPointer<UiWindow> window) {
  if (window) co_await windowOnTop(window->context());
}

QCoro::Task<void> doneTask() { co_return; }

WindowType frameKind(const LaunchForm& form) {
  return form.kind == LaunchForm::Kind::multiWindow ? form.windowType.value_or(WindowType::Unknown) : WindowType::Main;
}

}  // namespace

UiWindow::UiWindow(LaunchForm form, QStringList bootArgs, UiHost host, QObject* parent)
    : QObject(parent), form_(std::move(form)), bootArgs_(std::move(bootArgs)), host_(std::move(host)) {
  context_ = std::make_unique<WindowContext>(host_.plugins(), host_.resolver, host_.multiWindowPlugin);
  hostClock_ = host_.clock();
  context_->setClock(hostClock_);
  context_->setCurrentWindowId(form_.windowId);
  context_->setCurrentWindowType(form_.kind == LaunchForm::Kind::multiWindow ? form_.windowType : std::nullopt);
  context_->setCurrentDesktopType(form_.desktopType);
  if (form_.windowId) context_->stateGlobal().windowId = *form_.windowId;

  attachToMultiWindowHost();
  auto frameHost = std::make_unique<WidgetFrameHost>(window_);
  frameHost_ = frameHost.get();
  context_->attachFrame(std::move(frameHost));
  // Full screen is asked of the window by its id through the plug-in, which reports the change
  // back as a window event; a window outside the plug-in changes its own widget.
  context_->stateGlobal().onFullscreenRequest = [this](int id, bool fullscreen) {
    MultiWindowPlugin& plugin = context_->multiWindowPlugin();
    const int target = id >= 0 ? id : windowId();
    if (attached_ && plugin.exists(target)) {
      plugin.controller(target).setFullScreen(fullscreen);
    } else if (window_) {
      fullscreen ? window_->showFullScreen() : window_->showNormal();
    }
  };
  context_->theme().follow(window_);
  joinTeardown();
  if (host_.onWindowCreated) host_.onWindowCreated(*this);
}

void UiWindow::joinTeardown() {
  WindowTeardown& teardown = context_->teardown();
  teardown.setWindow(window_);
  teardownSteps_.push_back(teardown.add(TeardownPhase::timers, [this] {
    // Start-up still waiting on the core is released first, while all it may touch exists.
    context_->releaseStartUp();
    stopWindowEvents();
  }));
  teardownSteps_.push_back(teardown.add(TeardownPhase::overlays, [this] {
    if (auto* dialogs = context_->services().find<OverlayDialogManager>()) dialogs->dismissAll();
  }));
  teardownSteps_.push_back(teardown.add(TeardownPhase::widgets, [this] { destroyWidget(); }));
}

void UiWindow::stopWindowEvents() {
  MultiWindowPlugin& plugin = context_->multiWindowPlugin();
  if (windowEventListener_ >= 0) plugin.removeEventListener(std::exchange(windowEventListener_, -1));
  if (!attached_) return;
  plugin.setMethodHandler(windowId(), {});
  // The blur and close of a window going down reach no listener of its pages.
  plugin.muteWindowEvents(windowId());
}

void UiWindow::destroyWidget() {
  if (!window_) return;
  // Hidden first: its deactivation reaches nothing, the views being cut from what they watch.
  window_->hide();
  delete window_.data();
}

void UiWindow::goDownToSessions() { context_->teardown().runThrough(TeardownPhase::sessions); }

std::size_t UiWindow::closingSessions() const { return context_->teardown().pendingEnds(); }

void UiWindow::whenSessionsEnded(std::function<void()> then) { whenSessionsEnded(std::move(then), {}); }

void UiWindow::whenSessionsEnded(std::function<void()> then, std::chrono::milliseconds waited) {
  if (closingSessions() == 0 || waited >= kSessionEndLimit) {
    if (closingSessions() > 0) logger()->warn("window {} goes with {} session ends still running", windowId(), closingSessions());
    then();
    return;
  }
  QPointer<UiWindow> self(this);
  hostClock_.later(kSessionEndPoll, [self, then = std::move(then), waited]() mutable {
    if (self) {
      self->whenSessionsEnded(std::move(then), waited + kSessionEndPoll);
    } else {
      then();
    }
  });
}

WindowPositions& UiWindow::positions() { return *context_->windowPositions(); }

int UiWindow::windowId() const { return form_.kind == LaunchForm::Kind::multiWindow ? form_.windowId.value_or(0) : 0; }

void UiWindow::attachToMultiWindowHost() {
  MultiWindowPlugin& plugin = context_->multiWindowPlugin();
  const int id = windowId();
  auto* host = dynamic_cast<InProcessMultiWindowHost*>(&plugin);
  // A sub-window's widget was made by the plug-in when the window was asked for.
  if (host != nullptr && form_.kind == LaunchForm::Kind::multiWindow) window_ = host->windowWidget(id);
  if (window_ == nullptr) {
    window_ = new QWidget;
    window_->resize(1280, 720);
    // One process has one window in the main role (the connection-manager and install
    // windows run in processes of their own); a second one stays out of the plug-in.
    if (host != nullptr && !host->exists(id)) host->attachWindow(id, window_);
  }
  window_->setAttribute(Qt::WA_DeleteOnClose, false);
  if (host != nullptr && host->windowWidget(id) != window_) return;
  attached_ = true;
  WindowMethodRouter* router = &context_->windowMethods();
  plugin.setMethodHandler(id, [router](WindowMethodCall call) { return router->dispatch(std::move(call)); });
  windowEventListener_ = plugin.addEventListener(id, [this](WindowEvent event) { onWindowEvent(event); });
  // The close button only reports the close; what it does is the window's own decision.
  plugin.controller(id).setPreventClose(true);
}

void UiWindow::onWindowEvent(WindowEvent event) {
  // The tab bar of the main window and of every session window handles their frames and close
  // buttons; the connection-manager and install windows have no tab bar, and closing either
  // ends its process.
  // Once its page is up, the connection-manager or install window's close is the page's to
  // answer; the install page closes its window for good, which ends the process.
  const bool install = form_.kind == LaunchForm::Kind::install;
  const bool ownsProcess = (form_.kind == LaunchForm::Kind::cm && !cmPageHandlesClose_) || (install && !started_);
  if (event == WindowEvent::close && ownsProcess) {
    window_->hide();
    context_->platformChannel().terminate();
  } else if (event == WindowEvent::closed) {
    if (install) context_->platformChannel().terminate();
    // The plug-in deletes the widget on a later turn: the window goes down in its order up to
    // its sessions now, and its widget goes with this object unless the plug-in's turn comes
    // first; the context outlives the widget either way.
    goDownToSessions();
    // This object goes once its sessions have ended with the core, or at the latest after a limit.
    whenSessionsEnded([self = QPointer<UiWindow>(this)] {
      if (self) self->deleteLater();
    });
  }
}

UiWindow::~UiWindow() { context_->teardown().run(); }

QCoro::Task<void> UiWindow::saveFrame(bool flush) {
  co_await positions().saveWindowPosition(frameKind(form_), form_.windowId, flush);
}

void UiWindow::setRoot(QWidget* root) {
  auto* layout = new QVBoxLayout(window_);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* wrapper = new RefreshWrapper(*context_, root);
  layout->addWidget(wrapper);
  // The window's global dialogs lie over everything the wrapper holds.
  context_->services().own(std::make_unique<OverlayDialogManager>(wrapper, windowDialogServices(*context_)));
  showAccountStateInWindow(*context_);
}

QCoro::Task<void> UiWindow::start() {
  switch (form_.kind) {
    case LaunchForm::Kind::main:
      co_await context_->startUp().wait(runMainApp());
      break;
    case LaunchForm::Kind::multiWindow:
      co_await context_->startUp().wait(runMultiWindow());
      break;
    case LaunchForm::Kind::cm:
      logger()->info("--cm started");
      co_await context_->startUp().wait(runConnectionManagerScreen());
      break;
    case LaunchForm::Kind::install:
      co_await context_->startUp().wait(runInstallPage());
      break;
    case LaunchForm::Kind::none:
      break;
  }
  Q_EMIT startUpFinished();
}

void UiWindow::checkUpdate() {
  PlatformFFI& ffi = context_->platformFFI();
  // A custom client, or a window whose core cannot tell, looks for no update.
  if (valueOrLog(ffi.ffiBind().isCustomClient(), true)) return;
  StateGlobal* state = &context_->stateGlobal();
  ffi.registerEventHandler(QStringLiteral("check_software_update_finish"),
                           QStringLiteral("check_software_update_finish"),
                           [state](GlobalEvent event) -> QCoro::Task<void> {
                             const QJsonValue url = event.value(QStringLiteral("url"));
                             if (url.isString()) state->setUpdateUrl(url.toString());
                             co_return;
                           });
  QPointer<QObject> alive(context_->owner());
  context_->clock().later(kUpdateCheckDelay, [alive, &ffi] {
    if (alive) runLogged(ffi.ffiBind().mainGetSoftwareUpdateUrl(), "main_get_software_update_url");
  });
}

QCoro::Task<void> UiWindow::runMainApp() {
  WindowContext* context = context_.get();
  QCoro::Task<void> env = initEnv(*context_, QStringLiteral("main"), [context] { reloadAllWindows(*context); }, initGlobalFFI);
  co_await context_->startUp().wait(std::move(env));
  checkUpdate();
  PlatformFFI& ffi = context_->platformFFI();
  QCoro::Task<bool> connectStatus = awaitOrLog(ffi.ffiBind().mainCheckConnectStatus(), "main_check_connect_status");
  co_await context_->startUp().wait(std::move(connectStatus));
  GlobalModels& models = globalModels(*context_);
  models.server.startService();
  {
    // Both caches load side by side; the window is built once both are in.
    QCoro::Task<void> abCache = models.ab.loadCache();
    QCoro::Task<void> groupCache = models.group.loadCache();
    co_await context_->startUp().wait(std::move(abCache));
    co_await context_->startUp().wait(std::move(groupCache));
  }
  models.ab.startTimer();
  models.user.refreshCurrentUser();

  auto* page = new DesktopTabPage(*context_);
  setRoot(page);
  installShiftListener();
  context_->theme().apply(context_->theme().currentThemeMode());
  followPlatformBrightness();
  const bool alwaysOnTop = valueOrLog(ffi.ffiBind().mainGetBuildinOption(optionKey(keys::kMainWindowAlwaysOnTop)),
                                      QString()) == QLatin1String("Y");
  applyWindowOptions(window_, getHiddenTitleBarWindowOptions(std::nullopt, false, true, alwaysOnTop));
  window_->resize(1280, 720);
  frameHost_->center();
  co_await positions().restoreWindowPosition(WindowType::Main);
  // Only a link that opened a session window leaves the main window hidden: the scheme alone
  // asks for the main window itself.
  const UriLinkOutcome outcome = co_await handleStartupLinks();
  if (outcome == UriLinkOutcome::sessionWindow) {
    window_->hide();
  } else {
    window_->show();
    window_->raise();
    window_->activateWindow();
    context_->multiWindowManager().registerActiveWindow(0);
  }
  window_->setWindowOpacity(1.0);
  window_->setWindowTitle(getWindowName(ffi.ffiBind(), context_->currentWindowType()));
  if (valueOrLog(ffi.ffiBind().isIncomingOnly(), false)) {
    window_->setFixedSize(window_->size());
  }
  started_ = true;
}

QCoro::Task<UriLinkOutcome> UiWindow::handleStartupLinks() {
  useLaunchArgumentsAsInitialLink(*context_, bootArgs_);
  UriLinkOutcome outcome = co_await routeInitialLink(*context_);
  logger()->info("handled by uni links: {}", outcome != UriLinkOutcome::notHandled);
  if (outcome == UriLinkOutcome::notHandled) {
    UriLinkInput input;
    input.cmdArgs = bootArgs_;
    outcome = routeUriLink(*context_, input);
  }
  co_return outcome;
}

void UiWindow::installShiftListener() {
  new ShiftKeyListener(globalModels(*context_).peerTab, window_);
}

void UiWindow::followPlatformBrightness() {
  if (QCoreApplication::instance() == nullptr) return;
  QCoreApplication::instance()->installEventFilter(this);
}

bool UiWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
    guardedCall("UiWindow::eventFilter", [this] { onPlatformBrightnessChanged(); });
  }
  return QObject::eventFilter(watched, event);
}

void UiWindow::onPlatformBrightnessChanged() {
  MyTheme& theme = context_->theme();
  if (theme.getThemeModePreference() != ThemeMode::system) return;
  const ThemeMode mode = theme.platformIsDark() ? ThemeMode::dark : ThemeMode::light;
  if (mode == theme.appliedMode()) return;
  theme.apply(mode);
  theme.updateSystemWindowTheme();
  runLogged(context_->platformFFI().ffiBind().mainChangeTheme(themeModeName(mode)), "main_change_theme");
}

QCoro::Task<void> UiWindow::runMultiWindow() {
  WindowContext* context = context_.get();
  QCoro::Task<void> env = initEnv(*context_, form_.appType, [context] { reloadAllWindows(*context); }, initGlobalFFI);
  co_await context_->startUp().wait(std::move(env));
  PlatformFFI& ffi = context_->platformFFI();
  const QString title = getWindowName(ffi.ffiBind(), context_->currentWindowType());
  SessionTabPageHooks hooks = windowTabPageHooks(*context_);
  hooks.closeConfirmDialog = [context] { return closeConfirmDialog(*context); };
  hooks.reload = [context] { reloadCurrentWindow(*context); };
  DesktopScreen* screen = makeDesktopScreen(*context_, *form_.windowType, form_.windowArguments, std::move(hooks));
  if (screen == nullptr) {
    if (host_.exitProcess) host_.exitProcess(0);
    co_return;
  }
  setRoot(screen);
  context_->theme().apply(context_->theme().currentThemeMode());
  // The manager that asked for the window titled it after its peer; that title stays.
  if (window_->windowTitle().isEmpty()) window_->setWindowTitle(title);
  // The size is the one the plug-in gave the window when it was asked for.
  applyWindowOptions(window_, getHiddenTitleBarWindowOptions());
  const WindowType kind = *form_.windowType;
  const bool sessionKind = kind == WindowType::RemoteDesktop || kind == WindowType::ViewCamera;
  const QJsonValue screenRect = form_.windowArguments.value(QStringLiteral("screen_rect"));
  if (!sessionKind) {
    co_await positions().restoreWindowPosition(kind, form_.windowId);
  } else if (screenRect.isUndefined() || screenRect.isNull()) {
    // Worked out before the co_await: temporaries inside its arguments trip the compiler.
    const std::optional<QString> peerId = textArgument(form_.windowArguments, "id");
    const std::optional<int> display = intArgument(form_.windowArguments, "display");
    co_await positions().restoreWindowPosition(kind, form_.windowId, peerId, display);
  }
  window_->show();
  started_ = true;
}

QCoro::Task<void> UiWindow::runConnectionManagerScreen() {
  WindowContext* context = context_.get();
  QCoro::Task<void> env = initEnv(*context_, QStringLiteral("cm"), [context] { reloadAllWindows(*context); }, initGlobalFFI);
  co_await context_->startUp().wait(std::move(env));
  serveConnectionManager();
  setRoot(new DesktopServerPage(*context_));
  cmPageHandlesClose_ = true;
  context_->theme().apply(context_->theme().currentThemeMode());
  window_->setWindowTitle(QString());
  PlatformFFI& ffi = context_->platformFFI();
  QCoro::Task<QString> hideConfig = awaitOrLog(ffi.ffiBind().cmGetConfig(), QString(), "cm_get_config");
  const bool hide = (co_await context_->startUp().wait(std::move(hideConfig))) == QLatin1String("true");
  globalModels(*context_).server.hideCm = hide;
  if (hide) {
    co_await hideCmWindow(true);
  } else {
    co_await showCmWindow(true);
  }
  window_->setFixedSize(kCmWindowSize);
  // Links that reach this window go to the core.
  linkSubscription_ = std::make_unique<UniLinksSubscription>(listenUniLinks(*context_, false));
  started_ = true;
}

void UiWindow::placeCmWindow(QSize size) {
  // The window is not resizable by the user; only its own steps change its size.
  window_->setFixedSize(size);
  // The whole window, the window manager's frame included, stays inside the work area.
  window_geometry::place(*window_, window_geometry::Anchor::topRight);
}

void UiWindow::serveConnectionManager() {
  CmWindowSteps& steps = globalModels(*context_).server.cmWindow;
  QPointer<UiWindow> self(this);
  steps.show = [self] { return showCmStep(self); };
  steps.hide = [self] { return hideCmStep(self); };
  steps.bringToFront = [self] { return bringCmToFront(self); };
  steps.minimize = [self] {
    if (!self || !self->window_) return;
    self->window_->showMinimized();
    self->context_->stateGlobal().isMinimized = true;
  };
  steps.close = [self] {
    if (!self || !self->window_) return;
    if (self->attached_) {
      // The window refuses to close: the plug-in reports the close, which the page answers.
      self->context_->multiWindowPlugin().controller(self->windowId()).close();
    } else {
      self->context_->platformChannel().terminate();
    }
  };
  if (std::shared_ptr<FFI> global = globalFFI(*context_)) {
    ChatModel& chat = global->chatModel();
    chat.showCmWindow = steps.show;
    chat.placeCmWindow = [self](QSize size) {
      if (self && self->window_) self->placeCmWindow(size);
      return doneTask();
    };
  }
}

QCoro::Task<void> UiWindow::showCmWindow(bool isStartup) {
  PlatformFFI& ffi = context_->platformFFI();
  if (isStartup) {
    applyWindowOptions(window_, getHiddenTitleBarWindowOptions(kCmWindowSize, false, false, true));
    logIfFailed(ffi.ffiBind().mainHideDock());
    window_->show();
    window_->activateWindow();
    window_->setWindowOpacity(1.0);
    placeCmWindow(kCmWindowSize);
    cmWindowReady_ = true;
    co_return;
  }
  if (!cmWindowReady_ || window_->windowOpacity() == 1.0) co_return;
  window_->setWindowOpacity(1.0);
  window_->activateWindow();
  // Minimised first, so that bringing it on top restores it to the front of every other window.
  window_->showMinimized();
  context_->stateGlobal().isMinimized = true;
  placeCmWindow(kCmWindowSize);
  if (attached_) {
    // Restores, shows and focuses window 0 (this window in its process) and registers it active.
    co_await windowOnTop(*context_);
  } else {
    window_->showNormal();
    window_->raise();
    window_->activateWindow();
    co_await context_->multiWindowManager().registerActiveWindow(windowId());
  }
  context_->stateGlobal().isMinimized = false;
}

QCoro::Task<void> UiWindow::hideCmWindow(bool isStartup) {
  PlatformFFI& ffi = context_->platformFFI();
  if (isStartup) {
    applyWindowOptions(window_, getHiddenTitleBarWindowOptions(kCmWindowSize));
    window_->setWindowOpacity(0.0);
    logIfFailed(ffi.ffiBind().mainHideDock());
    window_->showMinimized();
    window_->hide();
    cmWindowReady_ = true;
    co_return;
  }
  if (!cmWindowReady_ || window_->windowOpacity() == 0.0) co_return;
  window_->setWindowOpacity(0.0);
  logIfFailed(ffi.ffiBind().mainHideDock());
  window_->showMinimized();
  window_->hide();
}

QCoro::Task<void> UiWindow::runInstallPage() {
  WindowContext* context = context_.get();
  QCoro::Task<void> env = initEnv(*context_, QStringLiteral("main"), [context] { reloadAllWindows(*context); }, initGlobalFFI);
  co_await context_->startUp().wait(std::move(env));
  setRoot(new InstallPage(*context_));
  context_->theme().apply(context_->theme().currentThemeMode());
  window_->setWindowTitle(QString());
  applyWindowOptions(window_, getHiddenTitleBarWindowOptions(kInstallWindowSize, true));
  window_->show();
  window_->activateWindow();
  window_->setWindowOpacity(1.0);
  frameHost_->center();
  started_ = true;
}

}  // namespace marovane::ui
