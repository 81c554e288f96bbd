#include "common/window_env/window_positions.h"

#include <QJsonValue>
#include <QPointer>
#include <chrono>

#include "common/window_context/window_context.h"
#include "common/window_env/plugin_window_frame_host.h"
#include "common/window_env/window_frame_host.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "models/state_global/state_global.h"
#include "utils/multi_window_manager/multi_window_plugin.h"
#include "window_methods/window_methods.h"

namespace marovane::ui {

using bridge::BridgeResult;
using bridge::logBridgeFailure;
using bridge::logIfFailed;
using bridge::runLogged;
using bridge::valueOrLog;

namespace {

using namespace std::chrono_literals;

constexpr auto kSaveDebounce = 1000ms;
constexpr auto kRestoreStateDelay = 300ms;
constexpr double kMaxRestoreSize = 6480;
constexpr double kDefaultWidth = 1280;
constexpr double kDefaultHeight = 720;
constexpr double kMinVisible = 10;
constexpr double kUnknownScreenExtent = 3840;
constexpr double kFullscreenTargetInset = 30;
constexpr double kFullscreenTargetWidth = 600;
constexpr double kFullscreenTargetHeight = 400;

auto logger() { return vqx::log::get("App::window_env"); }

bool isSessionKind(WindowType type) { return type == WindowType::RemoteDesktop || type == WindowType::ViewCamera; }

QString num(const std::optional<double>& v) { return v ? QString::number(*v, 'f', 1) : QStringLiteral("null"); }
QString flag(const std::optional<bool>& v) { return v ? (*v ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("null"); }

QCoro::Task<void> sendSetFullscreen(MultiWindowPlugin* plugin, int self, int windowId) {
  try {
    co_await window_methods::setFullscreen(*plugin, self, windowId, QStringLiteral("true"));
  } catch (const std::exception& error) {
    logger()->warn("Failed to set window {} full screen: {}", windowId, error.what());
  }
}

const char* const kNoWindowId = "Error: windowId cannot be null when saving positions for sub window";

}  // namespace

QString windowFrameKey(bool incomingOnly, bool outgoingOnly, WindowType type) {
  QString prefix = QStringLiteral("wm_");
  if (incomingOnly) {
    prefix += QStringLiteral("incoming_");
  } else if (outgoingOnly) {
    prefix += QStringLiteral("outgoing_");
  }
  return prefix + windowTypeName(type);
}

QSizeF adjustRestoreMainWindowSize(std::optional<double> width, std::optional<double> height) {
  double w = width.value_or(kDefaultWidth);
  double h = height.value_or(kDefaultHeight);
  if (w < 1 || w > kMaxRestoreSize) w = kDefaultWidth;
  if (h < 1 || h > kMaxRestoreSize) h = kDefaultHeight;
  return {w, h};
}

std::optional<QPointF> adjustRestoreMainWindowOffset(std::optional<double> left, std::optional<double> top,
                                                     const QSizeF& size, const std::vector<QRectF>& screens) {
  if (!left || !top) return std::nullopt;
  const double l = *left, t = *top, r = l + size.width(), b = t + size.height();
  if (screens.empty()) {
    if (l + kMinVisible > kUnknownScreenExtent || t + kMinVisible > kUnknownScreenExtent || r - kMinVisible < 0 ||
        t < 0) {
      return std::nullopt;
    }
    return QPointF(l, t);
  }
  for (const QRectF& screen : screens) {
    const double overlapW = std::min(r, screen.right()) - std::max(l, screen.left());
    const double overlapH = std::min(b, screen.bottom()) - std::max(t, screen.top());
    if (overlapW >= kMinVisible && overlapH >= kMinVisible) return QPointF(l, t);
  }
  return std::nullopt;
}

WindowPositions::WindowPositions(WindowContext& context, WindowFrameHost& host) : context_(context), host_(host) {}

bool WindowPositions::isOwnWindow(std::optional<int> windowId) const {
  return windowId.has_value() && windowId == context_.currentWindowId();
}

std::shared_ptr<WindowFrameHost> WindowPositions::hostFor(std::optional<int> windowId) {
  if (windowId && context_.multiWindowPlugin().exists(*windowId)) {
    return std::make_shared<PluginWindowFrameHost>(context_.multiWindowPlugin(), *windowId);
  }
  // This window's own frame; the positions object outlives every use of it.
  return std::shared_ptr<WindowFrameHost>(std::shared_ptr<void>(), &host_);
}

std::optional<QString> WindowPositions::key(WindowType type) {
  auto& bridge = context_.platformFFI().ffiBind();
  BridgeResult<bool> incoming = bridge.isIncomingOnly();
  if (!incoming) {
    logBridgeFailure(incoming.error());
    return std::nullopt;
  }
  BridgeResult<bool> outgoing = bridge.isOutgoingOnly();
  if (!outgoing) {
    logBridgeFailure(outgoing.error());
    return std::nullopt;
  }
  return windowFrameKey(*incoming, *outgoing, type);
}

void WindowPositions::setPreFrame(WindowType type, LastWindowPosition& pos) {
  const std::optional<QString> frameKey = key(type);
  if (!frameKey) return;
  auto stored = LastWindowPosition::loadFromString(
      valueOrLog(context_.platformFFI().ffiBind().getLocalUiOption(*frameKey), QString()));
  if (!stored) return;
  if (stored->offsetWidth && stored->offsetHeight) {
    pos.offsetWidth = stored->offsetWidth;
    pos.offsetHeight = stored->offsetHeight;
  }
  if (stored->width && stored->height) {
    pos.width = stored->width;
    pos.height = stored->height;
  }
}

QCoro::Task<void> WindowPositions::saveWindowPosition(WindowType type, std::optional<int> windowId, bool flush) {
  if (type != WindowType::Main && !windowId) {
    logger()->error(kNoWindowId);
    co_return;
  }
  // A frame that cannot be keyed cannot be stored either.
  if (!key(type)) co_return;
  const bool fullscreen = context_.stateGlobal().isFullscreen();
  const auto host = hostFor(type == WindowType::Main ? std::nullopt : windowId);
  bool maximized = host->isMaximized();
  if (type == WindowType::Main && valueOrLog(context_.platformFFI().ffiBind().isIncomingOnly(), false)) {
    maximized = false;
  }
  LastWindowPosition pos;
  if (fullscreen || maximized) {
    setPreFrame(type, pos);
  } else {
    auto frame = host->frame();
    if (!frame) {
      logger()->warn("Failed to get frame of window {}, it may be hidden", windowId.value_or(0));
      co_return;
    }
    pos.offsetWidth = frame->left();
    pos.offsetHeight = frame->top();
    pos.width = frame->width();
    pos.height = frame->height();
  }
  pos.isMaximized = maximized;
  pos.isFullscreen = fullscreen;

  const bool changed = !last_ || !last_->equals(pos);
  if (!changed && !pending_) co_return;
  last_ = pos;
  if (flush) {
    ++generation_;
    pending_ = false;
    co_await saveActual(type, windowId);
    co_return;
  }
  if (!changed) co_return;
  pending_ = true;
  const int generation = ++generation_;
  QPointer<QObject> alive(context_.owner());
  context_.clock().later(kSaveDebounce, [this, alive, generation, type, windowId] {
    if (!alive || generation != generation_) return;
    pending_ = false;
    // Nothing waits for the store: a failure is logged.
    runLogged(saveActual(type, windowId), "saving the window frame");
  });
}

QCoro::Task<void> WindowPositions::saveActual(WindowType type, std::optional<int> windowId) {
  if (!last_) co_return;
  const LastWindowPosition pos = *last_;
  logger()->info("Saving frame: {}: {}/{}, offset:{}/{}, isMaximized:{}, isFullscreen:{}", windowId.value_or(0),
                 num(pos.width).toStdString(), num(pos.height).toStdString(), num(pos.offsetWidth).toStdString(),
                 num(pos.offsetHeight).toStdString(), flag(pos.isMaximized).toStdString(),
                 flag(pos.isFullscreen).toStdString());
  QPointer<QObject> alive(context_.owner());
  const std::optional<QString> frameKey = key(type);
  if (!frameKey) co_return;
  const QString text = pos.toString();
  co_await context_.platformFFI().ffiBind().setLocalUiOption(*frameKey, text);
  if (alive && isSessionKind(type) && windowId) co_await saveSessionWindowPosition(type, *windowId, pos);
}

QCoro::Task<std::optional<QString>> WindowPositions::askRemoteList(int windowId) {
  const bool known = context_.multiWindowPlugin().exists(windowId);
  // This window answers from its own tabs without a round trip.
  if (remoteList && (isOwnWindow(windowId) || !known)) co_return remoteList();
  if (!known) co_return std::nullopt;
  try {
    const int self = context_.currentWindowId().value_or(0);
    co_return co_await window_methods::getRemoteList(context_.multiWindowPlugin(), self, windowId);
  } catch (const std::exception& error) {
    logger()->warn("Failed to get remote list of window {}: {}", windowId, error.what());
    co_return std::nullopt;
  }
}

QCoro::Task<void> WindowPositions::saveSessionWindowPosition(WindowType type, int windowId, LastWindowPosition pos) {
  QPointer<QObject> alive(context_.owner());
  const auto list = co_await askRemoteList(windowId);
  if (!alive || !list) co_return;
  auto& bridge = context_.platformFFI().ffiBind();
  const std::optional<QString> frameKey = key(type);
  if (!frameKey) co_return;
  const bool maximized = pos.isMaximized.value_or(false);
  const bool fullscreen = pos.isFullscreen.value_or(false);
  for (const QString& peerId : list->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    LastWindowPosition peerPos = pos;
    peerPos.isMaximized = maximized;
    peerPos.isFullscreen = fullscreen;
    if (maximized || fullscreen) {
      if (auto stored = LastWindowPosition::loadFromString(
              valueOrLog(bridge.mainGetPeerUiOptionSync(peerId, *frameKey), QString()))) {
        if (stored->width) peerPos.width = stored->width;
        if (stored->height) peerPos.height = stored->height;
        if (stored->offsetWidth) peerPos.offsetWidth = stored->offsetWidth;
        if (stored->offsetHeight) peerPos.offsetHeight = stored->offsetHeight;
      }
    }
    logIfFailed(bridge.mainSetPeerUiOptionSync(peerId, *frameKey, peerPos.toString()));
  }
}

QCoro::Task<void> WindowPositions::restoreWindowPosition(WindowType type, std::optional<int> windowId,
                                                         std::optional<QString> peerId, std::optional<int> display) {
  auto& bridge = context_.platformFFI().ffiBind();
  // Without the core's answer there is nothing to restore from.
  const BridgeResult<QString> restoreDisabled =
      bridge.mainGetEnv(QStringLiteral("DISABLE_MAROVANE_RESTORE_WINDOW_POSITION"));
  if (!restoreDisabled) {
    logBridgeFailure(restoreDisabled.error());
    co_return;
  }
  if (!restoreDisabled->isEmpty()) co_return;
  if (type != WindowType::Main && !windowId) {
    logger()->error(kNoWindowId);
    co_return;
  }
  const std::optional<QString> frameKey = key(type);
  if (!frameKey) co_return;
  std::optional<LastWindowPosition> pos;
  bool peerOwn = false;
  if (isSessionKind(type) && windowId && peerId) {
    pos = LastWindowPosition::loadFromString(valueOrLog(bridge.mainGetPeerUiOptionSync(*peerId, *frameKey), QString()));
    peerOwn = pos.has_value();
  }
  if (!pos) pos = LastWindowPosition::loadFromString(valueOrLog(bridge.getLocalUiOption(*frameKey), QString()));
  if (!pos) {
    logger()->info("No window position saved, trying to center the window.");
    co_return;
  }
  if (isSessionKind(type)) {
    auto shift = [&pos](double by) {
      if (pos->offsetWidth) *pos->offsetWidth += by;
      if (pos->offsetHeight) *pos->offsetHeight += by;
    };
    if (!peerOwn && windowId) shift(kNewWindowOffset * *windowId);
    if (display) shift(kNewWindowOffset * *display);
  }
  const QSizeF size = adjustRestoreMainWindowSize(pos->width, pos->height);
  const auto host = hostFor(type == WindowType::Main ? std::nullopt : windowId);
  const auto offset =
      adjustRestoreMainWindowOffset(pos->offsetWidth, pos->offsetHeight, size, host->screenVisibleFrames());
  const bool maximized = pos->isMaximized.value_or(false);
  const bool fullscreen = pos->isFullscreen.value_or(false);
  logger()->info("restore lpos: {}/{}, offset:{}/{}, isMaximized: {}, isFullscreen: {}", size.width(), size.height(),
                 offset ? offset->x() : 0.0, offset ? offset->y() : 0.0, maximized, fullscreen);

  QPointer<QObject> alive(context_.owner());
  if (type != WindowType::Main) {
    auto restoreFrame = [host, size, offset] {
      if (offset) {
        host->setFrame(QRectF(*offset, size));
      } else {
        host->setSize(size);
        host->center();
      }
    };
    if (fullscreen) {
      // The frame is left to full screen. Another window is asked to go full screen itself.
      const bool own = isOwnWindow(windowId);
      const int target = *windowId;
      context_.clock().later(kRestoreStateDelay, [this, alive, own, target] {
        if (!alive) return;
        if (own) {
          context_.stateGlobal().setFullscreen(true);
        } else {
          requestFullscreen(target);
        }
      });
    } else if (maximized) {
      restoreFrame();
      context_.clock().later(kRestoreStateDelay, [alive, host] {
        if (alive) host->maximize();
      });
    } else {
      restoreFrame();
    }
    co_return;
  }
  const bool incoming = valueOrLog(bridge.isIncomingOnly(), false);
  const bool outgoing = valueOrLog(bridge.isOutgoingOnly(), false);
  auto restorePos = [this, offset] {
    if (offset) {
      host_.moveTo(*offset);
    } else {
      host_.center();
    }
  };
  if (maximized) {
    restorePos();
    if (!incoming && !outgoing) host_.maximize();
  } else {
    if (!incoming || outgoing) host_.setSize(size);
    restorePos();
  }
}

void WindowPositions::requestFullscreen(int windowId) {
  sendSetFullscreen(&context_.multiWindowPlugin(), context_.currentWindowId().value_or(0), windowId);
}

QCoro::Task<void> WindowPositions::tryMoveToScreenAndSetFullscreen(std::optional<QRectF> screenRect) {
  if (!screenRect) co_return;
  const QRectF target(screenRect->left() + kFullscreenTargetInset, screenRect->top() + kFullscreenTargetInset,
                      kFullscreenTargetWidth, kFullscreenTargetHeight);
  StateGlobal& state = context_.stateGlobal();
  const auto frame = host_.frame();
  if (state.isFullscreen() && frame && frame->left() <= target.left() && frame->top() <= target.top() &&
      frame->width() >= target.width() && frame->height() >= target.height()) {
    co_return;
  }
  host_.setFrame(target);
  QPointer<QObject> alive(context_.owner());
  context_.clock().later(kRestoreStateDelay, [alive, &state] {
    if (alive) state.setFullscreen(true);
  });
}

QCoro::Task<void> WindowPositions::setNewConnectWindowFrame(int windowId, QString peerId, int preSessionCount,
                                                            WindowType type, std::optional<int> display,
                                                            std::optional<QRectF> screenRect) {
  if (screenRect) {
    co_await tryMoveToScreenAndSetFullscreen(screenRect);
  } else if (preSessionCount == 0) {
    const std::optional<int> id = windowId;
    const std::optional<QString> peer = peerId;
    co_await restoreWindowPosition(type, id, peer, display);
  }
}

}  // namespace marovane::ui
