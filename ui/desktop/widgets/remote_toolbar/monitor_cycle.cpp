#include "desktop/widgets/remote_toolbar/monitor_cycle.h"

#include "common/options/option_helpers.h"
#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "common/url_links/monitor_session.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "desktop/widgets/remote_toolbar/toolbar_controls.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

MonitorCycle::MonitorCycle(QString peerId, std::shared_ptr<FFI> ffi) : peerId_(std::move(peerId)), ffi_(std::move(ffi)) {
  total_ = static_cast<int>(ffi_->ffiModel().pi().displays().size());
  auto* current = findIfPresent<CurrentDisplayState>(ffi_->context().registry(), peerId_);
  current_ = current ? current->value() : ffi_->ffiModel().pi().currentDisplay;
}

QString MonitorCycle::label() const { return inRange() ? QString::number(current_ + 1) : QStringLiteral("*"); }

QString MonitorCycle::tooltip(const QString& translatedSwitchDisplay) const {
  return translatedSwitchDisplay + QStringLiteral(" (") + label() + QStringLiteral("/") + QString::number(total_) +
         QStringLiteral(")");
}

void MonitorCycle::next() {
  if (total_ < 2) return;
  const int start = inRange() ? current_ : -1;
  const int target = ((start + 1) % total_ + total_) % total_;
  switchToDisplay(*ffi_, peerId_, target, false);
}

bool showsDisplaysAsIndividualWindows(FFI& ffi) {
  return ffi.ffiModel().pi().isSupportMultiUiSession &&
         bridge::valueOrLog(ffi.bridge().sessionGetDisplaysAsIndividualWindows(ffi.sessionId()),
                            std::optional<QString>()) == QStringLiteral("Y");
}

void switchToDisplay(FFI& ffi, const QString& peerId, int index, bool updateCursorPos) {
  const auto& pi = ffi.ffiModel().pi();
  const PeerDisplays peer{pi.currentDisplay, pi.displaysCount()};
  if (showsDisplaysAsIndividualWindows(ffi)) {
    openMonitorInNewTabOrWindow(ffi.context(), index, peerId, peer);
    return;
  }
  openMonitorInTheSameTab(ffi.bridge(), index, ffi, peer, true, updateCursorPos);
}

bool minimizedMonitorSwitchVisible(FFI& ffi, const QString& peerId) {
  OptionHelpers options(ffi.bridge());
  if (!options.mainGetLocalBoolOptionSync(QStringLiteral("allow-monitor-switch-main-toolbar")) ||
      !options.mainGetLocalBoolOptionSync(QStringLiteral("allow-monitor-switch-min-toolbar")))
    return false;
  if (ffi.ffiModel().pi().displays().size() < 2) return false;
  auto* privacy = findIfPresent<PrivacyModeState>(ffi.context().registry(), peerId);
  return !privacy || privacy->value().isEmpty() || allowDisplaySwitchInPrivacyMode(ffi, privacy->value());
}

void onMonitorPressed(FFI& ffi, const QString& peerId, int index, bool isInToolbar) {
  if (!isInToolbar) ffi.inputModel().refreshMousePos();
  auto* current = findIfPresent<CurrentDisplayState>(ffi.context().registry(), peerId);
  if (index == (current ? current->value() : ffi.ffiModel().pi().currentDisplay)) return;
  switchToDisplay(ffi, peerId, index, !isInToolbar);
}

}  // namespace marovane::ui
