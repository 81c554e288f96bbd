// The session's message boxes and toasts: which dialog each "msgbox" gets, the automatic
// reconnects with their back-off, the wait for a restarting peer, and the reconnect itself.

#include <algorithm>
#include <map>

#include "common/widgets/close_connection.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/audit_note_dialogs.h"
#include "common/widgets/dialog/connection_login_dialogs.h"
#include "common/widgets/dialog/elevation_dialogs.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/msg_box.h"
#include "common/widgets/msg_box_env.h"
#include "common/widgets/msgbox_content.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/session_model/ffi.h"
#include "models/session_model/ffi_model.h"
#include "models/session_model/session_toast.h"

namespace marovane::ui {

using bridge::runLogged;

namespace {

const QString kWaitingForImage = QStringLiteral("Connected, waiting for image...");
const QString kConnectionError = QStringLiteral("Connection Error");
constexpr int kMaxReconnectSeconds = 60;
constexpr std::int64_t kOfflineRetryWindowMs = 30'000;
constexpr auto kRestartWait = std::chrono::seconds(5);
constexpr auto kPrivacyFailureDelay = std::chrono::seconds(3);

// The login and elevation prompts, by the type of the box that asks for them.
using TypeDialog = void (*)(const std::shared_ptr<FFI>& ffi, const QString& type, const QString& title, const QString& text);
const std::map<QString, TypeDialog>& typeDialogs() {
  static const std::map<QString, TypeDialog> dialogs{
      {QStringLiteral("re-input-password"),
       [](const std::shared_ptr<FFI>& ffi, const QString& type, const QString& title, const QString& text) {
         wrongPasswordDialog(ffi, type, title, text);
       }},
      {QStringLiteral("input-2fa"), [](const std::shared_ptr<FFI>& ffi, const QString&, const QString&, const QString&) {
         enter2FaDialog(ffi);
       }},
      {QStringLiteral("input-password"), [](const std::shared_ptr<FFI>& ffi, const QString&, const QString&, const QString&) {
         runLogged(enterPasswordDialog(ffi), "enterPasswordDialog");
       }},
      {QStringLiteral("terminal-admin-login"),
       [](const std::shared_ptr<FFI>& ffi, const QString&, const QString&, const QString&) {
         runLogged(enterUserLoginDialog(ffi, false), "enterUserLoginDialog");
       }},
      {QStringLiteral("terminal-admin-login-request-approval"),
       [](const std::shared_ptr<FFI>& ffi, const QString&, const QString&, const QString&) {
         runLogged(enterUserLoginDialog(ffi, true), "enterUserLoginDialog");
       }},
      {QStringLiteral("terminal-admin-login-password"),
       [](const std::shared_ptr<FFI>& ffi, const QString&, const QString&, const QString&) {
         runLogged(enterUserLoginAndPasswordDialog(ffi), "enterUserLoginAndPasswordDialog");
       }},
      {QStringLiteral("wait-remote-accept-nook"),
       [](const std::shared_ptr<FFI>& ffi, const QString& type, const QString& title, const QString& text) {
         showWaitAcceptDialog(ffi, type, title, text);
       }},
      {QStringLiteral("on-uac"),
       [](const std::shared_ptr<FFI>& ffi, const QString& type, const QString& title, const QString& text) {
         showOnBlockDialog(ffi, type, title, text);
       }},
      {QStringLiteral("on-foreground-elevated"),
       [](const std::shared_ptr<FFI>& ffi, const QString& type, const QString& title, const QString& text) {
         showOnBlockDialog(ffi, type, title, text);
       }},
      {QStringLiteral("wait-uac"), [](const std::shared_ptr<FFI>& ffi, const QString& type, const QString&, const QString&) {
         showWaitUacDialog(ffi, type);
       }},
      {QStringLiteral("elevation-error"),
       [](const std::shared_ptr<FFI>& ffi, const QString& type, const QString& title, const QString& text) {
         showElevationError(ffi, type, title, text);
       }},
  };
  return dialogs;
}

QString sessionTag(const bridge::SessionId& sessionId) { return sessionId.toString(QUuid::WithoutBraces); }

}  // namespace

void FfiModel::handleMsgBox(const SessionEvent& event, const bridge::SessionId& sessionId, const QString&) {
  auto ffi = parent_.lock();
  if (!ffi) return;
  const QString type = eventTextOr(event, "type");
  const QString title = eventTextOr(event, "title");
  const QString text = eventTextOr(event, "text");
  const QString link = eventTextOr(event, "link");
  const bool hasRetry = eventTextOr(event, "hasRetry") == QLatin1String("true");
  OverlayDialogManager& dialogs = ffi->dialogManager();
  if (title == kConnectionError || type == QLatin1String("restarting") || type.contains(QLatin1String("error"))) {
    ffi->inputModel().setRelativeMouseMode(false);
  }
  if (auto dialog = typeDialogs().find(type); dialog != typeDialogs().end()) {
    dialog->second(ffi, type, title, text);
    return;
  }
  if (type == QLatin1String("restarting")) {
    handleRestarting(sessionId);
    return;
  } else if (type == QLatin1String("restarting-show")) {
    resetRestartReconnectState();
    reconnect(dialogs, sessionId, false);
    return;
  } else if (type == QLatin1String("relay-hint") || type == QLatin1String("relay-hint2")) {
    runLogged(showRelayHintDialog(sessionId, type, title, text), "showRelayHintDialog");
    return;
  } else if (text == kWaitingForImage) {
    showConnectedWaitingForImage(dialogs, sessionId, type, title, text);
    return;
  } else if (title == QLatin1String("Privacy mode")) {
    std::weak_ptr<FFI> weak = parent_;
    context_.clock().later(kPrivacyFailureDelay, [this, weak, sessionId, type, title, text, link, hasRetry] {
      auto ffi = weak.lock();
      if (!ffi) return;
      runLogged(showMsgBox(sessionId, type, title, text, link, hasRetry, &ffi->dialogManager()), "showMsgBox");
    });
    return;
  }
  const bool retry = hasRetry || shouldAutoRetryOnOffline(type, title, text);
  runLogged(showMsgBox(sessionId, type, title, text, link, retry, &dialogs), "showMsgBox");
}

void FfiModel::handleRestarting(const bridge::SessionId& sessionId) {
  if (restartTimer_.isActive()) return;
  auto ffi = parent_.lock();
  if (!ffi) return;
  ffi->inputModel().setRelativeMouseMode(false);
  cancelPendingMonitorRestore();
  runLogged(ffi->bridge().sessionReconnect(sessionId, false), "session_reconnect");
  clearPermissions();
  std::weak_ptr<FFI> weak = parent_;
  restartTimer_.start(kRestartWait, [this, weak, sessionId] {
    // A session closed meanwhile is not reconnected.
    auto ffi = weak.lock();
    if (!ffi || ffi->closed) return;
    reconnect(ffi->dialogManager(), sessionId, false);
  });
}

bool FfiModel::shouldAutoRetryOnOffline(const QString& type, const QString& title, const QString& text) {
  if (type != QLatin1String("error") || title != kConnectionError || text != QLatin1String("Remote desktop is offline") ||
      !pi_->isSet()) {
    return false;
  }
  const std::int64_t now = context_.clock().nowMs();
  if (!offlineRetryStart) {
    offlineRetryStart = now;
    return true;
  }
  return (now - *offlineRetryStart) / 1000 < kOfflineRetryWindowMs / 1000;
}

QCoro::Task<void> FfiModel::showMsgBox(bridge::SessionId sessionId, QString type, QString title, QString text, QString link,
                                       bool retry, OverlayDialogManager* dialogs) {
  std::weak_ptr<FFI> weak = parent_;
  bool endOfConnection = false;
  if (auto ffi = weak.lock()) {
    endOfConnection = allowAskForNoteAtEndOfConnection(ffi.get(), false) &&
                      (title == kConnectionError || type == QLatin1String("restarting"));
  }
  WindowContext* context = &context_;
  if (endOfConnection && !retry) {
    auto ffi = weak.lock();
    if (!ffi) co_return;
    QCoro::Task<bool> note = showConnEndAuditDialogCloseCanceled(std::move(ffi), ConnEndMessage{type, title, text});
    co_await std::move(note);
    closeConnection(*context);
    co_return;
  }
  MsgBoxRequest request;
  request.sessionId = sessionTag(sessionId);
  request.type = type;
  request.title = title;
  request.text = text;
  request.link = link;
  if (retry) {
    request.reconnect = [this, weak, sessionId](OverlayDialogManager& d, const QString&, bool forceRelay) {
      if (weak.lock()) reconnect(d, sessionId, forceRelay);
    };
    request.reconnectTimeout = reconnectSeconds;
    if (endOfConnection) {
      request.onSubmit = [this, weak, context, type, title, text] {
        auto ffi = weak.lock();
        if (!ffi) return;
        reconnectTimer_.cancel();
        auto close = [](QCoro::Task<bool> note, WindowContext* context) -> QCoro::Task<void> {
          co_await std::move(note);
          closeConnection(*context);
        };
        runLogged(close(showConnEndAuditDialogCloseCanceled(ffi, ConnEndMessage{type, title, text}), context),
                  "showConnEndAuditDialogCloseCanceled");
      };
    }
  }
  msgBox(request, msgBoxEnvFor(context_, *dialogs));
  reconnectTimer_.cancel();
  if (retry) {
    reconnectTimer_.start(std::chrono::seconds(reconnectSeconds), [this, weak, dialogs, sessionId] {
      if (weak.lock()) reconnect(*dialogs, sessionId, false);
    });
    // Doubling without a cap would overflow after some thirty retries; a minute is long enough.
    reconnectSeconds = std::min(2 * reconnectSeconds, kMaxReconnectSeconds);
  } else {
    reconnectSeconds = 1;
    offlineRetryStart.reset();
  }
}

void FfiModel::reconnect(OverlayDialogManager& dialogs, const bridge::SessionId& sessionId, bool forceRelay) {
  auto ffi = parent_.lock();
  if (!ffi) return;
  ffi->inputModel().setRelativeMouseMode(false);
  cancelPendingMonitorRestore();
  runLogged(ffi->bridge().sessionReconnect(sessionId, forceRelay), "session_reconnect");
  clearPermissions();
  dialogs.dismissAll();
  dialogs.showLoading(dialogs.services().translate(QStringLiteral("Connecting...")), closeConnectionAction(context_));
}

QCoro::Task<void> FfiModel::showRelayHintDialog(bridge::SessionId sessionId, QString type, QString title, QString text) {
  auto ffi = parent_.lock();
  if (!ffi) co_return;
  OverlayDialogManager& dialogs = ffi->dialogManager();
  const auto& translate = dialogs.services().translate;
  QString tip = QStringLiteral("\n\n") + translate(QStringLiteral("relay_hint_tip"));
  if (text.contains(QLatin1String("10054")) || text.contains(QLatin1String("104"))) tip.clear();
  const QString message = translate(text) + tip;
  WindowContext* context = &context_;
  if (allowAskForNoteAtEndOfConnection(ffi.get(), false) && pi_->isSet()) {
    QCoro::Task<bool> note = showConnEndAuditDialogCloseCanceled(std::move(ffi), ConnEndMessage{type, title, message});
    if (!co_await std::move(note)) closeConnection(*context);
    co_return;
  }
  std::weak_ptr<FFI> weak = parent_;
  OverlayDialogManager* manager = &dialogs;
  auto closeTab = [context, manager] {
    manager->dismissAll();
    closeConnection(*context);
  };
  auto reconnectWith = [this, weak, manager, sessionId](bool relay) {
    return [this, weak, manager, sessionId, relay] {
      if (weak.lock()) reconnect(*manager, sessionId, relay);
    };
  };
  const bool dark = dialogs.services().isDark();
  const QString green = QStringLiteral("QPushButton{color:#22a35a;border-color:#22a35a;}");
  const QString greenFilled = QStringLiteral("QPushButton{background:#22a35a;border-color:#22a35a;}");
  dialogs.show<bool>(
      [=](auto, auto, QWidget*) -> QWidget* {
        std::vector<QWidget*> actions{dialogButton(QStringLiteral("Close"), translate, {.onPressed = closeTab, .isOutline = true})};
        if (type == QLatin1String("relay-hint")) {
          actions.push_back(dialogButton(QStringLiteral("Connect via relay"), translate,
                                         {.onPressed = reconnectWith(true), .isOutline = true, .styleSheet = green}));
          actions.push_back(dialogButton(QStringLiteral("Retry"), translate, {.onPressed = reconnectWith(false)}));
        } else {
          actions.push_back(dialogButton(QStringLiteral("Retry"), translate, {.onPressed = reconnectWith(false)}));
          actions.push_back(dialogButton(QStringLiteral("Connect via relay"), translate,
                                         {.onPressed = reconnectWith(true), .styleSheet = greenFilled}));
        }
        return new CustomAlertDialog({.content = msgboxContent(type, title, message, translate, {}),
                                      .actions = actions,
                                      .maxContentWidth = 500,
                                      .onCancel = closeTab,
                                      .dark = dark});
      },
      {.tag = sessionTag(sessionId) + QLatin1Char('-') + type});
}

void FfiModel::handleToast(const SessionEvent& event) {
  auto ffi = parent_.lock();
  if (!ffi) return;
  const QString type = eventText(event, "type").value_or(QStringLiteral("info"));
  const QString text = eventTextOr(event, "text");
  std::chrono::milliseconds duration{2000};
  if (auto it = event.find("dur_msec"); it != event.end() && it->is_number_integer()) duration = std::chrono::milliseconds(it->get<std::int64_t>());
  OverlayDialogManager& dialogs = ffi->dialogManager();
  if (text.isEmpty()) {
    showSessionToast(dialogs.overlay(), SessionToastKind::loading, text, duration, context_.clock());
    return;
  }
  const SessionToastKind kind = type.contains(QLatin1String("error")) ? SessionToastKind::error : SessionToastKind::plain;
  showSessionToast(dialogs.overlay(), kind, dialogs.services().translate(text), duration, context_.clock());
}

void FfiModel::cancelMsgBox(const SessionEvent& event, const bridge::SessionId& sessionId) {
  auto ffi = parent_.lock();
  if (!ffi) return;
  ffi->dialogManager().dismissByTag(sessionTag(sessionId) + QLatin1Char('-') + eventTextOr(event, "tag"));
}

void FfiModel::resetRestartReconnectState() { restartTimer_.cancel(); }

}  // namespace marovane::ui
