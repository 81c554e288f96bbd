#include "utils/multi_window_manager/marovane_multi_window_manager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <string>

#include "common/options/option_helpers.h"
#include "common/window_context/window_context.h"
#include "common/window_env/window_positions.h"
#include "common/window_env/window_titles.h"
#include "consts/option_keys.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "utils/multi_window_manager/multi_window_plugin.h"
#include "utils/multi_window_manager/multi_window_tasks.h"
#include "utils/multi_window_manager/window_arguments.h"

namespace marovane::ui {

using bridge::logIfFailed;

namespace {

auto logger() { return vqx::log::get("App::multi_window"); }

namespace methods = window_methods;

constexpr int kNewWindowWidth = 1280;
constexpr int kNewWindowHeight = 720;
constexpr int kNewWindowStep = 20;

constexpr WindowType kAllWindowTypes[] = {WindowType::Main,       WindowType::RemoteDesktop, WindowType::FileTransfer,
                                          WindowType::ViewCamera, WindowType::PortForward,   WindowType::Terminal,
                                          WindowType::Unknown};

// A reply that is JSON text is decoded; a reply that already is JSON is taken
// as it is.
QJsonValue decodedReply(const QJsonValue& reply) {
  if (!reply.isString()) return reply;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(reply.toString().toUtf8(), &error);
  if (error.error != QJsonParseError::NoError) return QJsonValue(QJsonValue::Undefined);
  if (document.isArray()) return document.array();
  if (document.isObject()) return document.object();
  return QJsonValue(QJsonValue::Undefined);
}

}  // namespace

MarovaneMultiWindowManager::MarovaneMultiWindowManager(WindowContext& context, MultiWindowPlugin& plugin)
    : context_(context), plugin_(plugin) {}

int MarovaneMultiWindowManager::ownWindowId() const { return context_.currentWindowId().value_or(0); }

std::vector<int>* MarovaneMultiWindowManager::windowList(WindowType type) {
  switch (type) {
    case WindowType::RemoteDesktop:
      return &remoteDesktopWindows_;
    case WindowType::FileTransfer:
      return &fileTransferWindows_;
    case WindowType::ViewCamera:
      return &viewCameraWindows_;
    case WindowType::PortForward:
      return &portForwardWindows_;
    case WindowType::Terminal:
      return &terminalWindows_;
    case WindowType::Main:
    case WindowType::Unknown:
      break;
  }
  return nullptr;
}

std::vector<int> MarovaneMultiWindowManager::findWindowsByType(WindowType type) const {
  if (type == WindowType::Main) return {0};
  auto* list = const_cast<MarovaneMultiWindowManager*>(this)->windowList(type);
  return list != nullptr ? *list : std::vector<int>{};
}

void MarovaneMultiWindowManager::clearWindowType(WindowType type) {
  if (auto* list = windowList(type)) list->clear();
}

std::optional<int> MarovaneMultiWindowManager::callTarget(WindowType type) const {
  const std::vector<int> ids = findWindowsByType(type);
  if (ids.empty()) return std::nullopt;
  for (int id : ids) {
    if (activeWindows_.count(id) != 0) return id;
  }
  return ids.front();
}

bool MarovaneMultiWindowManager::openInTabs(WindowType type) {
  if (type != WindowType::RemoteDesktop) return true;
  // Without the core's answer the option reads as unset, and an unset "enable-" option
  // is on.
  OptionHelpers options(context_.platformFFI().ffiBind());
  return options.mainGetLocalBoolOptionSync(optionKey(keys::kEnableOpenNewConnectionsInTabs));
}

QString MarovaneMultiWindowManager::windowTitle(WindowType type, const QString& remoteId) {
  bridge::MarovaneImpl& bridge = context_.platformFFI().ffiBind();
  // Without the core's app name the peer alone names the window.
  if (!logIfFailed(bridge.mainGetAppNameSync())) return remoteId;
  return getWindowNameWithId(bridge, remoteId, type);
}

template <typename Method>
QCoro::Task<bool> MarovaneMultiWindowManager::anyWindowAnswersTrue(std::vector<int> windowIds,
                                                                   typename Method::Arguments arguments) {
  for (int id : windowIds) {
    if (co_await Method::send(plugin_, ownWindowId(), id, arguments)) co_return true;
  }
  co_return false;
}

QCoro::Task<void> MarovaneMultiWindowManager::newRemoteDesktop(SessionRequest request) {
  co_await newSession<methods::NewRemoteDesktop>(WindowType::RemoteDesktop, std::move(request));
}

QCoro::Task<void> MarovaneMultiWindowManager::newFileTransfer(SessionRequest request) {
  co_await newSession<methods::NewFileTransfer>(WindowType::FileTransfer, std::move(request));
}

QCoro::Task<void> MarovaneMultiWindowManager::newViewCamera(SessionRequest request) {
  co_await newSession<methods::NewViewCamera>(WindowType::ViewCamera, std::move(request));
}

QCoro::Task<void> MarovaneMultiWindowManager::newPortForward(SessionRequest request) {
  request.isRDP = request.isRDP.value_or(false);
  co_await newSession<methods::NewPortForward>(WindowType::PortForward, std::move(request));
}

QCoro::Task<void> MarovaneMultiWindowManager::newTerminal(SessionRequest request) {
  // The arguments carry the password and the connection token: only the peer is
  // logged.
  logger()->info("new_terminal for peer {}", request.id.toStdString());
  // The newest terminal window first: it is the likeliest to hold the peer.
  std::vector<int> newestFirst(terminalWindows_.rbegin(), terminalWindows_.rend());
  if (co_await anyWindowAnswersTrue<methods::ActiveSession>(std::move(newestFirst), request.id)) co_return;
  const SessionRequest call = terminalSessionCall(std::move(request));
  co_await newSessionWindow(WindowType::Terminal, call.id, call.toJsonText(), false);
}

template <typename Method>
QCoro::Task<void> MarovaneMultiWindowManager::newSession(WindowType type, SessionRequest request) {
  // The arguments carry the password and the connection token: only the method
  // and peer are logged.
  logger()->info("{} for peer {}", Method::name, request.id.toStdString());
  const bool tabs = openInTabs(type);
  const std::vector<int> windows = findWindowsByType(type);
  if (windows.size() >= 2 || !tabs) {
    if (co_await anyWindowAnswersTrue<methods::ActiveSession>(windows, request.id)) co_return;
  }
  co_await newSessionInWindow<Method>(tabs, type, newSessionCall(type, std::move(request)), std::nullopt);
}

template <typename Method>
QCoro::Task<void> MarovaneMultiWindowManager::newSessionInWindow(bool openInTabs, WindowType type,
                                                                 SessionRequest request,
                                                                 std::optional<QRectF> screenRect) {
  if (openInTabs) {
    if (!findWindowsByType(type).empty()) {
      co_await call<Method>(type, std::move(request));
      co_return;
    }
    co_await newSessionWindow(type, request.id, request.toJsonText(), false);
    co_return;
  }
  if (!inactiveWindows_.empty()) {
    const std::vector<int> windows = findWindowsByType(type);
    for (int id : windows) {
      if (inactiveWindows_.count(id) == 0) continue;
      if (!screenRect && context_.windowPositions() != nullptr) {
        const std::optional<int> windowId(id);
        const std::optional<QString> peerId(request.id);
        co_await context_.windowPositions()->restoreWindowPosition(type, windowId, peerId);
      }
      co_await Method::send(plugin_, ownWindowId(), id, request);
      // A remote-desktop window shows itself once its session is set up.
      if (!std::is_same_v<Method, methods::NewRemoteDesktop>) plugin_.controller(id).show();
      auto registering = registerActiveWindow(id);
      runDetached(std::move(registering), "register active window");
      co_return;
    }
  }
  co_await newSessionWindow(type, request.id, request.toJsonText(), screenRect.has_value());
}

QCoro::Task<int> MarovaneMultiWindowManager::newSessionWindow(WindowType type, QString remoteId, QString argumentsJson,
                                                              bool withScreenRect) {
  const int id = co_await plugin_.createWindow(argumentsJson);
  WindowController& window = plugin_.controller(id);
  if (!withScreenRect) {
    window.setFrame(QRectF(0, 0, kNewWindowWidth + kNewWindowStep * id, kNewWindowHeight + kNewWindowStep * id));
    window.center();
  }
  window.setTitle(windowTitle(type, remoteId));
  MultiWindowPlugin* plugin = &plugin_;
  QTimer::singleShot(0, context_.owner(), [plugin, id] {
    if (plugin->exists(id)) plugin->controller(id).show();
  });
  auto registering = registerActiveWindow(id);
  runDetached(std::move(registering), "register active window");
  if (auto* list = windowList(type)) list->push_back(id);
  co_return id;
}

QCoro::Task<void> MarovaneMultiWindowManager::openMonitorSession(int tabWindowId, QString peerId, int display,
                                                                 int displayCount, std::optional<QRectF> screenRect,
                                                                 int windowTypeIndex) {
  const bool camera = windowTypeIndex == ::marovane::ui::windowTypeIndex(WindowType::ViewCamera);
  const WindowType listKind = camera ? WindowType::ViewCamera : WindowType::RemoteDesktop;
  const std::vector<int> windows = findWindowsByType(listKind);
  if (windows.size() >= 2) {
    const DisplaySessionQuery query{display, peerId};
    if (co_await anyWindowAnswersTrue<methods::ActiveDisplaySession>(windows, query)) co_return;
  }
  const std::vector<int> displays = monitorDisplays(display, displayCount);
  SessionRequest request =
      monitorSessionRequest(windowTypeIndex, peerId, tabWindowId, display, displays, screenRect);
  const WindowType type = windowTypeFromIndex(windowTypeIndex);
  if (camera) {
    co_await newSessionInWindow<methods::NewViewCamera>(false, type, std::move(request), screenRect);
  } else {
    co_await newSessionInWindow<methods::NewRemoteDesktop>(false, type, std::move(request), screenRect);
  }
}

QCoro::Task<void> MarovaneMultiWindowManager::moveTabToNewWindow(int windowId, QString peerId, QString sessionId,
                                                                 WindowType type) {
  SessionRequest request = movedTabRequest(type, peerId, windowId, sessionId);
  if (type == WindowType::RemoteDesktop) {
    co_await newSessionInWindow<methods::NewRemoteDesktop>(false, type, std::move(request), std::nullopt);
  } else if (type == WindowType::ViewCamera) {
    co_await newSessionInWindow<methods::NewViewCamera>(false, type, std::move(request), std::nullopt);
  }
}

QCoro::Task<std::vector<QString>> MarovaneMultiWindowManager::getOtherRemoteWindowCoords(int windowId) {
  std::vector<QString> coords;
  const std::vector<int> windows = remoteDesktopWindows_;
  for (int id : windows) {
    if (id == windowId || activeWindows_.count(id) == 0) continue;
    try {
      QJsonValue reply = co_await methods::remoteWindowCoords(plugin_, ownWindowId(), id);
      if (reply.isString()) {
        coords.push_back(reply.toString());
      } else if (reply.isObject()) {
        coords.push_back(QString::fromUtf8(QJsonDocument(reply.toObject()).toJson(QJsonDocument::Compact)));
      }
    } catch (const MultiWindowError& error) {
      // A window that went away meanwhile simply has no coordinates.
      logger()->warn("remote_window_coords of window {}: {}", id, error.what());
    }
  }
  co_return coords;
}

QCoro::Task<std::vector<RemoteWindowCoords>> MarovaneMultiWindowManager::getOtherRemoteWindowCoordsFromMain() {
  QJsonValue reply = co_await methods::mainRemoteWindowCoords(plugin_, ownWindowId(), 0, QString::number(ownWindowId()));
  std::vector<RemoteWindowCoords> coords;
  const QJsonValue list = decodedReply(reply);
  if (!list.isArray()) co_return coords;
  for (const QJsonValue& item : list.toArray()) {
    if (auto decoded = RemoteWindowCoords::fromJson(item)) coords.push_back(*decoded);
  }
  co_return coords;
}

QCoro::Task<void> MarovaneMultiWindowManager::registerActiveWindow(int windowId) {
  activeWindows_.insert(windowId);
  inactiveWindows_.erase(windowId);
  co_await runActiveWindowListeners();
}

QCoro::Task<void> MarovaneMultiWindowManager::unregisterActiveWindow(int windowId) {
  activeWindows_.erase(windowId);
  if (windowId != 0) inactiveWindows_.insert(windowId);
  co_await runActiveWindowListeners();
}

void MarovaneMultiWindowManager::registerActiveWindowListener(ActiveWindowListener listener) {
  activeWindowListeners_.push_back(std::move(listener));
}

QCoro::Task<void> MarovaneMultiWindowManager::runActiveWindowListeners() {
  // A copy: a listener may register another one while it runs.
  const std::vector<ActiveWindowListener> listeners = activeWindowListeners_;
  for (const auto& listener : listeners) co_await listener();
}

QCoro::Task<void> MarovaneMultiWindowManager::closeAllSubWindows() {
  // Every kind starts closing at once; the kinds then finish in their own time.
  std::vector<QCoro::Task<void>> closing;
  for (WindowType type : kAllWindowTypes) closing.push_back(closeWindows(type));
  for (auto& task : closing) co_await std::move(task);
}

QCoro::Task<void> MarovaneMultiWindowManager::closeWindows(WindowType type) {
  if (type == WindowType::Main) co_return;
  const std::vector<int> ids = findWindowsByType(type);
  if (ids.empty()) co_return;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const int id = ids[i];
    // All terminal windows share one stored frame: only the newest one keeps
    // it.
    if (type != WindowType::Terminal || i + 1 == ids.size()) {
      logger()->info("closing multi window, type: {} id: {}", windowTypeLogText(type).toStdString(), id);
      if (WindowPositions* positions = context_.windowPositions()) {
        try {
          // Saved at once: the process may end right after the windows are
          // closed.
          const std::optional<int> windowId(id);
          co_await positions->saveWindowPosition(type, windowId, true);
        } catch (const std::exception& error) {
          logger()->warn("Failed to save window position of {}, {}", id, error.what());
        }
      }
    }
    try {
      WindowController& window = plugin_.controller(id);
      window.setPreventClose(false);
      window.close();
      activeWindows_.erase(id);
    } catch (const std::exception& error) {
      logger()->error("Failed to close window {} of {}, {}", id, windowTypeLogText(type).toStdString(), error.what());
      co_return;
    }
  }
  clearWindowType(type);
}

}  // namespace marovane::ui
