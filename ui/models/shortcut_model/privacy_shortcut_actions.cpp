// The privacy-mode and virtual-display session actions: they check what the peer and the
// session allow and explain only the one refusal the user can fix.
#include "models/shortcut_model/privacy_shortcut_actions.h"

#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "common/widgets/msg_box.h"
#include "common/widgets/msg_box_env.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/peer_info/peer_info.h"
#include "models/session_model/conn_type.h"
#include "models/session_model/ffi.h"
#include "models/shortcut_model/shortcut_model.h"

namespace marovane::ui {

using bridge::runLogged;
using bridge::valueOrLog;

namespace {

QString activePrivacyImpl(FFI& ffi) {
  auto* state = findIfPresent<PrivacyModeState>(ffi.context().registry(), ffi.id);
  return state ? state->value() : QString();
}

// The implementation key whose tip key is `tipKey`, or none.
std::optional<QString> privacyImplOf(const PeerInfo& pi, const char* tipKey) {
  auto it = pi.platformAdditions.find("supported_privacy_mode_impl");
  if (it == pi.platformAdditions.end() || !it->is_array()) return std::nullopt;
  for (const auto& pair : *it)
    if (pair.is_array() && pair.size() >= 2 && pair[1].is_string() && pair[1] == tipKey && pair[0].is_string())
      return QString::fromStdString(pair[0].get<std::string>());
  return std::nullopt;
}

bool privacyModeAllowed(FFI& ffi, const QString& implKey) {
  const FfiModel& model = ffi.ffiModel();
  if (ffi.connType != ConnType::defaultConn || model.viewOnly()) return false;
  const QString active = activePrivacyImpl(ffi);
  if (active.isEmpty() && !(model.pi().features.privacyMode && model.keyboard())) return false;
  if (implKey == active) return true;
  if (auto it = model.permissions().find(QStringLiteral("privacy_mode")); it != model.permissions().end() && !it->second)
    return false;
  if (allowDisplaySwitchInPrivacyMode(ffi.bridge(), model.pi(), implKey)) return true;
  if (model.pi().currentDisplay == 0 && !valueOrLog(ffi.bridge().sessionIsMultiUiSession(ffi.sessionId()), false))
    return true;
  MsgBoxRequest request;
  request.sessionId = ffi.sessionId().toString(QUuid::WithoutBraces);
  request.type = QStringLiteral("custom-nook-nocancel-hasclose");
  request.title = QStringLiteral("info");
  request.text = QStringLiteral("Please switch to Display 1 first");
  msgBox(request, msgBoxEnvFor(ffi.context(), ffi.dialogManager()));
  return false;
}

void toggleImpl(FFI& ffi, const QString& implKey) {
  runLogged(ffi.bridge().sessionTogglePrivacyMode(ffi.sessionId(), implKey, activePrivacyImpl(ffi) != implKey),
            "session_toggle_privacy_mode");
}

}  // namespace

void registerPrivacyShortcutActions(const std::shared_ptr<FFI>& ffi) {
  std::weak_ptr<FFI> weak = ffi;
  ShortcutModel& model = ffi->shortcutModel();
  model.registerAction(QStringLiteral("plug_out_all_virtual_displays"), [weak] {
    auto f = weak.lock();
    if (!f || f->connType != ConnType::defaultConn) return;
    const PeerInfo& pi = f->ffiModel().pi();
    if (!pi.offersVirtualDisplays() || !activePrivacyImpl(*f).isEmpty()) return;
    if (pi.isAmyuniIdd() && pi.amyuniVirtualDisplayCount() == 0) return;
    runLogged(f->bridge().sessionToggleVirtualDisplay(f->sessionId(), -1, false), "session_toggle_virtual_display");
  });
  model.registerAction(QStringLiteral("privacy_mode_1"), [weak] {
    auto f = weak.lock();
    if (!f) return;
    const PeerInfo& pi = f->ffiModel().pi();
    auto it = pi.platformAdditions.find("supported_privacy_mode_impl");
    if (it == pi.platformAdditions.end() || it->is_null()) {
      if (privacyModeAllowed(*f, QStringLiteral("privacy_mode_impl_mag")))
        runLogged(f->bridge().sessionToggleOption(f->sessionId(), QStringLiteral("privacy-mode")), "session_toggle_option");
      return;
    }
    if (auto implKey = privacyImplOf(pi, "privacy_mode_impl_mag_tip"); implKey && privacyModeAllowed(*f, *implKey))
      toggleImpl(*f, *implKey);
  });
  model.registerAction(QStringLiteral("privacy_mode_2"), [weak] {
    auto f = weak.lock();
    if (!f) return;
    if (auto implKey = privacyImplOf(f->ffiModel().pi(), "privacy_mode_impl_virtual_display_tip");
        implKey && privacyModeAllowed(*f, *implKey))
      toggleImpl(*f, *implKey);
  });
}

}  // namespace marovane::ui
