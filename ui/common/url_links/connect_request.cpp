#include "common/url_links/connect_request.h"

#include <QRegularExpression>
#include <QWidget>
#include <exception>
#include <memory>

#include "common/url_links/url_link_env.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::url_links"); }

QJsonValue optionalText(const std::optional<QString>& text) { return text ? QJsonValue(*text) : QJsonValue(); }

std::optional<QString> textMember(const QJsonObject& map, const char* key) {
  const QJsonValue value = map.value(QLatin1String(key));
  return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

bool flagMember(const QJsonObject& map, const char* key) { return map.value(QLatin1String(key)).toBool(false); }

// The connection page's fields show the ID being connected to. Anything that goes wrong here
// only ends this step.
void showIdInRemoteIdField(WindowContext& context, const QString& id) {
  UrlLinkEnv& env = urlLinkEnv(context);
  try {
    if (env.idTextController) env.idTextController(id);
    if (env.textController) env.textController(id);
  } catch (...) {
  }
}

// Takes the keyboard focus off the view's window unless the window itself holds it.
void releaseFocus(const QPointer<QWidget>& view) {
  if (!view) return;
  QWidget* scope = view->window();
  QWidget* focused = scope->focusWidget();
  if (focused != nullptr && focused != scope) focused->clearFocus();
}

QCoro::Task<MultiWindowCallResult> requestMainDesktop(MultiWindowRequests& requests, const QString& id,
                                                      bool forceRelay, const ConnectOptions& o) {
  if (o.isFileTransfer) {
    return requests.newFileTransfer(id, forceRelay, o.loginMethod, o.password, o.isSharedPassword, o.connToken);
  }
  if (o.isViewCamera) {
    return requests.newViewCamera(id, forceRelay, o.loginMethod, o.password, o.isSharedPassword, o.connToken);
  }
  if (o.isTcpTunneling || o.isRDP) {
    return requests.newPortForward(id, o.isRDP, forceRelay, o.loginMethod, o.password, o.isSharedPassword,
                                   o.connToken);
  }
  if (o.isTerminal) {
    return requests.newTerminal(id, forceRelay, o.loginMethod, o.password, o.isSharedPassword, o.connToken);
  }
  const std::optional<QString> noSwitch;
  return requests.newRemoteDesktop(id, forceRelay, o.loginMethod, o.password, o.isSharedPassword, noSwitch);
}

}  // namespace

QCoro::Task<void> connectMainDesktop(WindowContext& context, QString id, bool forceRelay, ConnectOptions options) {
  std::shared_ptr<MultiWindowRequests> requests = urlLinkEnv(context).requests();
  QCoro::Task<MultiWindowCallResult> task = requestMainDesktop(*requests, id, forceRelay, options);
  co_await std::move(task);
}

QCoro::Task<void> connect(WindowContext& context, QPointer<QWidget> viewContext, QString id, ConnectOptions options) {
  if (id.isEmpty()) co_return;
  const bool isMainWindow = context.currentDesktopType() == DesktopType::main;
  if (isMainWindow) showIdInRemoteIdField(context, id);

  static const QRegularExpression kBlanks(QStringLiteral("\\s"));
  const QString trimmed = QString(id).remove(kBlanks);
  QString newId = trimmed;
  // Without the core's answer the ID goes as typed.
  QCoro::Task<QString> normalised =
      bridge::awaitOrLog(context.platformFFI().ffiBind().mainHandleRelayId(trimmed), trimmed, "main_handle_relay_id");
  newId = co_await std::move(normalised);
  // The core strips a relay marker from the ID: a changed ID must go through the relay.
  const bool forceRelay = newId != trimmed;
  logger()->info("connect to {} (force relay {})", newId.toStdString(), forceRelay);

  if (isMainWindow) {
    QCoro::Task<void> task = connectMainDesktop(context, newId, forceRelay, options);
    co_await std::move(task);
  } else {
    std::shared_ptr<MultiWindowRequests> requests = urlLinkEnv(context).requests();
    const QJsonValue arguments(connectArguments(newId, forceRelay, options));
    const QString method = QStringLiteral("connect");
    QCoro::Task<MultiWindowCallResult> task = requests->call(WindowType::Main, method, arguments);
    co_await std::move(task);
  }
  releaseFocus(viewContext);
}

QJsonObject connectArguments(const QString& id, bool forceRelay, const ConnectOptions& options) {
  QJsonObject map;
  map.insert(QStringLiteral("id"), id);
  map.insert(QStringLiteral("isFileTransfer"), options.isFileTransfer);
  map.insert(QStringLiteral("isViewCamera"), options.isViewCamera);
  map.insert(QStringLiteral("isTerminal"), options.isTerminal);
  map.insert(QStringLiteral("isTcpTunneling"), options.isTcpTunneling);
  map.insert(QStringLiteral("isRDP"), options.isRDP);
  map.insert(QStringLiteral("password"), optionalText(options.password));
  map.insert(QStringLiteral("isSharedPassword"),
             options.isSharedPassword ? QJsonValue(*options.isSharedPassword) : QJsonValue());
  map.insert(QStringLiteral("forceRelay"), forceRelay);
  map.insert(QStringLiteral("connToken"), optionalText(options.connToken));
  map.insert(QStringLiteral("loginMethod"), options.loginMethod);
  return map;
}

std::optional<MainConnectRequest> parseConnectArguments(const QJsonValue& arguments) {
  if (!arguments.isObject()) return std::nullopt;
  const QJsonObject map = arguments.toObject();
  MainConnectRequest request;
  request.id = textMember(map, "id").value_or(QString());
  if (request.id.isEmpty()) return std::nullopt;
  request.forceRelay = flagMember(map, "forceRelay");
  ConnectOptions& o = request.options;
  o.isFileTransfer = flagMember(map, "isFileTransfer");
  o.isViewCamera = flagMember(map, "isViewCamera");
  o.isTerminal = flagMember(map, "isTerminal");
  o.isTcpTunneling = flagMember(map, "isTcpTunneling");
  o.isRDP = flagMember(map, "isRDP");
  o.password = textMember(map, "password");
  o.connToken = textMember(map, "connToken");
  o.loginMethod = textMember(map, "loginMethod").value_or(QString());
  const QJsonValue shared = map.value(QLatin1String("isSharedPassword"));
  if (shared.isBool()) o.isSharedPassword = shared.toBool();
  return request;
}

}  // namespace marovane::ui
