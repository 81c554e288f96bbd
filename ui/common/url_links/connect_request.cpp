#include "common/url_links/connect_request.h"

#include <QWidget>
#include <exception>
#include <memory>

#include "common/formatter/id_formatter.h"
#include "common/url_links/url_link_env.h"
#include "utils/multi_window_manager/marovane_multi_window_manager.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::url_links"); }

// The connection page's fields show the ID being connected to, in its display form. Anything
// that goes wrong here only ends this step.
void showIdInRemoteIdField(WindowContext& context, const QString& id) {
  UrlLinkEnv& env = urlLinkEnv(context);
  try {
    const QString shown = formatID(id);
    if (env.idTextController) env.idTextController(shown);
    if (env.textController) env.textController(shown);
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

SessionRequest sessionRequestOf(const ConnectRequest& o) {
  SessionRequest request;
  request.id = o.id;
  request.forceRelay = o.forceRelay;
  request.password = Nullable<QString>::orNull(o.password);
  request.isSharedPassword = Nullable<bool>::orUnset(o.isSharedPassword);
  request.loginMethod = o.loginMethod;
  return request;
}

// Opens the session kind of the first flag that is set; only the remote desktop takes no
// connection token.
QCoro::Task<void> requestSession(MarovaneMultiWindowManager& manager, const ConnectRequest& o) {
  SessionRequest request = sessionRequestOf(o);
  const bool remoteDesktop = !o.isFileTransfer && !o.isViewCamera && !o.isTcpTunneling && !o.isRDP && !o.isTerminal;
  if (remoteDesktop) return manager.newRemoteDesktop(std::move(request));
  request.connToken = Nullable<QString>::orUnset(o.connToken);
  if (o.isFileTransfer) return manager.newFileTransfer(std::move(request));
  if (o.isViewCamera) return manager.newViewCamera(std::move(request));
  if (o.isTcpTunneling || o.isRDP) {
    request.isRDP = o.isRDP;
    return manager.newPortForward(std::move(request));
  }
  return manager.newTerminal(std::move(request));
}

}  // namespace

QCoro::Task<void> connectMainDesktop(WindowContext& context, ConnectRequest request) {
  QCoro::Task<void> task = requestSession(context.multiWindowManager(), request);
  co_await std::move(task);
}

QCoro::Task<void> connect(WindowContext& context, QPointer<QWidget> viewContext, QString id, ConnectOptions options) {
  if (id.isEmpty()) co_return;
  const bool isMainWindow = context.currentDesktopType() == DesktopType::main;
  if (isMainWindow) showIdInRemoteIdField(context, id);

  const QString trimmed = trimID(id);
  QString newId = trimmed;
  // Without the core's answer the ID goes as typed.
  QCoro::Task<QString> normalised =
      bridge::awaitOrLog(context.platformFFI().ffiBind().mainHandleRelayId(trimmed), trimmed, "main_handle_relay_id");
  newId = co_await std::move(normalised);
  // The core strips a relay marker from the ID: a changed ID must go through the relay.
  const bool forceRelay = newId != trimmed;
  logger()->info("connect to {} (force relay {})", newId.toStdString(), forceRelay);

  ConnectRequest request = connectRequest(newId, forceRelay, options);
  if (isMainWindow) {
    QCoro::Task<void> task = connectMainDesktop(context, std::move(request));
    co_await std::move(task);
  } else {
    QCoro::Task<bool> task = context.multiWindowManager().call<window_methods::Connect>(WindowType::Main, std::move(request));
    co_await std::move(task);
  }
  releaseFocus(viewContext);
}

ConnectRequest connectRequest(const QString& id, bool forceRelay, const ConnectOptions& options) {
  ConnectRequest request;
  request.id = id;
  request.isFileTransfer = options.isFileTransfer;
  request.isViewCamera = options.isViewCamera;
  request.isTerminal = options.isTerminal;
  request.isTcpTunneling = options.isTcpTunneling;
  request.isRDP = options.isRDP;
  request.password = options.password;
  request.isSharedPassword = options.isSharedPassword;
  request.forceRelay = forceRelay;
  request.connToken = options.connToken;
  request.loginMethod = options.loginMethod;
  return request;
}

}  // namespace marovane::ui
