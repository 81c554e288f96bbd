#include "common/main_window_methods/main_window_methods.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScreen>
#include <memory>
#include <nlohmann/json.hpp>

#include "common/url_links/connect_request.h"
#include "common/url_links/secret_masking.h"
#include "common/window_context/window_context.h"
#include "log/log.h"
#include "utils/multi_window_manager/marovane_multi_window_manager.h"
#include "utils/multi_window_manager/window_method_router.h"
#include "utils/platform_channel/mv_platform_channel.h"
#include "window_methods/window_methods.h"

namespace marovane::ui {

namespace {

namespace methods = window_methods;

auto logger() { return vqx::log::get("App::main_window_methods"); }

using Hooks = std::shared_ptr<const MainWindowMethodHooks>;

std::vector<ScreenInfo> qtScreens() {
  std::vector<ScreenInfo> screens;
  for (QScreen* screen : QGuiApplication::screens()) {
    screens.push_back({screen->geometry(), screen->availableGeometry(), screen->devicePixelRatio()});
  }
  return screens;
}

nlohmann::ordered_json sidesJson(const QRectF& rect) {
  return {{"l", rect.left()}, {"t", rect.top()}, {"r", rect.right()}, {"b", rect.bottom()}};
}

nlohmann::ordered_json screenJson(const ScreenInfo& screen) {
  return {{"frame", sidesJson(screen.frame)}, {"visibleFrame", sidesJson(screen.visibleFrame)}, {"scaleFactor", screen.scaleFactor}};
}

QString screenListJson(const std::vector<ScreenInfo>& screens) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const ScreenInfo& screen : screens) list.push_back(screenJson(screen));
  return QString::fromStdString(list.dump());
}

// The arguments carry passwords and connection tokens: they are logged masked.
void logCall(const WindowMethodCall& call) {
  if (isChattyMethod(call.method)) return;
  logger()->info("[Main] call {} with args {} from window {}", call.method.toStdString(),
                 describeArguments(call.arguments).toStdString(), call.fromWindowId);
}

void warnEachReason(const WindowMethodArgumentError& error) {
  for (const QString& reason : error.reasons()) logger()->warn("{}", reason.toStdString());
}

QCoro::Task<QString> screenList(Hooks hooks) { co_return screenListJson(hooks->screens ? hooks->screens() : qtScreens()); }

// A host that gives no answer moved nothing.
QCoro::Task<bool> bumpMouse(WindowContext& context, MouseBump bump) {
  QCoro::Task<bool> bumping = context.platformChannel().bumpMouse(bump.dx, bump.dy);
  try {
    co_return co_await std::move(bumping);
  } catch (...) {
    co_return false;
  }
}

QCoro::Task<QJsonValue> remoteWindowCoords(WindowContext& context, QString callerId) {
  bool ok = false;
  const int windowId = callerId.toInt(&ok);
  if (!ok) co_return QJsonValue(QJsonValue::Null);
  QCoro::Task<std::vector<QString>> coords = context.multiWindowManager().getOtherRemoteWindowCoords(windowId);
  const std::vector<QString> texts = co_await std::move(coords);
  QJsonArray list;
  for (const QString& text : texts) list.append(text);
  co_return QJsonValue(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
}

QCoro::Task<void> connectFromSubWindow(WindowContext& context, ConnectRequest request) {
  if (request.id.isEmpty()) {
    logger()->warn("connect: the request names no peer");
    co_return;
  }
  QCoro::Task<void> open = connectMainDesktop(context, std::move(request));
  co_await std::move(open);
}

QCoro::Task<void> refreshCurrentUser(Hooks hooks) {
  if (!hooks->refreshCurrentUser) co_return;
  QCoro::Task<void> refresh = hooks->refreshCurrentUser();
  co_await std::move(refresh);
}

QCoro::Task<void> nothingToDo() { co_return; }

}  // namespace

bool isChattyMethod(const QString& method) { return method == QLatin1String("bump_mouse"); }

QJsonObject screenToMap(const ScreenInfo& screen) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(screenJson(screen).dump())).object();
}

void registerMainWindowMethods(WindowContext& context, MainWindowMethodHooks hooks) {
  Hooks shared = std::make_shared<const MainWindowMethodHooks>(std::move(hooks));
  WindowContext* window = &context;
  auto manager = [window]() -> MarovaneMultiWindowManager& { return window->multiWindowManager(); };
  WindowMethodRouter& router = context.windowMethods();

  // One line for every call, answered or not; arguments that cannot be read go back to the
  // caller as an error.
  router.observeCalls(logCall);
  router.answer<methods::MainWindowOnTop>([window] { return windowOnTop(*window); });
  router.answer<methods::Show>([manager](WindowRef shown) { return manager().registerActiveWindow(shown.id); });
  router.answer<methods::Hide>([manager](WindowRef hidden) { return manager().unregisterActiveWindow(hidden.id); });
  router.answer<methods::GetScreenList>([shared] { return screenList(shared); });
  router.answer<methods::BumpMouse>([window](MouseBump bump) { return bumpMouse(*window, bump); });
  router.answer<methods::MoveTabToNewWindow>(
      [manager](MoveTabRequest move) {
        return manager().moveTabToNewWindow(move.windowId, move.peerId, move.sessionId, move.type);
      },
      warnEachReason);
  router.answer<methods::OpenMonitorSession>(
      [manager](OpenMonitorRequest open) {
        return manager().openMonitorSession(open.windowId, open.peerId, open.display, open.displayCount,
                                            open.screenRect, open.windowType);
      },
      {});
  router.answer<methods::MainRemoteWindowCoords>(
      [window](QString callerId) { return remoteWindowCoords(*window, std::move(callerId)); },
      [](const WindowMethodArgumentError&) { return QJsonValue(QJsonValue::Null); });
  router.answer<methods::Connect>(
      [window](ConnectRequest request) { return connectFromSubWindow(*window, std::move(request)); });
  router.answer<methods::MainRebuild>(
      [shared] {
        if (shared->reload) shared->reload();
        return nothingToDo();
      },
      {});
  router.answer<methods::RefreshCurrentUser>([shared] { return refreshCurrentUser(shared); });
}

}  // namespace marovane::ui
