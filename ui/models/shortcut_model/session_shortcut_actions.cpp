#include <QLatin1String>
#include <QPointer>

#include "common/options/option_helpers.h"
#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "common/url_links/monitor_session.h"
#include "common/widgets/dialog/audit_note_dialogs.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/chat_model/chat_model.h"
#include "models/input_model/input_model.h"
#include "models/peer_info/peer_info.h"
#include "models/recording_model/recording_model.h"
#include "models/session_model/ffi.h"
#include "models/shortcut_model/privacy_shortcut_actions.h"
#include "models/shortcut_model/shortcut_model.h"
#include "models/state_global/state_global.h"
#include "models/tab_controller/desktop_tab_controller.h"

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::runLogged;
using bridge::valueOrLog;

namespace {

const QString kInputSourceUi = QStringLiteral("Input source 2");

bool allowedToControl(FFI& ffi) { return ffi.ffiModel().keyboard() && !ffi.ffiModel().viewOnly(); }

QCoro::Task<void> setKeyboardMode(std::weak_ptr<FFI> weak, QString mode) {
  auto ffi = weak.lock();
  if (!ffi || !allowedToControl(*ffi)) co_return;
  bridge::MarovaneImpl& impl = ffi->bridge();
  if (!valueOrLog(impl.sessionIsKeyboardModeSupported(ffi->sessionId(), mode), false)) co_return;
  const auto map = QLatin1String("map");
  if (ffi->ffiModel().pi().isWayland() && mode != map) co_return;
  if (ffi->context().stateGlobal().getInputSource(impl) == kInputSourceUi) {
    const bool mapSupported = valueOrLog(impl.sessionIsKeyboardModeSupported(ffi->sessionId(), map), false);
    if (mode != (mapSupported ? QString(map) : QStringLiteral("legacy"))) co_return;
  }
  QCoro::Task<void> setting = impl.sessionSetKeyboardMode(ffi->sessionId(), mode);
  ffi.reset();
  co_await awaitOrLog(std::move(setting), "session_set_keyboard_mode");
  if (auto again = weak.lock()) co_await again->inputModel().updateKeyboardMode();
}

void switchTab(FFI& ffi, DesktopTabController& tabs, int step) {
  const int count = tabs.length();
  if (count <= 1) return;
  const auto& list = tabs.state().tabs;
  for (int i = 0; i < count; ++i) {
    if (list[i].key != ffi.id) continue;
    tabs.jumpTo((i + step + count) % count);
    return;
  }
}

QCoro::Task<void> toggleViewOnly(std::weak_ptr<FFI> weak) {
  auto ffi = weak.lock();
  if (!ffi) co_return;
  bridge::MarovaneImpl& impl = ffi->bridge();
  const bridge::SessionId id = ffi->sessionId();
  ffi.reset();
  co_await awaitOrLog(impl.sessionToggleOption(id, QStringLiteral("view-only")), "session_toggle_option");
  const auto viewOnly = co_await awaitOrLog(impl.sessionGetToggleOption(id, QStringLiteral("view-only")),
                                            std::optional<bool>(), "session_get_toggle_option");
  const auto showMyCursor = co_await awaitOrLog(impl.sessionGetToggleOption(id, QStringLiteral("show-my-cursor")),
                                                std::optional<bool>(), "session_get_toggle_option");
  ffi = weak.lock();
  if (!ffi) co_return;
  ffi->ffiModel().setViewOnly(ffi->id, viewOnly.value_or(false));
  ffi->ffiModel().setShowMyCursor(showMyCursor.value_or(false));
}

bool displaySwitchBlockedByPrivacyMode(FFI& ffi) {
  auto* privacy = findIfPresent<PrivacyModeState>(ffi.context().registry(), ffi.id);
  return privacy && !privacy->value().isEmpty() &&
         !allowDisplaySwitchInPrivacyMode(ffi.bridge(), ffi.ffiModel().pi(), privacy->value());
}

void openDisplay(FFI& ffi, int index, bool updateCursorPos) {
  const PeerInfo& pi = ffi.ffiModel().pi();
  const PeerDisplays peer{pi.currentDisplay, pi.displaysCount()};
  bridge::MarovaneImpl& impl = ffi.bridge();
  if (pi.isSupportMultiUiSession &&
      valueOrLog(impl.sessionGetDisplaysAsIndividualWindows(ffi.sessionId()), std::optional<QString>()) ==
          QStringLiteral("Y")) {
    openMonitorInNewTabOrWindow(ffi.context(), index, ffi.id, peer);
    return;
  }
  openMonitorInTheSameTab(impl, index, ffi, peer, true, updateCursorPos);
}

void switchDisplay(FFI& ffi, int step) {
  if (displaySwitchBlockedByPrivacyMode(ffi)) return;
  const PeerInfo& pi = ffi.ffiModel().pi();
  const int count = pi.displaysCount();
  if (count <= 1) return;
  int target = 0;
  if (pi.currentDisplay == -1)
    target = step > 0 ? 0 : count - 1;
  else
    target = ((pi.currentDisplay + step) % count + count) % count;
  openDisplay(ffi, target, false);
}

void showAllDisplays(FFI& ffi) {
  if (displaySwitchBlockedByPrivacyMode(ffi)) return;
  const PeerInfo& pi = ffi.ffiModel().pi();
  if (pi.isSupportMultiUiSession && pi.displaysCount() > 1 && pi.currentDisplay != -1) openDisplay(ffi, -1, true);
}

QCoro::Task<void> toggleShowMyCursor(std::weak_ptr<FFI> weak) {
  auto ffi = weak.lock();
  if (!ffi) co_return;
  bridge::MarovaneImpl& impl = ffi->bridge();
  const bridge::SessionId id = ffi->sessionId();
  ffi.reset();
  co_await awaitOrLog(impl.sessionToggleOption(id, QStringLiteral("show-my-cursor")), "session_toggle_option");
  const auto on = co_await awaitOrLog(impl.sessionGetToggleOption(id, QStringLiteral("show-my-cursor")),
                                      std::optional<bool>(), "session_get_toggle_option");
  ffi = weak.lock();
  if (!ffi) co_return;
  ffi->ffiModel().setShowMyCursor(on.value_or(false));
  if (!on.value_or(false) || ffi->ffiModel().viewOnly()) co_return;
  ffi.reset();
  co_await awaitOrLog(impl.sessionToggleOption(id, QStringLiteral("view-only")), "session_toggle_option");
  const auto viewOnly = co_await awaitOrLog(impl.sessionGetToggleOption(id, QStringLiteral("view-only")),
                                            std::optional<bool>(), "session_get_toggle_option");
  if (auto again = weak.lock()) again->ffiModel().setViewOnly(again->id, viewOnly.value_or(false));
}

// The end-of-connection note of the session whose tab is to close: true when the user chose to
// stay. When no note may be asked, the tab simply closes.
QCoro::Task<bool> tabAuditDialogCloseCancelled(std::shared_ptr<FFI> ffi) {
  try {
    QCoro::Task<bool> asked = showConnEndAuditDialogCloseCanceled(std::move(ffi));
    co_return co_await std::move(asked);
  } catch (...) {
    vqx::log::get("App::shortcut")->error("Failed to show audit dialog: {}", bridge::errorText(std::current_exception()));
  }
  co_return false;
}

}  // namespace

bool allowDisplaySwitchInPrivacyMode(bridge::MarovaneImpl& bridge, const PeerInfo& pi, const QString& implKey) {
  if (pi.platform == QLatin1String("Mac OS")) return true;
  if (pi.platform != QLatin1String("Windows")) return false;
  const bool mode1 = implKey == QLatin1String("privacy_mode_impl_mag") ||
                     implKey == QLatin1String("privacy_mode_impl_exclude_from_capture");
  return mode1 && OptionHelpers(bridge).versionCmp(pi.version, QStringLiteral("1.4.8")) >= 0;
}

void ShortcutModel::registerSessionShortcutActions(const std::shared_ptr<FFI>& ffi, DesktopTabController* tabController,
                                                   ToolbarActions toolbar) {
  std::weak_ptr<FFI> weak = ffi;
  ShortcutModel& model = ffi->shortcutModel();
  if (tabController) {
    QPointer<DesktopTabController> tabs(tabController);
    model.registerAsyncAction(QStringLiteral("close_tab"), [weak, tabs]() -> QCoro::Task<void> {
      auto f = weak.lock();
      if (!f || !tabs) co_return;
      const QString peerId = f->id;
      QCoro::Task<bool> asked = tabAuditDialogCloseCancelled(std::move(f));
      const bool cancelled = co_await std::move(asked);
      if (!cancelled && tabs) tabs->closeBy(peerId);
    });
  }
  if (toolbar.switchHide) model.registerAsyncAction(QStringLiteral("toggle_toolbar"), toolbar.switchHide);
  if (toolbar.switchPin) model.registerAsyncAction(QStringLiteral("pin_toolbar"), toolbar.switchPin);
  model.registerAction(QStringLiteral("toggle_fullscreen"), [weak] {
    if (auto f = weak.lock()) f->context().stateGlobal().setFullscreen(!f->context().stateGlobal().isFullscreen());
  });
  model.registerAsyncAction(QStringLiteral("toggle_recording"), [weak]() -> QCoro::Task<void> {
    if (auto f = weak.lock()) co_await f->recordingModel().toggle();
  });
  for (int step : {1, -1})
    model.registerAction(step > 0 ? QStringLiteral("switch_display_next") : QStringLiteral("switch_display_prev"),
                         [weak, step] {
                           if (auto f = weak.lock()) switchDisplay(*f, step);
                         });
  model.registerAction(QStringLiteral("switch_display_all"), [weak] {
    if (auto f = weak.lock()) showAllDisplays(*f);
  });
  if (tabController) {
    for (int step : {1, -1})
      model.registerAction(step > 0 ? QStringLiteral("switch_tab_next") : QStringLiteral("switch_tab_prev"),
                           [weak, tabController, step] {
                             if (auto f = weak.lock()) switchTab(*f, *tabController, step);
                           });
  }
  model.registerAction(QStringLiteral("toggle_chat"), [weak] {
    auto f = weak.lock();
    if (!f) return;
    f->chatModel().changeCurrentKey(MessageKey{f->id, ChatModel::clientModeID});
    f->chatModel().toggleChatOverlay();
  });
  model.registerAction(QStringLiteral("toggle_voice_call"), [weak] {
    auto f = weak.lock();
    if (!f) return;
    const VoiceCallStatus status = f->chatModel().voiceCallStatus();
    if (status == VoiceCallStatus::connected || status == VoiceCallStatus::waitingForResponse)
      runLogged(f->bridge().sessionCloseVoiceCall(f->sessionId()), "session_close_voice_call");
    else
      runLogged(f->bridge().sessionRequestVoiceCall(f->sessionId()), "session_request_voice_call");
  });
  model.registerAsyncAction(QStringLiteral("toggle_show_my_cursor"),
                            [weak]() -> QCoro::Task<void> { co_await toggleShowMyCursor(weak); });
  for (const char* mode : {"map", "translate", "legacy"}) {
    const QString name = QString::fromLatin1(mode);
    model.registerAsyncAction(QStringLiteral("keyboard_mode_") + name,
                              [weak, name]() -> QCoro::Task<void> { co_await setKeyboardMode(weak, name); });
  }
  registerPrivacyShortcutActions(ffi);
  model.registerAsyncAction(QStringLiteral("toggle_view_only"),
                            [weak]() -> QCoro::Task<void> { co_await toggleViewOnly(weak); });
  model.registerAsyncAction(QStringLiteral("toggle_reverse_mouse_wheel"), [weak]() -> QCoro::Task<void> {
    auto f = weak.lock();
    if (!f || !allowedToControl(*f)) co_return;
    bridge::MarovaneImpl& impl = f->bridge();
    QString value = valueOrLog(impl.sessionGetReverseMouseWheelSync(f->sessionId()), std::optional<QString>())
                        .value_or(QString());
    if (value.isEmpty()) value = valueOrLog(impl.mainGetUserDefaultOption(QStringLiteral("reverse_mouse_wheel")), QString());
    co_await awaitOrLog(impl.sessionSetReverseMouseWheel(f->sessionId(), value == QLatin1String("Y") ? QStringLiteral("N")
                                                                                                     : QStringLiteral("Y")),
                        "session_set_reverse_mouse_wheel");
  });
  model.registerAction(QStringLiteral("toggle_relative_mouse_mode"), [weak] {
    if (auto f = weak.lock()) f->inputModel().toggleRelativeMouseMode();
  });
}

}  // namespace marovane::ui
