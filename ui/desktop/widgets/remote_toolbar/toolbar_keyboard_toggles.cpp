#include "desktop/widgets/remote_toolbar/toolbar_keyboard_toggles.h"

#include "common/translate/translate.h"
#include "desktop/widgets/remote_toolbar/toolbar_shortcuts.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

namespace {

std::function<void(std::optional<bool>)> toggleOption(std::weak_ptr<FFI> session, QString option) {
  return [session, option](std::optional<bool> value) {
    if (!value) return;
    if (auto f = session.lock())
      bridge::runLogged(f->bridge().sessionToggleOption(f->sessionId(), option), "session_toggle_option");
  };
}

bool toggleValue(FFI& ffi, const QString& option) {
  return bridge::valueOrLog(ffi.bridge().sessionGetToggleOptionSync(ffi.sessionId(), option), false);
}

}  // namespace

QStringList toolbarKeyboardToggleActionIds() {
  return {QStringLiteral("toggle_swap_ctrl_cmd"), QStringLiteral("toggle_swap_left_right_mouse")};
}

std::vector<TToggleMenu> toolbarKeyboardToggles(const std::shared_ptr<FFI>& ffi) {
  const Translator translate(coreTranslate(ffi->bridge()), ffi->platformFFI().localeName());
  auto& model = ffi->ffiModel();
  const bool keyboard = model.keyboard();
  const bool viewOnly = model.viewOnly();
  const std::weak_ptr<FFI> session = ffi;
  std::vector<TToggleMenu> v;

  if (keyboard && model.pi().platform != QStringLiteral("Mac OS")) {
    const QString option = QStringLiteral("allow_swap_key");
    v.push_back({translate(QStringLiteral("Swap control-command key")), toggleValue(*ffi, option),
                 viewOnly ? nullptr : toggleOption(session, option), QStringLiteral("toggle_swap_ctrl_cmd")});
  }
  if (ffi->connType == ConnType::defaultConn && keyboard && !viewOnly &&
      ffi->inputModel().isRelativeMouseModeSupported()) {
    v.push_back({translate(QStringLiteral("Relative mouse mode")), ffi->inputModel().relativeMouseMode(),
                 [session](std::optional<bool> value) {
                   auto f = session.lock();
                   if (!value || !f) return;
                   // A refusal leaves the mode's own observable as it was.
                   f->inputModel().setRelativeMouseMode(*value);
                 }});
  }
  if (keyboard) {
    QString wheel =
        bridge::valueOrLog(ffi->bridge().sessionGetReverseMouseWheelSync(ffi->sessionId()), std::optional<QString>())
            .value_or(QString());
    if (wheel.isEmpty())
      wheel = bridge::valueOrLog(ffi->bridge().mainGetUserDefaultOption(QStringLiteral("reverse_mouse_wheel")), QString());
    v.push_back({translate(QStringLiteral("Reverse mouse wheel")), wheel == QStringLiteral("Y"),
                 viewOnly ? nullptr : std::function<void(std::optional<bool>)>([session](std::optional<bool> value) {
                   auto f = session.lock();
                   if (!value || !f) return;
                   bridge::runLogged(f->bridge().sessionSetReverseMouseWheel(
                                         f->sessionId(), *value ? QStringLiteral("Y") : QStringLiteral("N")),
                                     "session_set_reverse_mouse_wheel");
                 })});
  }
  if (keyboard) {
    const QString option = QStringLiteral("swap-left-right-mouse");
    v.push_back({translate(option), toggleValue(*ffi, option), viewOnly ? nullptr : toggleOption(session, option),
                 QStringLiteral("toggle_swap_left_right_mouse")});
  }

  auto& shortcuts = ffi->shortcutModel();
  for (const QString& id : toolbarKeyboardToggleActionIds()) unregisterShortcut(shortcuts, id);
  for (const auto& entry : v) {
    if (!entry.actionId) continue;
    if (!entry.onChanged) {
      unregisterShortcut(shortcuts, *entry.actionId);
      continue;
    }
    registerShortcut(*ffi, *entry.actionId, [onChanged = entry.onChanged, next = !entry.value] { onChanged(next); });
  }
  return v;
}

}  // namespace marovane::ui
