#include "common/options/wakelock_manager.h"

#include "common/options/option_helpers.h"
#include "common/options/wakelock.h"
#include "consts/option_keys.h"

namespace marovane::ui {

WakelockManager::WakelockManager(OptionHelpers& options, Wakelock& wakelock) : options_(options), wakelock_(wakelock) {}

void WakelockManager::enable(const QString& key) {
  if (!options_.mainGetLocalBoolOptionSync(optionKey(keys::kKeepAwakeDuringOutgoingSessions))) return;
  keys_.insert(key);
  if (!on_) {
    wakelock_.enable();
    on_ = true;
  }
}

void WakelockManager::disable(const QString& key) {
  keys_.erase(key);
  if (keys_.empty() && on_) {
    wakelock_.disable();
    on_ = false;
  }
}

}  // namespace marovane::ui
