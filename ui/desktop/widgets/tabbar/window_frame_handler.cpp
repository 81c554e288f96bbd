#include "desktop/widgets/tabbar/window_frame_handler.h"

#include <QApplication>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <chrono>

#include "common/window_context/window_context.h"
#include "common/window_env/window_positions.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "models/state_global/state_global.h"
#include "utils/multi_window_manager/marovane_multi_window_manager.h"
#include "window_methods/window_methods.h"

namespace marovane::ui {

using bridge::valueOrLog;

namespace {

using namespace std::chrono_literals;

constexpr auto kMaximizedCheckDelay = 500ms;
constexpr auto kClosePollInterval = 30ms;
constexpr int kClosePollLimit = 30;
constexpr auto kCloseAfterFullscreen = 700ms;
constexpr int kMainWindowId = 0;

auto logger() { return vqx::log::get("App::tabbar"); }

}  // namespace

WindowFrameHandler::WindowFrameHandler(DesktopTabController& tabs, WindowContext& context, WindowFrameOptions options,
                                       QObject* parent)
    : QObject(parent), tabs_(tabs), context_(context), options_(std::move(options)) {
  if (const auto id = windowId()) {
    QPointer<WindowFrameHandler> self(this);
    listenerId_ = context_.multiWindowPlugin().addEventListener(*id, [self](WindowEvent event) {
      if (self) self->onWindowEvent(event);
    });
  }
  QPointer<WindowFrameHandler> self(this);
  context_.clock().later(kMaximizedCheckDelay, [self] {
    if (self) self->checkMaximizedAtStart();
  });
}

WindowFrameHandler::~WindowFrameHandler() {
  if (listenerId_ >= 0) context_.multiWindowPlugin().removeEventListener(listenerId_);
}

bool WindowFrameHandler::isMainWindow() const {
  const DesktopTabType type = tabs_.tabType();
  return type == DesktopTabType::main || type == DesktopTabType::cm || type == DesktopTabType::install;
}

std::optional<int> WindowFrameHandler::windowId() const {
  if (isMainWindow()) return kMainWindowId;
  return context_.currentWindowId();
}

WindowController* WindowFrameHandler::window() const {
  const auto id = windowId();
  if (!id) return nullptr;
  try {
    return &context_.multiWindowPlugin().controller(*id);
  } catch (const MultiWindowError& error) {
    logger()->warn("window {} is not available: {}", *id, error.what());
    return nullptr;
  }
}

void WindowFrameHandler::checkMaximizedAtStart() {
  WindowController* controller = window();
  if (controller == nullptr) return;
  const bool maximized = controller->isMaximized();
  if (!isMainWindow()) logger()->info("isMaximized {}", maximized);
  if (maximized == context_.stateGlobal().isMaximized()) return;
  context_.stateGlobal().setMaximized(maximized);
  Q_EMIT rebuildRequested();
}

void WindowFrameHandler::onWindowEvent(WindowEvent event) {
  StateGlobal& state = context_.stateGlobal();
  switch (event) {
    case WindowEvent::minimize:
      state.isMinimized = true;
      state.setMaximized(false);
      break;
    case WindowEvent::maximize:
      state.isMinimized = false;
      setMaximized(true);
      break;
    case WindowEvent::unmaximize:
      state.isMinimized = false;
      setMaximized(false);
      break;
    case WindowEvent::restore:
      // Back from the dock: the window is no longer minimised.
      state.isMinimized = false;
      break;
    case WindowEvent::moved:
    case WindowEvent::resized:
      saveFrame(false);
      break;
    case WindowEvent::focus:
      state.setFocused(true);
      break;
    case WindowEvent::blur:
      state.setFocused(false);
      break;
    case WindowEvent::enterFullScreen:
    case WindowEvent::leaveFullScreen:
      // The window is already there: StateGlobal only records it.
      state.setFullscreen(event == WindowEvent::enterFullScreen, false);
      break;
    case WindowEvent::close:
      // The connection-manager window's page decides about its close itself.
      if (tabs_.tabType() != DesktopTabType::cm) onWindowClose();
      break;
    case WindowEvent::closed:
      break;
  }
}

void WindowFrameHandler::setMaximized(bool maximized) {
  context_.stateGlobal().setMaximized(maximized);
  saveFrame(false);
  Q_EMIT rebuildRequested();
}

QCoro::Task<void> WindowFrameHandler::saveFrame(bool flush) {
  WindowPositions* positions = context_.windowPositions();
  if (positions == nullptr) co_return;
  try {
    if (tabs_.tabType() == DesktopTabType::main) {
      const std::optional<int> noId;
      co_await positions->saveWindowPosition(WindowType::Main, noId, flush);
    } else if (context_.currentWindowType() && context_.currentWindowId()) {
      const WindowType kind = *context_.currentWindowType();
      const std::optional<int> id = context_.currentWindowId();
      co_await positions->saveWindowPosition(kind, id, flush);
    }
  } catch (const std::exception& error) {
    logger()->error("Error saving window position: {}", error.what());
  }
}

QCoro::Task<bool> WindowFrameHandler::toggleMaximize() {
  WindowController* controller = window();
  if (controller == nullptr) co_return false;
  if (controller->isMaximized()) {
    controller->unmaximize();
    co_return false;
  }
  controller->maximize();
  co_return true;
}

void WindowFrameHandler::startDragging() {
  if (WindowController* controller = window()) controller->startDragging();
}

void WindowFrameHandler::setMovable() {
  if (WindowController* controller = window()) controller->setMovable(false);
}

int WindowFrameHandler::doubleClickIntervalMs() const {
  return valueOrLog(context_.platformFFI().ffiBind().getDoubleClickTime(), QApplication::doubleClickInterval());
}

QCoro::Task<void> WindowFrameHandler::onBarTap() {
  if (!options_.showMaximize) co_return;
  if (tabs_.tabType() == DesktopTabType::main && valueOrLog(context_.platformFFI().ffiBind().isIncomingOnly(), false) &&
      isInHomePage(&tabs_)) {
    co_return;
  }
  const std::int64_t now = context_.clock().nowMs();
  const std::int64_t previous = lastTapMs_;
  lastTapMs_ = now;
  if (now - previous >= doubleClickIntervalMs()) co_return;
  QPointer<WindowFrameHandler> self(this);
  const bool maximized = co_await toggleMaximize();
  if (self) context_.stateGlobal().setMaximized(maximized);
}

QCoro::Task<void> WindowFrameHandler::onWindowClose() {
  QPointer<WindowFrameHandler> self(this);
  co_await saveFrame(true);
  if (!self) co_return;
  const auto id = windowId();
  if (!id) {
    logger()->warn("close of a sub-window without a window id");
    co_return;
  }
  if (isMainWindow()) {
    MarovaneMultiWindowManager& manager = context_.multiWindowManager();
    // The main window's listener ends the process once no window is shown any more.
    if (manager.activeWindows().contains(kMainWindowId)) {
      co_await manager.unregisterActiveWindow(kMainWindowId);
      if (!self) co_return;
    }
    WindowController* controller = window();
    if (controller != nullptr && controller->isFullScreen()) {
      controller->setFullScreen(false);
      if (!co_await waitForFullscreenLeft(kMainWindowId)) co_return;
    }
    if (WindowController* hidden = window()) hidden->hide();
    co_return;
  }
  if (options_.onWindowCloseButton) {
    const WindowCloseButtonHandler ask = options_.onWindowCloseButton;
    const std::optional<bool> answer = co_await ask();
    if (!self || answer == false) co_return;
  }
  WindowController* controller = window();
  if (controller != nullptr && controller->isFullScreen()) {
    controller->setFullScreen(false);
    context_.stateGlobal().setFullscreen(false, false);
    if (!co_await waitForFullscreenLeft(*id)) co_return;
  }
  co_await notMainWindowClose(*id);
}

QCoro::Task<bool> WindowFrameHandler::waitForFullscreenLeft(int id) {
  QPointer<WindowFrameHandler> self(this);
  // A copy: the wait may outlive the context's clock being replaced, never the handler.
  const UiClock clock = context_.clock();
  closeTicks_ = 0;
  while (true) {
    co_await clock.sleep(kClosePollInterval);
    if (!self) co_return false;
    ++closeTicks_;
    WindowController* controller = window();
    if (controller == nullptr || !controller->isFullScreen() || closeTicks_ >= kClosePollLimit) break;
  }
  co_await clock.sleep(kCloseAfterFullscreen);
  co_return !self.isNull();
}

QCoro::Task<void> WindowFrameHandler::notMainWindowClose(int id) {
  if (tabs_.length() > 0) {
    logger()->info("close not empty multiwindow from taskbar");
    tabs_.clear();
  }
  if (WindowController* controller = window()) controller->hide();
  // The main window moves this id to the hidden windows, ready for reuse.
  try {
    co_await window_methods::hide(context_.multiWindowPlugin(), id, kMainWindowId, WindowRef{id});
  } catch (const std::exception& error) {
    logger()->error("Failed to tell the main window that window {} is hidden: {}", id, error.what());
  }
}

}  // namespace marovane::ui
