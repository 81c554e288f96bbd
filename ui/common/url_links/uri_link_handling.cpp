#include "common/url_links/uri_link_handling.h"

#include <QObject>
#include <exception>
#include <functional>
#include <utility>

#include "utils/multi_window_manager/multi_window_tasks.h"
#include "common/url_links/secret_masking.h"
#include "common/url_links/terminal_admin.h"
#include "common/url_links/uri_link_type.h"
#include "common/url_links/url_link_env.h"
#include "common/url_links/url_link_to_cmd_args.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "utils/multi_window_manager/marovane_multi_window_manager.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::url_links"); }

// The session that a list of command-line style arguments asks for.
struct LinkRequest {
  UriLinkType kind = UriLinkType::remoteDesktop;
  QString id;
  std::optional<QString> password;
  QString loginMethod;
  std::optional<QString> switchUuid;
  // Unset unless "--relay" says so.
  std::optional<bool> forceRelay;
  // "--terminal-admin" appeared anywhere in the arguments.
  bool terminalAdmin = false;
};

std::optional<QStringList> requestArguments(WindowContext& context, const UriLinkInput& input) {
  if (input.cmdArgs && !input.cmdArgs->isEmpty()) {
    const QString prefix = coreLinkPrefix(context);
    const QString& first = input.cmdArgs->first();
    if (!prefix.isEmpty() && first.startsWith(prefix)) {
      if (auto link = UrlLink::parse(first)) return urlLinkToCmdArgs(*link);
    }
    return *input.cmdArgs;
  }
  if (input.uri) return urlLinkToCmdArgs(*input.uri);
  if (input.uriString) {
    if (auto link = UrlLink::parse(*input.uriString)) return urlLinkToCmdArgs(*link);
  }
  return std::nullopt;
}

// Scans the arguments; a later option overrides an earlier one. A value-taking option without a
// following value is ignored. The ID is empty when the arguments ask for no session.
LinkRequest parseLinkRequest(const QStringList& args) {
  LinkRequest request;
  bool hasKind = false;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    auto takeKind = [&](UriLinkType kind) {
      if (!hasValue) return;
      request.kind = kind;
      request.id = args[++i];
      hasKind = true;
    };
    if (arg == QLatin1String("--connect") || arg == QLatin1String("--play")) {
      takeKind(UriLinkType::remoteDesktop);
    } else if (arg == QLatin1String("--file-transfer")) {
      takeKind(UriLinkType::fileTransfer);
    } else if (arg == QLatin1String("--view-camera")) {
      takeKind(UriLinkType::viewCamera);
    } else if (arg == QLatin1String("--port-forward")) {
      takeKind(UriLinkType::portForward);
    } else if (arg == QLatin1String("--rdp")) {
      takeKind(UriLinkType::rdp);
    } else if (arg == QLatin1String("--terminal")) {
      takeKind(UriLinkType::terminal);
    } else if (arg == QLatin1String("--terminal-admin")) {
      request.terminalAdmin = true;
      takeKind(UriLinkType::terminal);
    } else if (arg == QLatin1String("--password")) {
      if (hasValue) request.password = args[++i];
    } else if (arg == QLatin1String("--request-approval")) {
      request.loginMethod = QStringLiteral("request-approval");
    } else if (arg == QLatin1String("--switch_uuid")) {
      if (hasValue) request.switchUuid = args[++i];
    } else if (arg == QLatin1String("--relay")) {
      request.forceRelay = true;
    }
  }
  if (request.loginMethod == QLatin1String("request-approval")) request.password.reset();
  if (!hasKind || request.id.isEmpty()) request.id.clear();
  return request;
}

// Starts the manager request for the session; the task is made before it is awaited so that no
// temporary lives inside the await.
QCoro::Task<void> requestSession(MarovaneMultiWindowManager& manager, const LinkRequest& link) {
  SessionRequest request;
  request.id = link.id;
  request.password = Nullable<QString>::orNull(link.password);
  request.forceRelay = link.forceRelay;
  request.loginMethod = link.loginMethod;
  switch (link.kind) {
    case UriLinkType::remoteDesktop:
      request.switchUuid = link.switchUuid;
      return manager.newRemoteDesktop(std::move(request));
    case UriLinkType::fileTransfer:
      return manager.newFileTransfer(std::move(request));
    case UriLinkType::viewCamera:
      return manager.newViewCamera(std::move(request));
    case UriLinkType::portForward:
    case UriLinkType::rdp:
      request.isRDP = link.kind == UriLinkType::rdp;
      return manager.newPortForward(std::move(request));
    case UriLinkType::terminal:
      break;
  }
  return manager.newTerminal(std::move(request));
}

QCoro::Task<void> openSession(WindowContext& context, LinkRequest link) {
  QCoro::Task<void> task = requestSession(context.multiWindowManager(), link);
  co_await std::move(task);
}

}  // namespace

QString coreLinkPrefix(WindowContext& context) {
  const bridge::BridgeResult<QString> prefix = context.platformFFI().ffiBind().mainUriPrefixSync();
  if (prefix) return *prefix;
  logger()->warn("failed to read the link prefix: {}", prefix.error().what());
  return QString();
}

bool handleUriLink(WindowContext& context, const UriLinkInput& input) {
  return routeUriLink(context, input) != UriLinkOutcome::notHandled;
}

UriLinkOutcome routeUriLink(WindowContext& context, const UriLinkInput& input) {
  const std::optional<QStringList> args = requestArguments(context, input);
  if (!args) return UriLinkOutcome::notHandled;
  if (args->isEmpty()) {
    runDetached(windowOnTop(context), "bringing the main window forward");
    return UriLinkOutcome::mainWindow;
  }
  LinkRequest request = parseLinkRequest(*args);
  // Set at once and left set: the core reads it when it starts the terminal, which may be after
  // the request has been answered.
  if (request.terminalAdmin) setEnvTerminalAdmin(context);
  if (request.id.isEmpty()) return UriLinkOutcome::notHandled;
  WindowContext* window = &context;
  QMetaObject::invokeMethod(
      context.owner(),
      [window, session = std::move(request)] {
        runDetached(openSession(*window, session), "opening a session for " + session.id.toStdString());
      },
      Qt::QueuedConnection);
  return UriLinkOutcome::sessionWindow;
}

QCoro::Task<UriLinkOutcome> routeInitialLink(WindowContext& context) {
  try {
    const std::optional<QString> link = urlLinkEnv(context).uniLinks().initialLink();
    logger()->info("initialLink: {}", link ? maskedLinkText(*link).toStdString() : std::string("null"));
    if (!link || link->isEmpty()) co_return UriLinkOutcome::notHandled;
    UriLinkInput input;
    input.uriString = *link;
    co_return routeUriLink(context, input);
  } catch (const std::exception& error) {
    logger()->error("{}", error.what());
  } catch (...) {
    logger()->error("failed to read the initial link");
  }
  co_return UriLinkOutcome::notHandled;
}

void useLaunchArgumentsAsInitialLink(WindowContext& context, QStringList bootArgs) {
  WindowContext* window = &context;
  urlLinkEnv(context).uniLinks().setInitialLinkSource(
      [window, args = std::move(bootArgs)] { return firstLinkArgument(args, coreLinkPrefix(*window)); });
}

UniLinksSubscription::UniLinksSubscription(QMetaObject::Connection onLink, QMetaObject::Connection onError)
    : onLink_(std::move(onLink)), onError_(std::move(onError)) {}

UniLinksSubscription::~UniLinksSubscription() { cancel(); }

UniLinksSubscription::UniLinksSubscription(UniLinksSubscription&& other) noexcept
    : onLink_(std::exchange(other.onLink_, {})), onError_(std::exchange(other.onError_, {})) {}

UniLinksSubscription& UniLinksSubscription::operator=(UniLinksSubscription&& other) noexcept {
  if (this != &other) {
    cancel();
    onLink_ = std::exchange(other.onLink_, {});
    onError_ = std::exchange(other.onError_, {});
  }
  return *this;
}

void UniLinksSubscription::cancel() {
  QObject::disconnect(onLink_);
  QObject::disconnect(onError_);
}

UniLinksSubscription listenUniLinks(WindowContext& context, bool handleByUi) {
  UniLinksChannel& channel = urlLinkEnv(context).uniLinks();
  WindowContext* window = &context;
  auto onLink = QObject::connect(&channel, &UniLinksChannel::linkReceived, context.owner(),
                                 [window, handleByUi](const QString& link) {
                                   logger()->info("A uri was received: {}. handleByUi {}",
                                                  maskedLinkText(link).toStdString(), handleByUi);
                                   if (link.isEmpty()) {
                                     logger()->info("uni listen error: uri is empty.");
                                     return;
                                   }
                                   if (handleByUi) {
                                     UriLinkInput input;
                                     input.uri = UrlLink::parse(link);
                                     if (!input.uri) {
                                       logger()->info("uni listen error: the uri is not a link.");
                                       return;
                                     }
                                     handleUriLink(*window, input);
                                     return;
                                   }
                                   runDetached(window->platformFFI().ffiBind().sendUrlScheme(link), "send_url_scheme");
                                 });
  auto onError = QObject::connect(&channel, &UniLinksChannel::streamError, context.owner(), [](const QString& error) {
    logger()->warn("uni links error: {}", error.toStdString());
  });
  return UniLinksSubscription(std::move(onLink), std::move(onError));
}

}  // namespace marovane::ui
