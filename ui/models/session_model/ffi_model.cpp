#include "models/session_model/ffi_model.h"

#include "common/options/option_helpers.h"
#include "common/options/small_helpers.h"
#include "common/widgets/msgbox_content.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/close_connection.h"
#include "common/widgets/toast.h"
#include "common/shared_state/connection_type.h"
#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "models/session_model/save_file_chooser.h"
#include "models/state_global/state_global.h"

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::logIfFailed;
using bridge::runLogged;
using bridge::valueOrLog;

namespace {

auto logger() { return vqx::log::get("App::ffi_model"); }

}  // namespace

FfiModel::FfiModel(WindowContext& context, std::weak_ptr<FFI> parent, bridge::SessionId sessionId)
    : context_(context),
      pi_(std::make_unique<PeerInfo>()),
      pendingMonitorRestoreTimer_(context.clock()),
      permissions_(std::make_shared<std::map<QString, bool>>()),
      reconnectTimer_(context.clock()),
      restartTimer_(context.clock()),
      parent_(std::move(parent)),
      waitForImageTimer_(context.clock()),
      screenshotTimer_(context.clock()) {
  clear();
  sessionId_ = sessionId;
  saveFileChooser = qtSaveFileChooser();
  // The cached data always carries the live permissions.
  cachedPeerData_.permissions = permissions_;
}

FfiModel::~FfiModel() = default;

bool FfiModel::permission(const QString& name) const {
  auto it = permissions_->find(name);
  return it == permissions_->end() || it->second;
}

void FfiModel::setPermissions(const std::map<QString, bool>& permissions) {
  permissions_->clear();
  for (const auto& [name, granted] : permissions) (*permissions_)[name] = granted;
}

void FfiModel::clearPermissions() { permissions_->clear(); }

void FfiModel::updatePermission(const SessionEvent& event, const QString& peerId) {
  const bool keyboardBefore = keyboard();
  for (const auto& [key, value] : event.items()) {
    if (key == "name" || key.empty()) continue;
    (*permissions_)[QString::fromStdString(key)] = value.is_string() && value.get<std::string>() == "true";
  }
  auto ffi = parent_.lock();
  if (ffi && ffi->connType == ConnType::defaultConn) {
    setIfPresent<KeyboardEnabledState>(context_.registry(), peerId, keyboard());
  }
  if (ffi && keyboardBefore && !keyboard() && ffi->inputModel().relativeMouseMode()) {
    ffi->inputModel().setRelativeMouseMode(false);
    showToast(ffi->dialogManager().overlay(), ffi->dialogManager().services().translate(QStringLiteral("rel-mouse-permission-lost-tip")),
              context_.clock());
  }
  QStringList entries;
  for (const auto& [name, granted] : *permissions_) entries.append(name + QStringLiteral(": ") + (granted ? QStringLiteral("true") : QStringLiteral("false")));
  logger()->debug("updatePermission: {{{}}}", entries.join(QStringLiteral(", ")).toStdString());
  Q_EMIT changed();
}

void FfiModel::setConnectionType(const QString& peerId, bool secure, bool direct, const QString& streamType) {
  cachedPeerData_.secure = secure;
  cachedPeerData_.direct = direct;
  cachedPeerData_.streamType = streamType;
  secure_ = secure;
  direct_ = direct;
  if (ConnectionType* type = findIfPresent<ConnectionTypeState>(context_.registry(), peerId)) {
    type->setSecure(secure);
    type->setDirect(direct);
    type->setStreamType(streamType);
  }
}

bool FfiModel::isPeerAndroid() const { return pi_->platform == QLatin1String("Android"); }
bool FfiModel::isPeerWindows() const { return pi_->platform == QLatin1String("Windows"); }
bool FfiModel::isPeerLinux() const { return pi_->platform == QLatin1String("Linux"); }

void FfiModel::setViewOnly(const QString& peerId, bool value) {
  auto ffi = parent_.lock();
  if (!ffi) return;
  if (OptionHelpers(ffi->bridge()).versionCmp(pi_->version, QStringLiteral("1.2.0")) < 0) return;
  const bool showRemoteCursor =
      value || valueOrLog(ffi->bridge().sessionGetToggleOptionSync(ffi->sessionId(), QStringLiteral("show-remote-cursor")), false);
  setIfPresent<ShowRemoteCursorState>(context_.registry(), peerId, showRemoteCursor);
  if (value == viewOnly_) return;
  viewOnly_ = value;
  Q_EMIT changed();
}

void FfiModel::setShowMyCursor(bool value) {
  if (value == showMyCursor_) return;
  showMyCursor_ = value;
  Q_EMIT changed();
}

void FfiModel::updatePrivacyMode(const QString& peerId) {
  Q_EMIT changed();
  auto update = [](std::weak_ptr<FFI> weak, WindowContext* context, QString peerId) -> QCoro::Task<void> {
    auto ffi = weak.lock();
    if (!ffi) co_return;
    bridge::MarovaneImpl& impl = ffi->bridge();
    const bridge::SessionId sessionId = ffi->sessionId();
    ffi.reset();
    QString key;
    if (valueOrLog(impl.sessionGetToggleOptionSync(sessionId, QStringLiteral("privacy-mode")), false)) {
      std::optional<QString> stored = co_await awaitOrLog(
          impl.sessionGetOption(sessionId, QStringLiteral("privacy-mode-impl-key")), std::optional<QString>(),
          "session_get_option");
      if (weak.expired()) co_return;
      key = stored.value_or(QStringLiteral("privacy_mode_impl_mag"));
    }
    setIfPresent<PrivacyModeState>(context->registry(), peerId, key);
  };
  runLogged(update(parent_, &context_, peerId), "updatePrivacyMode");
}

void FfiModel::updateBlockInputState(const SessionEvent& event, const QString& peerId) {
  Q_EMIT changed();
  setIfPresent<BlockInputState>(context_.registry(), peerId, eventTextOr(event, "input_state") == QLatin1String("on"));
}

QCoro::Task<void> FfiModel::checkDesktopKeyboardMode() {
  std::weak_ptr<FFI> weak = parent_;
  auto ffi = weak.lock();
  if (!ffi) co_return;
  bridge::MarovaneImpl& impl = ffi->bridge();
  const bridge::SessionId sessionId = ffi->sessionId();
  auto supported = [&](const QString& mode) { return valueOrLog(impl.sessionIsKeyboardModeSupported(sessionId, mode), false); };
  const bool inputSourceUi = isInputSourceUi(context_.stateGlobal().getInputSource(impl));
  ffi.reset();
  QStringList candidates;
  if (inputSourceUi) {
    candidates = {QStringLiteral("map"), QStringLiteral("legacy")};
  } else {
    std::optional<QString> current =
        co_await awaitOrLog(impl.sessionGetKeyboardMode(sessionId), std::optional<QString>(), "session_get_keyboard_mode");
    if (weak.expired()) co_return;
    if (current && !current->isEmpty() && supported(*current)) co_return;
    candidates = {QStringLiteral("map"), QStringLiteral("translate"), QStringLiteral("legacy")};
  }
  for (const QString& mode : candidates) {
    if (!supported(mode)) continue;
    co_await awaitOrLog(impl.sessionSetKeyboardMode(sessionId, mode), "session_set_keyboard_mode");
    co_return;
  }
}

void FfiModel::showConnectedWaitingForImage(OverlayDialogManager& dialogs, const bridge::SessionId& sessionId,
                                            const QString& type, const QString& title, const QString& text) {
  if (!waitForFirstImage.value()) return;
  WindowContext* context = &context_;
  auto closeSession = [context] { closeConnection(*context); };
  const auto& translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  dialogs.show<bool>(
      [=](auto, auto, QWidget*) -> QWidget* {
        std::vector<QWidget*> actions{
            dialogButton(QStringLiteral("Cancel"), translate, {.onPressed = closeSession, .isOutline = true})};
        return new CustomAlertDialog({.content = msgboxContent(type, title, text, translate, {}),
                                      .actions = actions,
                                      .maxContentWidth = 500,
                                      .onCancel = closeSession,
                                      .dark = dark});
      },
      {.tag = sessionId.toString(QUuid::WithoutBraces) + QStringLiteral("-waiting-for-image")});
  waitForImageDialogShow.set(true);
  std::weak_ptr<FFI> weak = parent_;
  waitForImageTimer_.start(std::chrono::milliseconds(1500), [this, weak, sessionId] {
    auto ffi = weak.lock();
    if (!ffi || !waitForFirstImage.value() || textureRenderSwitched) return;
    runLogged(ffi->bridge().sessionInputOsPassword(sessionId, QString()), "session_input_os_password");
  });
  if (auto ffi = parent_.lock()) {
    runLogged(ffi->bridge().sessionOnWaitingForImageDialogShow(sessionId), "session_on_waiting_for_image_dialog_show");
  }
}

void FfiModel::clear() {
  pi_ = std::make_unique<PeerInfo>();
  selectedDisplay_.reset();
  cancelPendingMonitorRestore();
  secure_.reset();
  direct_.reset();
  reconnectTimer_.cancel();
  restartTimer_.cancel();
  permissions_->clear();
  waitForImageTimer_.cancel();
  screenshotTimer_.cancel();
}

}  // namespace marovane::ui
