#include "common/options/service_control.h"

#include "common/options/option_helpers.h"
#include "common/options/platform_flags.h"
#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

using bridge::valueOrLog;

QCoro::Task<bool> callMainCheckSuperUserPermission(bridge::MarovaneImpl& bridge, ShowWindow showWindow) {
  bool granted = co_await bridge.mainCheckSuperUserPermission();
  if (isMacOS && showWindow) co_await showWindow();
  co_return granted;
}

QCoro::Task<void> start_service(bridge::MarovaneImpl& bridge, OptionHelpers& options, ShowWindow showWindow, bool on) {
  if (valueOrLog(bridge.mainIsInstalled(), false)) {
    const bool granted = co_await callMainCheckSuperUserPermission(bridge, std::move(showWindow));
    if (!granted) co_return;
  }
  // Not awaited: nothing after this depends on the store.
  options.mainSetBoolOption(optionKey(keys::kStopService), !on);
}

}  // namespace marovane::ui
