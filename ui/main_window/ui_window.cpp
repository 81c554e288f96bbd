#include "main_window/ui_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonValue>
#include <QScreen>
#include <QVBoxLayout>
#include <chrono>

#include "common/options/option_helpers.h"
#include "common/window_context/window_context.h"
#include "common/window_env/widget_frame_host.h"
#include "common/window_env/window_env.h"
#include "common/window_env/window_positions.h"
#include "common/window_env/window_titles.h"
#include "desktop/screen/desktop_tab_page.h"
#include "desktop/screen/placeholder_page.h"
#include "desktop/screen/window_screens.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "main_window/top_level_window.h"
#include "models/platform_model/platform_ffi.h"
#include "models/state_global/state_global.h"
#include "orlena_theme/my_theme.h"

namespace marovane::ui {

namespace {

using namespace std::chrono_literals;

const QSize kCmWindowSize(300, 490);
const QSize kInstallWindowSize(800, 600);
constexpr auto kUpdateCheckDelay = 1s;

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

WindowType frameKind(const LaunchForm& form) {
  return form.kind == LaunchForm::Kind::multiWindow ? form.windowType.value_or(WindowType::Unknown) : WindowType::Main;
}

}  // namespace

UiWindow::UiWindow(LaunchForm form, QStringList bootArgs, UiHost host, QObject* parent)
    : QObject(parent), form_(std::move(form)), bootArgs_(std::move(bootArgs)), host_(std::move(host)) {
  context_ = std::make_unique<WindowContext>(host_.plugins(), host_.resolver);
  context_->clock() = host_.clock();
  context_->setCurrentWindowId(form_.windowId);
  context_->setCurrentWindowType(form_.kind == LaunchForm::Kind::multiWindow ? form_.windowType : std::nullopt);
  context_->setCurrentDesktopType(form_.desktopType);
  if (form_.windowId) context_->stateGlobal().windowId = *form_.windowId;

  window_ = new TopLevelWindow;
  window_->setAttribute(Qt::WA_DeleteOnClose, false);
  frameHost_ = std::make_unique<WidgetFrameHost>(window_);
  positions_ = std::make_unique<WindowPositions>(*context_, *frameHost_);
  window_->onFrameChanged = [this] {
    if (started_ && form_.kind != LaunchForm::Kind::cm && form_.kind != LaunchForm::Kind::install) saveFrame(false);
  };
  window_->onCloseRequested = [this] {
    // Closing only hides: the process ends through the host's "terminate".
    if (started_ && form_.kind != LaunchForm::Kind::cm && form_.kind != LaunchForm::Kind::install) saveFrame(true);
    window_->hide();
  };
  context_->stateGlobal().onFullscreenRequest = [this](int, bool fullscreen) {
    if (fullscreen) {
      window_->showFullScreen();
    } else {
      window_->showNormal();
    }
  };
  context_->theme().follow(window_);
  if (host_.onWindowCreated) host_.onWindowCreated(*this);
}

UiWindow::~UiWindow() { delete window_; }

QCoro::Task<void> UiWindow::saveFrame(bool flush) {
  co_await positions_->saveWindowPosition(frameKind(form_), form_.windowId, flush);
}

void UiWindow::setRoot(QWidget* root) {
  auto* layout = new QVBoxLayout(window_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(root);
}

QCoro::Task<void> UiWindow::start() {
  switch (form_.kind) {
    case LaunchForm::Kind::main:
      co_await runMainApp();
      break;
    case LaunchForm::Kind::multiWindow:
      co_await runMultiWindow();
      break;
    case LaunchForm::Kind::cm:
      logger()->info("--cm started");
      co_await runConnectionManagerScreen();
      break;
    case LaunchForm::Kind::install:
      co_await runInstallPage();
      break;
    case LaunchForm::Kind::none:
      break;
  }
  Q_EMIT startUpFinished();
}

void UiWindow::checkUpdate() {
  PlatformFFI& ffi = context_->platformFFI();
  if (!ffi.hasBridge() || ffi.ffiBind().isCustomClient()) return;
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
    if (alive && ffi.hasBridge()) ffi.ffiBind().mainGetSoftwareUpdateUrl();
  });
}

QCoro::Task<void> UiWindow::runMainApp() {
  co_await initEnv(*context_, QStringLiteral("main"));
  checkUpdate();
  PlatformFFI& ffi = context_->platformFFI();
  if (ffi.hasBridge()) co_await ffi.ffiBind().mainCheckConnectStatus();
  auto* page = new DesktopTabPage(*context_);
  setRoot(page);
  context_->theme().apply(context_->theme().currentThemeMode());
  followPlatformBrightness();
  const bool alwaysOnTop =
      ffi.hasBridge() && ffi.ffiBind().mainGetBuildinOption(QStringLiteral("main-window-always-on-top")) == QLatin1String("Y");
  applyWindowOptions(window_, getHiddenTitleBarWindowOptions(std::nullopt, false, true, alwaysOnTop));
  window_->resize(1280, 720);
  frameHost_->center();
  co_await positions_->restoreWindowPosition(WindowType::Main);
  // Links at start-up are handled by the link handling of the main window once it exists;
  // until then nothing is handled here and the window shows.
  const bool handled = false;
  logger()->info("handled by uni links: {}", handled);
  if (handled) {
    window_->hide();
  } else {
    window_->show();
    window_->raise();
    window_->activateWindow();
  }
  window_->setWindowOpacity(1.0);
  window_->setWindowTitle(ffi.hasBridge() ? getWindowName(ffi.ffiBind(), context_->currentWindowType())
                                          : QStringLiteral("Marovane"));
  if (ffi.hasBridge() && ffi.ffiBind().isIncomingOnly()) {
    window_->setFixedSize(window_->size());
  }
  started_ = true;
}

void UiWindow::followPlatformBrightness() {
  if (QCoreApplication::instance() == nullptr) return;
  QCoreApplication::instance()->installEventFilter(this);
}

bool UiWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
    onPlatformBrightnessChanged();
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
  if (context_->platformFFI().hasBridge()) context_->platformFFI().ffiBind().mainChangeTheme(themeModeName(mode));
}

QCoro::Task<void> UiWindow::runMultiWindow() {
  co_await initEnv(*context_, form_.appType);
  PlatformFFI& ffi = context_->platformFFI();
  const QString title =
      ffi.hasBridge() ? getWindowName(ffi.ffiBind(), context_->currentWindowType()) : QStringLiteral("Marovane");
  DesktopScreen* screen = makeDesktopScreen(*context_, *form_.windowType, form_.windowArguments);
  if (screen == nullptr) {
    if (host_.exitProcess) host_.exitProcess(0);
    co_return;
  }
  setRoot(screen);
  context_->theme().apply(context_->theme().currentThemeMode());
  window_->setWindowTitle(title);
  applyWindowOptions(window_, getHiddenTitleBarWindowOptions(QSize(1280, 720)));
  const WindowType kind = *form_.windowType;
  const bool sessionKind = kind == WindowType::RemoteDesktop || kind == WindowType::ViewCamera;
  const QJsonValue screenRect = form_.windowArguments.value(QStringLiteral("screen_rect"));
  if (!sessionKind) {
    co_await positions_->restoreWindowPosition(kind, form_.windowId);
  } else if (screenRect.isUndefined() || screenRect.isNull()) {
    // Worked out before the co_await: temporaries inside its arguments trip the compiler.
    const std::optional<QString> peerId = textArgument(form_.windowArguments, "id");
    const std::optional<int> display = intArgument(form_.windowArguments, "display");
    co_await positions_->restoreWindowPosition(kind, form_.windowId, peerId, display);
  }
  window_->show();
  started_ = true;
}

QCoro::Task<void> UiWindow::runConnectionManagerScreen() {
  co_await initEnv(*context_, QStringLiteral("cm"));
  setRoot(new PlaceholderPage(PlaceholderKind::connectionManager, QStringLiteral("Connection Manager")));
  context_->theme().apply(context_->theme().currentThemeMode());
  window_->setWindowTitle(QString());
  PlatformFFI& ffi = context_->platformFFI();
  const bool hide = ffi.hasBridge() && (co_await ffi.ffiBind().cmGetConfig()) == QLatin1String("true");
  if (hide) {
    co_await hideCmWindow(true);
  } else {
    co_await showCmWindow(true);
  }
  window_->setFixedSize(kCmWindowSize);
  started_ = true;
}

void UiWindow::placeCmWindow() {
  window_->resize(kCmWindowSize);
  QScreen* screen = window_->screen() != nullptr ? window_->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  window_->move(area.right() + 1 - kCmWindowSize.width(), area.top());
}

QCoro::Task<void> UiWindow::showCmWindow(bool isStartup) {
  PlatformFFI& ffi = context_->platformFFI();
  if (isStartup) {
    applyWindowOptions(window_, getHiddenTitleBarWindowOptions(kCmWindowSize, false, false, true));
    if (ffi.hasBridge()) ffi.ffiBind().mainHideDock();
    window_->show();
    window_->activateWindow();
    window_->setWindowOpacity(1.0);
    placeCmWindow();
    cmWindowReady_ = true;
    co_return;
  }
  if (!cmWindowReady_ || window_->windowOpacity() == 1.0) co_return;
  window_->setWindowOpacity(1.0);
  window_->activateWindow();
  placeCmWindow();
  window_->showNormal();
  window_->raise();
  window_->activateWindow();
}

QCoro::Task<void> UiWindow::hideCmWindow(bool isStartup) {
  PlatformFFI& ffi = context_->platformFFI();
  if (isStartup) {
    applyWindowOptions(window_, getHiddenTitleBarWindowOptions(kCmWindowSize));
    window_->setWindowOpacity(0.0);
    if (ffi.hasBridge()) ffi.ffiBind().mainHideDock();
    window_->showMinimized();
    window_->hide();
    cmWindowReady_ = true;
    co_return;
  }
  if (!cmWindowReady_ || window_->windowOpacity() == 0.0) co_return;
  window_->setWindowOpacity(0.0);
  if (ffi.hasBridge()) ffi.ffiBind().mainHideDock();
  window_->showMinimized();
  window_->hide();
}

QCoro::Task<void> UiWindow::runInstallPage() {
  co_await initEnv(*context_, QStringLiteral("main"));
  setRoot(new PlaceholderPage(PlaceholderKind::install, QStringLiteral("Install")));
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
