#include "common/main_window_methods/main_window_methods.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <memory>
#include <nlohmann/json.hpp>

#include "common/main_window_methods/main_window_call_parsing.h"
#include "common/url_links/connect_request.h"
#include "common/url_links/secret_masking.h"
#include "common/url_links/url_link_env.h"
#include "common/window_context/window_context.h"
#include "log/log.h"
#include "utils/multi_window_manager/window_method_router.h"
#include "utils/platform_channel/mv_platform_channel.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::main_window_methods"); }

const QJsonValue kNothing(QJsonValue::Undefined);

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

QString screenListJson(const std::vector<ScreenInfo>& screens) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const ScreenInfo& screen : screens) {
    list.push_back(
        {{"frame", sidesJson(screen.frame)}, {"visibleFrame", sidesJson(screen.visibleFrame)}, {"scaleFactor", screen.scaleFactor}});
  }
  return QString::fromStdString(list.dump());
}

QCoro::Task<QJsonValue> bumpMouse(WindowContext& context, QJsonValue arguments) {
  const QJsonObject map = arguments.toObject();
  const QJsonValue dx = map.value(QLatin1String("dx"));
  const QJsonValue dy = map.value(QLatin1String("dy"));
  if (!dx.isDouble() || !dy.isDouble()) co_return QJsonValue(false);
  QCoro::Task<bool> bump = context.platformChannel().bumpMouse(dx.toInt(), dy.toInt());
  const bool moved = co_await std::move(bump);
  co_return QJsonValue(moved);
}

QCoro::Task<void> moveTab(MultiWindowRequests& requests, QJsonValue arguments) {
  auto parsed = parseMoveTabRequest(arguments);
  if (auto* failure = std::get_if<MoveTabParseFailure>(&parsed)) {
    for (const QString& line : failure->logLines) logger()->warn("{}", line.toStdString());
    co_return;
  }
  const MoveTabRequest request = std::get<MoveTabRequest>(parsed);
  QCoro::Task<void> move = requests.moveTabToNewWindow(request.windowId, request.peerId, request.sessionId, request.type);
  co_await std::move(move);
}

QCoro::Task<void> openMonitor(MultiWindowRequests& requests, QJsonValue arguments) {
  const std::optional<OpenMonitorRequest> request = parseOpenMonitorRequest(arguments);
  if (!request) {
    logger()->warn("open_monitor_session: the request is not a monitor request");
    co_return;
  }
  QCoro::Task<void> open = requests.openMonitorSession(request->windowId, request->peerId, request->display,
                                                       request->displayCount, request->screenRect, request->windowType);
  co_await std::move(open);
}

QCoro::Task<QJsonValue> remoteWindowCoords(MultiWindowRequests& requests, QJsonValue arguments) {
  const std::optional<int> windowId = parseWindowIdText(arguments);
  if (!windowId) co_return QJsonValue(QJsonValue::Null);
  QCoro::Task<std::vector<QString>> coords = requests.getOtherRemoteWindowCoords(*windowId);
  const std::vector<QString> texts = co_await std::move(coords);
  QJsonArray list;
  for (const QString& text : texts) list.append(text);
  co_return QJsonValue(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
}

QCoro::Task<void> connectFromSubWindow(WindowContext& context, QJsonValue arguments) {
  std::optional<MainConnectRequest> request = parseConnectArguments(arguments);
  if (!request) {
    logger()->warn("connect: the request names no peer");
    co_return;
  }
  QCoro::Task<void> open = connectMainDesktop(context, request->id, request->forceRelay, request->options);
  co_await std::move(open);
}

QCoro::Task<void> changeActiveWindow(MultiWindowRequests& requests, QString method, QJsonValue arguments) {
  const std::optional<int> windowId = parseWindowIdMap(arguments);
  if (!windowId) {
    logger()->warn("{}: no window id", method.toStdString());
    co_return;
  }
  QCoro::Task<void> change = method == QLatin1String("show") ? requests.registerActiveWindow(*windowId)
                                                              : requests.unregisterActiveWindow(*windowId);
  co_await std::move(change);
}

QCoro::Task<QJsonValue> handleMainWindowCall(WindowContext& context, Hooks hooks, WindowMethodCall call) {
  const QString& method = call.method;
  if (method == QLatin1String("bump_mouse")) {
    // Sent many times a second while a remote window scrolls at its edge: not logged.
    QCoro::Task<QJsonValue> bump = bumpMouse(context, call.arguments);
    const QJsonValue moved = co_await std::move(bump);
    co_return moved;
  }
  // The arguments carry passwords and connection tokens: they are logged masked.
  logger()->info("[Main] call {} with args {} from window {}", method.toStdString(),
                 describeArguments(call.arguments).toStdString(), call.fromWindowId);

  std::shared_ptr<MultiWindowRequests> requests = urlLinkEnv(context).requests();
  if (method == QLatin1String("main_window_on_top")) {
    QCoro::Task<void> onTop = requests->windowOnTop(std::nullopt);
    co_await std::move(onTop);
  } else if (method == QLatin1String("show") || method == QLatin1String("hide")) {
    QCoro::Task<void> change = changeActiveWindow(*requests, method, call.arguments);
    co_await std::move(change);
  } else if (method == QLatin1String("get_screen_list")) {
    const std::vector<ScreenInfo> screens = hooks->screens ? hooks->screens() : qtScreens();
    co_return QJsonValue(screenListJson(screens));
  } else if (method == QLatin1String("move_tab_to_new_window")) {
    QCoro::Task<void> move = moveTab(*requests, call.arguments);
    co_await std::move(move);
  } else if (method == QLatin1String("open_monitor_session")) {
    QCoro::Task<void> open = openMonitor(*requests, call.arguments);
    co_await std::move(open);
  } else if (method == QLatin1String("remote_window_coords")) {
    QCoro::Task<QJsonValue> coords = remoteWindowCoords(*requests, call.arguments);
    const QJsonValue reply = co_await std::move(coords);
    co_return reply;
  } else if (method == QLatin1String("connect")) {
    QCoro::Task<void> open = connectFromSubWindow(context, call.arguments);
    co_await std::move(open);
  } else if (method == QLatin1String("rebuild")) {
    if (hooks->reload) hooks->reload();
  } else if (method == QLatin1String("refresh_current_user")) {
    if (hooks->refreshCurrentUser) {
      QCoro::Task<void> refresh = hooks->refreshCurrentUser();
      co_await std::move(refresh);
    }
  }
  co_return kNothing;
}

constexpr const char* kMethods[] = {"main_window_on_top",     "show",
                                    "hide",                   "get_screen_list",
                                    "bump_mouse",             "move_tab_to_new_window",
                                    "open_monitor_session",   "remote_window_coords",
                                    "connect",                "rebuild",
                                    "refresh_current_user"};

}  // namespace

void registerMainWindowMethods(WindowContext& context, MainWindowMethodHooks hooks) {
  Hooks shared = std::make_shared<const MainWindowMethodHooks>(std::move(hooks));
  WindowContext* window = &context;
  for (const char* method : kMethods) {
    context.windowMethods().on(QString::fromLatin1(method), [window, shared](WindowMethodCall call) {
      return handleMainWindowCall(*window, shared, std::move(call));
    });
  }
}

}  // namespace marovane::ui
