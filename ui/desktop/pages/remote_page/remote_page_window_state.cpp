#include "desktop/pages/remote_page/remote_page_window_state.h"

#include "common/options/option_helpers.h"
#include "common/options/wakelock.h"
#include "common/options/wakelock_manager.h"
#include "common/window_context/window_context.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

RemotePageWindowState::RemotePageWindowState() = default;
RemotePageWindowState::~RemotePageWindowState() = default;

RemotePageWindowState& remotePageWindowState(WindowContext& context) {
  if (auto found = context.registry().find<RemotePageWindowState>()) return *found;
  return context.registry().put(std::make_shared<RemotePageWindowState>());
}

WakelockManager& remotePageWakelocks(WindowContext& context) {
  RemotePageWindowState& state = remotePageWindowState(context);
  if (!state.wakelocks) {
    state.options = std::make_unique<OptionHelpers>(context.platformFFI().ffiBind());
    state.wakelock = makeDisplayWakelock();
    state.wakelocks = std::make_unique<WakelockManager>(*state.options, *state.wakelock);
  }
  return *state.wakelocks;
}

bool takeCloseSessionOnDispose(WindowContext& context, const QString& peerId) {
  std::map<QString, bool>& entries = remotePageWindowState(context).closeSessionOnDispose;
  auto it = entries.find(peerId);
  if (it == entries.end()) return true;
  const bool close = it->second;
  entries.erase(it);
  return close;
}

}  // namespace marovane::ui
