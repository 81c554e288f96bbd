#include "desktop/widgets/remote_toolbar/toolbar_controls.h"

#include <QClipboard>
#include <QGuiApplication>
#include <chrono>

#include "common/options/option_helpers.h"
#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "common/translate/translate.h"
#include "common/url_links/connect_request.h"
#include "common/url_links/monitor_session.h"
#include "common/widgets/dialog/audit_note_dialogs.h"
#include "common/widgets/dialog/elevation_dialogs.h"
#include "common/widgets/login/login_dialog.h"
#include "common/widgets/msg_box.h"
#include "common/widgets/msg_box_env.h"
#include "common/window_context/window_context.h"
#include "desktop/widgets/remote_toolbar/toolbar_dialogs.h"
#include "window_methods/window_methods.h"
#include "desktop/widgets/remote_toolbar/toolbar_shortcuts.h"
#include "desktop/widgets/remote_toolbar/toolbar_window_state.h"
#include "desktop/widgets/remote_toolbar/wayland_keyboard_consent.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "log/log.h"

namespace marovane::ui {

namespace {

constexpr auto kScreenshotGuard = std::chrono::seconds(30);

QString sessionText(const FFI& ffi) { return ffi.sessionId().toString(QUuid::WithoutBraces); }

// Runs an asynchronous entry action to its end without waiting for it.
template <typename F>
std::function<void()> detached(F make) {
  return [make = std::move(make)] { [](QCoro::Task<void> task) -> QCoro::Task<void> { co_await std::move(task); }(make()); };
}

bool isWaylandPeer(const FFI& ffi) {
  const auto& pi = ffi.ffiModel().pi();
  return pi.platform == QStringLiteral("Linux") && pi.isWayland();
}

void openOtherConnection(QPointer<QWidget> viewContext, const std::shared_ptr<FFI>& ffi, const QString& peerId,
                         ConnectOptions options) {
  options.loginMethod =
      bridge::valueOrLog(ffi->bridge().sessionGetCommonSync(ffi->sessionId(), QStringLiteral("login_method")),
                         std::optional<QString>())
          .value_or(QString());
  options.connToken =
      bridge::valueOrLog(ffi->bridge().sessionGetConnToken(ffi->sessionId()), std::optional<QString>());
  [](WindowContext& context, QPointer<QWidget> view, QString id, ConnectOptions opts) -> QCoro::Task<void> {
    co_await connect(context, view, id, opts);
  }(ffi->context(), viewContext, peerId, options);
}

QCoro::Task<void> auditNote(std::weak_ptr<FFI> session) {
  auto ffi = session.lock();
  if (!ffi) co_return;
  if (bridge::valueOrLog(ffi->bridge().mainGetLocalOption(QStringLiteral("access_token")), QString()).isEmpty()) {
    // The note belongs to the account: without one it needs a log-in first.
    WindowContext* context = &ffi->context();
    ffi.reset();
    QCoro::Task<std::optional<bool>> login = loginDialog(*context);
    if (co_await std::move(login) != std::optional<bool>(true)) co_return;
    try {
      co_await window_methods::RefreshCurrentUser::send(context->multiWindowPlugin(), context->currentWindowId().value_or(0),
                                                        0, {});
    } catch (const std::exception& error) {
      vqx::log::get("App::remote_toolbar")->warn("Failed to refresh the main window's user: {}", error.what());
    }
    ffi = session.lock();
    if (!ffi) co_return;
  }
  showAuditDialog(ffi);
}

}  // namespace

QStringList toolbarControlActionIds() {
  return {QStringLiteral("send_ctrl_alt_del"), QStringLiteral("restart_remote"), QStringLiteral("insert_lock"),
          QStringLiteral("toggle_block_input"), QStringLiteral("switch_sides"), QStringLiteral("refresh"),
          QStringLiteral("screenshot"), QStringLiteral("reset_canvas"), QStringLiteral("send_clipboard_keystrokes")};
}

void takeToolbarScreenshot(const std::shared_ptr<FFI>& ffi) {
  auto& timer = ffi->ffiModel().screenshotTimer();
  if (timer.isActive()) return;
  const int display = ffi->ffiModel().pi().currentDisplay;
  if (display == -1) {
    msgBox({.sessionId = sessionText(*ffi),
            .type = QStringLiteral("custom-nook-nocancel-hasclose-info"),
            .title = QStringLiteral("Take screenshot"),
            .text = QStringLiteral("screenshot-merged-screen-not-supported-tip"),
            .link = QString()},
           msgBoxEnvFor(ffi->context(), ffi->dialogManager()));
    return;
  }
  bridge::runLogged(ffi->bridge().sessionTakeScreenshot(ffi->sessionId(), static_cast<std::size_t>(display)),
                    "session_take_screenshot");
  timer.start(kScreenshotGuard, [] {});
}

QCoro::Task<void> toggleBlockInput(std::weak_ptr<FFI> session, QString peerId) {
  auto ffi = session.lock();
  if (!ffi) co_return;
  auto* state = findIfPresent<BlockInputState>(ffi->context().registry(), peerId);
  const bool blocked = state && state->value();
  if (state) state->set(!blocked);
  auto& registry = ffi->context().registry();
  const bool ok = co_await bridge::awaitOrLog(
      ffi->bridge().sessionToggleOption(ffi->sessionId(),
                                        blocked ? QStringLiteral("unblock-input") : QStringLiteral("block-input")),
      "session_toggle_option");
  if (!ok) setIfPresent<BlockInputState>(registry, peerId, blocked);
}

QCoro::Task<void> sendClipboardKeystrokes(std::weak_ptr<FFI> session) {
  auto ffi = session.lock();
  if (!ffi) co_return;
  const QString text = QGuiApplication::clipboard()->text();
  if (text.isEmpty()) co_return;
  co_await ffi->bridge().sessionInputString(ffi->sessionId(), text);
}

QCoro::Task<void> sendClipboardKeystrokesChecked(std::weak_ptr<FFI> session, QString peerId) {
  auto ffi = session.lock();
  if (!ffi) co_return;
  OptionHelpers options(ffi->bridge());
  const bool allowed = options.mainGetPeerBoolOptionSync(peerId);
  if (shouldShowWaylandKeyboardPrompt(ffi->context(), allowed, sessionText(*ffi), isWaylandPeer(*ffi))) {
    toolbarWindowState(ffi->context()).softKeyboardGate[sessionText(*ffi)] = false;
    showWaylandKeyboardInputWarningDialog(sessionText(*ffi), ffi, peerId,
                                          [session] { return sendClipboardKeystrokes(session); });
    co_return;
  }
  co_await bridge::awaitOrLog(sendClipboardKeystrokes(session), "session_input_string");
}

QCoro::Task<void> resetWaylandKeyboardChoice(std::weak_ptr<FFI> session, QString peerId) {
  auto ffi = session.lock();
  if (!ffi) co_return;
  OptionHelpers options(ffi->bridge());
  bool ok = true;
  try {
    co_await ffi->bridge().mainSetPeerOption(peerId, QStringLiteral("allow-wayland-keyboard"),
                                             options.bool2option(QStringLiteral("allow-wayland-keyboard"), false));
  } catch (const std::exception& error) {
    ok = false;
    vqx::log::get("App::remote_toolbar")->debug("Failed to clear persisted Wayland keyboard permission: {}", error.what());
  }
  ffi = session.lock();
  if (!ffi) co_return;
  clearWaylandKeyboardPromptSuppressedForConnection(ffi->context(), sessionText(*ffi));
  toolbarWindowState(ffi->context()).softKeyboardGate[sessionText(*ffi)] = false;
  showToolbarToast(*ffi, ok ? QStringLiteral("Successful") : QStringLiteral("Failed"));
}

void handleOsPasswordEditIcon(const std::shared_ptr<FFI>& ffi) {
  auto& state = toolbarWindowState(ffi->context());
  state.osPasswordEditLatch = true;
  WindowContext* context = &ffi->context();
  bridge::runLogged(showSetOSPassword(ffi, false, std::nullopt,
                                      [context] { toolbarWindowState(*context).osPasswordEditLatch = false; }),
                    "showSetOSPassword");
}

QCoro::Task<void> handleOsPasswordAction(std::weak_ptr<FFI> session) {
  auto ffi = session.lock();
  if (!ffi) co_return;
  auto& state = toolbarWindowState(ffi->context());
  if (state.osPasswordEditLatch) {
    state.osPasswordEditLatch = false;
    co_return;
  }
  const QString password =
      (co_await bridge::awaitOrLog(ffi->bridge().sessionGetOption(ffi->sessionId(), QStringLiteral("os-password")),
                                   std::optional<QString>(), "session_get_option"))
          .value_or(QString());
  ffi = session.lock();
  if (!ffi) co_return;
  if (!password.isEmpty()) {
    bridge::runLogged(ffi->bridge().sessionInputOsPassword(ffi->sessionId(), password), "session_input_os_password");
    co_return;
  }
  WindowContext* context = &ffi->context();
  bridge::runLogged(showSetOSPassword(ffi, true, QString(),
                                      [context] { toolbarWindowState(*context).osPasswordEditLatch = false; }),
                    "showSetOSPassword");
}

bool allowDisplaySwitchInPrivacyMode(FFI& ffi, const QString& impl) {
  const auto& pi = ffi.ffiModel().pi();
  if (pi.platform == QStringLiteral("Mac OS")) return true;
  if (pi.platform != QStringLiteral("Windows")) return false;
  const bool mode1 = impl == QStringLiteral("privacy_mode_impl_mag") ||
                     impl == QStringLiteral("privacy_mode_impl_exclude_from_capture");
  return mode1 && OptionHelpers(ffi.bridge()).versionCmp(pi.version, QStringLiteral("1.4.8")) >= 0;
}

std::vector<TTextMenu> toolbarControls(QPointer<QWidget> viewContext, const QString& peerId,
                                       const std::shared_ptr<FFI>& ffi) {
  auto& shortcuts = ffi->shortcutModel();
  for (const QString& id : toolbarControlActionIds()) unregisterShortcut(shortcuts, id);

  const Translator translate(coreTranslate(ffi->bridge()), ffi->platformFFI().localeName());
  OptionHelpers options(ffi->bridge());
  auto& model = ffi->ffiModel();
  const auto& pi = model.pi();
  const bool isDefault = ffi->connType == ConnType::defaultConn;
  const bool keyboard = model.keyboard();
  const bool viewOnly = model.viewOnly();
  const std::weak_ptr<FFI> session = ffi;
  std::vector<TTextMenu> v;

  if (isDefault && keyboard && ffi->elevationModel().showRequestMenu() &&
      !ffi->elevationModel().portableServiceRunning()) {
    v.push_back({translate(QStringLiteral("Request Elevation")), [session] {
                   if (auto f = session.lock()) showRequestElevationDialog(f);
                 }});
  }
  if (isDefault && keyboard) {
    v.push_back({translate(QStringLiteral("OS Password")), detached([session] { return handleOsPasswordAction(session); }),
                 TrailingIconButton{QStringLiteral("edit"),
                                    [session] {
                                      if (auto f = session.lock()) handleOsPasswordEditIcon(f);
                                    },
                                    0.8}});
  }
  if (isDefault && pi.platform != QStringLiteral("Android") && keyboard) {
    v.push_back({translate(QStringLiteral("Send clipboard keystrokes")),
                 detached([session, peerId] { return sendClipboardKeystrokesChecked(session, peerId); }), std::nullopt,
                 false, QStringLiteral("send_clipboard_keystrokes")});
  }
  if (isDefault && isWaylandPeer(*ffi) &&
      (options.mainGetPeerBoolOptionSync(peerId) ||
       isWaylandKeyboardPromptSuppressedForConnection(ffi->context(), sessionText(*ffi)))) {
    v.push_back({translate(QStringLiteral("wayland-keyboard-input-reset-choice-tip")),
                 detached([session, peerId] { return resetWaylandKeyboardChoice(session, peerId); })});
  }
  if (isDefault) {
    const auto other = [&](const char* label, ConnectOptions kind) {
      v.push_back({translate(QString::fromLatin1(label)), [viewContext, session, peerId, kind] {
                     if (auto f = session.lock()) openOtherConnection(viewContext, f, peerId, kind);
                   }});
    };
    ConnectOptions fileTransfer, camera, terminal, tunnel;
    fileTransfer.isFileTransfer = true;
    camera.isViewCamera = true;
    terminal.isTerminal = true;
    tunnel.isTcpTunneling = true;
    other("Transfer file", fileTransfer);
    other("View camera", camera);
    v.push_back({translate(QStringLiteral("Terminal")) + QStringLiteral(" (beta)"), [viewContext, session, peerId, terminal] {
                   if (auto f = session.lock()) openOtherConnection(viewContext, f, peerId, terminal);
                 }});
    other("TCP tunneling", tunnel);
    if (!bridge::valueOrLog(ffi->bridge().isDisableAccount(), false)) {
      v.push_back({translate(QStringLiteral("Note")), detached([session] { return auditNote(session); })});
    }
    v.push_back({QString(), [] {}, std::nullopt, true});
  }
  const QString& platform = pi.platform;
  if (isDefault && !viewOnly && keyboard && (platform == QStringLiteral("Linux") || pi.sasEnabled)) {
    v.push_back({translate(QStringLiteral("Insert Ctrl + Alt + Del")), [session] {
                   if (auto f = session.lock())
                     bridge::runLogged(f->bridge().sessionCtrlAltDel(f->sessionId()), "session_ctrl_alt_del");
                 },
                 std::nullopt, false, QStringLiteral("send_ctrl_alt_del")});
  }
  if (isDefault && model.permission(QStringLiteral("restart")) &&
      (platform == QStringLiteral("Linux") || platform == QStringLiteral("Windows") ||
       platform == QStringLiteral("Mac OS"))) {
    v.push_back({translate(QStringLiteral("Restart remote device")), [session, peerId] {
                   if (auto f = session.lock()) showRestartRemoteDevice(f->ffiModel().pi(), peerId, f);
                 },
                 std::nullopt, false, QStringLiteral("restart_remote")});
  }
  if (isDefault && !viewOnly && keyboard) {
    v.push_back({translate(QStringLiteral("Insert Lock")), [session] {
                   if (auto f = session.lock())
                     bridge::runLogged(f->bridge().sessionLockScreen(f->sessionId()), "session_lock_screen");
                 },
                 std::nullopt, false, QStringLiteral("insert_lock")});
  }
  if (isDefault && keyboard && model.permission(QStringLiteral("block_input")) &&
      platform == QStringLiteral("Windows")) {
    auto* blocked = findIfPresent<BlockInputState>(ffi->context().registry(), peerId);
    const QString prefix = blocked && blocked->value() ? QStringLiteral("Unb") : QStringLiteral("B");
    v.push_back({translate(prefix + QStringLiteral("lock user input")),
                 detached([session, peerId] { return toggleBlockInput(session, peerId); }), std::nullopt, false,
                 QStringLiteral("toggle_block_input")});
  }
  if (isDefault && keyboard && platform != QStringLiteral("Android") &&
      options.versionCmp(pi.version, QStringLiteral("1.2.0")) >= 0 &&
      bridge::valueOrLog(ffi->bridge().peerGetSessionsCount(peerId, connTypeIndex(ffi->connType)), std::size_t{0}) ==
          1) {
    v.push_back({translate(QStringLiteral("Switch Sides")), [session, peerId] {
                   if (auto f = session.lock()) showConfirmSwitchSidesDialog(f, peerId);
                 },
                 std::nullopt, false, QStringLiteral("switch_sides")});
  }
  if (!pi.version.isEmpty()) {
    v.push_back({translate(QStringLiteral("Refresh")), [session] {
                   auto f = session.lock();
                   if (!f) return;
                   const auto& peer = f->ffiModel().pi();
                   bridge::runLogged(sessionRefreshVideo(f->bridge(), f->sessionId(),
                                                         {peer.currentDisplay, peer.displaysCount()}),
                                     "session_refresh");
                 },
                 std::nullopt, false, QStringLiteral("refresh")});
  }
  if ((isDefault || ffi->connType == ConnType::viewCamera) &&
      bridge::valueOrLog(ffi->bridge().sessionGetCommonSync(ffi->sessionId(), QStringLiteral("is_screenshot_supported")),
                         std::optional<QString>()) == QStringLiteral("true")) {
    if (model.screenshotTimer().isActive()) {
      v.push_back({translate(QStringLiteral("Taking screenshot")) + QStringLiteral(" ..."), {}, std::nullopt, false,
                   QStringLiteral("screenshot")});
    } else {
      v.push_back({translate(QStringLiteral("Take screenshot")), [session] {
                     if (auto f = session.lock()) takeToolbarScreenshot(f);
                   },
                   std::nullopt, false, QStringLiteral("screenshot")});
    }
  }

  for (const auto& entry : v) {
    if (!entry.actionId) continue;
    if (entry.onPressed) {
      registerShortcut(*ffi, *entry.actionId, entry.onPressed);
    } else {
      unregisterShortcut(shortcuts, *entry.actionId);
    }
  }
  return v;
}

}  // namespace marovane::ui
